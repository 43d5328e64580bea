#include "ui/common/text_edit_window.h"

#include "ui/common/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace nimbral::ui {

namespace {
const QString kTitle = QStringLiteral("NIMBRAL");
}

TextEditWindow::TextEditWindow(Messages& messages, const QString& path, QWidget* parent)
    : QWidget(parent), messages_(messages), path_(path) {
    setObjectName(QStringLiteral("textedit"));
    setAttribute(Qt::WA_DeleteOnClose);
    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("text"));
    // Statement files are fixed-width records; a proportional font would hide their columns.
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* saveButton = new QPushButton(QStringLiteral("&Save"), this);
    saveButton->setObjectName(QStringLiteral("save"));
    auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("close"));
    saveAction_ = new QAction(QStringLiteral("Save"), this);
    saveAction_->setShortcut(QKeySequence::Save);
    saveAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(saveAction_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor_);
    layout->addLayout(buttons);
    resize(860, 560);

    connect(saveAction_, &QAction::triggered, this, &TextEditWindow::save);
    connect(saveButton, &QPushButton::clicked, this, &TextEditWindow::save);
    const auto closeWindow = [this] {
        // Inside the main window the frame closes, and asks through this window.
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    };
    connect(closeButton, &QPushButton::clicked, this, closeWindow);
    // Escape is Close, with its question about unsaved changes.
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, closeWindow);
    connect(editor_->document(), &QTextDocument::modificationChanged, this,
            &TextEditWindow::showTitle);
    showTitle();
}

bool TextEditWindow::load(QString* problem) {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) {
        if (problem) *problem = f.errorString();
        return false;
    }
    QString text = QString::fromUtf8(f.readAll());
    // The statement's lines end in CR LF and must go back so; the editor works in LF.
    crlf_ = text.contains(QStringLiteral("\r\n"));
    if (crlf_) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    editor_->setPlainText(text);
    editor_->document()->setModified(false);
    showTitle();
    return true;
}

bool TextEditWindow::save() {
    // The whole file or none of it: a statement cut short would be worse than the old one.
    QSaveFile f(path_);
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok) {
        QString text = editor_->toPlainText();
        if (crlf_) text.replace(u'\n', QStringLiteral("\r\n"));
        f.write(text.toUtf8());
        ok = f.commit();
    }
    if (!ok) {
        messages_.stop(QStringLiteral("%1 cannot be written: %2")
                           .arg(QDir::toNativeSeparators(path_), f.errorString()),
                       kTitle, this);
        return false;
    }
    editor_->document()->setModified(false);
    return true;
}

bool TextEditWindow::modified() const {
    return editor_->document()->isModified();
}

void TextEditWindow::closeEvent(QCloseEvent* event) {
    if (modified() &&
        messages_.ask(QStringLiteral("Save the changes to %1 ?")
                          .arg(QDir::toNativeSeparators(QFileInfo(path_).fileName())),
                      kTitle, this) &&
        !save()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TextEditWindow::showTitle() {
    setWindowTitle(QDir::toNativeSeparators(path_) +
                   (modified() ? QStringLiteral(" *") : QString()));
}

} // namespace nimbral::ui
