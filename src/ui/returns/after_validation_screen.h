#pragma once
// `repw`: after the validator has run, the statement of a chosen return and quarter opens
// in the program's editing window, and the validator's error and report pages in the web
// browser. Each button is enabled only while its file is there.
#include "core/store/paths.h"
#include "ui/common/screen.h"

#include <memory>

class QPushButton;

namespace nimbral::ui {
class EntryForm;
}

namespace nimbral::ui::returns {

// The three files of one statement after validation.
struct ValidationFiles {
    QString input;  // the statement
    QString error;  // the validator's error page
    QString report; // the validator's report page
};
// Folder 24 and 26 keep their files under RETURN\<NN>\ named by the TAN's last seven
// characters; folder 27 is where the e-return writes (RETURN\27EQ\, or RETURN\143\ in a
// Form 143 year; the TAN cleaned of signs), so the files of our own statement are the ones
// found.
ValidationFiles validationFiles(const store::WorkFolder& work, const QString& ccode, int folder,
                                int quarter, const QString& tan, bool form143 = false);

class AfterValidationScreen : public Screen {
    Q_OBJECT
public:
    explicit AfterValidationScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~AfterValidationScreen() override;

    int folder() const;  // 24, 26 or 27
    int quarter() const; // 1..4

private:
    // The company's TAN as its record has it now.
    QString tan() const;
    ValidationFiles files() const;
    // Works the buttons out again; the files it looked for.
    ValidationFiles refresh();
    void openInput();
    void openPage(QString ValidationFiles::*which);

    std::unique_ptr<EntryForm> form_;
    QPushButton* input_ = nullptr;
    QPushButton* error_ = nullptr;
    QPushButton* report_ = nullptr;
};

} // namespace nimbral::ui::returns
