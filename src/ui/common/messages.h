#pragma once
// Every message box goes through here: it sets title, icon and buttons. Tests
// replace it with RecordingMessages, which also answers Yes/No questions.
#include <QList>
#include <QString>

class QWidget;

namespace nimbral::ui {

enum class MessageKind { Information, Warning, Stop, Question, Plain };

struct Message {
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
    bool yesNo = false;
    int timeoutMs = 0;      // closes by itself after this long when not answered; 0 = waits
    bool defaultNo = false; // a Yes/No question whose Enter answers No
};

class Messages {
public:
    virtual ~Messages() = default;
    // Shows the message; for a Yes/No message returns true on Yes. Others return true.
    virtual bool show(const Message& m, QWidget* parent = nullptr) = 0;

    // The common shapes, titled "NIMBRAL" unless told.
    bool info(const QString& text, const QString& title = QStringLiteral("NIMBRAL"),
              QWidget* p = nullptr) {
        return show({MessageKind::Information, title, text, false, 0}, p);
    }
    bool warning(const QString& text, const QString& title = QStringLiteral("NIMBRAL"),
                 QWidget* p = nullptr) {
        return show({MessageKind::Warning, title, text, false, 0}, p);
    }
    bool stop(const QString& text, const QString& title = QStringLiteral("NIMBRAL"),
              QWidget* p = nullptr) {
        return show({MessageKind::Stop, title, text, false, 0}, p);
    }
    // A question-mark box with one OK button.
    bool note(const QString& text, const QString& title = QStringLiteral("NIMBRAL"),
              QWidget* p = nullptr) {
        return show({MessageKind::Question, title, text, false, 0}, p);
    }
    bool ask(const QString& text, const QString& title = QStringLiteral("NIMBRAL"),
             QWidget* p = nullptr, MessageKind kind = MessageKind::Question) {
        return show({kind, title, text, true, 0}, p);
    }
};

// Real message boxes.
class BoxMessages final : public Messages {
public:
    bool show(const Message& m, QWidget* parent = nullptr) override;
};

// For tests: records every message and answers questions from a queue (default Yes).
class RecordingMessages final : public Messages {
public:
    bool show(const Message& m, QWidget* parent = nullptr) override;
    QList<Message> shown;
    QList<bool> answers;
    bool defaultAnswer = true;
    QStringList texts() const;
    void clear() { shown.clear(); }
};

} // namespace nimbral::ui
