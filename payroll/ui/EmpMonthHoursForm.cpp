/*
 * Lays out one employee's month as a grid of hour types by days, held in a TimeSheetMatrix that
 * the table merely displays. Enter fixes the employee and start date and runs the dialog,
 * showEvent empties it, and btnRefreshClick builds the matrix from the time sheet rows. An edited
 * cell goes through cellEdited into the matrix, after which showMatrix redraws the whole table.
 * SkipDataChngEvent keeps that redraw from being taken for user edits. ShowEmpMonthHours selects
 * the pay period before the dialog opens, because the rows are read from the period's data set.
 */
#include "payroll/ui/EmpMonthHoursForm.h"

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollGen.h"
#include "payroll/TimeSheetEdits.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Named: the sources of a folder are compiled in groups.
namespace monthHours {

// A check box's caption, the time type code it stands for and whether it starts ticked.
struct TypeBox {
    const char* caption;
    int type;
    bool ticked;
};
// The order matters twice: TypeBoxes is filled in it and matched to it by index, and the grid's
// rows follow it.
constexpr TypeBox Kinds[] = {{"Over time", 9, true},    {"Sickness", 6, true},   {"paid leave", 13, true}, {"Unpaid leave", 4, true},
                             {"Absence", 5, true},      {"Earned Off", 7, false}, {"Extra time", 8, false}};

const QColor SkyBlue(166, 202, 240);

// One decimal and a point in every locale: 8 becomes "8.0". The rounding touches the displayed
// text, not the matrix.
QString hoursText(double hours)
{
    return QString::number(hours, 'f', 1);
}

// The weekday's abbreviation: three letters of its name, in Arabic from the
// third (past the article).
QString abbreviation(int weekday)
{
    // The English name is the key given to the translation, so the result follows the program's
    // language and not the system's.
    const QString name = TranslateMessageText(QLocale(QLocale::English).dayName(weekday));
    return ArabicMode ? name.mid(2, 3) : name.left(3);
}

// dayOfWeek() runs from 1 for Monday to 7 for Sunday, and WeekendDayNumbers has to use the same
// numbering.
bool weekend(const QDate& day)
{
    return std::find(std::begin(WeekendDayNumbers), std::end(WeekendDayNumbers), day.dayOfWeek()) != std::end(WeekendDayNumbers);
}

} // namespace monthHours

TfmEmpMonthHours::TfmEmpMonthHours(QWidget* parent)
    : LanguageDialog(parent),
      dbluEmp(new QComboBox),
      DateTimePicker1(new QDateEdit),
      btnRefresh(new QPushButton(QStringLiteral("Get data and set new days to"))),
      StringGrid1(new QTableWidget(4, 6)),
      DBGrid1(new QTableWidget)
{
    setObjectName(QStringLiteral("fmEmpMonthHours"));
    setWindowTitle(QStringLiteral("Employee month hours"));
    dbluEmp->setObjectName(QStringLiteral("dbluEmp"));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    auto* top = new QHBoxLayout;
    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Employee"), dbluEmp);
    boxes->addRow(QStringLiteral("Starting on"), DateTimePicker1);
    top->addLayout(boxes);
    top->addWidget(btnRefresh);
    top->addStretch(1);
    top->addWidget(StringGrid1);
    auto* kinds = new QHBoxLayout;
    for (const monthHours::TypeBox& kind : monthHours::Kinds) {
        auto* check = new QCheckBox(QString::fromLatin1(kind.caption));
        // Named after the type code, not the position: "Over time" is cb9.
        check->setObjectName(QStringLiteral("cb%1").arg(kind.type));
        check->setChecked(kind.ticked);
        TypeBoxes.append(check);
        kinds->addWidget(check);
    }
    kinds->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(kinds);
    layout->addWidget(DBGrid1, 1);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setMinimumSectionSize(27);
    FillLegend();
    connect(btnRefresh, &QPushButton::clicked, this, [this] { runFormAction([this] { btnRefreshClick(); }); });
    // cellChanged also fires when code sets or recolours an item, hence the flag that cellEdited
    // checks first.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) { cellEdited(row, column); });
    resize(1250, 560);
}

// Defaulted here and not in the header, where TimeSheetMatrix is only declared: unique_ptr needs
// the complete type to delete it.
TfmEmpMonthHours::~TfmEmpMonthHours() = default;

