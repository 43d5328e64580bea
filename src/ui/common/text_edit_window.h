#pragma once
// A plain-text file in an editing window of the program: fixed-pitch, Save (Ctrl+S) writes
// the file whole, and closing with unsaved changes asks whether to save them first.
#include <QWidget>

class QAction;
class QPlainTextEdit;

namespace nimbral::ui {

class Messages;

class TextEditWindow : public QWidget {
    Q_OBJECT
public:
    TextEditWindow(Messages& messages, const QString& path, QWidget* parent = nullptr);

    // Reads the file into the editor; false (and the reason) when it cannot be read.
    bool load(QString* problem = nullptr);
    // Writes the editor's text in place of the file, all or nothing; false when it failed
    // (the user has been told).
    bool save();

    const QString& path() const { return path_; }
    bool modified() const;
    QPlainTextEdit* editor() const { return editor_; }

    // Wide enough for a line-printed report; the main window bounds it to its area.
    QSize sizeHint() const override { return {1100, 620}; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showTitle();

    Messages& messages_;
    QString path_;
    QPlainTextEdit* editor_ = nullptr;
    QAction* saveAction_ = nullptr;
    bool crlf_ = false; // the file's lines end in CR LF
};

} // namespace nimbral::ui
