#pragma once
// The company form ncomp: a new company, or the records of one company and year to
// modify or delete, by session.xchoice (1, 2, 3).
#include "core/company/company_record.h"
#include "core/company/company_register.h"
#include "ui/common/screen.h"

#include <memory>
#include <optional>

class QPushButton;
class QTableView;

namespace nimbral::ui {

class EntryForm;
class ListModel;

class CompanyForm : public Screen {
    Q_OBJECT
public:
    explicit CompanyForm(AppContext& ctx, QWidget* parent = nullptr);
    ~CompanyForm() override;

    // The values as the boxes hold them.
    company::CompanyDetails details() const;
    // After a saved Modify the company is opened again, so the session holds what was just
    // saved (an entry that needs the CPC user id asked for it); otherwise it stays closed.
    void reopenAfterSave() { reopen_ = true; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void wireRules();
    void load();
    void fill(const company::CompanyDetails& d);
    void setGovernmentEnabled(bool on);
    void applyGst();
    bool runCodeCheck();
    void showCompanyList();
    void save();
    void cancel();
    void finishClose();

    int mode_ = 1;
    std::unique_ptr<company::Credentials> credentials_;
    std::unique_ptr<store::Tables> global_;
    std::unique_ptr<company::CompanyRegister> register_;
    std::optional<company::LoadedCompany> loaded_; // as Modify found the records
    company::CompanyLists lists_;
    std::unique_ptr<EntryForm> form_;
    ListModel* companies_ = nullptr;
    QTableView* companyList_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString created_; // the code a New saved
    bool closed_ = false;
    bool reopen_ = false;
    bool saved_ = false;
};

} // namespace nimbral::ui
