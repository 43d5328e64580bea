#pragma once
// Screens by name. Each subsystem registers its screens; menus and screens open one
// another by name, and a menu entry whose screen is not registered is left out.
#include <QHash>
#include <QString>
#include <functional>

class QWidget;

namespace nimbral::ui {

struct AppContext;
using ScreenFactory = std::function<QWidget*(AppContext&)>;

class ScreenRegistry {
public:
    void add(const QString& name, ScreenFactory factory) {
        factories_.insert(name, std::move(factory));
    }
    bool has(const QString& name) const { return factories_.contains(name); }
    // Null when no such screen is registered.
    QWidget* create(const QString& name, AppContext& ctx) const {
        auto it = factories_.find(name);
        return it == factories_.end() ? nullptr : it.value()(ctx);
    }

private:
    QHash<QString, ScreenFactory> factories_;
};

} // namespace nimbral::ui
