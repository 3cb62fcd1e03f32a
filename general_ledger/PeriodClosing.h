#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// Closing a branch's fiscal period, without a window: the checks before it
// starts, the steps of the check list (their progress kept in CLOSING_FLAG
// of the branch period row, so that an interrupted closing resumes), the
// due-VAT voucher on its schedule, and the shut-down. Statements run on
// dmMis->sqlConn with every value bound; questions and messages go through
// the dialog seam. Refusals are raised as AppError with a translated text.

// The period being closed, published to the closing steps (the check list,
// the income tax entry, the currency conversion wizards, the VAT voucher).
struct TClosingPeriod {
    QDate ClosingPeriod;         // END_DATE of the branch period being closed
    int ClosingPeriodBranch = 0; // its BRANCH_ID
};
TClosingPeriod& ClosingPeriodState();

// The periods of a branch in a fiscal year, by end date, as the closing
// window lists them.
struct TBranchPeriodRow {
    QDate endDate;
    QString description;
    bool shut = false;
};
QList<TBranchPeriodRow> BranchPeriodsOf(int Branch, int FiscalYear);

// The journal vouchers of the branch in the period that are not posted.
int CountUnpostedVouchers(int Branch, const QDate& Period, std::optional<int> Transaction = std::nullopt);

// Takes the lock of the branch's period row for the rest of the
// transaction and returns its SHUT_DOWN (null: the branch has no such
// period). A voucher's save and the period's closing both take it first, so
// that one waits for the other: a save never lands in a period shut while
// it ran, and a closing counts every voucher saved before it.
QVariant LockBranchPeriod(int Branch, const QDate& Period, int Transaction);

// First use of the closing window: when no branch period of any branch is
// shut and the branch's first period ends before the period of Today,
// asks "Previous periods has to be closed before closing this one. Close
// them?"; Yes shuts every branch period, of every branch, ending before
// that period. True when it shut.
bool OfferToShutEarlierPeriods(int Branch, const QDate& Today);

// Starts the closing of the branch's period ending EndDate: the branch's
// period before it must be shut ("You must shutdown prior periods first");
// for branch 0 every other branch is tested ("Close other branches
// first"): a branch without vouchers in the period is offered to be shut
// ("No journal vouchers, Close anyway?"), one with vouchers must have shut
// the period itself. Publishes the period (ClosingPeriodState) and returns
// whether unposted vouchers remain in it.
bool BeginPeriodClosing(int Branch, const QDate& EndDate);

// The step of the closing recorded in the period's row (CLOSING_FLAG).
int LoadClosingStep();
void SaveClosingStep(int Step);

// Shuts the period being closed: in one transaction, checks again that no
// voucher of the period is unposted ("There are journal voucher unposted
// records. Have them posted first"), then SHUT_DOWN 1 and CLOSING_FLAG 0.
void FinishPeriodClosing();

// The due-VAT voucher on its schedule (GLOBAL_CONFIG_DATA row
// "LastVATsubmission": STATUS the day number of the last voucher, ST_GROUP
// the days before the next). The interval is checked first ("This command
// can not be executed before" and the date); without a schedule the user
// is asked for the days ("Time Duration"). The voucher is written posted,
// and the date recorded in the same transaction only when one was written.
enum class TVatSubmission { NoTaxes, TooEarly, NothingDue, Written };
TVatSubmission SubmitVatReturn(const QDate& Period, const QDate& Today);
// The schedule's last and next dates; null dates without a schedule.
std::pair<QDate, QDate> VatSubmissionDates();

// The check list's state between the steps: the step reached and whether
// unposted vouchers remain; its operations follow the buttons of the
// window, which only shows what they decide.
class TPerCloseCheckList {
public:
    int step = 0;
    bool UnpostedRecordsExists = false;

    // Loads the step; a closing left above step 1 is offered to be
    // continued ("The closing process was started but not completed. Do you
    // want to continue from last step?"), No starting from step 0.
    void Show();
    // "Start": refused while unposted vouchers remain (step 0, not saved);
    // else true, saving step 1 when at step 0.
    bool Start();
    // "Check for unposted vouchers": queries and tells; true when none.
    bool CheckForUnpostedVouchers();
    // "&Next" on the general page: false (told) while unposted vouchers remain.
    bool MayLeaveGeneralPage();
    // "continue" on the job-costing page.
    void ContinueJobCosting();
    // After the currency wizard (status 1 written, 2 nothing to convert)
    // and the card wizard; CardsExist: the company has credit cards.
    void CurrencyWizardDone(int Status, bool CardsExist);
    void CardWizardDone(int Status);
    // "Create VAT journal voucher".
    TVatSubmission CreateVatVoucher(const QDate& Today);
    // "&Finish": shuts the period and resets the step.
    void Finish();

    struct TPageButtons {
        bool next = true;
        bool currencyWizard = false, cardWizard = false, rateButtons = false;
        bool incomeTax = false;
    };
    // The buttons of a page (1 currency, 2 job costing, 3 income tax).
    TPageButtons PageButtons(int Page, bool CardsExist, bool TaxIsIncomeFunction) const;

private:
    void save(int Step);
};
