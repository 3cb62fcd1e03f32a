#pragma once

#include <QWidget>

class DataSource;
class QPushButton;
class QTabWidget;

// The company-wide accounting configuration over the company row
// (dmMis->cdsCompany): on its pages the financial categories from which the
// ledger derives the accounts of trade, general-ledger, inventory,
// job-costing, payroll, point-of-sale and other postings, each chosen from
// the categories (dmMain->cdsFinancial) by name or typed by number. Pages
// 0 to 6: Trade Accounts, GL Accounts (the income summary, retained
// earnings and dividend categories), Inventory (the inventory and import
// tax categories and the inventory cost method), Job Costing, Payroll, POS
// Accounts and miscellaneous.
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
    QPushButton* btnSave;
    QPushButton* btnCancel;

    // Saves the company row; false, after showing why, when it was refused.
    bool btnSaveClick();
    void btnCancelClick();

private:
    void SetBtns();

    DataSource* m_company;
    DataSource* m_categories;
};
