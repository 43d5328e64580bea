#pragma once
// `downcpc`: the requests the TRACES tool returned whose file has not been downloaded; a
// double click has the tool download one, and the user then confirms that it arrived.
#include "core/traces/requests.h"
#include "ui/common/screen.h"

#include <memory>

class QLineEdit;
class QTableView;

namespace nimbral::ui {
class EntryForm;
class ListModel;
} // namespace nimbral::ui

namespace nimbral::ui::traces {

class DownloadScreen : public Screen {
    Q_OBJECT
public:
    explicit DownloadScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~DownloadScreen() override;
    // The screen, or nothing when the company has no CPC user id.
    static QWidget* open(AppContext& ctx);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void reload();
    void download(const QModelIndex& index);
    // Asks whether the waiting request's file arrived; Yes takes it off the list.
    void confirm();

    std::unique_ptr<EntryForm> form_;
    ListModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    QLineEdit* hint_ = nullptr;
    nimbral::traces::DownloadConfirmation waiting_;
    bool closed_ = false;
};

} // namespace nimbral::ui::traces
