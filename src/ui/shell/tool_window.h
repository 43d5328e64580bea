#pragma once
// The floating tool window: no title bar, not movable, always on top.
#include <QWidget>
#include <functional>

namespace nimbral::ui {

struct AppContext;

class ToolWindow : public QWidget {
    Q_OBJECT
public:
    // support: what "A N Y D E S K" does. "TAX DIARY" is there once its page is.
    ToolWindow(AppContext& ctx, std::function<void()> support, QWidget* parent);
    // Places itself at the top right corner of the given window.
    void placeBy(QWidget* window);
};

} // namespace nimbral::ui
