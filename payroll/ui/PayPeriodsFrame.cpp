/*
 * Shows a branch's pay periods beside its employees, edits a period, and takes it through leave
 * processing, salary processing and posting. Construction makes the widgets, lays them out,
 * connects them and only then picks the branch, since each step uses what earlier ones made.
 * Showing a period rereads its time sheet state and totals, reshapes the figures grid, fills it
 * for the current employee and sets the buttons. The runs go through runOnPeriod, which holds the
 * controls, passes on progress and refusals, then reads the period again. The datasets are shared
 * with other screens, so Skip flags silence the frame's own changes and the destructor takes its
 * handlers out.
 */
#include "payroll/ui/PayPeriodsFrame.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "hr/ui/EmpFrameParts.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "ledger/MainDm.h"
#include "payroll/PayPeriodCorrection.h"
#include "payroll/LeaveRun.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayrollGen.h"
#include "payroll/TimeSheetEdits.h"
#include "payroll/PayrollRunSink.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FieldValue.h"
#include "platform/ui/BusyScope.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/ui/SalesUi.h"
#include "sales/ui/ShowRefrencedInfoForm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using PayrollFrameUtil::RaisedFlag;

namespace {
// The record kind of pay periods among the related records.
constexpr int PayPeriodRecordKind = 10;

// Paired by position with GroupFields: grid row n shows SalaryRows[n - 1] beside GroupFields[n -
// 1], so row 2 puts "S Deduct" next to TotalStDeduct. Change both arrays together, along with the
// loops that count to 8.
const char* const SalaryRows[] = {"Gross", "S Deduct", "A Deduct", "S Contrib", "A Contrib", "O Earn", "O Deduct", "Net salary"};
// Fields of cdsTotalEarnDeduct, read by showGroupTotals in the order of the labels above.
const char* const GroupFields[] = {"TotalEarning", "TotalStDeduct", "TotalDeduct", "TotalStContrib",
                                   "TotalContrib", "TotalOtherEarning", "TotalOtherDeduct", "NetEarn"};
// The first four stand in the order of the short keys in showLeaveBalances (VL, SK, PL, UL), where
// a key's place in that list gives its row.
const char* const LeaveRows[] = {"Vacation", "Sick leave", "Paid leave", "Unpaid leave", "Maternity"};

QString translated(const char* text)
{
    // The text is read as Latin-1, so the literals passed in must keep to that character set.
    return TranslateMessageText(QString::fromLatin1(text));
}

QLineEdit* totalBox(const char* name)
{
    // Read-only because the figures come from showEmployeeTotals and are not written back to a
    // record.
    auto* box = named(new QLineEdit, name);
    box->setReadOnly(true);
    return box;
}

// The record's `field` holds the value of the list's `key` while the user sees `shown`: for the
// period type, PERIOD_TYPE holds a CODE and the box shows its DESCRIPTION. The list's DataSource
// belongs to `owner`, so it lives as long as the frame.
DBLookupComboBox* lookupOn(QWidget* owner, DataSource* source, const char* name, const char* field, ClientDataSet* list,
                           const char* key, const char* shown)
{
    auto* combo = named(new DBLookupComboBox, name);
    combo->setListSource(new DataSource(list, owner));
    combo->setKeyField(QString::fromLatin1(key));
    combo->setListField(QString::fromLatin1(shown));
    combo->setDataSource(source);
    combo->setDataField(QString::fromLatin1(field));
    return combo;
}

// The row that holds the scheme's record bar: the layout of a panel of its
// own, or a row of the frame's layout.
QBoxLayout* recordBarRow(QWidget* frame, QWidget* bar)
{
    // A bar with another parent than the frame sits in a panel; the cast gives null when that
    // panel's layout is not a box layout.
    if (bar->parentWidget() != frame)
        return qobject_cast<QBoxLayout*>(bar->parentWidget()->layout());
    // findChildren also looks into nested layouts, while indexOf answers -1 for a layout that does
    // not hold the bar directly, so the row found is the bar's own.
    for (QBoxLayout* row : frame->layout()->findChildren<QBoxLayout*>())
        if (row->indexOf(bar) >= 0)
            return row;
    return nullptr;
}

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Enabled only: the cell is drawn normally but can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    // The table takes ownership of the item and deletes the one it replaces, so a cell can be set
    // again and again without clearing it first.
    grid->setItem(row, column, item);
}
}

// The guard of a run: the buttons and the window's closing held, the wait
// cursor shown, the period totals and the employee display left alone; the
// header's caption and the held controls as they were at the end.
class TfrPayPeriods::RunScope {
public:
    // The caption is copied before the first progress text overwrites it, and each control's state
    // is noted before it is switched off.
    explicit RunScope(TfrPayPeriods& frame)
        : m_frame(frame), m_header(frame.pnlHeader->text()), m_running(frame.m_running), m_skipping(frame.SkipAggregateCalc)
    {
        for (QWidget* held : frame.heldWhileRunning()) {
            m_held.append({held, held->isEnabled()});
            held->setEnabled(false);
        }
    }
    // This body runs before the members are destroyed, so the controls come back while m_running
    // is still raised. The members then go in reverse order: the wait cursor, the totals flag and
    // last the running flag.
    ~RunScope()
    {
        m_frame.pnlHeader->setText(m_header);
        // Each control gets its own earlier state rather than plain "enabled": a button that was
        // off before the run is off after it, until SetBtns judges the new state.
        for (const auto& [held, enabled] : m_held)
            held->setEnabled(enabled);
    }

private:
    TfrPayPeriods& m_frame;
    QString m_header;
    QList<std::pair<QWidget*, bool>> m_held;
    // While raised, SetBtns leaves the buttons as held and OkToClose answers false.
    RaisedFlag m_running;
    // While raised, BuildPeriodTotals and EmployeeAfterScroll return at once, so a run that moves
    // through the employees does not redraw figures for each of them.
    RaisedFlag m_skipping;
    BusyScope m_busy;
};

