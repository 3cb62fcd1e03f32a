/*
 * Shows pay periods, employees and pay checks from the datasets of dmExtra and dmMis in one
 * window, and prints, saves or drops from there. The constructor builds the controls; showEvent
 * ties the three data sources to the datasets, and unhook unties them when the dialog ends or is
 * destroyed. While tied, a move in the periods refilters the employees, and a move in the checks
 * refills the amounts table. Changes to the checks set DataSetWasModified, which drives the
 * buttons and the question asked before closing. The employee filter and the read-only mark sit on
 * datasets that outlive the window, so unhook takes them back.
 */
#include "payroll/ui/PayrollChecksForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/LocateRecordForm.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/PayChecks.h"
#include "payroll/ui/PayPeriodForm.h"
#include "payroll/ui/VacationForm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "reports/EmpPayCheckPrint.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
ClientDataSet& periods()
{
    return *dmExtra->cdsPayPeriods;
}

ClientDataSet& employees()
{
    return *dmMis->cdsEmployees;
}

// Posts before counting, because a row still being edited is not yet among the pending changes.
// With nothing pending, no update is sent.
void saveChecks(ClientDataSet& checks)
{
    if (checks.editing())
        checks.post();
    if (checks.changeCount() > 0)
        ApplyUpdatesOrRaise(checks, ReconcileAction::Abort);
}

// Guards reads of the current period's fields: activity is tested first, then whether there is a
// row at all.
bool hasPeriod()
{
    return periods().active() && !periods().isEmpty();
}

// Each pair in columns is a field name and its caption. The grid belongs to parent and is
// read-only, so records are changed through the dialogs and not in the cells.
DBGrid* grid(const char* name, DataSource* source, std::initializer_list<std::pair<const char*, const char*>> columns,
             QWidget* parent)
{
    auto* grid = new DBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSource(source);
    grid->setReadOnly(true);
    PayrollFrameUtil::AddGridColumns(grid, columns);
    return grid;
}

// The time sheet's fields, shown empty: no dataset feeds them.
QWidget* timeDetails(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QFormLayout(page);
    for (const char* caption : {"Regular", "Overtime", "Illness", "Vacation", "Holidays", "Absence", "Course", "Paid leave",
                                "Unpaid leave", "Regular pay", "Entry date", "Item no", "Worked hours", "Rate Factor",
                                "Cost center"}) {
        auto* edit = new QLineEdit(page);
        edit->setReadOnly(true);
        edit->setEnabled(false);
        layout->addRow(QString::fromLatin1(caption), edit);
    }
    return page;
}
}

