#pragma once

#include "foundation/ui/BaseFrameUnit.h"

#include <QDate>
#include <functional>
#include <optional>

class DBGrid;
class DataSource;
class QLineEdit;
class QPushButton;

// The fiscal year and period set-up page ("Periods"): the fiscal years,
// the periods of the year under the cursor and their branch periods, with
// the year and period operations of AccPeriodConfig. It works on
// dmMain->cdsFiscalYears, cdsPeriods and cdsBranchPeriodsByYear; each
// operation is saved at once, so the page never holds changes of its own.
// A user who may not change the periods sees them with their operations
// disabled, and is refused should one still reach the page's services.
class TfrAccPeriodConfig : public TBaseFrame {
    Q_OBJECT

public:
    explicit TfrAccPeriodConfig(QWidget* AOwner, WId AParentWnd = 0);
    ~TfrAccPeriodConfig() override;

    // Puts the year list on the working fiscal year.
    void FrameShown() override;
    void FrameHidden() override;
    // Configuration-page contract: -1, nothing is left unsaved here.
    int OkToClose(bool Save);

    DBGrid* grdYears;
    DBGrid* grdPeriods;
    DBGrid* grdBranchPeriods;
    QLineEdit* edPeriodDescription;
    QPushButton* btnAddYear;
    QPushButton* btnDeleteYear;
    QPushButton* btnDefaultPeriods;
    QPushButton* btnDividePeriods;
    QPushButton* btnRenamePeriod;
    QPushButton* btnStartupPeriod;
    // Shown while the company's only year waits for its start-up periods
    // to be shut.
    QWidget* pnlStartup;

    // Asks the first day of a new year; nullopt when the user gives up.
    // The month calendar by default.
    std::function<std::optional<QDate>()> AskStartDate;

    void btnAddYearClick();
    void btnDeleteYearClick();
    void btnDefaultPeriodsClick();
    void btnDividePeriodsClick();
    void btnRenamePeriodClick();
    void btnStartupPeriodClick();
    // Double click on a period: it becomes the year's active period.
    void grdPeriodsDblClick();
    // Double click on the years: a first year added, or the year under the
    // cursor re-dated and divided anew; while the program starts, only its
    // first day moved.
    void grdYearsDblClick();

private:
    // Runs an operation; its failure is shown in the user's language.
    void run(const std::function<void()>& operation);
    QDate selectedPeriod() const;
    // The period count asked until it is one the year allows; nullopt when
    // the user gives no number.
    static std::optional<int> AskPeriodCount();
    static QString AskPeriodName(int period);
    // The start-up message and panel while the only year's first branch
    // period is open.
    void CheckStartupPeriods();
    void SetBtns();

    DataSource* m_years;
    DataSource* m_periods;
    DataSource* m_branchPeriods;
};