// What a run tells the frame: its progress in the header, the window's
// messages processed (the user's input held), the refused employees listed.
class TfrPayPeriods::RunSink : public PayrollRunSink {
public:
    explicit RunSink(TfrPayPeriods& frame) : m_frame(frame) {}
    void progress(const QString& text) override
    {
        // The header doubles as the progress line; RunScope puts its caption back.
        m_frame.pnlHeader->setText(text);
        // Lets the header repaint in the middle of the run. Excluded input is not lost: Qt keeps
        // it queued and delivers it once events are processed normally. Other events do arrive
        // here, so handlers must cope with a run in progress.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void refused(const QString& line) override { m_frame.refused(line); }

private:
    TfrPayPeriods& m_frame;
};

// The guard over cdsEmployees is made in the initialiser list, before showBranchEmployees changes
// the filter of that shared dataset.
TfrPayPeriods::TfrPayPeriods(QWidget* owner)
    : TfrPayrollListFrame(*dmExtra->cdsPayPeriods, owner, CloseQuestion::B),
      m_employees(std::make_unique<DataSetSettingsGuard>(QList{dmMis->cdsEmployees}))
{
    setObjectName(QStringLiteral("frPayPeriods"));
    setWindowTitle(QStringLiteral("SALARY PAY PERIODS"));
    // showEvent reads FrameWi and FrameHi back to work out how large the hosting window should be.
    setProperty("FrameWi", 1180);  // the list beside the employees
    setProperty("FrameHi", 700);
    // Keep this order: the layout steps place widgets that the build steps made, connectEvents
    // needs all the buttons, and showBranchEmployees already reads the periods and so sets off the
    // handlers.
    setUpListPage();
    buildHeaderParts();
    buildEditBoxes();
    layOutEditPage();
    QVBoxLayout* side = buildEmployeesSide();
    buildRunButtons();
    layOutFrame(side);
    connectEvents();
    showBranchEmployees();
    FinishConstruction();
}

void TfrPayPeriods::setUpListPage()
{
    PageControl1->setTabText(0, QStringLiteral("Period List"));
    PageControl1->setTabText(1, QStringLiteral("Process leave and salary data"));
    // Widths for the texts they show, so that the list fits beside the
    // employees; the bank's name and account as wide as the view allows
    // (no width of its own).
    struct ListColumn {
        const char* field;
        const char* title;
        int width;
    };
    // The list shows StartDate, LastDate and StPosted, while the rest of the frame reads and
    // writes START_DATE, LAST_DATE and POSTED. A width of 0 marks a column that gets no width set.
    for (const ListColumn& column : {ListColumn{"PERIOD_ID", "Pay period", 70}, ListColumn{"StartDate", "Start date", 72},
                                     ListColumn{"LastDate", "End date", 72}, ListColumn{"PeriodType", "Pay period type", 0},
                                     ListColumn{"AMOUNT", "Amount", 70}, ListColumn{"CHECK_DATE", "Check date", 72},
                                     ListColumn{"BANK", "Bank", 0}, ListColumn{"StPosted", "Posted", 110}}) {
        GridColumn& added = DBGrid1->columns().add(QString::fromLatin1(column.field));
        added.setTitle(QString::fromLatin1(column.title));
        if (column.width > 0)
            added.setWidth(column.width);
    }
    // The state takes what the view has left.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

void TfrPayPeriods::buildHeaderParts()
{
    // Besides the title this label carries the progress of a run, so RunScope saves and restores
    // its text.
    pnlHeader = named(new QLabel(QStringLiteral("SALARY PAY PERIODS")), "pnlHeader");
    pnlHeader->setAlignment(Qt::AlignCenter);
    QFont headerFont = pnlHeader->font();
    headerFont.setBold(true);
    pnlHeader->setFont(headerFont);
    dbluBranch = EmpFrameParts::BranchCombo("dbluBranch");
    // Lists the employees a run refused. It stays hidden until the first refusal, and the height
    // limit keeps a long list from pushing the pages off the frame.
    lbFailed = named(new QListWidget, "lbFailed");
    lbFailed->setMaximumHeight(90);
    lbFailed->hide();
}

void TfrPayPeriods::buildEditBoxes()
{
    // The edit page: the period's boxes, its status and its time sheets.
    DBEdit1 = PayrollFrameUtil::BoundEdit(DataSource1, "DBEdit1", "PERIOD_ID");
    DBEdit1->setReadOnly(true);
    // The two pickers are not bound to the record: START_DATE is a date but LAST_DATE is a day
    // number, so showDates fills them and dateChosen stores what was picked.
    dtpStarting = PayrollFrameUtil::PlainDatePicker("dtpStarting");
    dtpEnding = PayrollFrameUtil::PlainDatePicker("dtpEnding");
    // The CODE chosen here is the number dbluPeriodTypeClick uses to work out the period's last
    // day.
    dbluPeriodType = lookupOn(this, DataSource1, "dbluPeriodType", "PERIOD_TYPE", dmExtra->cdsPayPeriodTypes, "CODE", "DESCRIPTION");
    // The record keeps the year's FISCAL_YEAR_START; YearNo is only what the box shows. The same
    // stored value narrows the ledger periods in eventFilter.
    dbluFiscalYear = lookupOn(this, DataSource1, "dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START",
                              "YearNo");
    // The ledger period is stored by its END_DATE, not by a number of its own.
    DBLookupComboBox2 = lookupOn(this, DataSource1, "DBLookupComboBox2", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    dbluBranchxxx = lookupOn(this, DataSource1, "dbluBranchxxx", "BRANCH_ID", dmReport->cdsBranchLu, "BRANCH_ID", "NAME");
    // For display only: the branch of a new period is set by NewRecordDefaults.
    dbluBranchxxx->setEnabled(false);
    DBEdit8 = PayrollFrameUtil::BoundEdit(DataSource1, "DBEdit8", "AMOUNT");
    DBEdit8->setReadOnly(true);
    DBRadioGroup1 = named(new DBRadioGroup, "DBRadioGroup1");
    DBRadioGroup1->setTitle(QStringLiteral("Period cycle"));
    DBRadioGroup1->setItems({QStringLiteral("Regular"), QStringLiteral("Quarter End"), QStringLiteral("Mid Year"),
                             QStringLiteral("Year End"), QStringLiteral("Special")});
    // Values pair with the items by position, so "Year End", the fourth item, is stored as 4 in
    // PERIOD_CYCLE.
    DBRadioGroup1->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                              QStringLiteral("5")});
    DBRadioGroup1->setColumns(3);
    DBRadioGroup1->setDataSource(DataSource1);
    DBRadioGroup1->setDataField(QStringLiteral("PERIOD_CYCLE"));
    lblStatus = named(new QLabel, "lblStatus");
    QFont statusFont = lblStatus->font();
    statusFont.setBold(true);
    lblStatus->setFont(statusFont);
    // showStatus shows the label only when there is a status text.
    lblStatus->hide();
    btnClearForReporcess = NamedButton("btnClearForReporcess", "Allow correction of period data (start date....)");
    dbgTimeSheets = NamedGrid("dbgTimeSheets", new DataSource(dmExtra->cdsTimeSheetsByPeriod, this));
    dbgTimeSheets->setReadOnly(true);
    for (const auto& [field, title] : {std::pair("RecDate", "Worked date"), std::pair("EMPLOYEE_ID", "Employee No"),
                                       std::pair("TOTAL_HOURS", "Total hours"), std::pair("FirstPeriod", "First period")})
        dbgTimeSheets->columns().add(QString::fromLatin1(field)).setTitle(QString::fromLatin1(title));
    // Opened by btnClearForReporcessClick, since a double click in this grid deletes the period's
    // time sheets.
    dbgTimeSheets->hide();
}

void TfrPayPeriods::layOutEditPage()
{
    auto* form = new QFormLayout;
    PayrollFrameUtil::AddFormRow(form, "lblPeriodId", "Pay period", DBEdit1);
    PayrollFrameUtil::AddFormRow(form, "lblStarting", "Start date", dtpStarting);
    PayrollFrameUtil::AddFormRow(form, "lblEnding", "End date", dtpEnding);
    PayrollFrameUtil::AddFormRow(form, "lblPeriodType", "Pay period type", dbluPeriodType);
    PayrollFrameUtil::AddFormRow(form, "lblFiscalYear", "Fiscal Year", dbluFiscalYear);
    PayrollFrameUtil::AddFormRow(form, "lblPeriod", "Period", DBLookupComboBox2);
    PayrollFrameUtil::AddFormRow(form, "lblBranchxxx", "Branch", dbluBranchxxx);
    PayrollFrameUtil::AddFormRow(form, "lblAmount", "Amount", DBEdit8);
    // Making the layout on the page sets it as the page's own, and the boxes already placed in
    // `form` take the page as parent when `form` is added.
    auto* edit = new QVBoxLayout(EditPage());
    edit->setContentsMargins(0, 0, 0, 0);
    edit->addLayout(form);
    edit->addWidget(DBRadioGroup1);
    edit->addWidget(lblStatus);
    edit->addWidget(btnClearForReporcess);
    edit->addWidget(dbgTimeSheets);
}

QVBoxLayout* TfrPayPeriods::buildEmployeesSide()
{
    // Beside the pages: the employees and the chosen one's figures.
    DBGrid2 = EmpFrameParts::EmployeeGrid("DBGrid2", new DataSource(dmMis->cdsEmployees, this));
    // The name takes what the number leaves of the narrower side.
    DBGrid2->columns()[1].setWidth(200);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    StringGrid1 = named(new QTableWidget, "StringGrid1");
    // Both headers are hidden because row 0 and column 0 of the grid itself carry the titles and
    // labels.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    // Every row and column in view: nine short rows, the columns sharing the width.
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Measured in the grid's own font, so that a figure as long as 000000.00 fits into a column
    // however many columns share the width.
    StringGrid1->horizontalHeader()->setMinimumSectionSize(StringGrid1->fontMetrics().horizontalAdvance(QStringLiteral("000000.00")));
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // No scroll bar is needed because setUpDisplayGrid makes the grid at least as high as all its
    // rows.
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pnlEmpSal = named(new QWidget, "pnlEmpSal");
    edGross = totalBox("edGross");
    edDeduct = totalBox("edDeduct");
    edStDeduct = totalBox("edStDeduct");
    edNet = totalBox("edNet");
    auto* salary = new QFormLayout(pnlEmpSal);
    salary->setContentsMargins(0, 0, 0, 0);
    PayrollFrameUtil::AddFormRow(salary, "lblGross", "Gross salary", edGross);
    PayrollFrameUtil::AddFormRow(salary, "lblDeduct", "Deduction", edDeduct);
    PayrollFrameUtil::AddFormRow(salary, "lblStDeduct", "Statutory deduction", edStDeduct);
    PayrollFrameUtil::AddFormRow(salary, "lblNet", "Net salary", edNet);
    // setUpDisplayGrid shows this panel for periods with a state above 1 and hides it otherwise.
    pnlEmpSal->hide();
    // The employees beside the list, their number and name whole, and
    // the list whole beside them on a screen 1280 wide.
    for (QWidget* beside : std::initializer_list<QWidget*>{DBGrid2, StringGrid1, pnlEmpSal})
        beside->setFixedWidth(330);
    auto* side = new QVBoxLayout;
    // Both grids have stretch 1 and share the height left over; the salary panel takes only what
    // it needs.
    side->addWidget(DBGrid2, 1);
    side->addWidget(StringGrid1, 1);
    side->addWidget(pnlEmpSal);
    return side;
}

void TfrPayPeriods::buildRunButtons()
{
    // The runs beside Update and Cancel.
    btnProcess = NamedButton("btnProcess", "&Process leaves");
    btnPost = NamedButton("btnPost", "Process &Salary", false);
    btnOrdInv = NamedButton("btnOrdInv", "Related records");
    btnClose = NamedButton("btnClose", "Post and &Close period", false);
    // SetBtns brings it up for a period whose CLOSING_PENDING is 1.
    btnFinishClosing = NamedButton("btnFinishClosing", "Finish closing");
    btnFinishClosing->hide();
    // Not laid out: the frame's own, kept hidden.
    rgMixedJournal = named(new QComboBox(this), "rgMixedJournal");
    // btnCloseClick takes index 1 as the mixed journal. Adding items to an empty combo selects
    // index 0, one journal for each, so the order of the two texts matters.
    rgMixedJournal->addItems({QStringLiteral("One journal for each one"), QStringLiteral("One journal for both of them")});
    rgMixedJournal->hide();
    // Relies on the base class having given pnlEdit a horizontal layout; a static_cast does not
    // check it.
    auto* editButtons = static_cast<QHBoxLayout*>(pnlEdit->layout());
    for (QPushButton* button : {btnProcess, btnPost, btnClose, btnFinishClosing, btnOrdInv})
        editButtons->addWidget(button);
}

void TfrPayPeriods::layOutFrame(QVBoxLayout* side)
{
    // The base's rows (record bar, pages, buttons) go left of the side.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto* branchRow = new QHBoxLayout;
    auto* branchLabel = named(new QLabel(QStringLiteral("Branch")), "lblBranch");
    branchLabel->setBuddy(dbluBranch);
    branchRow->addWidget(branchLabel);
    branchRow->addWidget(dbluBranch, 1);
    // The branch choice goes in front of the record bar, in the same row.
    recordBarRow(this, DBNavigator1)->insertLayout(0, branchRow);
    layout->insertWidget(0, pnlHeader);
    // The header went in at 0 just before, which moved the base's first row to 1, so 2 puts the
    // list of refusals directly below that row.
    layout->insertWidget(2, lbFailed);
    auto* body = new QHBoxLayout;
    body->addWidget(PageControl1, 1);
    body->addLayout(side);
    layout->insertLayout(layout->indexOf(PageControl1), body, 1);
}

void TfrPayPeriods::connectEvents()
{
    // `activated` comes only from a choice made by the user, so setting the combo in code does not
    // read the periods again.
    connect(dbluBranch, &QComboBox::activated, this, [this] { runFormAction([this] { dbluBranchClick(); }); });
    connect(btnProcess, &QPushButton::clicked, this, [this] { runFormAction([this] { btnProcessClick(); }); });
    connect(btnPost, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPostClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCloseClick(); }); });
    connect(btnFinishClosing, &QPushButton::clicked, this, [this] { runFormAction([this] { btnFinishClosingClick(); }); });
    connect(btnOrdInv, &QPushButton::clicked, this, [this] { runFormAction([this] { btnOrdInvClick(); }); });
    connect(btnClearForReporcess, &QPushButton::clicked, this, [this] { runFormAction([this] { btnClearForReporcessClick(); }); });
    dbgTimeSheets->onDblClick = [this](DBGrid&) { runFormAction([this] { dbgTimeSheetsDblClick(); }); };
    DBGrid1->onDblClick = [this](DBGrid&) {
        PageControl1->setCurrentWidget(tsEdit);
        PageControl1Change();
    };
    for (QDateEdit* picker : {dtpStarting, dtpEnding}) {
        // Worked out for each picker and captured by value, so that the one handler knows whether
        // it stores START_DATE or LAST_DATE.
        const bool start = picker == dtpStarting;
        connect(picker, &QDateEdit::editingFinished, this, [this, start] { runFormAction([this, start] { dateChosen(start); }); });
    }
    // Needed for eventFilter to see the focus enter and leave the ledger period box.
    DBLookupComboBox2->installEventFilter(this);
    // `field` names the one field that changed, or is null when the record as a whole was read or
    // moved.
    DataSource1->onDataChange = [this](DataSource&, const Field* field) {
        // Raised by the methods that write to the record or redisplay it, so that their own
        // changes do not come back here.
        if (SkipDataChngEvent)
            return;
        // Another period type moves the end date, whether it was chosen in the box or set by code.
        if (field && field->fieldName() == QLatin1String("PERIOD_TYPE"))
            runFormAction([this] { dbluPeriodTypeClick(); });
        // The record read again: its state as the book now holds it.
        if (!field)
            showStatus();
        // An edit also changes what may be pressed: the runs are off while changes are unsaved.
        SetBtns();
    };
}