// The data sources stay without datasets here; showEvent attaches them once the user's branch is
// known.
TfmPayrollChecks::TfmPayrollChecks(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmPayrollChecks"));
    setWindowTitle(QStringLiteral("Payroll Checks Form"));
    resetGrids = true;
    dsPayPeriods = new DataSource(this);
    dsEmployees = new DataSource(this);
    dsPayChecks = new DataSource(this);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    Button2 = NamedButton("Button2", "Employer contribution setup");
    Button3 = NamedButton("Button3", "Employee Earning/Deduction");
    Button1 = NamedButton("Button1", "Posting Worked Hours");
    Button4 = NamedButton("Button4", "New Work Period");
    Button5 = NamedButton("Button5", "Editing Worked Hours");
    Button6 = NamedButton("Button6", "Vacation leave");
    Button7 = NamedButton("Button7", "Short leave");
    for (QPushButton* each : {Button2, Button3, Button1, Button4, Button5, Button6, Button7})
        sideLayout->addWidget(each);
    sideLayout->addStretch(1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsPayPeriods = new QWidget(PageControl1);
    tsPayPeriods->setObjectName(QStringLiteral("tsPayPeriods"));
    dbgPayPeriods = grid("dbgPayPeriods", dsPayPeriods,
                         {{"PERIOD_ID", "Pay period"}, {"StartDate", "Start date"}, {"LastDate", "End date"},
                          {"PeriodType", "Pay period type"}, {"StPosted", "Posted"}},
                         tsPayPeriods);
    DBGrid4 = grid("DBGrid4", dsEmployees, {{"EMPLOYEE_ID", "Employee"}, {"FullName", "Name"}, {"HOURLY_RATE", "Hourly rate"}, {"SALARY", "Salary"}},
                   tsPayPeriods);
    auto* periodsLayout = new QVBoxLayout(tsPayPeriods);
    periodsLayout->addWidget(dbgPayPeriods, 1);
    periodsLayout->addWidget(DBGrid4, 1);
    PageControl1->addTab(tsPayPeriods, QStringLiteral("Pay Periods"));

    tsPeriodCheck = new QWidget(PageControl1);
    tsPeriodCheck->setObjectName(QStringLiteral("tsPeriodCheck"));
    DBGrid3 = grid("DBGrid3", dsPayChecks,
                   {{"EMPLOYEE_ID", "Employee"}, {"EmpFullName", "Name"}, {"ISSUED_ON", "Issued on"}, {"AMOUNT", "Amount"},
                    {"Status", "Status"}, {"CHECK_NO", "Check No"}},
                   tsPeriodCheck);
    // A plain table, not bound to a data source: checkScrolled fills it row by row from a query.
    dbgCheckItems = new QTableWidget(0, 3, tsPeriodCheck);
    dbgCheckItems->setObjectName(QStringLiteral("dbgCheckItems"));
    dbgCheckItems->setHorizontalHeaderLabels({QStringLiteral("Item No"), QStringLiteral("Description"), QStringLiteral("Amount")});
    dbgCheckItems->verticalHeader()->hide();
    dbgCheckItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgCheckItems->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* checksLayout = new QVBoxLayout(tsPeriodCheck);
    checksLayout->addWidget(DBGrid3, 1);
    checksLayout->addWidget(dbgCheckItems, 1);
    PageControl1->addTab(tsPeriodCheck, QStringLiteral("Period Check"));

    tsTimeDetails = timeDetails(PageControl1);
    tsTimeDetails->setObjectName(QStringLiteral("tsTimeDetails"));
    PageControl1->addTab(tsTimeDetails, QStringLiteral("Time Details"));

    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // Periods are added and changed in their dialog, checks by the payment
    // runs: the navigator only moves.
    DBNavigator1->setVisibleButtons(DBNavigator::Buttons(DBNavigator::Button::First) | DBNavigator::Button::Prior
                                    | DBNavigator::Button::Next | DBNavigator::Button::Last | DBNavigator::Button::Refresh);
    btnEdit = NamedButton("btnEdit", "&Edit");
    btnNew = NamedButton("btnNew", "&New");
    BtnPrint = NamedButton("BtnPrint", "Print checks");
    btnUpdate = NamedButton("btnUpdate", "&Update");
    btnCancel = NamedButton("btnCancel", "&Cancel");
    btnClose = NamedButton("btnClose", "Close");
    btnUpdate->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    for (QPushButton* each : {btnEdit, btnNew, BtnPrint, btnUpdate, btnCancel, btnClose})
        bottom->addWidget(each);

    auto* main = new QHBoxLayout;
    main->addWidget(side);
    main->addWidget(PageControl1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(main, 1);
    layout->addLayout(bottom);
    resize(980, 600);

    connect(Button3, &QPushButton::clicked, this, [] { runFormAction([] { dmExtra->cdsSalaryHeads->refresh(); }); });
    connect(Button6, &QPushButton::clicked, this, &TfmPayrollChecks::Button6Click);
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runFormAction([this] { BtnPrintClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // tabBarClicked arrives before the tab widget has switched, so the page is set here first and
    // PageControl1Change sees the new one. A click beside the tabs gives -1 and leaves the page as
    // it is. A click on the tab already shown runs the handler too, which works out the read-only
    // state of the periods again.
    connect(PageControl1, &QTabWidget::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            PageControl1->setCurrentIndex(index);
        PageControl1Change();
    });
    dbgPayPeriods->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    // The two flags record which of the periods and employees grids was entered last. They outlast
    // the loss of focus, so BtnPrintClick can still tell after the button itself has taken it.
    // Entering DBGrid3 moves the navigator but leaves the flags alone.
    dbgPayPeriods->onEnter = [this](DBGrid&) {
        DBNavigator1->setDataSource(dsPayPeriods);
        dbgPayPeriodIsActive = true;
        dbgEmployeeIsActive = false;
    };
    DBGrid4->onEnter = [this](DBGrid&) {
        DBNavigator1->setDataSource(dsEmployees);
        dbgEmployeeIsActive = true;
        dbgPayPeriodIsActive = false;
    };
    DBGrid3->onEnter = [this](DBGrid&) { DBNavigator1->setDataSource(dsPayChecks); };
    setUpdateButtons();
}

// Covers a window destroyed without passing through done; after done, unhook returns at once.
TfmPayrollChecks::~TfmPayrollChecks()
{
    unhook();
}

// Hooks once per opening: m_hooked makes later show events, such as a restore from minimized, pass
// through. When the branch is not found, m_hooked stays false and no dataset is attached, so the
// next show tries again.
void TfmPayrollChecks::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    if (m_hooked)
        return;
    m_branch = dmMis->LoggedEmployeeBranch();
    if (!dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), m_branch)) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, tr("Branch was not found"));
        return;
    }
    m_hooked = true;
    // A null field means the change concerns the record or the whole dataset, as after a move; a
    // change of a single field needs no new employee filter.
    dsPayPeriods->onDataChange = [this](DataSource&, const Field* field) {
        if (!field)
            periodScrolled();
    };
    dsPayChecks->onDataChange = [this](DataSource&, const Field* field) {
        if (!field)
            checkScrolled();
        checksChanged();
    };
    dsPayChecks->onStateChange = [this](DataSource&) { checksChanged(); };
    dsPayPeriods->setDataSet(dmExtra->cdsPayPeriods);
    dsEmployees->setDataSet(dmMis->cdsEmployees);
    dsPayChecks->setDataSet(dmExtra->cdsPayChecks);
    // Called directly so that the filter and the amounts match the current records from the start,
    // whether or not attaching the datasets set off the handlers.
    periodScrolled();
    checkScrolled();
    DataSetWasModified = false;
    setUpdateButtons();
    dbgPayPeriodIsActive = true;
    dbgEmployeeIsActive = false;
    // Setting the page in code does not emit tabBarClicked, so PageControl1Change does not run and
    // the navigator is given its source here.
    PageControl1->setCurrentWidget(tsPayPeriods);
    DBNavigator1->setDataSource(dsPayPeriods);
    dbgPayPeriods->setFocus();
}

