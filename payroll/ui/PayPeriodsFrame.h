#pragma once

#include "hr/ui/PayrollListFrame.h"
#include "payroll/PeriodTotals.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>

class DataSetSettingsGuard;
class DBEdit;
class DBLookupComboBox;
class DBRadioGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QVBoxLayout;
class PayrollRunSink;

// The pay periods of a branch (PA_PAY_PERIODS, dmExtra->cdsPayPeriods;
// caption "SALARY PAY PERIODS") on the payroll list-and-edit scheme, and
// the three runs of a period: "&Process leaves", "Process &Salary" and
// "Post and &Close period", each offered by the period's state and time
// sheets, each refusing its own way again. The runs pump events while they
// work; the frame then keeps its buttons and its window from closing,
// shows the progress in its header and lists the employees refused. For
// the employee chosen in the list beside it the frame shows his leave
// balances (an open period or leaves processed) or his salary totals with
// the totals of his department, division and of all employees (from the
// salary run on). A new period's end follows its type and start. "Allow
// correction of period data (start date....)" deletes the open time sheets
// of the period's employees and puts the period back to open. A posting
// whose closing steps failed offers "Finish closing".
class TfrPayPeriods : public TfrPayrollListFrame {
    Q_OBJECT
public:
    explicit TfrPayPeriods(QWidget* owner);
    ~TfrPayPeriods() override;

    QLabel* pnlHeader;
    QComboBox* dbluBranch;
    QListWidget* lbFailed;
    DBEdit* DBEdit1;
    QDateEdit* dtpStarting;
    QDateEdit* dtpEnding;
    DBLookupComboBox* dbluPeriodType;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* DBLookupComboBox2;
    DBLookupComboBox* dbluBranchxxx;
    DBEdit* DBEdit8;
    DBRadioGroup* DBRadioGroup1;
    QLabel* lblStatus;
    QPushButton* btnClearForReporcess;
    DBGrid* dbgTimeSheets;
    DBGrid* DBGrid2;
    QTableWidget* StringGrid1;
    QWidget* pnlEmpSal;
    QLineEdit* edGross;
    QLineEdit* edDeduct;
    QLineEdit* edStDeduct;
    QLineEdit* edNet;
    QPushButton* btnProcess;
    QPushButton* btnPost;
    QPushButton* btnOrdInv;
    QPushButton* btnClose;
    QPushButton* btnFinishClosing;
    // Hidden: 1 puts the employer's lines into the employee voucher.
    QComboBox* rgMixedJournal;

    // The employees of the user's branch in the list when the frame was made.
    int EmployeeCount = 0;
    int InvalidEmployeeCount = 0;
    bool SkipAggregateCalc = false;
    bool SkipEmpScrollEvents = false;

    Q_INVOKABLE bool OkToClose();
    void SetBtns() override;
    // The period shown again after a move, a run or a correction.
    void PeriodAfterScroll();
    void EmployeeAfterScroll();
    void BuildPeriodTotals();
    bool Running() const { return m_running; }
    // Where "Related records" puts its viewer of that size: at the mouse,
    // its top in the upper half of the screen's room, whole in it.
    static QPoint RelatedRecordsPlace(const QPoint& mouse, const QSize& size, const QRect& room);

    void dbluBranchClick();
    void dbluPeriodTypeClick();
    void btnProcessClick();
    void btnPostClick();
    void btnCloseClick();
    void btnFinishClosingClick();
    void btnOrdInvClick();
    void btnClearForReporcessClick();
    void dbgTimeSheetsDblClick();

protected:
    bool DecideEditingIsAllowed() const override;
    void NewRecordDefaults() override;
    void RecordAdded() override;
    void ApplyChanges() override;
    void DropPending() override;
    void RecordShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The parts of the frame, built in this order.
    void setUpListPage();
    // The title, the branch box and the list of refused employees.
    void buildHeaderParts();
    void buildEditBoxes();
    void layOutEditPage();
    // The employees and the chosen one's figures, beside the pages.
    QVBoxLayout* buildEmployeesSide();
    void buildRunButtons();
    void layOutFrame(QVBoxLayout* side);
    void connectEvents();
    // The working employees of the user's branch, the branch shown.
    void showBranchEmployees();
    class RunScope;
    class RunSink;
    QList<QWidget*> heldWhileRunning() const;
    int posted() const;
    qint64 periodId() const;
    bool hasTimeSheets() const;
    void readTimeSheetsHeld();
    void showStatus();
    void showDates();
    void dateChosen(bool start);
    void setUpDisplayGrid();
    void showLeaveBalances();
    void showEmployeeTotals(const EmpPeriodTotals& totals);
    void showGroupTotals();
    void refused(const QString& text);
    // Runs `work` on the current period under the run guard with the
    // frame's sink, then shows the period as the run left it.
    void runOnPeriod(const std::function<void(qint64 period, PayrollRunSink& sink)>& work);
    // The word before a run that freezes the period's time entry; true for Yes.
    bool confirmTimeEntryFrozen();

    std::unique_ptr<DataSetSettingsGuard> m_employees;
    QHash<qint64, EmpPeriodTotals> m_empTotals;
    qint64 m_totalsPeriod = -1;
    bool m_running = false;
    bool m_hasTimeSheets = false;
    bool m_droppedDuplicate = false;
};
