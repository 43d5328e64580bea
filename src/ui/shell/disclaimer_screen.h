#pragma once
// The Disclaimer window: the working folder's disclaim.txt, read-only, 54 columns by
// 23 rows; Escape closes it.
#include <QWidget>

namespace nimbral::ui {

class DisclaimerScreen : public QWidget {
    Q_OBJECT
public:
    explicit DisclaimerScreen(const QString& text, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace nimbral::ui
