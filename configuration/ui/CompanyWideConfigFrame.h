#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

class DataSource;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The company-wide accounting configuration over the company row
// (dmMis->cdsCompany): on its pages the financial categories from which the
// ledger derives the accounts of trade, general-ledger, inventory,
// job-costing, payroll, point-of-sale and other postings, each chosen from
// the categories (dmMain->cdsFinancial) by name, typed by number or picked
// with the button beside it. Pages 0 to 6: Trade Accounts, GL Accounts (the
// year-end and transfer categories on a right panel open only with
// company-wide departments or divisions), Inventory (the inventory and
// import tax categories, the inventory cost method and the pricing
// multipliers), Job Costing (with the overhead estimation of the current
// branch row, dmMis->cdsBranches), Payroll (with the leave carry-over
// rules), POS Accounts and miscellaneous (with the account-name format and
// its separators). The rules live in CompanyWideConfig.
class TfrCompanyWideConfig : public QWidget {
    Q_OBJECT

public:
    explicit TfrCompanyWideConfig(QWidget* owner);
    ~TfrCompanyWideConfig() override;

    // Configuration-page contract: -1 nothing changed, 0 the changes were
    // dropped, 1 saved, 2 stay. With Save true the changes are saved
    // without a question; otherwise the user is asked.
    int OkToClose(bool Save);

    QTabWidget* PageControl1;
    QPushButton* btnSave; // "&Update"
    QPushButton* btnCancel;
    QPushButton* btnBack;
    QPushButton* btnSaveSeparators; // "Save changes"
    QLineEdit* edAccNameFormat;
    std::array<QLineEdit*, 5> edSeparators{}; // financial, department, division, fund, job

    // Whether the current user may edit the company row (level 2 or more).
    bool EditingIsAllowed = false;
    // The columns marked as missing when the frame was made.
    QStringList MissingColumns;

    // "&Update": the income-tax account check, then the company row and the
    // branch row saved together; false, after showing why, when not saved.
    bool btnSaveClick();
    void btnCancelClick();
    void btnBackClick();
    void btnSaveSeparatorsClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetBtns();
    void LoadSeparators();
    void MarkMissingSettings();
    void PickCategory(const QString& column);
    void CategoryChosen(const QString& column);
    QWidget* CategoryRow(QWidget* sheet, const char* column);

    DataSource* m_company;
    DataSource* m_branches;
    DataSource* m_categories;
    bool m_companyWasReadOnly = false;
};
