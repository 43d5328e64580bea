#pragma once
// The report window every register and exception report shares: "Report on" (screen,
// printer, spreadsheet) with the button that follows it, the date range with its three
// checks, the screen's own choice lists, and what the button does with the rows it
// selects. A report screen is a ReportDescription, not a class of its own.
#include "ui/common/paged_report.h"
#include "ui/common/screen.h"
#include "ui/common/screen_registry.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QPrinter;
class QPushButton;

namespace nimbral::ui {

class EntryForm;
class PressChecks;

enum class ReportOutput { Screen, Printer, Excel };

// A choice list of a report screen, described as data.
struct ReportList {
    QString name;    // the control's name
    QString caption; // its label
    QStringList items;
    int current = 0; // the entry chosen when the screen opens
    bool enabled = true;
};

// A further date of a report screen (beyond the range), described as data; not checked.
struct ReportDate {
    QString name;    // the control's name
    QString caption; // its label
    std::function<QDate(const AppContext&)> initial;
};

// What the user chose when the button was pressed.
struct ReportChoices {
    ReportOutput output = ReportOutput::Screen;
    QDate from, to;                 // empty when the screen has no dates
    QHash<QString, QString> chosen; // list name -> chosen entry's text
    QHash<QString, QDate> dates;    // further date name -> its date (empty when blank)
    QString text(const QString& list) const { return chosen.value(list); }
    QDate date(const QString& name) const { return dates.value(name); }
};

// The spreadsheet file written, or why not.
struct ExcelFile {
    bool ok = false;
    QString path;  // the full file name
    QString error; // shown when not ok
};

// What the button selected: how many rows, and how each output is made of them.
struct ReportRun {
    std::int64_t rows = 0;               // none: "No entry to display", the screen stays
    std::function<PagedReport()> layout; // Screen and Printer
    std::function<ExcelFile()> excel;    // Excel
};

struct ReportDescription {
    QString name; // the screen's name in the registry
    QString caption = QStringLiteral("Report Window");
    QList<ReportOutput> outputs = {ReportOutput::Screen, ReportOutput::Printer};
    ReportOutput initial = ReportOutput::Screen;
    // The button reads "Print" for Excel too (the Masters screen).
    bool printForExcel = false;
    // A date range with its defaults; no dates when either is unset.
    std::function<QDate(const AppContext&)> fromDate, toDate;
    QString dateTitle = QStringLiteral("NIMBRAL");  // the date checks' boxes
    QString emptyTitle = QStringLiteral("NIMBRAL"); // "No entry to display"
    QList<ReportList> lists;
    QList<ReportDate> dates; // after the lists
    // After the spreadsheet is written: open it for the user (saying where it is when
    // no program opens it), or only say where it is.
    enum class AfterExcel { Open, Tell };
    AfterExcel afterExcel = AfterExcel::Open;
    // Runs the selection for the choices.
    std::function<ReportRun(AppContext&, const ReportChoices&)> run;
};

// Shows the printer set-up; false when the user cancels.
using PrinterSetup = std::function<bool(QPrinter&, QWidget* parent)>;
// The system's print dialog.
bool systemPrinterSetup(QPrinter& printer, QWidget* parent);

// The date checks of the pattern, the first failure only: the empty from date, the empty
// to date, the range ending before it starts.
Checks reportDateChecks(QDate from, QDate to);

// Names of the pattern's controls.
namespace report_field {
inline const QString output = QStringLiteral("output");
inline const QString from = QStringLiteral("from_date");
inline const QString to = QStringLiteral("to_date");
inline const QString action = QStringLiteral("action");
inline const QString cancel = QStringLiteral("cancel");
} // namespace report_field

class ReportScreen : public Screen {
    Q_OBJECT
public:
    ReportScreen(AppContext& ctx, ReportDescription description, QWidget* parent = nullptr);
    ~ReportScreen() override;

    const ReportDescription& description() const { return description_; }
    EntryForm& form() const { return *form_; }
    QPushButton* actionButton() const { return action_; }
    ReportChoices choices() const;
    // Replaces the printer set-up (tests print to a file without a dialog).
    void setPrinterSetup(PrinterSetup setup) { printerSetup_ = std::move(setup); }

    // The button's press: the checks, the selection, then the output.
    void press();

protected:
    void showEvent(QShowEvent* ev) override;

private:
    bool hasDates() const { return description_.fromDate && description_.toDate; }
    ReportOutput outputAt(int index) const;
    void followOutput();
    bool showDateChecks();

    ReportDescription description_;
    std::unique_ptr<EntryForm> form_;
    QPushButton* action_ = nullptr;
    PressChecks* checks_ = nullptr;
    PrinterSetup printerSetup_ = systemPrinterSetup;
    bool shown_ = false;
};

// The registry's factory for a report screen.
ScreenFactory reportScreenFactory(std::function<ReportDescription(const AppContext&)> description);

} // namespace nimbral::ui
