#pragma once
// A button whose checks run as the keyboard reaches it, so the user reads the messages
// before pressing; the press then runs the checks again but knows the warnings were
// already seen. One reach counts for one press.
#include <QObject>
#include <functional>

class QPushButton;

namespace nimbral::ui {

class Screen;

class PressChecks : public QObject {
public:
    // check runs on reaching the button by keyboard; true when it passed.
    PressChecks(Screen& screen, QPushButton* button, std::function<bool()> check);
    // Whether the checks ran (and passed) when the button was reached; reading it
    // uses it up, so the next press starts afresh.
    bool take();

private:
    bool noted_ = false;
};

} // namespace nimbral::ui
