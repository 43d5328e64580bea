#pragma once
// secselc: the choice of collection code that comes before every per-code screen.
#include <QWidget>

class QTableWidget;

namespace nimbral::ui {
struct AppContext;
}

namespace nimbral::ui::masters {

class SecselcScreen : public QWidget {
    Q_OBJECT
public:
    explicit SecselcScreen(AppContext& ctx, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void choose(int row);

    AppContext& ctx_;
    QTableWidget* grid_ = nullptr;
};

} // namespace nimbral::ui::masters
