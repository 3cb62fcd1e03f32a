/*
 * Shows a branch's working calendar for one year as a coloured grid and prints it. The constructor
 * lays out an empty grid once, sized to fit without scrolling. ShowYear then puts the year on the
 * tab, has YearCalendar::Build work out the cells and gives each one its text and the colours of
 * its kind. Printing takes the grid as last filled, so ShowYear has to come first.
 */
#include "payroll/ui/YearCalandForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/GenUtilUi.h"
#include "foundation/ui/LanguageDialog.h"
#include "payroll/YearCalendar.h"

#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",       "June",
                                  "July",    "August",   "September", "October", "November", "December"};
// Monday comes first in both tables because ShowYear indexes them with WeekDayOfColumn less one:
// weekday 1 takes entry 0, weekday 7 entry 6.
const char16_t* const EnglishDays[] = {u"M", u"T", u"W", u"T", u"F", u"S", u"S"};
const char16_t* const ArabicDays[] = {u"إ", u"ث", u"ر", u"خ", u"ج", u"س", u"أ"};

// A kind without a case of its own gets white here and black text from foreground, so a new kind
// needs a case in both to stand out.
QColor background(YearCalendar::CellKind kind)
{
    switch (kind) {
    case YearCalendar::CellKind::Weekend: return QColor(255, 0, 0);
    case YearCalendar::CellKind::Holiday: return QColor(0, 0, 255);
    default: return Qt::white;
    }
}

QColor foreground(YearCalendar::CellKind kind)
{
    switch (kind) {
    case YearCalendar::CellKind::Weekend: return QColor(255, 255, 0);
    case YearCalendar::CellKind::Holiday: return Qt::white;
    default: return Qt::black;
    }
}
}

TfmYearCaland::TfmYearCaland(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmYearCaland"));
    setWindowTitle(QStringLiteral("Holiday calendar"));
    PC = new QTabWidget(this);
    auto* page = new QWidget;
    // The tab stays unnamed until ShowYear sets the year as its text.
    PC->addTab(page, QString());
    StringGrid1 = new QTableWidget(YearCalendar::Rows, YearCalendar::Columns, page);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // A day column as wide as two digits with their margins; the whole
    // year in sight, without scrolling.
    const int day = std::max(24, StringGrid1->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12);
    StringGrid1->horizontalHeader()->setMinimumSectionSize(day);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(day);
    StringGrid1->setColumnWidth(0, 100);
    const int frame = 2 * StringGrid1->frameWidth();
    // With the scroll bars off, a smaller grid would cut cells out of reach. At the least day
    // width of 24, 37 day columns need 100 + 24 * 37 = 988 pixels plus the frame.
    StringGrid1->setMinimumSize(100 + day * (YearCalendar::Columns - 1) + frame,
                                StringGrid1->verticalHeader()->defaultSectionSize() * YearCalendar::Rows + frame);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button1 = new QPushButton(QStringLiteral("Print"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(StringGrid1);
    pageLayout->addWidget(Button1, 0, Qt::AlignLeading);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC);
    adjustSize();
    connect(Button1, &QPushButton::clicked, this, &TfmYearCaland::Button1Click);
}

void TfmYearCaland::ShowYear(int FiscalYear, const BranchWorkTime& branch, const std::vector<BranchHoliday>& holidays)
{
    PC->setTabText(0, QString::number(FiscalYear));
    const YearCalendar::Grid grid = YearCalendar::Build(FiscalYear, BranchWeekendDays(branch), holidays);
    for (int row = 0; row < YearCalendar::Rows; ++row)
        for (int column = 0; column < YearCalendar::Columns; ++column) {
            QString text = grid[row][column].text;
            // Row 0 holds the weekday letters and column 0 the month names, so month row 1 takes
            // entry 0, January. The corner and the day cells keep the text Build gave them.
            if (row == 0 && column > 0)
                text = QString::fromUtf16((ArabicMode ? ArabicDays : EnglishDays)[YearCalendar::WeekDayOfColumn(column) - 1]);
            else if (column == 0 && row > 0)
                text = captionText(QString::fromLatin1(MonthNames[row - 1]));
            // The table owns its items, and setItem deletes the one it replaces, so ShowYear can
            // be called again for another year or branch.
            auto* item = new QTableWidgetItem(text);
            item->setBackground(background(grid[row][column].kind));
            item->setForeground(foreground(grid[row][column].kind));
            StringGrid1->setItem(row, column, item);
        }
}

void TfmYearCaland::Button1Click()
{
    QPrinter printer;
    // The dialog writes the user's choices into this same printer, which is then passed on to
    // print the grid.
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        GenUtil::PrintStringGrid(*StringGrid1, captionText(QStringLiteral("Time Sheet")), printer);
}

void TfmYearCaland::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    onShow(this, e);
}

void TfmYearCaland::customEvent(QEvent* e)
{
    // QDialog gets just the events that handleEvent did not take.
    if (!handleEvent(this, e))
        QDialog::customEvent(e);
}