// Joins two conditions: for branch 3 and a current period of type 2, the employees left are those
// with BRANCH_ID 3 and PAY_PERIOD 2. The text is set before filtering is switched on. Without a
// period the filter is left untouched, and the caller decides what to do.
bool TfmPayrollChecks::filterEmployees()
{
    if (!hasPeriod())
        return false;
    employees().setFilter((FilterBuilder::equals(QStringLiteral("BRANCH_ID"), m_branch)
                           && FilterBuilder::equals(QStringLiteral("PAY_PERIOD"), F(periods(), "PERIOD_TYPE").value()))
                              .text());
    employees().setFiltered(true);
    return true;
}

void TfmPayrollChecks::clearEmployeeFilter()
{
    employees().setFiltered(false);
    employees().setFilter(QString());
}

// With no current period the filter is removed, so the list then shows employees regardless of
// branch and type. BtnPrintClick also runs this when it ends.
void TfmPayrollChecks::periodScrolled()
{
    if (!filterEmployees())
        clearEmployeeFilter();
}

// The table is emptied before the checks, so an early return leaves no amounts of the previous
// employee on view. The amounts are looked up by the current period together with the employee of
// the current check, hence both must exist.
void TfmPayrollChecks::checkScrolled()
{
    dbgCheckItems->setRowCount(0);
    ClientDataSet& checks = *dmExtra->cdsPayChecks;
    if (!checks.active() || checks.isEmpty() || !hasPeriod() || F(checks, "EMPLOYEE_ID").isNull())
        return;
    const std::vector<PayStatementAmount> items =
        ReadEmployeeAmounts(dmMis->sqlConn, F(periods(), "PERIOD_ID").asLargeInt(), F(checks, "EMPLOYEE_ID").asInteger());
    for (const PayStatementAmount& item : items) {
        // The row count before the insert is the index of the new last row: with two rows present,
        // row is 2 and the third is added. The table takes ownership of the items.
        const int row = dbgCheckItems->rowCount();
        dbgCheckItems->insertRow(row);
        dbgCheckItems->setItem(row, 0, new QTableWidgetItem(QString::number(item.HeadId)));
        dbgCheckItems->setItem(row, 1, new QTableWidgetItem(item.Head));
        auto* amount = new QTableWidgetItem(FieldValue::moneyText(item.Amount));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dbgCheckItems->setItem(row, 2, amount);
    }
}