void TfrPayPeriods::showBranchEmployees()
{
    // The employees of the user's branch, working ones.
    ClientDataSet& employees = *dmMis->cdsEmployees;
    // Filtering is off while the expression and the callback are exchanged, so the records are
    // filtered once with both in place.
    employees.setFiltered(false);
    employees.setFilter(QStringLiteral("BRANCH_ID = %1").arg(EmpFrameParts::UserBranch()));
    // Works together with the expression: the branch comes from the filter text, leaving out the
    // terminated from this callback. It captures nothing of the frame.
    employees.onFilterRecord = [](ClientDataSet& ds) { return dmMis->cdsEmpNoTerminatedRecord(ds); };
    employees.setFiltered(true);
    // Counted with the filter on, so it covers the branch's working employees only;
    // btnProcessClick hands it to the leave run.
    EmployeeCount = employees.recordCount();
    dmExtra->cdsTmpHeadAmount->emptyDataSet();
    // Only a user of level 2 or more, with more than one branch to choose from, may switch. Anyone
    // else is fixed to the user's own branch, which must therefore be found.
    const bool chooseBranch = EmpFrameParts::UserLevel() > 1 && dmMis->cdsBranches->opened().recordCount() > 1;
    dbluBranch->setEnabled(chooseBranch);
    if (!chooseBranch && !dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), EmpFrameParts::UserBranch()))
        throw AppError(translated("Branch was not found"));
    dbluBranchClick();
    // Set last, so that the filtering and the branch change above do not each try to show an
    // employee.
    employees.afterScroll = [this](ClientDataSet&) { runFormAction([this] { EmployeeAfterScroll(); }); };
}

