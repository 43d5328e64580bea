#pragma once
// The "NSDL Downloads" pad: each entry shows its waiting text for a moment (a key ends it
// early), fetches its utility, says where it went and opens it once it passed its check.
#include "core/housekeeping/downloads.h"
#include "ui/common/screen.h"

class QLabel;
class QTimer;

namespace nimbral::ui {
class ScreenRegistry;
}

namespace nimbral::ui::housekeeping {

class DownloadScreen : public Screen {
    Q_OBJECT
public:
    // How long the waiting text stays before the download starts.
    static constexpr int kWaitMs = 3000;

    DownloadScreen(AppContext& ctx, const nimbral::housekeeping::Utility& utility);
    // Ends the wait and starts the download (once).
    void startDownload();
    bool downloading() const { return started_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void finished(const nimbral::housekeeping::DownloadResult& result);

    const nimbral::housekeeping::Utility utility_;
    QTimer* wait_ = nullptr;
    QLabel* status_ = nullptr;
    bool started_ = false;
};

} // namespace nimbral::ui::housekeeping

namespace nimbral::ui {
// "rpu", "pdfconverter27d", "justificationutility".
void registerDownloadScreens(ScreenRegistry& registry);
} // namespace nimbral::ui
