/*
 * Shows a given text in a fixed-size, read-only, monospaced view, and closes on Escape whether the
 * focus is in the text or on the window itself.
 */
#include "ui/shell/disclaimer_screen.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace nimbral::ui {

DisclaimerScreen::DisclaimerScreen(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("disclaimer"));
    setWindowTitle(QStringLiteral("Disclaimer"));
    auto* view = new QPlainTextEdit(text);
    view->setObjectName(QStringLiteral("text"));
    view->setReadOnly(true);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The size is counted in characters of the font set above, so the font has to come first. With
    // an M 8 pixels wide, 54 columns take 432 pixels, plus frame, document margin and scroll bar.
    const QFontMetrics fm(view->font());
    const int frame = 2 * view->frameWidth() + 2 * int(view->document()->documentMargin());
    view->setFixedSize(fm.horizontalAdvance(QString(54, u'M')) + frame +
                           view->verticalScrollBar()->sizeHint().width(),
                       fm.lineSpacing() * 23 + frame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    // The text box keeps the keys it knows; Escape still reaches the window.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    // This context lets the shortcut fire while the text box, a child, has the focus, but not
    // while the focus is in another screen of the main window.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
}

void DisclaimerScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(e);
}

} // namespace nimbral::ui