void TfmEmpMonthHours::FillLegend()
{
    const char* const cells[4][6] = {{"TYPE", "Code", "TYPE Name", "Code", "TYPE Name", "Code"},
                                     {"Present", "P", "On duty", "O", "Weekend", "W"},
                                     {"Unpaid", "U", "Absent", "A", "Sickness", "S"},
                                     {"Earned off", "E", "Extra hours", "X", "Paid leave", "Z"}};
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    // The heading row and the even columns hold words and are translated; the odd columns below
    // the heading hold code letters, which stay as they are. "Present" is translated, its "P" is
    // not.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            StringGrid1->setItem(row, column,
                                 new QTableWidgetItem(row == 0 || column % 2 == 0 ? ::tr(cells[row][column])
                                                                                   : QString::fromLatin1(cells[row][column])));
    StringGrid1->resizeColumnsToContents();
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bars are off, so the table is fixed at the exact size of its cells plus the frame
    // on both sides. The columns must have been fitted to their contents before they are summed;
    // the height takes row 0 as the measure for all four.
    int width = 2 * StringGrid1->frameWidth();
    for (int column = 0; column < StringGrid1->columnCount(); ++column)
        width += StringGrid1->columnWidth(column);
    StringGrid1->setFixedSize(width, 2 * StringGrid1->frameWidth() + 4 * StringGrid1->rowHeight(0));
}

// Since exec() in Enter triggers this, a matrix built before the showing would be lost; the data
// has to be fetched with the button afterwards.
void TfmEmpMonthHours::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    m_matrix.reset();
    DBGrid1->clear();
    DBGrid1->setRowCount(0);
    DBGrid1->setColumnCount(0);
}

// Both inputs are locked to the caller's choice. Refreshing filters by m_employee, while the combo
// box just displays the name. The call returns when the dialog is closed.
void TfmEmpMonthHours::Enter(int EmpId, int StDate)
{
    m_employee = EmpId;
    dbluEmp->clear();
    dbluEmp->addItem(PayrollFrameUtil::EmployeeName(EmpId), EmpId);
    dbluEmp->setEnabled(false);
    DateTimePicker1->setDate(fromDayNumber(StDate));
    DateTimePicker1->setEnabled(false);
    exec();
}

void TfmEmpMonthHours::btnRefreshClick()
{
    const QDate start = DateTimePicker1->date();
    const BranchWorkTime branch = BranchWorkTimeOf(*dmMis->cdsBranches);
    // Type 1 is the first row whatever is ticked. With the initial ticks the rows are 1, 9, 6, 13,
    // 4, 5.
    std::vector<int> types{1};
    for (int i = 0; i < TypeBoxes.size(); ++i)
        if (TypeBoxes[i]->isChecked())
            types.push_back(monthHours::Kinds[i].type);
    // The column count is the length of the start date's month, even when the period runs into the
    // next one: from 26 January it is 31 days, ending on 25 February.
    m_matrix = std::make_unique<TimeSheetMatrix>(branch.DailyWorkHourCount.toDouble(), types, start.daysInMonth());
    ClientDataSet& ds = *dmExtra->cdsTimeSheetsByPeriod;
    const int first = toDayNumber(start);
    const Field& employee = ds.fieldByName(QStringLiteral("EMPLOYEE_ID"));
    for (int recNo = 1; recNo <= ds.recordCount(); ++recNo) {
        if (ds.valueAt(recNo, employee).toInt() != m_employee)
            continue;
        const TimeSheetDay day = TimeSheetDayAt(ds, recNo);
        // The day index counts from 0 at the start date, so a row dated two days after it lands on
        // index 2. A row without total hours counts as 0.
        m_matrix->layMonthDay(day.WorkedDate - first, day.Period1Type, day.Period2Type,
                              day.TotalHours ? day.TotalHours->toDouble() : 0.0);
    }
    // Has to precede showMatrix, which colours the weekend columns.
    LoadBranchWeekendDays();
    showMatrix();
}

