/*
 * Two dialogs over the shared set dmExtra->cdsTimeSheetsByPeriod: one edits its current row
 * through bound controls, the other lays one employee's days into a matrix held in memory. In the
 * first, a change in a control reaches setButtons() through the data source's callbacks, and
 * save() checks the period's state, stamps the row, stores it and closes. In the second, Enter()
 * clears the form, btnRefreshClick() builds the matrix, and cellEdited() writes typed hours into
 * it and redraws the grid from it. The first also needs cdsPayPeriods to stand on the period being
 * edited.
 */
#include "payroll/ui/TimeSheetForms.h"

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollValues.h"
#include "payroll/TimeSheetEdits.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
ClientDataSet& sheets()
{
    return *dmExtra->cdsTimeSheetsByPeriod;
}

// Falls back to the number as text when the lookup list is absent or closed, or has no name for
// the employee: 57 then shows as "57".
QString employeeName(int employeeId)
{
    ClientDataSet* list = dmMis->cdsEmpLu;
    if (!list || !list->active())
        return QString::number(employeeId);
    const QVariant name = list->lookup(QStringLiteral("EMPLOYEE_ID"), employeeId, QStringLiteral("FirstLast"));
    return name.isNull() ? QString::number(employeeId) : name.toString();
}

// One decimal with a dot whatever the locale: 8 gives "8.0", 7.5 gives "7.5". cellEdited() must be
// able to read this form back.
QString hoursText(double hours)
{
    return QString::number(hours, 'f', 1);
}
}

// The two bound edits start as null because BoundEdit needs m_source, which is declared last in
// the class and so initialised last; the body creates them.
TfmTimeSheetDetail::TfmTimeSheetDetail(QWidget* parent)
    : LanguageDialog(parent),
      edRecDate(new QLineEdit),
      lblEmployee(new QLabel),
      dbedLastEditor(nullptr),
      dbedTotalHours(nullptr),
      dbluPeriod1(new DBLookupComboBox),
      dbluPeriod2(new DBLookupComboBox),
      dtpReport1(new TDBDateTimePicker),
      dtpLeave1(new TDBDateTimePicker),
      dtpReport2(new TDBDateTimePicker),
      dtpLeave2(new TDBDateTimePicker),
      Panel1(new QWidget),
      btnUpdate(new QPushButton(QStringLiteral("&Update"))),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"))),
      btnEdit(new QPushButton(QStringLiteral("Allow editing"))),
      m_source(new DataSource(dmExtra->cdsTimeSheetsByPeriod, this))
{
    setObjectName(QStringLiteral("fmTimeSheetDetail"));
    setWindowTitle(QStringLiteral("Detail employee time entry"));
    edRecDate->setObjectName(QStringLiteral("edRecDate"));
    edRecDate->setReadOnly(true);
    lblEmployee->setObjectName(QStringLiteral("lblEmployee"));
    dbedLastEditor = PayrollFrameUtil::BoundEdit(m_source, "dbedLastEditor", "LAST_EDITOR");
    dbedLastEditor->setReadOnly(true);
    dbedTotalHours = PayrollFrameUtil::BoundEdit(m_source, "dbedTotalHours", "TOTAL_HOURS");
    // Each half of the day stores a CODE from cdsTimeTypes and shows its SHORT_KEY. The list
    // source is a child of its combo and is deleted with it.
    for (auto [combo, name, column] : {std::tuple{dbluPeriod1, "dbluPeriod1", "PERIOD1_TYPE"},
                                       std::tuple{dbluPeriod2, "dbluPeriod2", "PERIOD2_TYPE"}}) {
        PayrollFrameUtil::Bound(combo, m_source, name, column);
        combo->setListSource(new DataSource(dmExtra->cdsTimeTypes, combo));
        combo->setKeyField(QStringLiteral("CODE"));
        combo->setListField(QStringLiteral("SHORT_KEY"));
    }
    for (auto [picker, name, column] : {std::tuple{dtpReport1, "dtpReport1", "REPORT_TIME1"},
                                        std::tuple{dtpLeave1, "dtpLeave1", "LEAVE_TIME1"},
                                        std::tuple{dtpReport2, "dtpReport2", "REPORT_TIME2"},
                                        std::tuple{dtpLeave2, "dtpLeave2", "LEAVE_TIME2"}}) {
        picker->setKind(TDBDateTimePicker::Kind::Time);
        picker->setFormat(QStringLiteral("HH:MM"));
        PayrollFrameUtil::Bound(picker, m_source, name, column);
    }
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Only the day's own fields sit in Panel1, so disabling it locks them together, while btnEdit
    // stays outside and can still be clicked.
    auto* form = new QFormLayout(Panel1);
    form->addRow(QStringLiteral("Paid/Unpaid exact hours"), dbedTotalHours);
    form->addRow(QStringLiteral("Period 1"), dbluPeriod1);
    form->addRow(QStringLiteral("Period1 reporting time"), dtpReport1);
    form->addRow(QStringLiteral("Period1 leaving time"), dtpLeave1);
    form->addRow(QStringLiteral("Period 2"), dbluPeriod2);
    form->addRow(QStringLiteral("Period2 reporting time"), dtpReport2);
    form->addRow(QStringLiteral("Period2 leaving time"), dtpLeave2);
    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("Date"), edRecDate);
    head->addRow(QStringLiteral("Employee"), lblEmployee);
    head->addRow(QStringLiteral("Approved by"), dbedLastEditor);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnEdit);
    buttons->addStretch(1);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
    connect(btnUpdate, &QPushButton::clicked, this, &TfmTimeSheetDetail::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmTimeSheetDetail::btnCancelClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfmTimeSheetDetail::btnEditClick);
    // Set last, when the buttons that setButtons() touches exist.
    m_source->onStateChange = [this](DataSource&) { setButtons(); };
    m_source->onDataChange = [this](DataSource&, const Field*) { setButtons(); };
}

