/*
 * Shows two tools on tabs: a calculator for the average cost of two quantities, and a calendar of
 * one year with coloured bars. The calculator's slots find their edits by object name, compute
 * inside runUserAction and write the results into other edits. The planner's year, first week day
 * and bars belong to the form; YearPlanView reads them afresh at each paint and reports mouse
 * clicks through a callback that ends in ShowYear. A change to that state therefore needs
 * m_view->update() to become visible.
 */
#include "foundation/ui/YearlyPlanForm.h"

#include "foundation/Calculator.h"
#include "foundation/Translate.h"
#include "foundation/YearlyPlan.h"
#include "foundation/ui/FormControls.h"
#include "platform/ui/UserAction.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

namespace {
const char* const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Both day tables start at Sunday and are indexed by week day minus 1, so week day 1 is Sunday and
// 7 is Saturday. The radio button ids use the same numbers.
const char* const DayInitials[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
const char* const WeekDayItems[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr int MinimumNameWidth = 36;
constexpr int HeaderHeight = 18;

// Painted texts belong to no widget, so the form's language switch does not reach them; they are
// translated at each use instead.
QString translated(const char* english)
{
    return TranslateMessageText(QString::fromLatin1(english));
}

// Searches at every depth by object name. The callers use the result directly, so a name passed
// here must be one given to field() in averageCostPage.
QLineEdit* fieldOf(const QWidget& form, const char* name)
{
    return form.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// The amounts in the named fields, read in the window's locale.
QList<Money> amountsOf(const QWidget& form, std::initializer_list<const char*> names)
{
    // The amounts keep the order of the names, and callers pick them by position.
    QList<Money> amounts;
    for (const char* name : names)
        amounts.append(ParseCalcAmount(fieldOf(form, name)->text(), form.locale()));
    return amounts;
}

// Writes in the same locale amountsOf reads, so that results such as "tq" and "ac" can serve as
// input again.
void showAmounts(const QWidget& form, std::initializer_list<std::pair<const char*, Money>> values)
{
    for (const auto& [name, value] : values)
        fieldOf(form, name)->setText(FormatCalcAmount(value, form.locale()));
}
}

// The year grid "YP": months down, day columns across, bars over the days.
class YearPlanView : public QWidget {
public:
    YearPlanView(const TfmYearlyPlan& form, std::function<void(int)> moveYear)
        : m_form(form), m_moveYear(std::move(moveYear))
    {
        setObjectName(QStringLiteral("YP"));
        // Room for columns 16 pixels wide and twelve rows of 20 below the header, which makes the
        // least height 258.
        setMinimumSize(MinimumNameWidth + YearPlannerColumns * 16, HeaderHeight + 12 * 20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Must come first: cell() and columnWidth() depend on m_nameWidth, and the widest name
        // changes with the interface language.
        m_nameWidth = widestMonthName();
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        painter.setPen(palette().text().color());
        const int weekStart = m_form.WeekStart();
        for (int column = 0; column < YearPlannerColumns; ++column) {
            const int weekDay = YearPlannerWeekDay(column, weekStart);
            painter.drawText(cell(0, column), Qt::AlignCenter, translated(DayInitials[weekDay - 1]));
        }
        for (int month = 1; month <= 12; ++month) {
            painter.drawText(place(0, HeaderHeight + (month - 1) * rowHeight(), m_nameWidth, rowHeight()),
                             Qt::AlignCenter, translated(MonthNames[month - 1]));
            const QDate first(m_form.Year(), month, 1);
            for (int day = 1; day <= first.daysInMonth(); ++day) {
                // The month gives the row; the column depends on the date and the first week day,
                // so the months start at different columns.
                const QRect box = cell(month, YearPlannerColumn(first.addDays(day - 1), weekStart));
                // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom;
                // shrinking it keeps the outline inside the cell.
                painter.drawRect(box.adjusted(0, 0, -1, -1));
                painter.drawText(box, Qt::AlignCenter, QString::number(day));
            }
        }
        // Bars are drawn after the days so that they lie on top. The list may hold bars of several
        // years, and the year of From decides whether a bar is shown.
        for (const TfmYearlyPlan::Bar& bar : m_form.Bars()) {
            if (bar.From.year() == m_form.Year())
                drawBar(painter, bar);
        }
    }

    // The left button goes a year back and the right one a year forward, wherever on the grid the
    // click falls; other buttons do nothing.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_moveYear(-1);
        else if (event->button() == Qt::RightButton)
            m_moveYear(1);
    }

private:
    // Wide enough for the longest month name in the interface language.
    int widestMonthName() const
    {
        int widest = MinimumNameWidth;
        for (const char* name : MonthNames)
            widest = std::max(widest, fontMetrics().horizontalAdvance(translated(name)) + 8);
        return widest;
    }
    // Whole pixels only: a grid 325 high gives rows of (325 - 18) / 12 = 25, and the 7 pixels left
    // over stay blank below December. Columns leave their remainder at the far side in the same
    // way.
    int columnWidth() const { return (width() - m_nameWidth) / YearPlannerColumns; }
    int rowHeight() const { return (height() - HeaderHeight) / 12; }

    // A rectangle given left to right, mirrored in a right-to-left window.
    QRect place(int x, int y, int w, int h) const
    {
        // The painter does not mirror by itself. In a right-to-left window 700 wide, a box at x 36
        // with width 16 goes to 700 - 36 - 16 = 648.
        return QRect(isRightToLeft() ? width() - x - w : x, y, w, h);
    }
    // Row 0 is the header, rows 1 to 12 the months.
    QRect cell(int row, int column) const
    {
        // With rows 20 high, row 3 (March) starts at 18 + 2 * 20 = 58.
        const int y = row == 0 ? 0 : HeaderHeight + (row - 1) * rowHeight();
        return place(m_nameWidth + column * columnWidth(), y, columnWidth(), row == 0 ? HeaderHeight : rowHeight());
    }

    // Draws one line for each segment YearPlannerBar returns, near the bottom of the month's row.
    // Bars share that height, so where two overlap, the one added later covers the earlier.
    void drawBar(QPainter& painter, const TfmYearlyPlan::Bar& bar) const
    {
        painter.save();
        painter.setPen(QPen(bar.Color, 2));
        for (const PlannerSegment& segment : YearPlannerBar(bar.From, bar.To, m_form.WeekStart())) {
            const QRect from = cell(segment.Month, segment.FirstColumn);
            const QRect to = cell(segment.Month, segment.LastColumn);
            const int y = from.bottom() - 3;
            // In a mirrored window the first column lies to the right of the last, so the ends are
            // taken by smallest and largest x, one pixel inside the cells.
            painter.drawLine(std::min(from.left(), to.left()) + 1, y, std::max(from.right(), to.right()) - 1, y);
        }
        painter.restore();
    }

    const TfmYearlyPlan& m_form;
    std::function<void(int)> m_moveYear;
    // Holds the minimum until the first paint measures the names.
    int m_nameWidth = MinimumNameWidth;
};

// m_year is set in the initialiser list because plannerPage(), called in the body, already shows
// it.
TfmYearlyPlan::TfmYearlyPlan(QWidget* parent)
    : QDialog(parent), m_pages(new QTabWidget), m_year(QDate::currentDate().year())
{
    setObjectName(QStringLiteral("fmYearlyPlan"));
    setWindowTitle(QStringLiteral("Yearly Plan"));
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(averageCostPage(), QStringLiteral("Average cost"));
    m_pages->addTab(plannerPage(), QStringLiteral("Year planner"));
    m_pages->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(760, 420);
}

TfmYearlyPlan::~TfmYearlyPlan() = default;

// The object name is what fieldOf searches for later. AlignRight without AlignAbsolute lets Qt
// mirror the edit in a right-to-left form.
QLineEdit* TfmYearlyPlan::field(const char* name, bool readOnly)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setReadOnly(readOnly);
    return edit;
}

QWidget* TfmYearlyPlan::averageCostPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Quantity 1"), field("q1"));
    form->addRow(QStringLiteral("Unit cost 1"), field("c1"));
    form->addRow(QStringLiteral("Quantity 2"), field("q2"));
    form->addRow(QStringLiteral("Unit cost 2"), field("c2"));
    QPushButton* calculate = namedButton("btnCalculateAv", "calculate av");
    form->addRow(calculate);
    form->addRow(QStringLiteral("Total cost"), field("tc1"));
    // "tq" and "ac" are results of CalculateAverage and also input of GoBack, so they stay
    // editable: the user can type a mix to take apart without calculating one first.
    form->addRow(QStringLiteral("Total quantity"), field("tq"));
    form->addRow(QStringLiteral("Average cost"), field("ac"));
    QPushButton* back = namedButton("btnGoBack", "go back");
    form->addRow(back);
    form->addRow(QStringLiteral("Quantity at cost 1"), field("Oq1", true));
    form->addRow(QStringLiteral("Quantity at cost 2"), field("Oq2", true));
    form->addRow(QStringLiteral("Total cost of the mix"), field("tc2", true));
    connect(calculate, &QPushButton::clicked, this, &TfmYearlyPlan::CalculateAverage);
    connect(back, &QPushButton::clicked, this, &TfmYearlyPlan::GoBack);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget* TfmYearlyPlan::plannerPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* weekDays = new QGroupBox(QStringLiteral("Week First Day"));
    weekDays->setObjectName(QStringLiteral("rgWeekFirstDay"));
    auto* weekDayLayout = new QHBoxLayout(weekDays);
    // The group makes the choice exclusive, and its ids 1 to 7 are the values m_weekStart takes.
    m_weekDays = new QButtonGroup(this);
    for (int day = 1; day <= 7; ++day) {
        auto* item = new QRadioButton(QString::fromLatin1(WeekDayItems[day - 1]));
        item->setObjectName(QStringLiteral("rbWeekDay%1").arg(day));
        m_weekDays->addButton(item, day);
        weekDayLayout->addWidget(item);
    }
    m_weekDays->button(m_weekStart)->setChecked(true);
    // idClicked comes only from a click, not from setChecked above, so the handler does not run
    // before m_view is created further down.
    connect(m_weekDays, &QButtonGroup::idClicked, this, [this](int day) {
        m_weekStart = day;
        m_view->update();
    });

    QPushButton* left = namedButton("btnLeft", "<");
    QPushButton* right = namedButton("btnRight", ">");
    m_yearLabel = new QLabel(QString::number(m_year));
    m_yearLabel->setObjectName(QStringLiteral("lblYear"));
    m_yearLabel->setAlignment(Qt::AlignCenter);
    connect(left, &QPushButton::clicked, this, [this] { ShowYear(m_year - 1); });
    connect(right, &QPushButton::clicked, this, [this] { ShowYear(m_year + 1); });
    auto* years = new QHBoxLayout;
    years->addWidget(left);
    years->addWidget(m_yearLabel, 1);
    years->addWidget(right);

    m_view = new YearPlanView(*this, [this](int step) { ShowYear(m_year + step); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(weekDays);
    layout->addLayout(years);
    layout->addWidget(m_view, 1);
    return page;
}

// The arrow buttons, clicks on the grid and each show change the year through here, which keeps
// the label and the grid in step.
void TfmYearlyPlan::ShowYear(int year)
{
    m_year = year;
    m_yearLabel->setText(QString::number(year));
    m_view->update();
}

// YearPlannerBar runs here only as a check of the dates, and its segments are dropped. The bar is
// kept as dates because its segments depend on the first week day, which the user can change; each
// paint works them out again. A refused bar leaves the list unchanged, and the same bar given
// twice is kept twice.
bool TfmYearlyPlan::DrawBar(const QDate& From, const QDate& To, const QColor& Color)
{
    const bool valid = runUserAction([&] { YearPlannerBar(From, To, m_weekStart); });
    if (valid) {
        m_bars.append({From, To, Color});
        m_view->update();
    }
    return valid;
}

void TfmYearlyPlan::CalculateAverage()
{
    // showAmounts comes last, so an exception from reading or calculating leaves the earlier
    // results in place.
    runUserAction([this] {
        const QList<Money> in = amountsOf(*this, {"q1", "c1", "q2", "c2"});
        const AverageCostResult result = CalculateAverageCost(in[0], in[1], in[2], in[3]);
        showAmounts(*this, {{"tc1", result.TotalCost}, {"tq", result.TotalQuantity}, {"ac", result.AverageCost}});
    });
}

// The way back from a total quantity and an average cost to the two quantities, using the unit
// costs in "c1" and "c2". The answers go to the read-only edits "Oq1", "Oq2" and "tc2", so the
// quantities typed in "q1" and "q2" stay as they are.
void TfmYearlyPlan::GoBack()
{
    runUserAction([this] {
        const QList<Money> in = amountsOf(*this, {"tq", "ac", "c1", "c2"});
        const CostMix mix = SolveCostMix(in[0], in[1], in[2], in[3]);
        showAmounts(*this, {{"Oq1", mix.Quantity1}, {"Oq2", mix.Quantity2}, {"tc2", mix.TotalCost}});
    });
}

void TfmYearlyPlan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A restore by the window system keeps the year the user had turned to; any other show goes
    // back to the current year.
    if (event->spontaneous())
        return;
    onShow(this, event);
    ShowYear(QDate::currentDate().year());
}

void TfmYearlyPlan::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}