void TfmEmpMonthHours::showMatrix()
{
    // Each setItem below fires cellChanged; without the flag the first one would enter cellEdited
    // and start another redraw inside this one. It must be cleared again on leaving, or later
    // edits would be ignored.
    SkipDataChngEvent = true;
    const QDate start = DateTimePicker1->date();
    const int days = m_matrix->days();
    DBGrid1->setRowCount(int(m_matrix->types().size()));
    // Type and description take columns 0 and 1, so day index k sits in column k + 2; 31 days make
    // 33 columns.
    DBGrid1->setColumnCount(days + 2);
    DBGrid1->setHorizontalHeaderItem(0, new QTableWidgetItem(captionText(QStringLiteral("Type"))));
    DBGrid1->setHorizontalHeaderItem(1, new QTableWidgetItem(captionText(QStringLiteral("Description"))));
    const QColor info = palette().color(QPalette::ToolTipBase);
    for (int row = 0; row < DBGrid1->rowCount(); ++row) {
        const int type = m_matrix->types()[size_t(row)];
        const QVariant name = dmExtra->cdsTimeTypes->lookup(QStringLiteral("CODE"), type, QStringLiteral("DESCRIPTION"));
        for (const auto& [column, text] : {std::pair{0, QString::number(type)}, std::pair{1, name.toString()}}) {
            auto* item = new QTableWidgetItem(text);
            // Type and description are read-only; the day cells keep the default flags and can be
            // edited.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setBackground(info);
            DBGrid1->setItem(row, column, item);
        }
    }
    for (int k = 0; k < days; ++k) {
        const QDate day = start.addDays(k);
        const bool weekend = monthHours::weekend(day);
        // The number under the weekday is the position in the period, not the date: with a start
        // on the 26th, that day is headed 1.
        auto* header = new QTableWidgetItem(monthHours::abbreviation(day.dayOfWeek()) + QLatin1Char('\n') + QString::number(k + 1));
        header->setBackground(weekend ? monthHours::SkyBlue : info);
        DBGrid1->setHorizontalHeaderItem(k + 2, header);
        for (int row = 0; row < DBGrid1->rowCount(); ++row) {
            auto* item = new QTableWidgetItem(monthHours::hoursText(m_matrix->hours(row, k)));
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(weekend ? monthHours::SkyBlue : QColor(Qt::white));
            // The table owns its items and deletes the one replaced, so redrawing does not pile up
            // old cells.
            DBGrid1->setItem(row, k + 2, item);
        }
        DBGrid1->setColumnWidth(k + 2, 36);
    }
    DBGrid1->resizeColumnToContents(1);
    SkipDataChngEvent = false;
}

void TfmEmpMonthHours::cellEdited(int row, int column)
{
    // Ignores changes made by showMatrix, changes while no matrix exists, and the two leading
    // columns, which have no day index.
    if (SkipDataChngEvent || !m_matrix || column < 2)
        return;
    const QString text = DBGrid1->item(row, column)->text().trimmed();
    bool ok = false;
    // The user's locale is tried first, so "7,5" works where the comma is the decimal sign; the
    // plain form with a point, as the cells show it, is the fallback.
    double hours = QLocale().toDouble(text, &ok);
    if (!ok)
        hours = text.toDouble(&ok);
    // Zero is accepted. Negative numbers, empty text and words are refused with a message and
    // leave the matrix unchanged.
    if (ok && hours >= 0)
        m_matrix->setHours(row, column - 2, hours);
    else
        Dialogs::instance().showMessage(DialogKind::Error, {}, ::tr("Not a number of hours: ") + text);
    // Runs in both cases: after a refusal it puts the old value back, and after an accepted entry
    // it shows whatever else setHours adjusted.
    showMatrix();
}

void ShowEmpMonthHours(int employeeId, int startDate, QWidget* parent)
{
    // The pay period of that first day, whose time sheets the form reads.
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    // Stops at the first period starting on that date. If none does, the current period stays
    // selected and the dialog opens all the same.
    for (int recNo = 1; recNo <= periods.recordCount(); ++recNo)
        if (periods.valueAt(recNo, periods.fieldByName(QStringLiteral("START_DATE"))).toDate() == fromDayNumber(startDate)) {
            periods.setRecNo(recNo);
            break;
        }
    // The form lives for this call only, so hours typed into its matrix are gone once it closes.
    TfmEmpMonthHours form(parent);
    form.Enter(employeeId, startDate);
}