TfrPayPeriods::~TfrPayPeriods()
{
    // The handlers capture this frame, so they go before it does: a later scroll of the shared
    // employees would otherwise call into a destroyed object.
    DataSource1->onDataChange = nullptr;
    dmExtra->cdsTotalEarnDeduct->emptyDataSet();
    dmMis->cdsEmployees->afterScroll = nullptr;
}

QList<QWidget*> TfrPayPeriods::heldWhileRunning() const
{
    // Holds whatever could start a second run, edit the record or move to another period. The
    // employee grid is left out, as EmployeeAfterScroll ignores its moves during a run.
    return {btnProcess, btnPost,   btnClose,  btnFinishClosing, btnNew,     btnEdit,              btnUpdate,
            btnCancel,  btnOrdInv, DBNavigator1, dbluBranch,   btnClearForReporcess, DBGrid1};
}

// The hosting window grows, as far as the screen allows, to show the
// period list whole beside the employees and their totals.
void TfrPayPeriods::showEvent(QShowEvent* event)
{
    TfrPayrollListFrame::showEvent(event);
    QWidget* host = window();
    // With the properties set in the constructor this asks for 1180 + 220 = 1400 by 700 + 60 =
    // 760; the additions leave room for what surrounds the frame in its window.
    const QSize wanted(property("FrameWi").toInt() + 220, property("FrameHi").toInt() + 60);
    // A frame that is its own window is left alone, as is a host already large enough both ways.
    if (host == this || !host->screen() || (host->width() >= wanted.width() && host->height() >= wanted.height()))
        return;
    const QRect room = host->screen()->availableGeometry();
    // Grows but does not shrink: with 1280 by 720 available, a window of 800 by 600 becomes 1280
    // by 720, while one already 1300 wide keeps that width.
    host->resize(std::max(host->width(), std::min(wanted.width(), room.width())),
                 std::max(host->height(), std::min(wanted.height(), room.height())));
}

// Without a period the answer is 0, which the callers treat like a period not processed yet;
// callers that must tell the two apart check the record as well.
int TfrPayPeriods::posted() const
{
    ClientDataSet& records = DataSet();
    return records.active() && !records.isEmpty() ? F(records, "POSTED").asInteger() : 0;
}

// 0 stands for "no period"; BuildPeriodTotals stops on it.
qint64 TfrPayPeriods::periodId() const
{
    ClientDataSet& records = DataSet();
    return records.active() && !records.isEmpty() ? F(records, "PERIOD_ID").asLargeInt() : 0;
}

bool TfrPayPeriods::hasTimeSheets() const
{
    // The answer of the last readTimeSheetsHeld. SetBtns asks at every data change, and the stored
    // flag spares a query each time.
    return m_hasTimeSheets;
}

// The period's time sheets as the book holds them: other screens write
// them without this frame's datasets.
void TfrPayPeriods::readTimeSheetsHeld()
{
    // A record still being inserted counts as having none, whatever its dates. START_DATE is
    // turned into a day number for the query; LAST_DATE already is one.
    ClientDataSet& records = DataSet();
    m_hasTimeSheets = records.active() && !records.isEmpty() && records.state() != DataSetState::Insert
                      && PeriodHasTimeSheets(dmMis->sqlConn, toDayNumber(F(records, "START_DATE").asDate()),
                                             F(records, "LAST_DATE").asInteger());
}

void TfrPayPeriods::dbluBranchClick()
{
    const QVariant branch = dbluBranch->currentData();
    // With nothing selected the combo's data is invalid and the branch stays where it was; the
    // periods are read again all the same.
    if (branch.isValid())
        dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), branch);
    ClientDataSet& records = DataSet();
    // A refresh that fails is taken to mean unsaved changes in the way: the user is told and the
    // changes are dropped, so the frame does not stay on the old branch's edits.
    try {
        records.refresh();
    } catch (const AppError&) {
        Dialogs::instance().showMessage(DialogKind::Information, {},
                                        translated("Changes were made but not saved. They will be canceled. Dataset: ") + translated("Payroll Pay Period"));
        DropPendingChanges(records);
    }
}

