#pragma once

#include "reports/ui/ReportFrame.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The general-ledger report frames. Each sets the report kind its report
// needs before it prints, so a frame prints alike from the workbook and from
// the report book; the lists and the runs are those of GlReportLists.h.

// The account balance report ("ACCOUNT BALANCE"): the chosen accounts with
// their opening balances and one row per voucher of the window.
class TfrRepAccountDetail : public TfrReportFrame {
    Q_OBJECT
public:
    explicit TfrRepAccountDetail(QWidget* AOwner);

    DBLookupComboBox* dbluFiscalYear;
    QCheckBox* cbPeriod;
    QCheckBox* cbDate;
    DBLookupComboBox* dbluFromPeriod;
    DBLookupComboBox* dbluToPeriod;
    QDateEdit* dtpFromDate;
    QDateEdit* dtpToDate;
    QCheckBox* cbOneBranch;
    DBLookupComboBox* dbluBranch;
    QGroupBox* rgAccounts;
    QButtonGroup* rgAccountsItems;
    DBLookupComboBox* dbluAccount;
    QPushButton* BitBtn2;
    DBLookupComboBox* dbluClass;
    QButtonGroup* rgArrangeItems;
    QProgressBar* ProgressBar1;
    QPushButton* BtnPrint;

    void rgAccountsClick();
    void BitBtn2Click();
    // FileName empty: through the report engine's settings.
    void BtnPrintClick(const QString& FileName = {});
};

// The trial balance ("Trail Balance"): every account, those of one branch
// or one account, with the balances and budgets up to a period.
class TfrRepTrailBalDetail : public TfrReportFrame {
    Q_OBJECT
public:
    explicit TfrRepTrailBalDetail(QWidget* AOwner);

    QDateEdit* dtpFiscalYear;
    DBLookupComboBox* dbluToPeriod;
    QCheckBox* cbOneBranch;
    DBLookupComboBox* dbluBranch;
    QCheckBox* cbOneAccount;
    DBLookupComboBox* dbluAccount;
    QProgressBar* ProgressBar1;
    QPushButton* BtnPrint;

    void BtnPrintClick(const QString& FileName = {});
};

// The account totals by period ("Account Total List"), with an opening row
// per account (TfrRepAccTotalDetail) or without (TfrRepAccountList).
class TfrRepAccTotalsBase : public TfrReportFrame {
    Q_OBJECT
public:
    DBLookupComboBox* dbluFiscalYear;
    QCheckBox* cbOneBranch;
    DBLookupComboBox* dbluBranch;
    QGroupBox* rgAccounts;
    QButtonGroup* rgAccountsItems;
    DBLookupComboBox* dbluAccount;
    DBLookupComboBox* dbluVoucher;
    QPushButton* BitBtn2;
    QButtonGroup* rgArrangeItems;
    QPushButton* BtnPrint;
    QPushButton* btnCancel;

    void rgAccountsClick();
    void BitBtn2Click();
    void btnCancelClick();
    void BtnPrintClick(const QString& FileName = {});

protected:
    TfrRepAccTotalsBase(QWidget* AOwner, const QString& Title, bool OpeningRow, int Family);

private:
    bool m_openingRow;
    int m_family;
};

class TfrRepAccTotalDetail : public TfrRepAccTotalsBase {
    Q_OBJECT
public:
    explicit TfrRepAccTotalDetail(QWidget* AOwner);
};

class TfrRepAccountList : public TfrRepAccTotalsBase {
    Q_OBJECT
public:
    explicit TfrRepAccountList(QWidget* AOwner);
};

// The financial categories ("Financial List" of the accounts family, in
// the printing language): each with its class, normal type and group, of
// every class or of the one chosen.
class TfrRepFinancialList : public TfrReportFrame {
    Q_OBJECT
public:
    explicit TfrRepFinancialList(QWidget* AOwner);

    // "All classes", then the account classes; each item's data its code
    // (0 for all).
    QComboBox* cbClass;
    QPushButton* BtnPrint;

    void BtnPrintClick(const QString& FileName = {});
};

// An account's transactions ("Account transaction list") over a range of
// periods of a fiscal year; while the frame is open the period totals of
// the account the account list stands on follow it.
class TfrRepAccTranslDetail : public TfrReportFrame {
    Q_OBJECT
public:
    explicit TfrRepAccTranslDetail(QWidget* AOwner);
    ~TfrRepAccTranslDetail() override;

    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluFromPeriod;
    DBLookupComboBox* dbluToPeriod;
    DBLookupComboBox* dbluAccount;
    QLineEdit* Edit1;
    QPushButton* BitBtn2;
    QPushButton* BtnPrint;

    void dbluFiscalYearClick();
    void Edit1Exit();
    void BitBtn2Click();
    void BtnPrintClick(const QString& FileName = {});
    void RefreshAccountPeriodTotals();
};
