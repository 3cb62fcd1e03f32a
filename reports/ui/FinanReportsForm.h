#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
struct TStatementChoices;

// "Financial Statements Form": the balance sheet or the income statement of
// a year and period range, consolidated or as a series per branch,
// department and division, printed through the report system; "Show report
// designer" opens the layout designer (the module "TfmFinanRepDesign").
class TfmFinanReports : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmFinanReports(QWidget* parent = nullptr);

    QComboBox* dbluFiscalYear;
    QComboBox* dbluFromPeriod;
    QComboBox* dbluToPeriod;
    QGroupBox* rgReportType;
    QRadioButton* rbBalanceSheet;
    QRadioButton* rbIncomeStatement;
    QGroupBox* rgCompAgainst;
    QRadioButton* rbNormal;
    QRadioButton* rbLastYear;
    QRadioButton* rbBudget;
    QCheckBox* cbCompanyConsilidated;
    QCheckBox* cbPrintBranchRep;
    QCheckBox* cbAllBranches;
    QComboBox* dbluBranch;
    QCheckBox* cbPrintDepRep;
    QCheckBox* cbDetail1All;
    QComboBox* dbluDetail1;
    QCheckBox* cbDetail2All;
    QComboBox* dbluDetail2;
    QLineEdit* edDetail1Header;
    QLineEdit* edDetail2Header;
    QCheckBox* cbPrintNoneClosedPeriod;
    QCheckBox* cbAssetTax;
    QPushButton* SpeedButton1;
    QPushButton* Button3;
    QPushButton* btnHelp;
    QPlainTextEdit* Memo1;
    QToolButton* BitBtn4;
    QProgressBar* pbMajor;
    QProgressBar* pbMinor;

    // Shows the window modally when the user may print statements.
    void Execute();
    // The choices of the controls as the print takes them.
    TStatementChoices Choices() const;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void dbluFiscalYearClick();
    void rgReportTypeClick();
    void cbCompanyConsilidatedClick();
    void cbDetail1AllClick();
    void cbDetail2AllClick();
    void Button3Click();
    void SpeedButton1Click();
    void btnHelpClick();
    void fillLists();

    bool IntialSetupIsCompleted = false;
};
