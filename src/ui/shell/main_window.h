#pragma once
#include <QMainWindow>

namespace nimbral::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace nimbral::ui