bool TfrPayPeriods::DecideEditingIsAllowed() const
{
    // Depends on the record as well as on the user, so the answer can differ from one period to
    // the next.
    return PayPeriodChangeAllowed(CurrentPayPeriodUser(), F(DataSet(), "BRANCH_ID").asInteger(), PayPeriodState(posted()));
}

void TfrPayPeriods::NewRecordDefaults()
{
    // Same condition as in showBranchEmployees: a user who may switch branches gets the one
    // showing in the combo, others get their own.
    const QVariant branch = EmpFrameParts::UserLevel() > 1 && dmMis->cdsBranches->recordCount() > 1 ? dbluBranch->currentData()
                                                                                        : QVariant(EmpFrameParts::UserBranch());
    F(DataSet(), "BRANCH_ID").setValue(branch);
    // The pickers are not bound, so the new record's dates have to be put into them by hand.
    showDates();
}

void TfrPayPeriods::RecordAdded()
{
    // ApplyChanges returns normally after dropping a duplicate, so without this check a period
    // that was not saved would enter the lookup list.
    if (m_droppedDuplicate)
        return;
    if (dmReport->cdsPayPeriodLu && dmReport->cdsPayPeriodLu->active())
        dmMis->AddRecordtoLookUp(DataSet(), *dmReport->cdsPayPeriodLu);
}

// A refused save shows its reason, a period of the days of another of its
// branch as "Pay period already exists"; a new one is then offered for
// deletion.
void TfrPayPeriods::ApplyChanges()
{
    ClientDataSet& records = DataSet();
    m_droppedDuplicate = false;
    lbFailed->hide();
    // Noted before the save is tried, because the handler below must know whether the record was a
    // new one at that point.
    const bool added = records.updateStatus() == UpdateStatus::Inserted;
    try {
        TfrPayrollListFrame::ApplyChanges();
    } catch (const AppError& error) {
        // Asked only after a refusal, to find its reason. The period's own PERIOD_ID is passed
        // along with its branch and days.
        const bool duplicate = PayPeriodDaysTaken(dmMis->sqlConn, F(records, "PERIOD_ID").asLargeInt(), F(records, "BRANCH_ID").value(),
                                                  F(records, "START_DATE").value(), F(records, "LAST_DATE").value());
        const QString reason = duplicate ? translated("Pay period already exists") : TranslateMessageText(error.message());
        // An existing period, or a refusal for another reason, ends here with the record still
        // pending; only a new duplicate goes on to the question.
        if (!added || !duplicate)
            throw AppError(reason);
        Dialogs::instance().showMessage(DialogKind::Error, {}, reason);
        // Both No and Cancel end in an error, which keeps the record open for correction. Yes
        // drops it and lets the method return as if saved, which is why m_droppedDuplicate is set.
        if (Dialogs::instance().askYesNoCancel({}, translated("If the  period exists, it has to be deleted. Do you want to delete?")) !=
            DialogAnswer::Yes)
            throw AppError(translated("Record was not saved"));
        m_droppedDuplicate = true;
        DropPending();
    }
}

void TfrPayPeriods::DropPending()
{
    lbFailed->hide();
    TfrPayrollListFrame::DropPending();
    // The employees' earning amounts of the period may hold edits of their own, which must go
    // together with the period's.
    if (dmExtra->cdsEmpEarnAmountByPeriod->active())
        DropPendingChanges(*dmExtra->cdsEmpEarnAmountByPeriod);
}

void TfrPayPeriods::PeriodAfterScroll()
{
    // Also called after a run and after clearing time sheets, when the period is the same but
    // everything shown about it has to be worked out anew.
    RecordChanged();
}

void TfrPayPeriods::RecordShown()
{
    ClientDataSet& records = DataSet();
    // Comes first because SetBtns, at the end, decides by this flag.
    readTimeSheetsHeld();
    BuildPeriodTotals();
    {
        // Raised so that making the record read-only and showing it does not set off the change
        // handler; SetBtns is called once below instead.
        RaisedFlag skipping(SkipDataChngEvent);
        // A period from state 3 on is locked even for a user who may edit. A record being inserted
        // is spared, since it must stay writable.
        if (records.state() != DataSetState::Insert && EditingIsAllowed && posted() >= 3)
            records.setReadOnly(true);
        showStatus();
        showDates();
    }
    // Clears and reshapes the grid, so it has to come before EmployeeAfterScroll fills the cells.
    setUpDisplayGrid();
    EmployeeAfterScroll();
    SetBtns();
}

void TfrPayPeriods::showStatus()
{
    ClientDataSet& records = DataSet();
    // A new record has no state in the book yet, so the label is hidden for it.
    const bool any = records.active() && !records.isEmpty() && records.state() != DataSetState::Insert;
    const QString status = any ? PayPeriodStatusText(PayPeriodStateOf(F(records, "POSTED").value())) : QString();
    lblStatus->setText(status);
    lblStatus->setVisible(!status.isEmpty());
}

void TfrPayPeriods::showDates()
{
    ClientDataSet& records = DataSet();
    const bool any = records.active() && (!records.isEmpty() || records.state() == DataSetState::Insert);
    // The blockers keep the pickers quiet while code sets them, so that showing a date is not
    // taken for choosing one.
    QSignalBlocker quietStart(dtpStarting);
    QSignalBlocker quietEnd(dtpEnding);
    if (!any)
        return;
    dtpStarting->setDate(F(records, "START_DATE").asDate());
    // With no end stored yet the picker keeps the date it had.
    if (!F(records, "LAST_DATE").isNull())
        dtpEnding->setDate(fromDayNumber(F(records, "LAST_DATE").asInteger()));
}

// A date chosen in a picker goes to the period when the picker is left; a
// new start moves the end as the period's type says.
void TfrPayPeriods::dateChosen(bool start)
{
    ClientDataSet& records = DataSet();
    // A date that cannot be stored is replaced in the picker by the record's own, so the screen
    // does not show a value the period lacks.
    if (records.readOnly() || (records.isEmpty() && records.state() != DataSetState::Insert))
        return showDates();
    const QDate chosen = (start ? dtpStarting : dtpEnding)->date();
    const Field& stored = F(records, start ? "START_DATE" : "LAST_DATE");
    // Merely leaving a picker also comes here; without this test tabbing through would put the
    // record into edit and leave unsaved changes.
    if (!stored.isNull() && chosen == (start ? stored.asDate() : fromDayNumber(stored.asInteger())))
        return;
    if (!records.editing())
        records.edit();
    if (start) {
        F(records, "START_DATE").setAsDate(chosen);
        // Computes the end from the new start, so an end picked by hand before is replaced when
        // the type is one of 1 to 4.
        dbluPeriodTypeClick();
    } else {
        F(records, "LAST_DATE").setAsInteger(toDayNumber(chosen));
        // A new end can fall into another ledger period, so that follows at once. For a new start
        // the same happens inside dbluPeriodTypeClick.
        SetPayPeriodLedgerPeriod(records, chosen);
    }
}

