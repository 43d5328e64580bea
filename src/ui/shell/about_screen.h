#pragma once
// The About screen: centred, no title bar, shown for a few seconds and then closed.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace nimbral::ui {

struct AppContext;

class AboutScreen : public QWidget {
    Q_OBJECT
public:
    explicit AboutScreen(AppContext& ctx, QWidget* parent = nullptr);
    // Shows itself centred over `over` for ms milliseconds, then closes and calls done.
    // It stays centred while `over` moves or changes size.
    void showFor(int ms, QWidget* over, std::function<void()> done = {});

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void centre();

    std::function<void()> done_;
    QPointer<QWidget> over_;
};

} // namespace nimbral::ui
