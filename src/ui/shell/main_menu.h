#pragma once
// The main menu bar: every pad with its prompt, access letter and disabling condition,
// the pop-ups with their separators, and the menu's own pre-checks. An entry whose
// screen is not registered is left out.
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

class QAction;
class QMenu;
class QMenuBar;

namespace nimbral::ui {

struct AppContext;

class MainMenu : public QObject {
    Q_OBJECT
public:
    // The actions the shell itself carries out.
    struct ShellActions {
        std::function<void()> about;
        std::function<void()> disclaimer;
        std::function<void()> exit;
        std::function<void()> support;
    };
    MainMenu(AppContext& ctx, QMenuBar* bar, ShellActions actions);

    // The disabling conditions, evaluated again from the session.
    void refresh();
    // Asks for a CSI file downloaded by hand; empty when none is chosen. Tests replace it.
    std::function<QString(QWidget*)> chooseCsiFile;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    bool has(const QString& screen) const;
    static bool hideIfEmpty(QMenu* menu);
    QMenu* pad(const QString& name, const QString& prompt);
    QAction* entry(QMenu* menu, const QString& prompt, const QString& screen,
                   std::function<void()> before = {});
    QAction* selection(QMenu* menu, const QString& prompt, const QString& next);
    QAction* action(QMenu* menu, const QString& name, const QString& prompt,
                    std::function<void()> fn);
    void buildCompany();
    void buildTransaction();
    void buildReport();
    void buildCsi();
    void buildTraces();
    void buildDownloads();
    void buildHousekeeping();
    void buildDirectPads();
    void deposits();
    void eReturn();
    void importExcel();
    void prepareExcel();

    AppContext& ctx_;
    QMenuBar* bar_;
    ShellActions actions_;
};

} // namespace nimbral::ui