void TfrPayPeriods::dbluPeriodTypeClick()
{
    ClientDataSet& records = DataSet();
    const int type = F(records, "PERIOD_TYPE").asInteger();
    const QDate start = F(records, "START_DATE").asDate();
    // Without a type of 1 to 4 or a valid start there is nothing to compute from, and the end
    // stays as entered. A record not in edit is not touched, so a mere display does not change it.
    if (type < 1 || type > 4 || !start.isValid() || !records.editing())
        return;
    // Writing LAST_DATE and the ledger period would otherwise call the change handler for each
    // field.
    RaisedFlag skipping(SkipDataChngEvent);
    const QDate last = PayPeriodLastDate(PayPeriodType(type), start);
    F(records, "LAST_DATE").setAsInteger(toDayNumber(last));
    // The pickers show the new end before a message of the ledger period
    // takes the focus: the end picker left then stores what it shows.
    showDates();
    SetPayPeriodLedgerPeriod(records, last);
}

bool TfrPayPeriods::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBLookupComboBox2 && event->type() == QEvent::FocusIn) {
        ClientDataSet& periods = *dmMain->cdsPeriodLu;
        // Narrows the list to the ledger periods of the record's fiscal year while the box has the
        // focus; an empty filter shows them all.
        const QString filter = FiscalYearPeriodsFilter(F(DataSet(), "FISCAL_YEAR").value());
        periods.setFilter(filter);
        periods.setFiltered(!filter.isEmpty());
    } else if (watched == DBLookupComboBox2 && event->type() == QEvent::FocusOut) {
        // cdsPeriodLu is shared, so the filter is lifted as soon as the box is left; kept on, it
        // would hide periods from other users of the list.
        dmMain->cdsPeriodLu->setFiltered(false);
        dmMain->cdsPeriodLu->setFilter(QString());
    }
    // The event is passed on in both cases, so the box still handles its focus as usual.
    return TfrPayrollListFrame::eventFilter(watched, event);
}

// The runs by the period's time sheets and state: the leave run while the
// period is open to them, the salary run once leaves are processed, the
// posting once salaries are; nothing from posting on, nothing on a period
// with unsaved changes, nothing while a run works.
void TfrPayPeriods::SetBtns()
{
    // Data changes arrive while the frame is still being built, before its buttons may be judged.
    if (!FrameWasCreated)
        return;
    // The base sets its buttons first; what follows overrides some of them, so the order counts.
    TfrPayrollListFrame::SetBtns();
    // RunScope has switched the controls off for the run, and enabling one here would let a second
    // run start inside the first.
    if (m_running)
        return;
    ClientDataSet& records = DataSet();
    // True only for a period that is in the book as shown: none being edited or inserted and
    // nothing pending.
    const bool stored = records.active() && !records.isEmpty() && !PendingWork() && records.state() == DataSetState::Browse;
    const bool sheets = hasTimeSheets();
    const int state = posted();
    btnProcess->setEnabled(stored && state < 3);
    // State 2 is allowed too, so salaries can be processed again until the period is posted.
    btnPost->setEnabled(stored && sheets && (state == 1 || state == 2));
    btnClose->setEnabled(stored && sheets && state == 2);
    btnFinishClosing->setVisible(stored && state >= 3 && F(records, "CLOSING_PENDING").asInteger() == 1);
    // Only ever switches the button off: the base's decision stands for a period without time
    // sheets.
    if (sheets)
        btnDelete->setEnabled(false);
    btnOrdInv->setEnabled(stored);
    // The days change while the period is open and holds no time sheets;
    // the correction opens one that holds some.
    const bool inserting = records.state() == DataSetState::Insert;
    const bool open = EditingIsAllowed && state < 3;
    // For example, a period in state 1 with time sheets has both dates locked and the correction
    // button on; one without time sheets has the dates open and the button off.
    dtpStarting->setEnabled(inserting || (open && !sheets));
    dtpEnding->setEnabled(dtpStarting->isEnabled());
    btnClearForReporcess->setEnabled(!inserting && open && sheets);
}

bool TfrPayPeriods::OkToClose()
{
    // Events other than user input are still processed during a run, so a request to close can
    // arrive in the middle of one; the work holds references to this frame.
    if (m_running)
        return false;
    return TfrPayrollListFrame::OkToClose();
}

void TfrPayPeriods::setUpDisplayGrid()
{
    // Removes the old cells but keeps the grid's size, which each branch below sets.
    StringGrid1->clear();
    // Above state 1 the salary figures are shown, up to it the leave balances. EmployeeAfterScroll
    // uses the same test and fills the cells laid out here, so the two must agree.
    if (posted() > 1) {
        // Only a start: showGroupTotals sets the number of columns once it knows the employee's
        // groups.
        StringGrid1->setColumnCount(2);
        StringGrid1->setRowCount(9);
        for (int row = 1; row <= 8; ++row)
            setCell(StringGrid1, row, 0, translated(SalaryRows[row - 1]));
        pnlEmpSal->show();
    } else {
        StringGrid1->setColumnCount(4);
        StringGrid1->setRowCount(8);
        for (int row = 1; row <= 5; ++row)
            setCell(StringGrid1, row, 0, translated(LeaveRows[row - 1]));
        const char* const titles[] = {"Forwarded", "Earned", "Used"};
        for (int column = 1; column <= 3; ++column)
            setCell(StringGrid1, 0, column, translated(titles[column - 1]));
        pnlEmpSal->hide();
    }
    // Every row in view, in the font the interface language gave.
    StringGrid1->resizeRowsToContents();
    // The row heights plus the frame at top and bottom: nine rows of 24 with a frame of 1 give 216
    // + 2 = 218.
    StringGrid1->setMinimumHeight(StringGrid1->verticalHeader()->length() + 2 * StringGrid1->frameWidth());
}

void TfrPayPeriods::BuildPeriodTotals()
{
    if (SkipAggregateCalc)
        return;
    const qint64 period = periodId();
    if (period == 0)
        return;
    // Keeps moves in the employee dataset, which is passed to the calculation, from showing each
    // employee on the way.
    RaisedFlag skipping(SkipEmpScrollEvents);
    ::BuildPeriodTotals(dmMis->sqlConn, *dmExtra->cdsTotalEarnDeduct, *dmMis->cdsEmployees, period);
    // The per-employee totals are read once per period and kept. Whoever changes the figures sets
    // m_totalsPeriod to -1, which matches no period and forces a new read.
    if (m_totalsPeriod != period) {
        m_empTotals = PeriodEmployeeTotals(dmMis->sqlConn, period);
        m_totalsPeriod = period;
    }
}