// An open edit counts as modified even before it is posted, and posted changes count until they
// are applied or dropped. A missing or inactive dataset counts as unmodified.
void TfmPayrollChecks::checksChanged()
{
    ClientDataSet* checks = dsPayChecks->dataSet();
    DataSetWasModified = checks && checks->active()
                         && (checks->state() != DataSetState::Browse || checks->changeCount() > 0);
    setUpdateButtons();
}

// Close is offered exactly when Update and Cancel are not. Closing by the title bar or Escape
// stays possible, and OkToClose then asks.
void TfmPayrollChecks::setUpdateButtons()
{
    btnUpdate->setEnabled(DataSetWasModified);
    btnCancel->setEnabled(DataSetWasModified);
    btnClose->setEnabled(!DataSetWasModified);
}

// The read-only mark is worked out on turning to the periods page and not on each scroll: POSTED 1
// in the current period locks the whole list, another value or an empty list unlocks it. Turning
// to another page leaves the mark as it was.
void TfmPayrollChecks::PageControl1Change()
{
    QWidget* page = PageControl1->currentWidget();
    const bool periodsPage = page == tsPayPeriods;
    btnEdit->setEnabled(periodsPage);
    btnNew->setEnabled(periodsPage);
    BtnPrint->setEnabled(periodsPage);
    if (periodsPage) {
        DBNavigator1->setDataSource(dsPayPeriods);
        // A period whose leaves are processed is not changed from here.
        periods().setReadOnly(hasPeriod() && F(periods(), "POSTED").asInteger() == 1);
    } else {
        DBNavigator1->setDataSource(dsPayChecks);
    }
}

void TfmPayrollChecks::btnEditClick()
{
    if (PageControl1->currentWidget() != tsPayPeriods || !hasPeriod())
        return;
    // The record is read again before editing starts, so the dialog opens on current values.
    refreshRecord(periods());
    periods().edit();
    TfmPayPeriod dialog(this);
    dialog.Execute();
    // Whatever way the dialog returned, a record still in edit is cancelled, so the shared dataset
    // is not left in edit state behind the window.
    if (periods().state() != DataSetState::Browse)
        periods().cancel();
}

void TfmPayrollChecks::btnNewClick()
{
    if (PageControl1->currentWidget() != tsPayPeriods)
        return;
    if (periods().readOnly())
        periods().insert(); // the data layer's refusal
    NewPayPeriod(this, m_branch);
}

void TfmPayrollChecks::Button6Click()
{
    TfmVacation vacation(this);
    vacation.exec();
}

// Expects the filter already set by BtnPrintClick, since it takes whoever the list holds. The
// answer No to the question leads on to the picker, and leaving the picker without a choice yields
// an empty list, so nothing is printed.
QList<int> TfmPayrollChecks::employeesToPrint()
{
    if (dbgEmployeeIsActive)
        return employees().isEmpty() ? QList<int>{} : QList<int>{F(employees(), "EMPLOYEE_ID").asInteger()};
    if (employees().isEmpty())
        return {};
    if (Dialogs::instance().askYesNo({}, tr("All selected pay period employees will be processed, Continue?"))) {
        QList<int> all;
        // The numbers are gathered before any printing, so the print runs do not depend on the
        // position in the list. The walk leaves the list at its end.
        for (employees().first(); !employees().eof(); employees().next())
            all << F(employees(), "EMPLOYEE_ID").asInteger();
        return all;
    }
    TfmLocateRecord chooser(this);
    if (!chooser.LocateSelected(employees(), QStringLiteral("NAME")))
        return {};
    return {F(employees(), "EMPLOYEE_ID").asInteger()};
}

