/*
 * Builds a dialog with a month calendar and two empty lists on the left and a table of days
 * against quarter hours on the right. The constructor makes the widgets once; BuildGrid then fills
 * the table for one day, and is reached from a click in the calendar and from showEvent, which
 * starts at today. The table's own headers are hidden, so row 0 and column 0 carry the dates and
 * the hours, and PlanCellDelegate aligns the cells by that layout.
 */
#include "payroll/ui/HourlyPlanForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/DateText.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

namespace {
constexpr int DayColumns = 7;
constexpr int HourRows = 24;
// An hour takes one row for itself and three for its quarters, so with the header row the table
// has 24 * 4 + 1 = 97 rows. Quarters has to hold RowsPerHour - 1 texts.
constexpr int RowsPerHour = 4;
const char16_t* const Quarters[] = {u"15", u"30", u"45"};

// Column 0 right-aligned, the header row centred, other cells left-aligned.
class PlanCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call comes first because it fills displayAlignment from the model and would
    // overwrite the value set here. Column 0 is tested before row 0, so the corner cell is
    // right-aligned as well.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const Qt::Alignment across = index.column() == 0 ? Qt::AlignRight
                                     : index.row() == 0  ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
        option->displayAlignment = across | Qt::AlignTop;
    }
};

// Makes a read-only list with titles and no rows. The model is a child of the grid because
// setModel does not take ownership; this way the two are deleted together.
QTableView* listGrid(const char* name, const QStringList& titles, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    auto* model = new QStandardItemModel(0, int(titles.size()), grid);
    model->setHorizontalHeaderLabels(titles);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}
}

TfmHourlyPlan::TfmHourlyPlan(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmHourlyPlan"));
    setWindowTitle(QStringLiteral("Daily Schedule"));
    auto* left = new QWidget(this);
    MonthCalendar1 = new QCalendarWidget(left);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    PC = new QTabWidget(left);
    PC->setObjectName(QStringLiteral("PC"));
    dbgEmployee = listGrid("dbgEmployee", {QStringLiteral("Employee Name")}, PC);
    DBGrid5 = listGrid("DBGrid5",
                       {QStringLiteral("TASK_ID"), QStringLiteral("JOB_ID"), QStringLiteral("DESCRIPTION"),
                        QStringLiteral("PLANNEER_ID"), QStringLiteral("ESTIMATED_HOURS"), QStringLiteral("ACTUAL_HOURS"),
                        QStringLiteral("OVERHEAD_HOURS"), QStringLiteral("CLOSE_DATE")},
                       PC);
    PC->addTab(dbgEmployee, QStringLiteral("Employees"));
    PC->addTab(DBGrid5, QStringLiteral("tasks"));
    PC->setCurrentIndex(0);
    // The calendar and the lists keep their width; the schedule takes the rest.
    left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(MonthCalendar1);
    leftLayout->addWidget(PC, 1);

    StringGrid1 = new QTableWidget(HourRows * RowsPerHour + 1, DayColumns + 1, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(150);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not own its delegate, so the grid is made the parent to have it deleted in time.
    StringGrid1->setItemDelegate(new PlanCellDelegate(StringGrid1));
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto* main = new QHBoxLayout;
    main->addWidget(left);
    main->addWidget(StringGrid1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(main, 1);
    layout->addWidget(Button1, 0, Qt::AlignLeading);
    resize(1340, 650);
    // The calendar emits clicked for the user's mouse, not for a date set in code, which is why
    // showEvent calls BuildGrid itself.
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, &TfmHourlyPlan::BuildGrid);
}

// Can be repeated for one day after another: the old items are cleared first, and setItem hands
// the new ones to the table, which deletes them.
void TfmHourlyPlan::BuildGrid(const QDate& D)
{
    StartingAt = 8;
    StringGrid1->clearContents();
    StringGrid1->setRowCount(HourRows * RowsPerHour + 1);
    StringGrid1->setColumnCount(DayColumns + 1);
    const auto put = [this](int row, int column, const QString& text) {
        StringGrid1->setItem(row, column, new QTableWidgetItem(text));
    };
    // The days run backwards from left to right: for D = 20 March column 1 shows 16 March and
    // column 7 shows 10 March.
    for (int column = 1; column <= DayColumns; ++column)
        put(0, column, DateText::formatDate(D.addDays(-3 - column)));
    // QTime wraps at midnight, so from 08:00 the row for hour 15 reads 23:00 and the row for hour
    // 16 reads 00:00.
    const QTime start = QTime(0, 0).addSecs(int(StartingAt * 3600));
    for (int hour = 0; hour < HourRows; ++hour) {
        // Hour 0 stands in row 1 with its quarters in rows 2 to 4, and hour 1 follows in row 5.
        // Hour 23 starts in row 93 and its last quarter fills row 96, the end of the table.
        const int row = hour * RowsPerHour + 1;
        put(row, 0, start.addSecs(hour * 3600).toString(QStringLiteral("hh:mm")));
        for (int quarter = 0; quarter < 3; ++quarter)
            put(row + 1 + quarter, 0, QString::fromUtf16(Quarters[quarter]));
    }
    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column <= 2; ++column)
            put(row, column, captionText(QStringLiteral("this is  a test")));
    StringGrid1->setColumnWidth(0, 100);
}

// Showing the dialog again goes back to today, whatever day was clicked before.
void TfmHourlyPlan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    onShow(this, event);
    // Month and day names in the interface language.
    MonthCalendar1->setLocale(ArabicMode ? QLocale(QLocale::Arabic, QLocale::SaudiArabia) : QLocale(QLocale::English));
    const QDate today = QDate::currentDate();
    MonthCalendar1->setSelectedDate(today);
    BuildGrid(today);
}

// handleEvent has the first look at a custom event; what it does not take goes on to QDialog.
void TfmHourlyPlan::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}