void TfrPayPeriods::EmployeeAfterScroll()
{
    if (SkipAggregateCalc || SkipEmpScrollEvents || !FrameWasCreated)
        return;
    ClientDataSet& employees = *dmMis->cdsEmployees;
    // A period being inserted counts as present even if the list is otherwise empty.
    if (employees.isEmpty() || (DataSet().isEmpty() && DataSet().state() != DataSetState::Insert))
        return;
    // An employee given no grade yet has none to follow; one whose grade
    // has left the list is named, with where to set it.
    const Field& grade = F(employees, "GRADE_ID");
    if (!grade.isNull() && !dmExtra->cdsPayGrades->opened().locate(QStringLiteral("GRADE_ID"), grade.value()))
        throw AppError(translated("The grade of employee %1 is not in the grade list: pick one on the Payroll page of the employee's record")
                           .arg(PayrollFrameUtil::EmployeeName(F(employees, "EMPLOYEE_ID").asInteger())));
    if (posted() > 1) {
        // An employee without an entry gets a default EmpPeriodTotals rather than the figures of
        // the one shown before.
        showEmployeeTotals(m_empTotals.value(F(employees, "EMPLOYEE_ID").asLargeInt()));
        showGroupTotals();
    } else {
        showLeaveBalances();
    }
}

void TfrPayPeriods::showEmployeeTotals(const EmpPeriodTotals& totals)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    // A department or division of 0 means none is set and passes; any other number must be in its
    // list, or the figures are not shown.
    const QVariant department = F(employees, "DEPARTMENT_ID").value();
    if (department.toInt() != 0 && !dmMis->cdsBrDepartments->opened().locate(QStringLiteral("DEP_ID"), department))
        throw AppError(translated("Employee department setting is not correct"));
    const QVariant division = F(employees, "DIVISION_ID").value();
    if (division.toInt() != 0 && !dmMis->cdsBrDivisions->opened().locate(QStringLiteral("DIV_ID"), division))
        throw AppError(translated("Employee division setting is not correct"));
    // An amount of a head no longer there leaves nothing to trust.
    const EmpPeriodTotals shown = totals.UnknownHead ? EmpPeriodTotals() : totals;
    edGross->setText(FieldValue::figureText(shown.Gross));
    edDeduct->setText(FieldValue::figureText(shown.Deduct));
    edStDeduct->setText(FieldValue::figureText(shown.StDeduct));
    edNet->setText(FieldValue::figureText(shown.Net()));
}

// The employee's department, division and all employees, in the columns
// the company's organisation chart orders.
void TfrPayPeriods::showGroupTotals()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    const int department = F(employees, "DEPARTMENT_ID").asInteger();
    const int division = F(employees, "DIVISION_ID").asInteger();
    // Builds the key under which the totals are stored: department 7 is looked up as DEP7, and
    // everyone together as ALL. No department gives an empty code.
    const QString depCode = department > 0 ? QStringLiteral("DEP") + QString::number(department) : QString();
    const QString divCode = division > 0 ? QStringLiteral("DIV") + QString::number(division) : QString();
    const QString chart = dmMis->DepDivOrgChart;
    QList<std::pair<const char*, QString>> columns;
    // Without a chart only the groups the employee belongs to get a column. A chart starting with
    // 2 puts the division first, any other the department; a second character adds the other
    // group. So "21" gives Division, Department, Employee, and "1" gives Department, All.
    if (chart.isEmpty()) {
        if (department >= 1)
            columns.append({"Department", depCode});
        if (division >= 1)
            columns.append({"Division", divCode});
        columns.append({"Employees", QStringLiteral("ALL")});
    } else if (chart.startsWith(u'2')) {
        columns.append({"Division", divCode});
        if (chart.size() > 1)
            columns.append({"Department", depCode});
        columns.append({"Employee", QStringLiteral("ALL")});
    } else {
        columns.append({"Department", depCode});
        if (chart.size() > 1)
            columns.append({"Division", divCode});
        columns.append({chart.size() > 1 ? "Employee" : "All", QStringLiteral("ALL")});
    }
    // The extra column is the first one, which holds the row labels.
    StringGrid1->setColumnCount(1 + int(columns.size()));
    ClientDataSet& totals = *dmExtra->cdsTotalEarnDeduct;
    for (int column = 1; column <= columns.size(); ++column) {
        const auto& [title, code] = columns[column - 1];
        setCell(StringGrid1, 0, column, translated(title));
        // The key includes the period, since the dataset can hold totals of several. An empty code
        // or a group without totals leaves its column blank rather than showing zeros.
        const bool found = !code.isEmpty() && totals.locate(QStringLiteral("Code;PayPeriod"), QVariantList{code, periodId()});
        for (int row = 1; row <= 8; ++row)
            setCell(StringGrid1, row, column, found ? FieldValue::figureText(F(totals, GroupFields[row - 1]).asMoney()) : QString());
    }
}

void TfrPayPeriods::showLeaveBalances()
{
    // Every figure starts at zero, so a leave type without a balance does not keep a value from
    // the employee shown before.
    for (int row = 1; row <= 5; ++row)
        for (int column = 1; column <= 3; ++column)
            setCell(StringGrid1, row, column, FieldValue::figureText(Money()));
    // As the book holds them now: a leave run may have changed them.
    ClientDataSet& balances = dmExtra->cdsEmpLeaves->opened();
    balances.refresh();
    ClientDataSet& types = dmExtra->cdsPayrollLeaves->opened();
    const QStringList keys{QStringLiteral("VL"), QStringLiteral("SK"), QStringLiteral("PL"), QStringLiteral("UL")};
    const Field& leave = F(balances, "LEAVE_ID");
    // Values are read by record number, so the loop does not scroll the dataset.
    for (int recNo = 1; recNo <= balances.recordCount(); ++recNo) {
        const QVariant key = types.lookup(QStringLiteral("LEAVE_ID"), balances.valueAt(recNo, leave), QStringLiteral("SHORT_KEY"));
        // The key is trimmed and upper-cased first: "sk " becomes SK, at index 1, hence row 2. A
        // key not in the list gives -1 + 1 = 0, the title row, and is skipped.
        const int row = int(keys.indexOf(key.toString().trimmed().toUpper())) + 1;
        if (row == 0)
            continue;
        int column = 1;
        // In the order of the titles Forwarded, Earned, Used. Should two balances share a type,
        // the later one replaces the earlier.
        for (const char* field : {"FORWARDED", "YEARLY_EARNED", "YEARLY_USED"})
            setCell(StringGrid1, row, column++, FieldValue::figureText(moneyOf(balances.valueAt(recNo, F(balances, field)))));
    }
}

void TfrPayPeriods::refused(const QString& text)
{
    // Counts the refusals of the current run; runOnPeriod sets it to 0 before each.
    ++InvalidEmployeeCount;
    lbFailed->addItem(text);
    lbFailed->show();
}

