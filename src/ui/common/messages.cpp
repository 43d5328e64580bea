#include "ui/common/messages.h"

#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace nimbral::ui {

bool BoxMessages::show(const Message& m, QWidget* parent) {
    QMessageBox box(parent);
    box.setWindowTitle(m.title);
    // Texts keep their carriage returns; a label breaks lines only on line feeds.
    QString text = m.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    box.setText(text);
    switch (m.kind) {
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    if (m.yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(m.defaultNo ? QMessageBox::No : QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (m.timeoutMs > 0)
        QTimer::singleShot(m.timeoutMs, &box, [&box] { box.done(QMessageBox::Ok); });
    return box.exec() != QMessageBox::No;
}

bool RecordingMessages::show(const Message& m, QWidget*) {
    shown.append(m);
    // Plain messages use up no answer, so the queue lines up with the questions alone.
    if (!m.yesNo) return true;
    if (answers.isEmpty()) return defaultAnswer;
    return answers.takeFirst();
}

QStringList RecordingMessages::texts() const {
    QStringList out;
    for (const auto& m : shown)
        out << m.text;
    return out;
}

} // namespace nimbral::ui
