#pragma once
// Screens by name. Each subsystem registers its screens; menus and screens open one
// another by name, and a menu entry whose screen is not registered is left out.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace nimbral::ui {

struct AppContext;
using ScreenFactory = std::function<QWidget*(AppContext&)>;

// What a screen needs before it can open.
enum class Needs { Nothing, Company };

class ScreenRegistry {
public:
    void add(const QString& name, ScreenFactory factory, Needs needs = Needs::Nothing) {
        entries_.insert(name, {std::move(factory), needs});
    }
    bool has(const QString& name) const { return entries_.contains(name); }
    Needs needs(const QString& name) const { return entries_.value(name).needs; }
    // Every registered name, sorted.
    QStringList names() const {
        QStringList out = entries_.keys();
        out.sort();
        return out;
    }
    // Null when no such screen is registered. Tells the watcher about every screen made.
    QWidget* create(const QString& name, AppContext& ctx) const {
        auto it = entries_.find(name);
        if (it == entries_.end() || !it.value().factory) return nullptr;
        QWidget* w = it.value().factory(ctx);
        if (w && created_) created_(name, w);
        return w;
    }
    // The shell's hook on screens being made (one watcher).
    void setOnCreated(std::function<void(const QString&, QWidget*)> fn) {
        created_ = std::move(fn);
    }

private:
    struct Entry {
        ScreenFactory factory;
        Needs needs = Needs::Nothing;
    };
    QHash<QString, Entry> entries_;
    std::function<void(const QString&, QWidget*)> created_;
};

} // namespace nimbral::ui