TfmTimeSheetDetail::~TfmTimeSheetDetail() = default;

// The period comes from the current row of cdsPayPeriods, not from the time sheet row, so the two
// sets must be in step when the form is used.
qint64 TfmTimeSheetDetail::periodId() const
{
    return F(*dmExtra->cdsPayPeriods, "PERIOD_ID").asLargeInt();
}

int TfmTimeSheetDetail::periodBranch() const
{
    return F(*dmExtra->cdsPayPeriods, "BRANCH_ID").asInteger();
}

// Takes Panel1's enabled state as the caller's decision, so the caller must set it before showing
// the form. A locked day also gets a message on how to unlock it.
void TfmTimeSheetDetail::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    if (!sheets().isEmpty())
        lblEmployee->setText(employeeName(F(sheets(), "EMPLOYEE_ID").asInteger()));
    // Auto-edit follows the panel: with it off, the bound controls do not put the row into edit
    // state by themselves.
    m_source->setAutoEdit(Panel1->isEnabled());
    btnEdit->setEnabled(!Panel1->isEnabled());
    if (!Panel1->isEnabled())
        tell("Existing data used to generate salaries. To implement changes press on the \"Edit\" button");
    setButtons();
}

// A change counts while the row is being edited and also after it was posted but not yet stored:
// posting returns the set to Browse, and then only changeCount() shows that something is waiting.
// Cancel stays on, as it also closes an unchanged day.
void TfmTimeSheetDetail::setButtons()
{
    const bool changed = sheets().state() != DataSetState::Browse || sheets().changeCount() > 0;
    btnUpdate->setEnabled(changed);
    btnCancel->setEnabled(true);
}

