#pragma once
// The spreadsheet import `nxl`: the quarter to import, then the quarter file's summaries and
// questions, and the import itself in one unit of work with a progress dialog for a large file.
// Also "Prepare Excel": the year's workbook, or an empty template where there is none.
#include "ui/common/screen.h"

class QComboBox;

namespace nimbral::ui {
struct AppContext;
}

namespace nimbral::ui::transactions {

class ImportScreen : public Screen {
    Q_OBJECT
public:
    explicit ImportScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    void proceed();
    // The import of one file, every question in turn; false when it stopped before writing.
    bool importFile(const QString& path);

    QComboBox* quarter_ = nullptr;
};

// Rows above which the import shows its progress.
inline constexpr int kProgressRows = 2000;
// New masters named in the summary box; the rest are counted.
inline constexpr int kShownMasters = 30;

// Starts the year's workbook; when it cannot be started, says why and offers to write the
// empty template of the default quarter in sample/.
void prepareExcel(AppContext& ctx);

} // namespace nimbral::ui::transactions
