#pragma once
// The main window: caption, the MDI area with the background picture, the menu bar,
// the tool window, the start-up sequence and Exit.
#include <QMainWindow>
#include <functional>

class QLabel;
class QMdiArea;

namespace nimbral {
struct Session;
namespace store {
class StoreError;
enum class LockWait;
} // namespace store
} // namespace nimbral

namespace nimbral::ui {

struct AppContext;
class MainMenu;
class ToolWindow;

// The caption for the session: the open company's, the one left by the company form,
// or the one at start.
QString mainCaption(const Session& session, bool afterCompanyForm);

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence. The steps after the About screen run once it has closed
    // (at once when its time is 0). False when a table failure stopped it.
    bool start();
    // Shows the window maximised. Its normal size is the screen's whole working area too:
    // with no window manager to honour the maximise (a bare X display) it still fills it.
    void showFilling();
    // Exit: the backup question and the backup, then the end of the program.
    void exitProgram();
    void showAbout();
    void showDisclaimer();
    void startSupport();

    // How long About stays (4 s), and what ending the program does (tests replace both).
    void setAboutDuration(int ms) { aboutMs_ = ms; }
    void setQuitHandler(std::function<void(int)> quit) { quit_ = std::move(quit); }

    QMdiArea* mdiArea() const { return mdi_; }
    // The note shown while a write waits for another user's.
    QLabel* lockWaitNote() const { return waitNote_; }
    ToolWindow* toolWindow() const { return tool_; }
    MainMenu* mainMenu() const { return menu_; }

signals:
    // The start-up sequence has run to its end.
    void started();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showScreen(QWidget* screen);
    void sessionChanged();
    void watchCompanyForm();
    void startAfterAbout();
    void installHotKeys();
    void runBackup();
    void fail(const store::StoreError& e);
    void showLockWait(store::LockWait w);

    AppContext& ctx_;
    QMdiArea* mdi_ = nullptr;
    MainMenu* menu_ = nullptr;
    ToolWindow* tool_ = nullptr;
    QLabel* waitNote_ = nullptr;
    std::function<void(int)> quit_;
    int aboutMs_ = 4000;
    bool afterCompanyForm_ = false;
    bool exiting_ = false;
    bool failed_ = false;
};

} // namespace nimbral::ui