// Filters again before printing, so that the list matches the current period.
void TfmPayrollChecks::BtnPrintClick()
{
    // Remembered before filtering, because setting the filter may move the list to another
    // employee; the locate below returns to this one.
    const QVariant current = employees().active() && !employees().isEmpty() ? F(employees(), "EMPLOYEE_ID").value() : QVariant();
    // Runs on every way out, exceptions included, and sets the employee list back to the filter of
    // the current period.
    const auto cleared = qScopeGuard([this] { periodScrolled(); });
    if (!filterEmployees())
        return;
    // The employee entered last may not pass the filter of this period. That is reported instead
    // of printing whichever employee the list then stands on.
    if (dbgEmployeeIsActive && !current.isNull() && !employees().locate(QStringLiteral("EMPLOYEE_ID"), current))
        fail("PAY CHECKS: employee was not found");
    if (employees().isEmpty()) {
        Dialogs::instance().showMessage(DialogKind::Information, {}, tr("all employees of this pay period were processed"));
        return;
    }
    const qint64 period = F(periods(), "PERIOD_ID").asLargeInt();
    for (const int employee : employeesToPrint())
        PrintEmpPayCheck(dmMis->sqlConn, period, employee);
}

// An exception from saveChecks skips the rest: the window stays open with the changes still
// marked. After a save the flag is cleared before close, so OkToClose does not ask about changes
// just saved.
void TfmPayrollChecks::btnUpdateClick()
{
    saveChecks(*dmExtra->cdsPayChecks);
    DataSetWasModified = false;
    setUpdateButtons();
    close();
}

// The flag is cleared before close for the same reason as in btnUpdateClick.
void TfmPayrollChecks::btnCancelClick()
{
    DropPendingChanges(*dmExtra->cdsPayChecks);
    DataSetWasModified = false;
    setUpdateButtons();
    close();
}

bool TfmPayrollChecks::OkToClose()
{
    if (!DataSetWasModified)
        return true;
    ClientDataSet& checks = *dmExtra->cdsPayChecks;
    return PayrollFrameUtil::SaveOrDropBeforeClose([&checks] { saveChecks(checks); }, [&checks] { DropPendingChanges(checks); });
}

void TfmPayrollChecks::closeEvent(QCloseEvent* event)
{
    if (!OkToClose()) {
        event->ignore();
        return;
    }
    // QDialog's close handling calls reject, which asks OkToClose again; with the flag cleared the
    // user is not asked twice.
    DataSetWasModified = false;
    LanguageDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the question has to be asked here as well.
void TfmPayrollChecks::reject()
{
    if (!OkToClose())
        return;
    DataSetWasModified = false;
    LanguageDialog::reject();
}

// Unhooks before the dialog finishes, so that dataset changes after closing no longer reach it,
// and a later show hooks it afresh.
void TfmPayrollChecks::done(int result)
{
    unhook();
    LanguageDialog::done(result);
}

// The handlers go before the datasets are detached; otherwise detaching could call them and set
// the employee filter again. Clearing m_hooked makes a second call harmless.
void TfmPayrollChecks::unhook()
{
    if (!m_hooked)
        return;
    m_hooked = false;
    dsPayPeriods->onDataChange = nullptr;
    dsPayChecks->onDataChange = nullptr;
    dsPayChecks->onStateChange = nullptr;
    dsPayPeriods->setDataSet(nullptr);
    dsEmployees->setDataSet(nullptr);
    dsPayChecks->setDataSet(nullptr);
    // The data modules are tested because the destructor may run after they are gone. The filter
    // and the read-only mark would otherwise stay on for other users of the same datasets.
    if (dmMis)
        clearEmployeeFilter();
    if (dmExtra)
        periods().setReadOnly(false);
}
