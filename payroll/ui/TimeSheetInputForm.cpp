/*
 * Lets the user fill in one employee's hours for a month's length of days, in a grid that is a
 * view of a TimeSheetMatrix. Enter() resets the form and runs it, btnRefreshClick() builds the
 * matrix from the branch's daily hours and the rows of cdsTimeSheetsByPeriod, and showMatrix()
 * draws it. A typed cell goes through cellEdited() into the matrix, and the grid is then drawn
 * again from there. The matrix stays in the form after closing, for the caller to read.
 */
#include "payroll/ui/TimeSheetInputForm.h"

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollValues.h"
#include "payroll/TimeSheetEdits.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The dot is used in every locale, as in "7.5", and a whole 8 becomes "8.0". The rounding is for
// display; the matrix keeps its own figure.
QString hoursText(double hours)
{
    return QString::number(hours, 'f', 1);
}
}

namespace {
// Ties a check box to a day type; type is the key into cdsTimeTypes and also part of the box's
// object name, so 6 gives cb6.
struct TypeBox {
    const char* caption;
    int type;
    bool ticked;
};
// The position here is the position in TypeBoxes, and btnRefreshClick() relies on that to find the
// type of a ticked box.
constexpr TypeBox ChosenTypes[] = {{"Over time", 9, true},     {"Sickness", 6, true},    {"paid leave", 13, true},
                                 {"Unpaid leave", 4, true},  {"Absence", 5, true},     {"Earned Off", 7, false},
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
    // Locked, because a date changed after the refresh would shift the headings away from the days
    // in the matrix.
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

// Nothing of an earlier employee survives the reset. "&Update" and "&Cancel" are off until the
// first refresh, so accepting by the button implies a matrix; closing with Escape before that
// returns false.
bool TfmTimeSheetInput::Enter(int EmpId, int StDate)
{
    m_employee = EmpId;
    m_matrix.reset();
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(0);
    lblEmployee->setText(PayrollFrameUtil::EmployeeName(EmpId));
    DateTimePicker1->setDate(fromDayNumber(StDate));
    btnUpdate->setEnabled(false);
    btnCancel->setEnabled(false);
    return exec() == QDialog::Accepted;
}

void TfmTimeSheetInput::btnRefreshClick()
{
    const QDate start = DateTimePicker1->date();
    const BranchWorkTime branch = BranchWorkTimeOf(*dmMis->cdsBranches);
    // Row 0 is type 1. If only Sickness and "Extra time" are ticked, the rows are 1, 6, 8.
    std::vector<int> types{1};
    for (int i = 0; i < TypeBoxes.size(); ++i)
        if (TypeBoxes[i]->isChecked())
            types.push_back(ChosenTypes[i].type);
    // Any earlier matrix is freed here together with the hours typed into it. A start on 1
    // February gives 28 or 29 columns, according to the year.
    m_matrix = std::make_unique<TimeSheetMatrix>(branch.DailyWorkHourCount.toDouble(), types, start.daysInMonth());
    ClientDataSet& ds = *dmExtra->cdsTimeSheetsByPeriod;
    const int first = toDayNumber(start);
    for (int recNo = 1; recNo <= ds.recordCount(); ++recNo) {
        if (ds.valueAt(recNo, ds.fieldByName(QStringLiteral("EMPLOYEE_ID"))).toInt() != m_employee)
            continue;
        const int day = ds.valueAt(recNo, ds.fieldByName(QStringLiteral("WORKED_DATE"))).toInt();
        // Day numbers become column offsets by subtracting the start: the start day itself is 0,
        // the day after it 1.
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
    // Filling the cells emits cellChanged as typing does; the flag lets cellEdited() tell the two
    // apart and return.
    m_filling = true;
    const QDate start = DateTimePicker1->date();
    const QLocale locale;
    grid->setRowCount(int(m_matrix->types().size()));
    grid->setColumnCount(m_matrix->days());
    QStringList rows;
    for (const int type : m_matrix->types()) {
        // Without a description the row is headed by its code.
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

// The text is copied before anything is redrawn, since showMatrix() replaces the very item that
// was edited.
void TfmTimeSheetInput::cellEdited(int row, int column)
{
    if (m_filling || !m_matrix)
        return;
    bool ok = false;
    const QString text = grid->item(row, column)->text().trimmed();
    double hours = QLocale().toDouble(text, &ok);
    // A second try in the C locale, so that the dotted text this grid itself displays can be typed
    // where the locale expects a comma.
    if (!ok)
        hours = text.toDouble(&ok);
    if (ok && hours >= 0)
        m_matrix->setHours(row, column, hours);
    else
        Dialogs::instance().showMessage(DialogKind::Error, {}, tr("%1 is not a valid number of hours").arg(text));
    // Also undoes refused input such as "-1" or "abc", as the matrix still holds the former hours.
    showMatrix();
}