// Asks the period rule at the moment of the click. A refusal is thrown before any control is
// touched, so the form stays locked; otherwise the panel, auto-edit and this button switch
// together, the reverse of the locked state set by showEvent().
void TfmTimeSheetDetail::btnEditClick()
{
    runFormAction([this] {
        const PayPeriodState state = PayPeriodStateOf(F(*dmExtra->cdsPayPeriods, "POSTED").value());
        if (const QString refusal = TimeSheetEditRefusal(state, CurUserMayChangePeriod(periodBranch())); !refusal.isEmpty())
            throw AppError(refusal);
        Panel1->setEnabled(true);
        m_source->setAutoEdit(true);
        btnEdit->setEnabled(false);
    });
}

// The order matters: refusal first, then the question, then the stamp and the store. An exception
// on the way skips accept(), so the dialog does not report a day as saved that was not.
void TfmTimeSheetDetail::save()
{
    ClientDataSet& ds = sheets();
    // The rule is asked here although btnEditClick() asks it too, since a caller may have enabled
    // Panel1 itself and that check then never ran.
    const PayPeriodState state = PayPeriodStateOf(F(*dmExtra->cdsPayPeriods, "POSTED").value());
    const bool allowed = CurUserMayChangePeriod(periodBranch());
    if (const QString refusal = TimeSheetEditRefusal(state, allowed); !refusal.isEmpty())
        throw AppError(refusal);
    // An open period is saved without a question. For the others, No and Cancel have the same
    // effect: the edits are dropped and the form closes.
    if (state != PayPeriodState::Open
        && Dialogs::instance().askYesNoCancel(
               {}, TranslateMessageText(QStringLiteral("Salaries of this period were processed. Saving puts the period back to "
                                                       "open and the salary processing must run again. Save changes?")))
               != DialogAnswer::Yes) {
        btnCancelClick();
        return;
    }
    // Fields can be set only in an edit state. The set is already back in Browse when the day was
    // posted earlier but not stored, for instance when a previous store failed after post().
    if (ds.state() == DataSetState::Browse)
        ds.edit();
    F(ds, "LAST_EDITOR").setValue(F(*dmMis->cdsCurEmp, "EMPLOYEE_ID").value());
    F(ds, "POSTED").setAsInteger(0);
    ds.post();
    // The result decides only whether the period row in memory is touched; the form closes with
    // accept() either way.
    if (SaveTimeSheetChanges(dmMis->sqlConn, ds, periodId(), allowed)) {
        // The period's own row follows what was stored.
        ClientDataSet& periods = *dmExtra->cdsPayPeriods;
        periods.edit();
        F(periods, "POSTED").setAsInteger(0);
        periods.post();
        // Folds this edit into the set's own data, so the period row is not left behind as a
        // pending change.
        periods.mergeChangeLog();
    }
    accept();
}

// The button and the Yes answer in reject() both come here, so a refusal thrown by save() passes
// through runFormAction in either case.
void TfmTimeSheetDetail::btnUpdateClick()
{
    runFormAction([this] { save(); });
}

// Undoes in two steps: cancel() drops the edit in progress, cancelUpdates() the changes posted but
// not stored. The base reject() is then called directly, which closes the form without the
// question asked in the override.
void TfmTimeSheetDetail::btnCancelClick()
{
    ClientDataSet& ds = sheets();
    if (ds.state() != DataSetState::Browse)
        ds.cancel();
    if (ds.changeCount() > 0)
        ds.cancelUpdates();
    LanguageDialog::reject();
}

// Escape arrives here through QDialog. With no edit in progress the form closes at once; otherwise
// Yes closes it only if save() gets through, No drops the edits, and any other answer leaves the
// form open with the edit as it was.
void TfmTimeSheetDetail::reject()
{
    if (sheets().state() == DataSetState::Browse) {
        LanguageDialog::reject();
        return;
    }
    switch (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modifed, Do you want to save")))) {
    case DialogAnswer::Yes:
        btnUpdateClick();
        break;
    case DialogAnswer::No:
        btnCancelClick();
        break;
    default:
        setButtons();
        break;
    }
}

