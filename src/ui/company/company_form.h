#pragma once
// The company form ncomp: a new company, or the records of one company and year to
// modify or delete, by session.xchoice (1, 2, 3).
#include "core/company/company_register.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace nimbral::ui {

struct AppContext;
class FieldHooks;

class CompanyForm : public QWidget {
    Q_OBJECT
public:
    explicit CompanyForm(AppContext& ctx, QWidget* parent = nullptr);
    ~CompanyForm() override;

    // The values as the boxes hold them.
    company::CompanyDetails details() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Case { None, Upper, Words, Lower };
    QLineEdit* edit(const QString& name, int maxLength, Case c = Case::None);
    QComboBox* combo(const QString& name, const QStringList& items);
    QLineEdit* box(const QString& name) const;
    QComboBox* list(const QString& name) const;
    void buildControls();
    void wireRules();
    void load();
    void fill(const company::CompanyDetails& d);
    void setGovernmentEnabled(bool on);
    void applyGst();
    void focusLater(const QString& name);
    void focusNow(const QString& name);
    void status(QWidget* control, const QString& text);
    bool runCodeCheck();
    void showCompanyList();
    void save();
    void cancel();
    void finishClose();

    AppContext& ctx_;
    int mode_ = 1;
    FieldHooks* hooks_ = nullptr;
    std::unique_ptr<company::Credentials> credentials_;
    std::unique_ptr<store::Tables> global_;
    std::unique_ptr<company::CompanyRegister> register_;
    QList<company::ListEntry> states_;
    QList<company::ListEntry> ministries_;
    QHash<QString, QWidget*> controls_;
    QHash<QLineEdit*, Case> cases_;
    QHash<QWidget*, std::function<bool()>> leaveChecks_;
    QStatusBar* status_ = nullptr;
    QTableWidget* companyList_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString created_; // the code a New saved
    bool closed_ = false;
};

} // namespace nimbral::ui