void TfrPayPeriods::runOnPeriod(const std::function<void(qint64 period, PayrollRunSink& sink)>& work)
{
    ClientDataSet& records = DataSet();
    // A run works on the period as stored in the book, so it does not start over unsaved changes.
    if (records.isEmpty() || PendingWork())
        return;
    // Kept in a variable because the refresh afterwards may leave the dataset on another record;
    // this number leads back to it.
    const qint64 period = periodId();
    lbFailed->clear();
    lbFailed->hide();
    InvalidEmployeeCount = 0;
    // Done after success and failure alike, since a run that broke off may already have changed
    // the period or some employees.
    const auto shown = [this, &records, period] {
        // The period and its figures as the run left them.
        records.refresh();
        records.locate(QStringLiteral("PERIOD_ID"), period);
        // Both stores of totals must go, the group totals here and the per-employee ones below, or
        // the figures from before the run would be shown again.
        ForgetPeriodTotals(*dmExtra->cdsTotalEarnDeduct, period);
        m_totalsPeriod = -1;
        PeriodAfterScroll();
    };
    // The inner block ends the guard before `shown` is called. With its flags still raised the
    // totals, the employee's figures and the buttons would not be renewed. When `work` throws, the
    // guard is already gone by the time the handler runs.
    try {
        {
            RunScope guard(*this);
            RunSink sink(*this);
            work(period, sink);
        }
        shown();
    } catch (...) {
        shown();
        // The error goes on to the caller once the screen is up to date.
        throw;
    }
}

bool TfrPayPeriods::confirmTimeEntryFrozen()
{
    ShowTranslatedMessage(QStringLiteral("You will not be able to change time entry for the period employees. So you better make sure that "
                             "time entry was correctly done for all period employees"));
    // Only Yes lets the run begin; No and Cancel both stop it.
    return Dialogs::instance().askYesNoCancel({}, translated("All selected pay period employees will be processed, Continue?")) ==
           DialogAnswer::Yes;
}

void TfrPayPeriods::btnProcessClick()
{
    LeaveRunOptions options;
    options.EmployeeCount = EmployeeCount;
    options.JobCostList = dmMain->cdsJvAccData;
    // Filled in by the run through a reference. It stays false when runOnPeriod returns without
    // working, so no message appears then.
    bool none = false;
    runOnPeriod([&options, &none](qint64 period, PayrollRunSink& sink) {
        none = RunLeaveProcessing(dmMis->sqlConn, period, sink, options).NoEmployees;
    });
    // Shown only after runOnPeriod is done, with the wait cursor gone and the controls given back.
    if (none)
        ShowTranslatedMessage(QStringLiteral("all employees of this pay period were processed"));
}

void TfrPayPeriods::btnPostClick()
{
    if (!confirmTimeEntryFrozen())
        return;
    runOnPeriod([](qint64 period, PayrollRunSink& sink) { ProcessSalaries(period, sink); });
}

void TfrPayPeriods::btnCloseClick()
{
    if (!confirmTimeEntryFrozen())
        return;
    // Read before the run and passed by value.
    const bool mixed = rgMixedJournal->currentIndex() == 1;
    runOnPeriod([mixed](qint64 period, PayrollRunSink& sink) { PostPayPeriods(period, sink, mixed); });
}

void TfrPayPeriods::btnFinishClosingClick()
{
    // Asks no confirmation, as the button is visible only for a period whose closing has already
    // begun.
    runOnPeriod([](qint64 period, PayrollRunSink& sink) { FinishClosing(period, sink); });
}

QPoint TfrPayPeriods::RelatedRecordsPlace(const QPoint& mouse, const QSize& size, const QRect& room)
{
    // The top edge is at most halfway down the screen. With a room of 1280 by 1000 at 0,0, a
    // viewer of 400 by 300 and the mouse at 1200,900, the top is min(900, 500) = 500 and the left
    // is limited to 1280 - 400 = 880, giving 880,500.
    const int top = std::min(mouse.y(), room.top() + room.height() / 2);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a viewer wider than the room starts at its left edge.
    const int left = std::clamp(mouse.x(), room.left(), std::max(room.left(), room.left() + room.width() - size.width()));
    return {left, std::max(top, room.top())};
}

void TfrPayPeriods::btnOrdInvClick()
{
    ClientDataSet& records = DataSet();
    const qint64 related = F(records, "RELEATED_REC_REF").asLargeInt();
    if (related == 0) {
        ShowTranslatedMessage(QStringLiteral("No related records"));
        return;
    }
    TfmShowRefrencedInfo viewer(this);
    viewer.ShowRecords(related, PayPeriodRecordKind, periodId());
    const QPoint mouse = QCursor::pos();
    if (const QScreen* screen = QGuiApplication::screenAt(mouse)) {
        // The viewer takes the size of its content first, because the place is worked out from
        // that size.
        viewer.adjustSize();
        viewer.move(RelatedRecordsPlace(mouse, viewer.frameGeometry().size(), screen->availableGeometry()));
    }
    SalesUi::ExecModal(viewer);
}

void TfrPayPeriods::btnClearForReporcessClick()
{
    // The button is a switch: a second click hides the grid and so calls the correction off.
    if (dbgTimeSheets->isVisible()) {
        dbgTimeSheets->hide();
        return;
    }
    if (posted() >= 3) {
        ShowTranslatedMessage(QStringLiteral("Period data can not be modified"));
        return;
    }
    if (!Dialogs::instance().askYesNo({}, translated("Modification can be done but time sheets will be deleted, Continue the clearing process?")))
        return;
    // With changes pending the time sheets are shown as they are, rather than refreshed over them.
    if (!dmExtra->cdsTimeSheetsByPeriod->hasPendingChanges())
        dmExtra->cdsTimeSheetsByPeriod->refresh();
    // Nothing is deleted yet; that happens in dbgTimeSheetsDblClick.
    dbgTimeSheets->show();
    ShowTranslatedMessage(QStringLiteral("Double click on the time sheet grid to start deleting. To cancel click this button again"));
}

// The period's own employees' open time sheets go; the period is open
// again and its runs to be made anew.
void TfrPayPeriods::dbgTimeSheetsDblClick()
{
    // Taken before the records are read again, so that the totals forgotten below are those of the
    // period just cleared.
    const qint64 period = periodId();
    ClearPeriodTimeSheets(dmMis->sqlConn, period);
    dbgTimeSheets->hide();
    ClientDataSet& records = DataSet();
    // Clearing changes the period's state in the book, and the buttons below are judged by the
    // record.
    refreshRecord(records);
    dmExtra->cdsTimeSheetsByPeriod->refresh();
    ForgetPeriodTotals(*dmExtra->cdsTotalEarnDeduct, period);
    m_totalsPeriod = -1;
    // Reads anew whether time sheets are held, which unlocks the dates and switches the correction
    // button off once none are left.
    PeriodAfterScroll();
    ShowTranslatedMessage(QStringLiteral("reprocessing is required"));
}