namespace {
// One optional row of the matrix: type is the CODE looked up in cdsTimeTypes and passed to
// TimeSheetMatrix, ticked the box's state when the form is built.
struct TypeBox {
    const char* caption;
    int type;
    bool ticked;
};
// btnRefreshClick() pairs box i with entry i, so TypeBoxes must keep this order. It is also the
// order of the rows after regular time.
constexpr TypeBox ChosenTypes[] = {{"Over time", 9, true},     {"Sickness", 6, true},    {"paid leave", 13, true},
                                 {"Unpaid leave", 4, true},  {"Absense", 5, true},     {"Earnwd Off", 7, false},
                                 {"Extra time", 8, false}};
}

TfmTimeSheetInput::TfmTimeSheetInput(QWidget* parent)
    : LanguageDialog(parent),
      lblEmployee(new QLabel),
      DateTimePicker1(new QDateEdit),
      btnRefresh(new QPushButton(QStringLiteral("Get data and set new days to"))),
      btnUpdate(new QPushButton(QStringLiteral("&Update"))),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"))),
      grid(new QTableWidget)
{
    setObjectName(QStringLiteral("fmTimeSheetInput"));
    setWindowTitle(QStringLiteral("Employee time sheet"));
    lblEmployee->setObjectName(QStringLiteral("lblEmployee"));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    // The start date is set by Enter(). With the picker locked, the date showMatrix() reads for
    // the headings stays the one the matrix was built from.
    DateTimePicker1->setEnabled(false);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    grid->setObjectName(QStringLiteral("grid"));
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Selected employee"), lblEmployee);
    top->addRow(QStringLiteral("Starting on"), DateTimePicker1);
    auto* boxes = new QHBoxLayout;
    for (const TypeBox& box : ChosenTypes) {
        auto* check = new QCheckBox(QString::fromLatin1(box.caption));
        check->setObjectName(QStringLiteral("cb%1").arg(box.type));
        check->setChecked(box.ticked);
        TypeBoxes.append(check);
        boxes->addWidget(check);
    }
    boxes->addStretch(1);
    auto* note = new QLabel(QStringLiteral("Check on required earning / deduction rows"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRefresh);
    buttons->addStretch(1);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(note);
    layout->addLayout(boxes);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    connect(btnRefresh, &QPushButton::clicked, this, [this] { runFormAction([this] { btnRefreshClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableWidget::cellChanged, this, [this](int row, int column) { cellEdited(row, column); });
    resize(1100, 420);
}

TfmTimeSheetInput::~TfmTimeSheetInput() = default;

// Drops the matrix before emptying the grid, so cellEdited() has nothing to write to meanwhile. A
// true result by the button means Matrix() is not null, since "&Update" stays off until a refresh
// has built one. Escape still closes the dialog and gives false.
bool TfmTimeSheetInput::Enter(int EmpId, int StDate)
{
    m_employee = EmpId;
    m_matrix.reset();
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(0);
    lblEmployee->setText(employeeName(EmpId));
    DateTimePicker1->setDate(fromDayNumber(StDate));
    btnUpdate->setEnabled(false);
    btnCancel->setEnabled(false);
    return exec() == QDialog::Accepted;
}

// Replaces the matrix, so hours typed since the last refresh are discarded and pointers taken from
// Matrix() before become invalid.
void TfmTimeSheetInput::btnRefreshClick()
{
    const QDate start = DateTimePicker1->date();
    const BranchWorkTime branch = BranchWorkTimeOf(*dmMis->cdsBranches);
    // Type 1, regular time, is row 0. With the boxes as first ticked the rows are 1, 9, 6, 13, 4,
    // 5; ticking "Earnwd Off" adds 7 at the end.
    std::vector<int> types{1};
    for (int i = 0; i < TypeBoxes.size(); ++i)
        if (TypeBoxes[i]->isChecked())
            types.push_back(ChosenTypes[i].type);
    // The column count is the length of the start date's month, counted from the start date
    // itself: a start on 16 January gives 31 columns, the last one 15 February.
    m_matrix = std::make_unique<TimeSheetMatrix>(branch.DailyWorkHourCount.toDouble(), types, start.daysInMonth());
    ClientDataSet& ds = sheets();
    const int first = toDayNumber(start);
    // Records are addressed by number, from 1. The set can hold other employees too, hence the
    // check on each row.
    for (int recNo = 1; recNo <= ds.recordCount(); ++recNo) {
        if (ds.valueAt(recNo, ds.fieldByName(QStringLiteral("EMPLOYEE_ID"))).toInt() != m_employee)
            continue;
        const int day = ds.valueAt(recNo, ds.fieldByName(QStringLiteral("WORKED_DATE"))).toInt();
        // The offset is zero-based like the grid column: with first at 100, a day numbered 102
        // gives 2, the third column.
        m_matrix->layDay(day - first, ds.valueAt(recNo, ds.fieldByName(QStringLiteral("PERIOD1_TYPE"))).toInt(),
                         ds.valueAt(recNo, ds.fieldByName(QStringLiteral("PERIOD2_TYPE"))).toInt(),
                         ds.valueAt(recNo, ds.fieldByName(QStringLiteral("TOTAL_HOURS"))).toDouble());
    }
    showMatrix();
    btnUpdate->setEnabled(true);
    btnCancel->setEnabled(true);
}

void TfmTimeSheetInput::showMatrix()
{
    // setItem() emits cellChanged; without this flag each cell filled here would enter
    // cellEdited() and start another redraw.
    m_filling = true;
    const QDate start = DateTimePicker1->date();
    const QLocale locale;
    grid->setRowCount(int(m_matrix->types().size()));
    grid->setColumnCount(m_matrix->days());
    QStringList rows;
    for (const int type : m_matrix->types()) {
        // A type with no description in cdsTimeTypes is headed by its number.
        const QVariant name = dmExtra->cdsTimeTypes->lookup(QStringLiteral("CODE"), type, QStringLiteral("DESCRIPTION"));
        rows << (name.isNull() ? QString::number(type) : name.toString());
    }
    grid->setVerticalHeaderLabels(rows);
    for (int column = 0; column < m_matrix->days(); ++column) {
        const QDate day = start.addDays(column);
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(locale.dayName(day.dayOfWeek(), QLocale::ShortFormat)
                                                                   + QLatin1Char('\n') + QString::number(day.day())));
        for (int row = 0; row < grid->rowCount(); ++row)
            grid->setItem(row, column, new QTableWidgetItem(hoursText(m_matrix->hours(row, column))));
    }
    grid->resizeColumnsToContents();
    m_filling = false;
}

void TfmTimeSheetInput::cellEdited(int row, int column)
{
    if (m_filling || !m_matrix)
        return;
    bool ok = false;
    const QString text = grid->item(row, column)->text().trimmed();
    // Tries the user's locale first, then the plain form with a dot that hoursText() writes. With
    // a decimal comma, "7,5" passes the first try, and a "7.5" the locale rejects passes the
    // second; both give 7.5.
    double hours = QLocale().toDouble(text, &ok);
    if (!ok)
        hours = text.toDouble(&ok);
    // Zero is accepted. Empty text, other text that is no number and negative hours leave the
    // matrix as it was.
    if (ok && hours >= 0)
        m_matrix->setHours(row, column, hours);
    else
        Dialogs::instance().showMessage(DialogKind::Error, {}, tr("%1 is not a valid number of hours").arg(text));
    // Needed after a refusal too, to put the old hours back in the cell. An accepted 7 is redrawn
    // as "7.0".
    showMatrix();
}
