#pragma once
// `print27eq`: the paper return in the form of the session's year (Form 27EQ, or Form 143
// under the 2025 Act). The button stores the responsible person, the
// designation and the date of return in the company record and prints the quarter to the
// text editor, the printer or the print preview.
#include "ui/common/screen.h"

#include <functional>
#include <memory>

class QPrinter;
class QPushButton;

namespace nimbral::ui {
class EntryForm;
}

namespace nimbral::ui::returns {

class PaperReturnScreen : public Screen {
    Q_OBJECT
public:
    enum class Output { Screen, Printer, Preview };

    explicit PaperReturnScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~PaperReturnScreen() override;

    // The page-setup step before printing; false when cancelled. Tests replace it (and may
    // point the printer at a PDF file).
    using PageSetup = std::function<bool(QPrinter&, QWidget*)>;
    static PageSetup& pageSetup();
    // Whether the system has a printer to print on; tests replace it.
    static std::function<bool()>& printerInstalled();

    Output output() const;
    int quarter() const;

private:
    void build();
    void showOutput();
    void run();
    void storeValues();
    void write(Output out, QPrinter& printer);

    std::unique_ptr<EntryForm> form_;
    QPushButton* go_ = nullptr;
};

} // namespace nimbral::ui::returns
