/*
 * Shows one employee's time sheet for a month as a calendar of up to 31 day cells, takes edits to
 * day types and times, and saves them together. Choosing a pay period fills the employee list, and
 * Refresh or the defaults button then loads a MonthSheet into m_month, which the cells display. An
 * edit goes from the cell into m_month and waits in m_unasked until the focus leaves that cell,
 * when the day's hours are settled; Update writes the month and Cancel reloads it. The current
 * records of the shared period, branch and time sheet datasets are part of the state, so a record
 * must be located before the steps that read it. SetEditButtons derives the enabled controls from
 * pendingChanges and is called after each step that alters what is pending.
 */
#include "payroll/ui/DetailedTimeEntryFrame.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "hr/ExtraDm.h"
#include "payroll/MonthTimeSheet.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollGen.h"
#include "payroll/PayrollQuestions.h"
#include "payroll/TimeGrid.h"
#include "payroll/TimeSheetEdits.h"
#include "payroll/ui/TimeSheetDetailForm.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

// Named: the sources of a folder are compiled in groups.
namespace dte {

// Has to equal the number of letters in Globals::DayTypeLetters, which fill the type boxes:
// showDay cuts a box back to this count and uses the index just past the letters for its "?"
// entry.
constexpr int DayTypeCount = 14;
const QColor SkyBlue(166, 202, 240);

QString caption(const char* english)
{
    const QString text = QString::fromUtf8(english);
    return ArabicMode ? TranslateCaption(text) : text;
}

void showError(const QString& text)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, text);
}

// Runs a step, showing its failure.
template <class Step>
void guarded(Step&& step)
{
    // An AbortError ends the step silently and an AppError ends it with a message; other
    // exceptions pass through. The caller gets control back normally in both caught cases, so it
    // learns of a failure only through a flag of its own, as in OkToClose.
    try {
        step();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        showError(error.message());
    }
}

// Turns minutes since midnight into a clock time: 510 gives 510 / 60 = 8 and 510 % 60 = 30, so
// 08:30. The value has to stay below 1440, because QTime(24, 0) is invalid. No value becomes
// 00:00, which the time boxes show as "--:--".
QTime timeOf(const std::optional<int>& minutes)
{
    return minutes ? QTime(*minutes / 60, *minutes % 60) : QTime(0, 0);
}

// The reverse of timeOf: 08:30 gives 8 * 60 + 30 = 510. Since 00:00 stands for "no time" in the
// boxes, midnight itself cannot be entered as a time.
std::optional<int> minutesOf(const QTime& time)
{
    if (time == QTime(0, 0))
        return std::nullopt;
    return time.hour() * 60 + time.minute();
}

ClientDataSet& sheets()
{
    return *dmExtra->cdsTimeSheetsByPeriod;
}

// The current record of this dataset is the selected pay period: fillEmployees, btnRefreshClick
// and btnUpdateClick read their period from it, not from the combo box.
ClientDataSet& periods()
{
    return *dmExtra->cdsPayPeriods;
}

// The position of a letter in the box is the day type code itself: showDay selects by code and
// dayEdited stores the index. The entries must therefore stay in the order of
// Globals::DayTypeLetters, unsorted.
QComboBox* typeBox(QWidget* parent, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    MarkTextAsData(box);  // the letters are the same in both languages
    for (const char* letter : Globals::DayTypeLetters)
        box->addItem(QString::fromLatin1(letter));
    return box;
}

QTimeEdit* timeBox(QWidget* parent, const QString& name)
{
    auto* edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    // A day without a time shows none: the earliest time stands for it.
    edit->setMinimumTime(QTime(0, 0));
    // Qt shows this text when the value equals the minimum, so it depends on the minimum of 00:00
    // set above.
    edit->setSpecialValueText(QStringLiteral("--:--"));
    return edit;
}

// A number of the totals as the default floating-point format shows it.
QString number(const Money& value)
{
    return QString::number(value.toDouble());
}

int currentUser()
{
    return F(*dmMis->cdsCurEmp, "EMPLOYEE_ID").asInteger();
}

} // namespace dte

TfrDetailedTimeEntry::TfrDetailedTimeEntry(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frDetailedTimeEntry"));
    // The design size: the calendar's seven columns of day cells whole.
    setProperty("FrameWi", 1180);
    setProperty("FrameHi", 820);
    if (ArabicMode)
        setLayoutDirection(Qt::RightToLeft);
    ClientDataSet& branches = *dmMis->cdsBranches;
    // Besides checking the branch, this makes it the current record of cdsBranches; postDay later
    // takes the branch's working hours from that current record.
    if (!branches.locate(QStringLiteral("BRANCH_ID"), dmMis->LoggedEmployeeBranch()))
        throw AppError(::tr("Branch was not found"));
    buildScreen();
    FillTypeLegend();
    // Comes before fillPeriods because it opens the pay period dataset, and before the employee
    // list is filled because EditingIsAllowed decides who is listed.
    SetEntryRights();
    fillPeriods();
    QDate month = QDate::currentDate();
    // With a period at hand the screen starts on the dataset's current one; with none, the headers
    // fall back to today's month and there is nothing to load.
    if (!dte::periods().isEmpty()) {
        month = fromDayNumber(F(dte::periods(), "START_DATE").asInteger());
        dbluPeriodClick(false);
    } else {
        btnRefresh->setEnabled(false);
        dbluEmp->setEnabled(false);
    }
    ShowWeekdayHeaders(QDate(month.year(), month.month(), 1));
    Panel2->setVisible(false);
    dbluPeriod->setEnabled(true);
    SetEditButtons(true);
    // The signal reports focus changes of the whole application; focusMoved sorts out those that
    // concern the day cells.
    connect(qApp, &QApplication::focusChanged, this, &TfrDetailedTimeEntry::focusMoved);
}

