#pragma once
// `pcsi` and `npcsi`: the period of deposits whose challan status input file is fetched,
// through the TRACES tool (pcsi) or main.exe (npcsi), or a file downloaded by hand taken in
// as the day's file.
#include "core/base/checks.h"
#include "ui/common/screen.h"

#include <functional>
#include <memory>

class QPushButton;

namespace nimbral::ui {
class EntryForm;
class PressChecks;
} // namespace nimbral::ui

namespace nimbral::ui::returns {

class CsiScreen : public Screen {
    Q_OBJECT
public:
    enum class Source { Traces, MainExe };
    CsiScreen(AppContext& ctx, Source source, QWidget* parent = nullptr);
    ~CsiScreen() override;

    // npcsi needs the portal password: without it the user is told and sent to the
    // company list, and no screen is made.
    static QWidget* openNpcsi(AppContext& ctx);

    // Asks for the downloaded file; empty when the user gave none. Tests replace it.
    using FileChooser = std::function<QString(QWidget* parent)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // The date checks in order, the first failing one only.
    Checks dateChecks() const;

private:
    void build();
    bool reachDownload();
    bool showDateChecks();
    void download();
    void adopt();
    QString title() const;

    Source source_;
    std::unique_ptr<EntryForm> form_;
    QPushButton* download_ = nullptr;
    QPushButton* adopt_ = nullptr;
    PressChecks* downloadChecks_ = nullptr;
    FileChooser chooser_;
};

} // namespace nimbral::ui::returns
