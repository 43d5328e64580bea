/*
 * Builds a frameless panel of buttons that run a callback or open a page by name. Neither the
 * window nor its buttons accept focus, so a click leaves the keyboard where it was.
 */
#include "ui/shell/tool_window.h"

#include "ui/common/app_context.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace nimbral::ui {

ToolWindow::ToolWindow(AppContext& ctx, std::function<void()> support, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ctool"));
    // Showing it must not take the keyboard from the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    auto* anydesk = new QPushButton(QStringLiteral("A N Y D E S K"));
    anydesk->setObjectName(QStringLiteral("anydesk"));
    anydesk->setFocusPolicy(Qt::NoFocus);
    connect(anydesk, &QPushButton::clicked, this, [support = std::move(support)] {
        if (support) support();
    });
    row->addWidget(anydesk);
    // Checked once, at construction: a page registered later gets no button here.
    if (ctx.screens && ctx.screens->has(QStringLiteral("taxdiary"))) {
        auto* diary = new QPushButton(QStringLiteral("TAX DIARY"));
        diary->setObjectName(QStringLiteral("taxdiary"));
        diary->setFocusPolicy(Qt::NoFocus);
        // The context is captured by reference, so it must outlive this window.
        connect(diary, &QPushButton::clicked, this,
                [&ctx] { ctx.open(QStringLiteral("taxdiary")); });
        row->addWidget(diary);
    }
}

void ToolWindow::placeBy(QWidget* window) {
    // Sizes the panel first, because width() feeds the position below. With g.right() at 1199 and
    // a width of 200, x becomes 983.
    adjustSize();
    const QRect g = window->geometry();
    move(g.right() - width() - 16, g.top() + 48);
}

} // namespace nimbral::ui