TfrDetailedTimeEntry::~TfrDetailedTimeEntry() = default;

// Creates the controls once, including all 31 day cells; showDay later hides the cells a shorter
// month does not need. The widgets are owned by their Qt parents, so the destructor has nothing to
// delete.
void TfrDetailedTimeEntry::buildScreen()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* boxes = new QFormLayout;
    dbluPeriod = new QComboBox(this);
    dbluPeriod->setObjectName(QStringLiteral("dbluPeriod"));
    dbluEmp = new QComboBox(this);
    dbluEmp->setObjectName(QStringLiteral("dbluEmp"));
    comHourType = dte::typeBox(this, QStringLiteral("comHourType"));
    comHourType->setCurrentIndex(1);  // "P"
    // The filter lets a typed letter choose the day type, here as in the day cells; see typeKey.
    comHourType->installEventFilter(this);
    boxes->addRow(dte::caption("Pay period"), dbluPeriod);
    boxes->addRow(dte::caption("Employee"), dbluEmp);
    boxes->addRow(dte::caption("Default day type"), comHourType);
    top->addLayout(boxes);
    auto* buttons = new QGridLayout;
    const auto button = [this](const char* english, const char* name) {
        auto* b = new QPushButton(dte::caption(english), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnNewPeriod = button("New period", "btnNewPeriod");
    btnRefresh = button("Refresh", "btnRefresh");
    btnNewDefaultRec = button("Set timesheet to defaults", "btnNewDefaultRec");
    Button4 = button("Day details", "Button4");
    btnUpdate = button("&Update", "btnUpdate");
    btnCancel = button("&Cancel", "btnCancel");
    buttons->addWidget(btnNewPeriod, 0, 0);
    buttons->addWidget(btnRefresh, 0, 1);
    buttons->addWidget(btnNewDefaultRec, 0, 2);
    buttons->addWidget(Button4, 1, 0);
    buttons->addWidget(btnUpdate, 1, 1);
    buttons->addWidget(btnCancel, 1, 2);
    top->addLayout(buttons);
    StringGrid1 = new QTableWidget(3, 8, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    top->addStretch(1);
    layout->addLayout(top);
    // The legend on a row of its own, the day's lock reason beside it.
    auto* legend = new QHBoxLayout;
    legend->addWidget(StringGrid1);
    legend->addWidget(lblStatus = new QLabel(this), 1);
    layout->addLayout(legend);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* calendar = new QGridLayout(Panel2);
    calendar->setSpacing(2);
    for (int column = 0; column < 7; ++column) {
        HeaderPanels[column] = new QLabel(Panel2);
        HeaderPanels[column]->setAlignment(Qt::AlignCenter);
        HeaderPanels[column]->setFrameShape(QFrame::Panel);
        HeaderPanels[column]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        calendar->addWidget(HeaderPanels[column], 0, column);
    }
    for (int i = 0; i < 31; ++i) {
        TimeEntryDayCell& cell = Days[i];
        cell.Panel = new QFrame(Panel2);
        cell.Panel->setObjectName(QStringLiteral("Day%1").arg(i + 1));
        cell.Panel->setFrameShape(QFrame::Box);
        cell.Panel->setFrameShadow(QFrame::Plain);
        cell.Panel->setLineWidth(2);
        cell.Panel->setAutoFillBackground(true);
        auto* grid = new QGridLayout(cell.Panel);
        grid->setContentsMargins(3, 2, 3, 2);
        grid->setSpacing(2);
        cell.Date = new QLabel(cell.Panel);
        cell.Type1 = dte::typeBox(cell.Panel, QStringLiteral("Type1Day%1").arg(i + 1));
        cell.Type2 = dte::typeBox(cell.Panel, QStringLiteral("Type2Day%1").arg(i + 1));
        cell.Report = dte::timeBox(cell.Panel, QStringLiteral("ReportDay%1").arg(i + 1));
        cell.Leave = dte::timeBox(cell.Panel, QStringLiteral("LeaveDay%1").arg(i + 1));
        grid->addWidget(cell.Date, 0, 0, 1, 2);
        grid->addWidget(cell.Type1, 1, 0);
        grid->addWidget(cell.Report, 1, 1);
        grid->addWidget(cell.Type2, 2, 0);
        grid->addWidget(cell.Leave, 2, 1);
        for (QComboBox* box : {cell.Type1, cell.Type2}) {
            box->installEventFilter(this);
            // This signal also fires when the program sets the box, which is why showDay raises
            // m_filling while it writes values. The index is captured by value since the loop
            // variable is gone when the signal arrives.
            connect(box, &QComboBox::currentIndexChanged, this, [this, i] { dayEdited(i); });
        }
        for (QTimeEdit* edit : {cell.Report, cell.Leave})
            connect(edit, &QTimeEdit::timeChanged, this, [this, i] { dayEdited(i); });
        // Cells are placed by day number, not by weekday: day 1 (i = 0) is at row 1, column 0, and
        // day 31 (i = 30) at row 1 + 30 / 7 = 5, column 30 % 7 = 2. ShowWeekdayHeaders moves the
        // weekday names to match.
        calendar->addWidget(cell.Panel, 1 + i / 7, i % 7);
    }
    layout->addWidget(Panel2, 1);

    auto* totals = new QGridLayout;
    // Runs parallel to the names below: both lists must keep the same order and the same nine
    // entries as the loop that creates the labels.
    QLabel** panels[] = {&pnlPtime, &pnlOtime, &pnlXtime, &pnlDtime, &pnlUtime, &pnlAtime, &pnlStime, &pnlEtime, &pnlSysTime};
    const char* names[] = {"pnlPtime", "pnlOtime", "pnlXtime", "pnlDtime", "pnlUtime", "pnlAtime", "pnlStime", "pnlEtime", "pnlSysTime"};
    pnlTotals = new QWidget(this);
    pnlTotals->setObjectName(QStringLiteral("pnlTotals"));
    totals->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 9; ++i) {
        *panels[i] = new QLabel(pnlTotals);
        (*panels[i])->setObjectName(QString::fromLatin1(names[i]));
        (*panels[i])->setFrameShape(QFrame::Panel);
        (*panels[i])->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        totals->addWidget(*panels[i], 0, i);
    }
    Edit1 = new QLineEdit(pnlTotals);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(pnlTotals);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    for (QLineEdit* edit : {Edit1, Edit2})
        edit->setReadOnly(true);
    auto* sums = new QFormLayout;
    sums->addRow(dte::caption("Total days"), Edit1);
    sums->addRow(dte::caption("Total hours"), Edit2);
    totals->addLayout(sums, 0, 9);
    pnlTotals->setLayout(totals);
    pnlTotals->setVisible(false);
    layout->addWidget(pnlTotals);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addStretch(0);  // takes the room of the calendar while it is hidden

    // The activated signal comes only from a choice by the user, so filling the box or setting its
    // index in code does not run the handler. Each handler runs inside guarded, so an AppError
    // becomes a message and does not escape into Qt's event loop.
    connect(dbluPeriod, &QComboBox::activated, this, [this] { dte::guarded([this] { dbluPeriodClick(true); }); });
    connect(dbluEmp, &QComboBox::activated, this, [this] { dte::guarded([this] { dbluEmpClick(); }); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { dte::guarded([this] { btnRefreshClick(false); }); });
    connect(btnNewDefaultRec, &QPushButton::clicked, this, [this] { dte::guarded([this] { btnNewDefaultRecClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { dte::guarded([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { dte::guarded([this] { btnCancelClick(); }); });
    connect(btnNewPeriod, &QPushButton::clicked, this, [this] { dte::guarded([this] { btnNewPeriodClick(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { dte::guarded([this] { Button4Click(); }); });
}

void TfrDetailedTimeEntry::FillTypeLegend()
{
    const char* const header[] = {"TYPE", "Code", "TYPE Name", "Code", "TYPE Name", "Code", "TYPE Name", "Code"};
    const char* const rows[2][8] = {{"Present", "P", "On duty", "O", "Weekend", "W", "Extra hours", "X"},
                                    {"Unpaid", "U", "Absent", "A", "Sickness", "S", "Earned off", "E"}};
    for (int column = 0; column < 8; ++column) {
        StringGrid1->setItem(0, column, new QTableWidgetItem(::tr(header[column])));
        for (int row = 0; row < 2; ++row) {
            const QString text = QString::fromLatin1(rows[row][column]);
            // Odd columns hold the code letters, which stay the same in both languages; even
            // columns hold names and are translated.
            StringGrid1->setItem(row + 1, column, new QTableWidgetItem(column % 2 ? text : ::tr(rows[row][column])));
        }
    }
    StringGrid1->resizeColumnsToContents();
    int width = 2 * StringGrid1->frameWidth();
    for (int column = 0; column < StringGrid1->columnCount(); ++column)
        width += StringGrid1->columnWidth(column);
    // The height counts three rows of the first row's height, matching the three rows the table
    // was made with. A further legend row has to be added here too.
    StringGrid1->setFixedSize(width, 2 * StringGrid1->frameWidth() + 3 * StringGrid1->rowHeight(0));
}

// The two flags work separately: without EditingIsAllowed the employee list shrinks to the user's
// own record and new periods are barred, while ViewAccessOnly makes every day cell read-only and
// keeps Update and Cancel off.
void TfrDetailedTimeEntry::SetEntryRights()
{
    const MonthEntryRights rights = CurrentMonthEntryRights();
    EditingIsAllowed = rights.EditingIsAllowed;
    ViewAccessOnly = rights.ViewAccessOnly;
    btnNewPeriod->setEnabled(EditingIsAllowed);
    if (!dte::periods().active())
        dte::periods().open();
}

// Rebuilds the box from the dataset and selects the dataset's current period again. With an empty
// dataset nothing is found and the index ends at -1, a case btnNewPeriodClick tests for.
void TfrDetailedTimeEntry::fillPeriods()
{
    const QVariant chosen = dte::periods().isEmpty() ? QVariant() : F(dte::periods(), "PERIOD_ID").value();
    dbluPeriod->clear();
    ClientDataSet& ds = dte::periods();
    const Field& id = ds.fieldByName(QStringLiteral("PERIOD_ID"));
    const Field& start = ds.fieldByName(QStringLiteral("START_DATE"));
    const Field& last = ds.fieldByName(QStringLiteral("LAST_DATE"));
    // The two dates arrive in different forms: START_DATE is read as a date value, LAST_DATE as a
    // day number that must be converted first.
    for (int recNo = 1; recNo <= ds.recordCount(); ++recNo)
        dbluPeriod->addItem(QStringLiteral("%1 - %2")
                                .arg(DateText::formatDate(ds.valueAt(recNo, start).toDate()),
                                     DateText::formatDate(fromDayNumber(ds.valueAt(recNo, last).toInt()))),
                            ds.valueAt(recNo, id));
    dbluPeriod->setCurrentIndex(dbluPeriod->findData(chosen));
}

// Lists the employees of the logged-in branch whose pay period type equals that of the current
// period, so the period must be located first. An empty result or a missing employee leaves the
// index at -1, which keeps Refresh disabled.
void TfrDetailedTimeEntry::fillEmployees()
{
    // Read before the box is cleared, so that the same employee stays selected across a change of
    // period; the first time, the user's own record is taken.
    const int chosen = dbluEmp->count() ? dbluEmp->currentData().toInt() : dte::currentUser();
    dbluEmp->clear();
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT EMPLOYEE_ID, TRIM(COALESCE(NAME, '') || ' ' || COALESCE(LAST_NAME, ''))"
                                                 " FROM EMPLOYEES WHERE BRANCH_ID = :BRANCH AND PAY_PERIOD = :PERIOD_TYPE"
                                                 " AND (:EVERY = 1 OR EMPLOYEE_ID = :USER_ID) ORDER BY NAME, LAST_NAME"));
    query.setParam(QStringLiteral("BRANCH"), dmMis->LoggedEmployeeBranch());
    query.setParam(QStringLiteral("PERIOD_TYPE"), F(dte::periods(), "PERIOD_TYPE").asInteger());
    // With 1 the SQL condition holds for each row; with 0 only the row of the current user passes.
    query.setParam(QStringLiteral("EVERY"), EditingIsAllowed ? 1 : 0);
    query.setParam(QStringLiteral("USER_ID"), dte::currentUser());
    for (query.open(); !query.eof(); query.next())
        dbluEmp->addItem(query.value(1).toString(), query.value(0));
    dbluEmp->setCurrentIndex(dbluEmp->findData(MonthEntryEmployee(chosen)));
}

void TfrDetailedTimeEntry::ShowWeekdayHeaders(const QDate& first)
{
    const QLocale english(QLocale::English);
    for (int column = 0; column < 7; ++column) {
        // Column 0 gets the weekday of the first day. If the month starts on a Wednesday (3),
        // column 0 gives (3 - 1 + 0) % 7 + 1 = 3, and column 5 gives (3 - 1 + 5) % 7 + 1 = 1,
        // Monday.
        const int weekday = (first.dayOfWeek() - 1 + column) % 7 + 1;
        HeaderPanels[column]->setText(TranslateMessageText(english.dayName(weekday)));
    }
}

// Brings box and dataset together in one of two directions: after a user's choice the dataset
// follows the box, otherwise the box follows the dataset. It then drops the loaded month, which
// belonged to the earlier period, and leaves loading to Refresh.
void TfrDetailedTimeEntry::dbluPeriodClick(bool fromUser)
{
    const QVariant chosen = dbluPeriod->currentData();
    if (fromUser) {
        if (!dte::periods().locate(QStringLiteral("PERIOD_ID"), chosen))
            throw AppError(::tr("Error Message"));
    } else {
        dbluPeriod->setCurrentIndex(dbluPeriod->findData(F(dte::periods(), "PERIOD_ID").value()));
    }
    fillEmployees();
    clearMonth();
    btnRefresh->setEnabled(dbluEmp->currentIndex() >= 0);
}

// Makes the chosen employee's record current and drops the shown month without loading another;
// the user does that with Refresh. A save made here still goes to the employee held in m_month,
// not to the one now in the box.
void TfrDetailedTimeEntry::dbluEmpClick()
{
    btnRefresh->setEnabled(false);
    if (btnUpdate->isEnabled()) {
        if (Dialogs::instance().askYesNoCancel({}, ::tr("Changes were made. Do you want to save them?")) == DialogAnswer::Yes)
            btnUpdateClick();
        else
            btnCancelClick();
    }
    if (dbluEmp->currentIndex() < 0 || !dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), dbluEmp->currentData()))
        throw AppError(::tr("Record was not found"));
    if (dbluPeriod->currentIndex() >= 0) {
        clearMonth();
        btnRefresh->setEnabled(true);
    }
}

// Three places can hold unsaved work: prepared default rows, days edited in m_month, and the
// change log of the time sheet dataset. Loading another month or opening the day dialog is refused
// while one of them does.
bool TfrDetailedTimeEntry::pendingChanges() const
{
    return m_prepared || (m_month && m_month->changedCount() > 0) || dte::sheets().changeCount() > 0;
}

// Loads the month of the selected employee and period. With defaults set it first creates the
// period's rows, and then demands that the employee has none yet; without it, rows must already
// exist. Pending work is checked before anything else because the load replaces m_month.
void TfrDetailedTimeEntry::btnRefreshClick(bool defaults)
{
    if (pendingChanges())
        throw AppError(::tr("Changes were made, First you have to cancel or save them"));
    if (dte::periods().isEmpty())
        throw AppError(::tr("No pay period records found. Use New Period button to add one"));
    if (!dte::periods().locate(QStringLiteral("PERIOD_ID"), dbluPeriod->currentData()))
        throw AppError(::tr("Could not find the pay period"));
    dte::sheets().refresh();
    const int employee = MonthEntryEmployee(dbluEmp->currentData().toInt());
    if (dbluEmp->currentIndex() < 0 || !dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), employee))
        throw AppError(::tr("Selected employee was not found"));
    const PayPeriod period = PayPeriodOf(dte::periods());
    bool hasRows = false;
    const Field& id = dte::sheets().fieldByName(QStringLiteral("EMPLOYEE_ID"));
    for (int recNo = 1; recNo <= dte::sheets().recordCount() && !hasRows; ++recNo)
        hasRows = dte::sheets().valueAt(recNo, id).toInt() == employee;
    if (defaults && hasRows)
        throw AppError(::tr("Timesheet already exists"));
    if (!defaults && !hasRows)
        throw AppError(::tr("Timesheet was not found"));
    if (defaults) {
        // Only the days of the period: the rest of the month belongs to others.
        const QDate start = fromDayNumber(period.StartDate);
        // The smaller of the two ends counts: a period from 26 January to 25 February is prepared
        // from 26 to 31 January, one from 1 to 15 January up to the 15th.
        const int monthEnd = toDayNumber(QDate(start.year(), start.month(), start.daysInMonth()));
        m_prepared = PrepareEmployeeTimeSheet(period.StartDate, std::min(monthEnd, period.LastDate));
    }
    // Has to follow the preparation above, so that the month is built after the default rows were
    // made.
    m_month = std::make_unique<MonthSheet>(LoadMonthDays(employee, comHourType->currentIndex()));
    if (defaults)
        TakeDefaultDays(*m_month, EditingIsAllowed);
    // The indexes refer to the month just replaced; kept, they would raise hours questions about
    // days of the new one.
    m_unasked.clear();
    ShowWeekdayHeaders(m_month->First);
    showMonth();
    Panel2->setVisible(true);
    pnlTotals->setVisible(true);
    if (m_month->lastDayStored())
        ShowPeriodTotals();
    else
        ClearPeriodTotals();
    // Passing false keeps m_prepared and the Changed marks, so freshly made defaults enable Update
    // and Cancel at once.
    SetEditButtons(false);
}

void TfrDetailedTimeEntry::btnNewDefaultRecClick()
{
    const QString question = ::tr("The operation will act on: ") + dbluEmp->currentText()
                             + ::tr("; Use employee combo box to select another employee if wanted. Continue with this employee?");
    if (Dialogs::instance().askYesNoCancel({}, question) == DialogAnswer::Yes)
        btnRefreshClick(true);
}

void TfrDetailedTimeEntry::showMonth()
{
    m_filling = true;
    for (int i = 0; i < 31; ++i)
        showDay(i);
    m_filling = false;
}

// Writes one day of m_month into its cell, or hides the cell when the month is shorter. The lock
// flags are applied again each time, so it can be called for a single day after that day alone has
// changed.
void TfrDetailedTimeEntry::showDay(int index)
{
    TimeEntryDayCell& cell = Days[index];
    const bool inMonth = m_month && index < int(m_month->Days.size());
    cell.Panel->setVisible(inMonth);
    if (!inMonth)
        return;
    const MonthDay& day = m_month->Days[size_t(index)];
    // Saved and put back at the end because showMonth calls this with the flag already raised;
    // simply lowering it would expose the remaining cells to dayEdited.
    const bool wasFilling = m_filling;
    m_filling = true;
    cell.Date->setText(DateText::formatDate(fromDayNumber(day.Day.WorkedDate)));
    const auto showType = [](QComboBox* box, int code) {
        // Removes the "?" left by an earlier day before deciding whether this one needs it. A code
        // outside 0 to 13 gets a "?" at index 14, so the box does not pass it off as a real type.
        while (box->count() > dte::DayTypeCount)
            box->removeItem(dte::DayTypeCount);
        if (code < 0 || code >= dte::DayTypeCount) {
            box->addItem(QStringLiteral("?"));
            code = dte::DayTypeCount;
        }
        box->setCurrentIndex(code);
    };
    showType(cell.Type1, day.Day.Period1Type);
    showType(cell.Type2, day.Day.Period2Type);
    cell.Report->setTime(dte::timeOf(day.Day.ReportTime1));
    // The cell has room for one leaving time: the second if the day has one, otherwise the first.
    // dayEdited compares against the same choice.
    cell.Leave->setTime(dte::timeOf(day.Day.LeaveTime2 ? day.Day.LeaveTime2 : day.Day.LeaveTime1));
    QPalette palette = cell.Panel->palette();
    const bool weekend = day.Locks & DayWeekend;
    palette.setColor(QPalette::Window, weekend ? dte::SkyBlue : QApplication::palette().color(QPalette::Window));
    palette.setColor(QPalette::WindowText, index == ActivPanel ? Qt::black : QApplication::palette().color(QPalette::Mid));
    cell.Panel->setPalette(palette);
    // A weekend disables the whole cell; the other locks disable just the four editors below.
    cell.Panel->setEnabled(!weekend);
    const bool readOnly = ViewAccessOnly || DayIsReadOnly(day.Locks, EditingIsAllowed);
    for (QWidget* editor : std::initializer_list<QWidget*>{cell.Type1, cell.Type2, cell.Report, cell.Leave})
        editor->setEnabled(!readOnly);
    cell.Panel->setToolTip(DayLockText(day.Locks));
    m_filling = wasFilling;
}

// Copies all four editors into the day, whichever of them changed. Changes made by showDay are
// ignored through m_filling, otherwise merely displaying a month would mark its days as edited.
void TfrDetailedTimeEntry::dayEdited(int index)
{
    if (m_filling || !m_month || index >= int(m_month->Days.size()))
        return;
    TimeEntryDayCell& cell = Days[index];
    MonthDay& day = m_month->Days[size_t(index)];
    day.Day.Period1Type = cell.Type1->currentIndex();
    day.Day.Period2Type = cell.Type2->currentIndex();
    day.Day.ReportTime1 = dte::minutesOf(cell.Report->time());
    const std::optional<int> leave = dte::minutesOf(cell.Leave->time());
    // Written only when it differs from the time shown. With a first leave of 840 (14:00) and no
    // second, changing the type alone leaves LeaveTime2 empty; entering 17:00 stores 1020 there
    // and keeps the first.
    if (leave != (day.Day.LeaveTime2 ? day.Day.LeaveTime2 : day.Day.LeaveTime1))
        day.Day.LeaveTime2 = leave;
    day.Changed = true;
    // A day is queued once however many of its editors change, so leaving the cell settles its
    // hours a single time.
    if (std::find(m_unasked.begin(), m_unasked.end(), index) == m_unasked.end())
        m_unasked.push_back(index);
    lblStatus->clear();
    SetEditButtons(false);
}

// Settles the total hours of a day edited since it was last asked about, and does nothing for
// other days, so it may be called on each departure from a cell.
void TfrDetailedTimeEntry::postDay(int index)
{
    const auto unasked = std::find(m_unasked.begin(), m_unasked.end(), index);
    if (unasked == m_unasked.end() || !m_month)
        return;
    // Taken off the list before the question: if a dialog moves the focus out of the cell,
    // focusMoved calls this method again, and the day must no longer be found.
    m_unasked.erase(unasked);
    TimeSheetDay& day = m_month->Days[size_t(index)].Day;
    const BranchWorkTime branch = BranchWorkTimeOf(*dmMis->cdsBranches);
    // Without an answer the day keeps the hours it had; the edit itself stays in the month.
    if (const std::optional<Money> hours = AskHoursDuration(day, branch, day.TotalHours.value_or(Money())))
        day.TotalHours = hours;
}

void TfrDetailedTimeEntry::postPendingDays()
{
    // Ends because postDay removes the index it is given. That holds only while a month is loaded,
    // so m_unasked must be cleared wherever m_month is reset, as clearMonth and btnCancelClick do.
    while (!m_unasked.empty())
        postDay(m_unasked.front());
}

// Climbs from the widget through its parents until it meets a day panel, so an editor or its inner
// parts count as the cell. A null widget or one outside the calendar gives -1.
int TfrDetailedTimeEntry::cellOf(QWidget* widget) const
{
    for (; widget; widget = widget->parentWidget())
        for (int i = 0; i < 31; ++i)
            if (Days[i].Panel == widget)
                return i;
    return -1;
}

void TfrDetailedTimeEntry::focusMoved(QWidget* from, QWidget* to)
{
    const int left = cellOf(from);
    const int entered = cellOf(to);
    // Moving between editors of one cell, or between two places outside the calendar, is no change
    // of day, so the hours are not asked for halfway through an edit.
    if (left == entered)
        return;
    if (left >= 0)
        dte::guarded([&] { postDay(left); });
    if (entered >= 0)
        Panel12Enter(entered);
}

// Repaints only the frames of the previous and the new day. ActivPanel stays set when the focus
// leaves the calendar, which lets the Day details button act on the day last visited.
void TfrDetailedTimeEntry::Panel12Enter(int index)
{
    const int previous = ActivPanel;
    ActivPanel = index;
    for (const int i : {previous, index}) {
        if (i < 0)
            continue;
        QPalette palette = Days[i].Panel->palette();
        palette.setColor(QPalette::WindowText, i == ActivPanel ? Qt::black : QApplication::palette().color(QPalette::Mid));
        Days[i].Panel->setPalette(palette);
    }
    if (m_month && index < int(m_month->Days.size()))
        lblStatus->setText(DayLockText(m_month->Days[size_t(index)].Locks));
}

// Returns true when the key is used up. Arrows, Tab and other keys without a single letter or
// digit go on to the box; an unknown letter is reported and also used up, so the box's own search
// does not select something for it.
bool TfrDetailedTimeEntry::typeKey(QComboBox* box, const QString& text)
{
    if (text.size() != 1 || !text.at(0).isLetterOrNumber())
        return false;
    const std::optional<int> code = DayTypeCode(text);
    if (!code) {
        lblStatus->setText(::tr("Not a day type letter: ") + text.toUpper());
        return true;
    }
    box->setCurrentIndex(*code);
    return true;
}

bool TfrDetailedTimeEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        if (auto* box = qobject_cast<QComboBox*>(watched))
            if (typeKey(box, static_cast<QKeyEvent*>(event)->text()))
                return true;
    return QWidget::eventFilter(watched, event);
}

// With clear set, the marks of prepared and changed days are dropped first; changes still in the
// dataset's log keep counting as pending. While work is pending the period and employee boxes are
// locked, so m_month continues to match the selection on screen.
void TfrDetailedTimeEntry::SetEditButtons(bool clear)
{
    if (clear) {
        m_prepared = false;
        if (m_month)
            for (MonthDay& day : m_month->Days)
                day.Changed = false;
    }
    const bool pending = !ViewAccessOnly && pendingChanges();
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    dbluPeriod->setEnabled(!pending);
    dbluEmp->setEnabled(!pending && EditingIsAllowed);
    btnRefresh->setEnabled(!pending && dbluEmp->currentIndex() >= 0);
    btnNewDefaultRec->setEnabled(!pending && !ViewAccessOnly && dbluEmp->currentIndex() >= 0);
}

void TfrDetailedTimeEntry::btnUpdateClick()
{
    if (!m_month)
        return;
    postPendingDays();
    // Read before saving, since the save may put a processed period back to open; the old state
    // decides about the question here and the refresh afterwards.
    const PayPeriodState state = PayPeriodStateOf(F(dte::periods(), "POSTED").value());
    if ((state == PayPeriodState::LeavesProcessed || state == PayPeriodState::SalaryProcessed)
        && Dialogs::instance().askYesNoCancel({}, ::tr("Salaries of this period were processed. Saving puts the period back to "
                                                     "open and the salary processing must run again. Save changes?"))
               != DialogAnswer::Yes)
        return;
    const int withoutHours = SaveMonthDays(*m_month);
    if (state != PayPeriodState::Open) {
        dte::periods().refresh();
        // The refreshed dataset has to stand on the period of the saved month again, because later
        // steps read the current record.
        dte::periods().locate(QStringLiteral("PERIOD_ID"), m_month->Period.PeriodId);
    }
    if (withoutHours > 0)
        Dialogs::instance().showMessage(DialogKind::Information, {},
                                        ::tr("Total hours should be set but it was not set for: ") + QString::number(withoutHours)
                                            + QLatin1Char(' ') + ::tr("Days"));
    m_prepared = false;
    // Days that had no record before may have one now. The lookup is skipped for days already
    // marked as stored; the result feeds lastDayStored, which decides whether totals are shown.
    for (MonthDay& day : m_month->Days)
        day.Stored = day.Stored || dte::sheets().locate(QStringLiteral("EMPLOYEE_ID;WORKED_DATE"),
                                                   QVariantList{m_month->EmployeeId, day.Day.WorkedDate});
    SetEditButtons(true);
    if (m_month->lastDayStored())
        dte::guarded([this] { ShowPeriodTotals(); });
}

void TfrDetailedTimeEntry::btnCancelClick()
{
    ClientDataSet& ds = dte::sheets();
    // A record still being edited is not yet in the change log, so it is cancelled first and the
    // logged changes after it.
    if (ds.state() != DataSetState::Browse)
        ds.cancel();
    if (ds.changeCount() > 0)
        ds.cancelUpdates();
    m_unasked.clear();
    const bool loaded = m_month != nullptr;
    // Released before loading again, so a failed load leaves no month on hand instead of the
    // discarded edits.
    m_month.reset();
    if (loaded) {
        // The month as it is stored, the edits dropped.
        m_month = std::make_unique<MonthSheet>(LoadMonthDays(MonthEntryEmployee(dbluEmp->currentData().toInt()),
                                                             comHourType->currentIndex()));
        showMonth();
    }
    SetEditButtons(true);
}

void TfrDetailedTimeEntry::btnNewPeriodClick()
{
    if (!EditingIsAllowed)
        throw AppError(::tr("You are not allowed"));
    ModuleWindows::Show(QStringLiteral("TfmPayPeriod"), ::tr("New pay period"), this);
    dte::periods().refresh();
    fillPeriods();
    // If the dataset's current period is not in the box, the first entry is taken, so that the
    // call below has a period to locate.
    if (dbluPeriod->currentIndex() < 0 && dbluPeriod->count() > 0)
        dbluPeriod->setCurrentIndex(0);
    dbluPeriodClick(true);
}

// Opens the detail dialog for the day last visited. The dialog works on the dataset's current
// record, so the day's row is found or created first; afterwards the row is read back into
// m_month.
void TfrDetailedTimeEntry::Button4Click()
{
    if (!m_month || ActivPanel < 0 || ActivPanel >= int(m_month->Days.size()))
        throw AppError(::tr("Error occurred"));
    // The day dialog saves at once: what waits to be saved is settled first.
    postPendingDays();
    // From here on the change log is empty, so whatever it holds after the dialog stems from this
    // call and can be cancelled without losing edits of the month.
    if (pendingChanges())
        throw AppError(::tr("Changes were made, First you have to cancel or save them"));
    MonthDay& day = m_month->Days[size_t(ActivPanel)];
    ClientDataSet& ds = dte::sheets();
    if (ds.locate(QStringLiteral("EMPLOYEE_ID;WORKED_DATE"), QVariantList{m_month->EmployeeId, day.Day.WorkedDate})) {
        ds.edit();
    } else {
        // A day without a row gets one filled from the month on screen. It is only posted to the
        // dataset here, so leaving the dialog without saving removes it again through
        // cancelUpdates.
        ds.append();
        F(ds, "EMPLOYEE_ID").setAsInteger(m_month->EmployeeId);
        F(ds, "WORKED_DATE").setAsInteger(day.Day.WorkedDate);
        F(ds, "REPORT_TIME1").setValue(ClockTime(day.Day.ReportTime1));
        F(ds, "LEAVE_TIME1").setValue(ClockTime(day.Day.LeaveTime1));
        F(ds, "LAST_EDITOR").setAsInteger(dte::currentUser());
        F(ds, "POSTED").setAsInteger(0);
    }
    F(ds, "PERIOD1_TYPE").setAsInteger(day.Day.Period1Type);
    F(ds, "PERIOD2_TYPE").setAsInteger(day.Day.Period2Type);
    ds.post();
    const bool readOnly = ViewAccessOnly || DayIsReadOnly(day.Locks, EditingIsAllowed);
    auto dialog = std::make_unique<TfmTimeSheetDetail>();
    dialog->edRecDate->setText(fromDayNumber(day.Day.WorkedDate).toString(Globals::ShortDateFormat));
    dialog->Panel1->setEnabled(!readOnly);
    const bool saved = dialog->exec() == QDialog::Accepted;
    dialog.reset();
    if (ds.changeCount() > 0)
        ds.cancelUpdates();  // the dialog left it: nothing stays pending from it
    if (!saved)
        return;
    ds.refresh();
    // Located again because the refresh may have moved the current record; the day then takes over
    // what the dialog stored.
    if (ds.locate(QStringLiteral("EMPLOYEE_ID;WORKED_DATE"), QVariantList{m_month->EmployeeId, day.Day.WorkedDate})) {
        day.Day = TimeSheetDayAt(ds, ds.recNo());
        day.Stored = true;
    }
    showDay(ActivPanel);
    if (m_month->lastDayStored())
        dte::guarded([this] { ShowPeriodTotals(); });
}

// Counts from the employee's period data rather than from the cells. The callers invoke it only
// once the last day of the month is stored.
void TfrDetailedTimeEntry::ShowPeriodTotals()
{
    if (!m_month)
        return;
    const MonthTotals t = MonthTotalsOf(CountPeriodDaysOf(m_month->EmployeeId));
    pnlPtime->setText(::tr("Present: ") + dte::number(t.Present));
    pnlOtime->setText(::tr("On duty: ") + dte::number(t.OnDuty));
    pnlXtime->setText(::tr("Extra time: ") + dte::number(t.Extra));
    pnlDtime->setText(::tr("Overtime: ") + dte::number(t.Overtime));
    pnlUtime->setText(::tr("Unpaid: ") + dte::number(t.Unpaid));
    pnlAtime->setText(::tr("Absence: ") + dte::number(t.Absence));
    pnlStime->setText(::tr("Sickness: ") + dte::number(t.Sickness));
    pnlEtime->setText(::tr("Earned off: ") + dte::number(t.EarnedOff));
    pnlSysTime->setText(::tr("System:") + dte::number(t.System));
    Edit1->setText(dte::number(t.Days));
    Edit2->setText(dte::number(t.Hours));
}

void TfrDetailedTimeEntry::ClearPeriodTotals()
{
    for (QLabel* panel : {pnlPtime, pnlOtime, pnlXtime, pnlDtime, pnlUtime, pnlAtime, pnlStime, pnlEtime, pnlSysTime})
        panel->clear();
}

// Resets the month together with what refers to it: m_unasked holds indexes into it, and
// ActivPanel at -1 makes Day details refuse until a day is entered again.
void TfrDetailedTimeEntry::clearMonth()
{
    m_month.reset();
    m_unasked.clear();
    ActivPanel = -1;
    Panel2->setVisible(false);
    pnlTotals->setVisible(false);
    lblStatus->clear();
}

// Answers whether the frame may close. The hours of edited days are settled first, so that a save
// includes them; a view-only user is not asked about saving.
bool TfrDetailedTimeEntry::OkToClose()
{
    postPendingDays();
    if (!pendingChanges() || ViewAccessOnly)
        return true;
    switch (Dialogs::instance().askYesNoCancel({}, ::tr("Data was modified, Do you want to save"))) {
    case DialogAnswer::Yes: {
        // Stays false if the save throws, because guarded shows the error and returns normally;
        // the frame then stays open with the edits.
        bool saved = false;
        dte::guarded([&] {
            btnUpdateClick();
            saved = true;
        });
        return saved;
    }
    case DialogAnswer::No:
        dte::guarded([this] { btnCancelClick(); });
        return true;
    default:
        // The user goes on editing, so the buttons are brought up to date without dropping the
        // pending marks.
        SetEditButtons(false);
        return false;
    }
}
