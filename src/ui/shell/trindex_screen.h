#pragma once
// The Indexing screen: packs and re-tags the open company's tables as soon as it is
// shown, showing the table and tag being worked on, then says it is done and closes.
#include <QWidget>

class QLineEdit;
class QProgressBar;

namespace nimbral::ui {

struct AppContext;

class IndexingScreen : public QWidget {
    Q_OBJECT
public:
    explicit IndexingScreen(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void run();
    AppContext& ctx_;
    QLineEdit* source_;
    QLineEdit* target_;
    QProgressBar* bar_;
    bool started_ = false;
    bool done_ = false;
};

} // namespace nimbral::ui
