#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QStackedWidget;

// "New Company Wizard": brings a freshly made company book to a working
// state through the steps of the set-up (NewCompSetup), four pages that
// show how far it came: company and branch, accounts, fiscal periods,
// currency and banks, and the configuration. Start runs the first steps;
// each Next runs the steps not yet done; Finish ends the set-up. The
// caller sets Level before showing it and reads it afterwards (3 or more:
// the new company is usable). Closing is refused until Start was pressed.
class TfmNewCompWizard : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmNewCompWizard(QWidget* parent = nullptr);
    ~TfmNewCompWizard() override;

    // The set-up level: set by the caller, replaced by every run.
    int Level = 0;

    QStackedWidget* PageControl1;
    // Page 0, "Company".
    QPushButton* btnStart;
    QPushButton* btnNext;
    QPushButton* btnEdCompany;
    QPushButton* btnEdBranch;
    QPushButton* btnAddEmp;
    // Page 1, "Accounts".
    QPushButton* btnPrev1;
    QPushButton* btnNext1;
    QPushButton* btnEdAccounts;
    // Page 2, "Miscellaneous".
    QPushButton* btnPrev2;
    QPushButton* btnNext2;
    QPushButton* btnPeriods;
    QPushButton* btnCurrency;
    // Page 3, "Preference".
    QPushButton* btnPrev;
    QPushButton* BitBtn4; // "Configuration"
    QPushButton* BitBtn5; // "Preferences"
    QPushButton* btnFinish;
    QLabel* StatusBar;

    void btnStartClick();
    void btnNextClick();
    void btnNext1Click();
    void btnNext2Click();
    void btnFinishClick();
    void btnAddEmpClick();
    void btnEdAccountsClick();
    void btnPeriodsClick();
    void btnCurrencyClick();
    // The arrows of the Previous and Next buttons; a template language of
    // the Arabic family swaps them: Previous shows the Next arrow, Next the
    // Previous arrow.
    void SwapGlyphs(bool arabicSetup);
    // Entering a page enables its buttons by the level.
    void PageControl1Change(int page);
    // False (with the reason shown) while Start was not pressed.
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent* event) override;
    // Keeps the Previous and Next buttons left to right through a switch
    // of the form's direction.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    // One run of the set-up; false when it failed (shown) and the level
    // stayed.
    bool runSetup();
    void closeWhenDone(bool done);
    void goTo(int page);
    bool m_shown = false;
    // The employee list beside the wizard while the employees are taken over.
    QPointer<QWidget> m_employeeList;
};
