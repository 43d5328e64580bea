#pragma once
// The Last Date of Financial Year screen for the open company and year.
#include <QWidget>

class QLineEdit;

namespace nimbral::ui {

struct AppContext;

class LastDateScreen : public QWidget {
    Q_OBJECT
public:
    explicit LastDateScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    void save();

    AppContext& ctx_;
    QLineEdit* date_ = nullptr;
};

} // namespace nimbral::ui
