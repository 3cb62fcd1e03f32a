/*
 * Turns a text file of monthly totals into a list of lines, lets the user correct it and saves it
 * into a pay period. m_summary is the state everything turns on: importData replaces it, newLine
 * and editLine change it through TfmEditImpTimeSheet, update removes the lines that were saved and
 * cancel empties it. After such a change showSummary redraws the grid from it, and setWaiting sets
 * the buttons by whether lines still wait to be saved. The grid is a plain picture of the list,
 * row for row, and is not read back for values.
 */
#include "payroll/ui/ImportedMonthlyTimeFrame.h"

#include "foundation/ImportFile.h"
#include "foundation/Translate.h"
#include "payroll/MonthlyTimeSaving.h"
#include "payroll/TimeSheetEdits.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "reports/EmpTimeSheetPrint.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by MonthlyTimeValue, so the order here must follow that enum. The grid's headings and
// the edit dialog's field labels both come from this array; the texts stay English and are
// translated where they are shown.
const char* const Captions[MonthlyTimeValueCount] = {"Present",  "On duty",   "Weekend",     "Unpaid Leave",
                                                     "Absence",  "Sick",      "Earned off",  "Extra working",
                                                     "Overtime", "Vacation",  "Holiday",     "Maternity"};

// A control's caption in the interface language.
QString caption(const char* english)
{
    const QString text = QString::fromUtf8(english);
    return ArabicMode ? TranslateCaption(text) : text;
}

// Returns void, so a void slot can report and leave in one statement, as in return showError(...).
void showError(const QString& text)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, text);
}

QPushButton* button(const char* english, QWidget* parent)
{
    return new QPushButton(caption(english), parent);
}

// COALESCE keeps one missing name part from making the whole SQL concatenation null, and TRIM
// removes the blank left beside it. An unknown employee gives an empty string. A query runs on
// each call, so showSummary costs one per row.
QString employeeName(int employee)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT TRIM(COALESCE(NAME, '') || ' ' || COALESCE(LAST_NAME, ''))"
                                                 " FROM EMPLOYEES WHERE EMPLOYEE_ID = :EMPLOYEE"));
    query.setParam(QStringLiteral("EMPLOYEE"), employee);
    query.open();
    return query.eof() ? QString() : query.value(0).toString();
}

// Handed to ReadMonthlyTime as the test of whether an employee id from the file exists in
// EMPLOYEES.
bool knownEmployee(int employee)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT 1 FROM EMPLOYEES WHERE EMPLOYEE_ID = :EMPLOYEE"));
    query.setParam(QStringLiteral("EMPLOYEE"), employee);
    query.open();
    return !query.eof();
}

// Gives 0 when no current employee is loaded. The constructor uses the result only to preselect an
// entry in the employee list.
int currentUser()
{
    const ClientDataSet& user = *dmMis->cdsCurEmp;
    return user.isEmpty() ? 0 : user.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
}

} // namespace

const char* MonthlyTimeValueCaption(MonthlyTimeValue value)
{
    return Captions[size_t(value)];
}

// Builds the controls, connects them and only then fills the two lists. The frame starts with an
// empty summary, so it ends in the state where Import is enabled and Update and Cancel are not.
TfrImportedMonthlyTime::TfrImportedMonthlyTime(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frImportedMonthlyTime"));
    if (ArabicMode)
        setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QFormLayout;
    dbluPeriod = new QComboBox(this);
    dbluPeriod->setObjectName(QStringLiteral("dbluPeriod"));
    dbluEmp = new QComboBox(this);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(dbluPeriod, 1);
    Button2 = button("New period", this);
    periodRow->addWidget(Button2);
    top->addRow(caption("Pay period"), periodRow);
    auto* employeeRow = new QHBoxLayout;
    employeeRow->addWidget(dbluEmp, 1);
    SpeedButton1 = button("New", this);
    Button4 = button("Edit", this);
    employeeRow->addWidget(SpeedButton1);
    employeeRow->addWidget(Button4);
    top->addRow(caption("Employee"), employeeRow);
    auto* fileRow = new QHBoxLayout;
    edFilePath = new QLineEdit(this);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setText(QStringLiteral("..."));
    fileRow->addWidget(edFilePath, 1);
    fileRow->addWidget(SpeedButton2);
    top->addRow(caption("File path"), fileRow);
    layout->addLayout(top);

    auto* actions = new QHBoxLayout;
    auto* separators = new QGroupBox(caption("Select separator"), this);
    auto* separatorRow = new QHBoxLayout(separators);
    // The three buttons exclude one another because they share the group box as parent. The tab is
    // checked at the start, which agrees with the fallback in separator().
    rbTab = new QRadioButton(caption("tab"), separators);
    rbSemicolon = new QRadioButton(caption("semi col."), separators);
    rbComma = new QRadioButton(caption("comma"), separators);
    for (QRadioButton* choice : {rbTab, rbSemicolon, rbComma})
        separatorRow->addWidget(choice);
    rbTab->setChecked(true);
    actions->addWidget(separators);
    btnImport = button("Import data", this);
    btnUpdate = button("Update", this);
    btnCancel = button("Cancel", this);
    // The format help: "?" rather than a letter, which the Arabic screen
    // would take for the Hijri mark.
    Button5 = new QPushButton(QStringLiteral("?"), this);
    Button5->setToolTip(caption("Data format"));
    btnPrint = button("Print", this);
    for (QPushButton* each : {btnImport, btnUpdate, btnCancel, Button5, btnPrint})
        actions->addWidget(each);
    actions->addStretch();
    layout->addLayout(actions);

    // The three extra columns are the employee id, the name and the total. The titles below are
    // added in the same order in which showSummary fills the cells.
    dbGrid1 = new QTableWidget(0, MonthlyTimeValueCount + 3, this);
    QStringList titles{caption("Employee Id"), caption("Name")};
    for (const char* each : Captions)
        titles << caption(each);
    titles << caption("Total");
    dbGrid1->setHorizontalHeaderLabels(titles);
    dbGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing into the cells is off because nothing would carry the text back to m_summary; changes
    // go through the edit dialog.
    dbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbGrid1->horizontalHeader()->setMinimumSectionSize(90);
    dbGrid1->horizontalHeader()->setDefaultSectionSize(110);
    dbGrid1->verticalHeader()->hide();
    layout->addWidget(dbGrid1, 2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);

    connect(SpeedButton2, &QToolButton::clicked, this, &TfrImportedMonthlyTime::chooseFile);
    connect(btnImport, &QPushButton::clicked, this, &TfrImportedMonthlyTime::importData);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrImportedMonthlyTime::update);
    connect(btnCancel, &QPushButton::clicked, this, &TfrImportedMonthlyTime::cancel);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrImportedMonthlyTime::newLine);
    connect(Button4, &QPushButton::clicked, this, &TfrImportedMonthlyTime::editLine);
    // The signal's row and column are dropped: the double click has already made the cell current,
    // and editLine asks the grid for its current row.
    connect(dbGrid1, &QTableWidget::cellDoubleClicked, this, &TfrImportedMonthlyTime::editLine);
    connect(Button2, &QPushButton::clicked, this, &TfrImportedMonthlyTime::newPeriod);
    // Prints from the chosen period in the database, not from the summary, so lines that still
    // wait for Update are not passed to the print.
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        if (dbluPeriod->currentIndex() < 0)
            return showError(::tr("Pay period was not found"));
        try {
            PrintEmployeeTimeSheet(dbluPeriod->currentData().toLongLong());
        } catch (const AppError& error) {
            showError(error.message());
        }
    });
    // The help names the columns after the employee id in the order of Captions; a change to the
    // order there has to be repeated here.
    connect(Button5, &QPushButton::clicked, this, [] {
        Dialogs::instance().showMessage(DialogKind::Information, {},
                                        QStringList{::tr("the data should be supplied in the following format:"),
                                                    ::tr("Employee Id; Present; On duty; Weekend; Unpaid Leave;"),
                                                    ::tr("Absence;Sick; Earned off;Extra working; Overtime"),
                                                    ::tr("; Vacation; Holiday; Maternity"),
                                                    ::tr("Every value is a number of days; half a day is 0.5")}
                                            .join(QLatin1Char('\n')));
    });

    loadPeriods();
    DbQuery employees(dmMis->sqlConn, QStringLiteral("SELECT EMPLOYEE_ID, TRIM(COALESCE(NAME, '') || ' ' ||"
                                                     " COALESCE(LAST_NAME, '')) FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
    for (employees.open(); !employees.eof(); employees.next())
        dbluEmp->addItem(QStringLiteral("%1 %2").arg(employees.value(0).toInt()).arg(employees.value(1).toString()),
                         employees.value(0));
    // findData gives -1 when the current user is not in the list. Nothing is selected then, and
    // newLine reads employee 0 and does nothing.
    dbluEmp->setCurrentIndex(dbluEmp->findData(currentUser()));
    setWaiting(false);
}

// Refills the list with the periods of the user's branch, latest start first, so item 0 is the
// newest; newPeriod relies on that order. With chosen left at 0 the combo box keeps its own
// choice, the first item added, which is the newest period.
void TfrImportedMonthlyTime::loadPeriods(qint64 chosen)
{
    dbluPeriod->clear();
    DbQuery periods(dmMis->sqlConn, QStringLiteral("SELECT PERIOD_ID, START_DATE, LAST_DATE FROM PA_PAY_PERIODS"
                                                   " WHERE BRANCH_ID = :BRANCH ORDER BY START_DATE DESC"));
    periods.setParam(QStringLiteral("BRANCH"), dmMis->LoggedEmployeeBranch());
    // The two dates are stored differently: START_DATE is read as a date, while LAST_DATE is a day
    // number that fromDayNumber converts.
    for (periods.open(); !periods.eof(); periods.next())
        dbluPeriod->addItem(QStringLiteral("%1 - %2")
                                .arg(DateText::formatDate(periods.value(1).toDate()),
                                     DateText::formatDate(fromDayNumber(periods.value(2).toInt()))),
                            periods.value(0));
    // A chosen period that is no longer in the list makes findData return -1, which leaves the box
    // without a selection; update and Print then report that no period was found.
    if (chosen)
        dbluPeriod->setCurrentIndex(dbluPeriod->findData(chosen));
}

QChar TfrImportedMonthlyTime::separator() const
{
    if (rbSemicolon->isChecked())
        return QLatin1Char(';');
    return rbComma->isChecked() ? QLatin1Char(',') : QLatin1Char('\t');
}

// An empty name from the dialog leaves the path already in the field as it is.
void TfrImportedMonthlyTime::chooseFile()
{
    const QString name = Dialogs::instance().openFileName(caption("File path"), {}, ::tr("Text files (*.txt *.csv);;All files (*)"));
    if (!name.isEmpty())
        edFilePath->setText(name);
}

// Waiting means that the summary holds lines not yet saved. Import is disabled meanwhile because
// importData replaces m_summary and would drop them; the user has to update or cancel first.
void TfrImportedMonthlyTime::setWaiting(bool waiting)
{
    btnUpdate->setEnabled(waiting);
    btnCancel->setEnabled(waiting);
    btnImport->setEnabled(!waiting);
}

// Reads the file, splits it with the chosen separator and makes the accepted lines the new
// summary. A file that cannot be read is reported before anything is changed, so the summary and
// the memo stay as they were.
void TfrImportedMonthlyTime::importData()
{
    QString text;
    try {
        text = ImportFile::ReadText(edFilePath->text().trimmed());
    } catch (const AppError& error) {
        return showError(error.message());
    }
    const MonthlyTimeFile read = ReadMonthlyTime(text, separator(), QLocale(), knownEmployee);
    m_summary = read.Lines;
    // The memo gets the file's text first and then the reason for each rejected line, so the user
    // can compare the two.
    QStringList memo{text.trimmed()};
    if (!read.Rejected.empty()) {
        memo << QString() << ::tr("Lines not imported:");
        for (const RejectedTimeLine& line : read.Rejected)
            memo << line.Reason;
    }
    Memo1->setPlainText(memo.join(QLatin1Char('\n')));
    showSummary();
    // A file without one accepted line leaves Import enabled, so another file or separator can be
    // tried at once.
    setWaiting(!m_summary.empty());
}

// Redraws the grid from m_summary. Row n shows element n, and editLine uses the row as an index
// into the list, so the grid must not be sorted or filtered on its own.
void TfrImportedMonthlyTime::showSummary()
{
    dbGrid1->setRowCount(int(m_summary.size()));
    const QLocale locale;
    for (int row = 0; row < int(m_summary.size()); ++row) {
        const MonthlyTimeLine& line = m_summary[size_t(row)];
        QStringList cells{QString::number(line.EmployeeId), employeeName(line.EmployeeId)};
        for (const std::optional<Money>& value : line.Values)
            cells << (value ? locale.toString(value->toDouble(), 'f', 1) : QString());
        cells << locale.toString(line.Total().toDouble(), 'f', 1);
        for (int column = 0; column < cells.size(); ++column)
            dbGrid1->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

// Saves the summary into the chosen period and keeps what was not saved. With five lines of which
// four are saved, the memo reports 4 followed by the log, one line stays in the grid, and Update
// and Cancel remain enabled so it can be corrected and tried again.
void TfrImportedMonthlyTime::update()
{
    if (dbluPeriod->currentIndex() < 0)
        return showError(::tr("Pay period was not found"));
    try {
        const MonthlyTimeSaved saved =
            SaveMonthlyTime(dmMis->sqlConn, m_summary, dbluPeriod->currentData().toLongLong(), CurrentPayPeriodUser());
        // Runs after SaveMonthlyTime has returned, so an AppError thrown by it leaves the summary
        // complete.
        std::erase_if(m_summary, [&](const MonthlyTimeLine& line) {
            return std::find(saved.Saved.begin(), saved.Saved.end(), line.EmployeeId) != saved.Saved.end();
        });
        QStringList memo{::tr("Employees saved: ") + QString::number(saved.Saved.size())};
        memo << saved.Log;
        Memo1->setPlainText(memo.join(QLatin1Char('\n')));
    } catch (const AppError& error) {
        return showError(error.message());
    }
    showSummary();
    setWaiting(!m_summary.empty());
}

// Drops the waiting lines and enables Import again. The memo and the chosen period are not
// touched.
void TfrImportedMonthlyTime::cancel()
{
    m_summary.clear();
    showSummary();
    setWaiting(false);
}

// Adds a line by hand for the employee chosen in the list. The dialog works on a local line that
// enters the summary only when accepted, so backing out leaves no empty line behind.
void TfrImportedMonthlyTime::newLine()
{
    const int employee = dbluEmp->currentData().toInt();
    if (employee == 0)
        return;
    // The summary holds one line per employee, and update removes lines by employee id; a second
    // line for the same id would be removed along with the first.
    if (std::any_of(m_summary.begin(), m_summary.end(), [&](const MonthlyTimeLine& l) { return l.EmployeeId == employee; }))
        return showError(::tr("Employee data exists. Press edit button or double click the data grid"));
    MonthlyTimeLine line;
    line.EmployeeId = employee;
    TfmEditImpTimeSheet dialog(line, employeeName(employee), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Keeps the list in ascending employee id, the order upper_bound needs to find the place: with
    // 3, 7 and 12 present, 9 goes in before 12.
    m_summary.insert(std::upper_bound(m_summary.begin(), m_summary.end(), line,
                                      [](const MonthlyTimeLine& a, const MonthlyTimeLine& b) { return a.EmployeeId < b.EmployeeId; }),
                     line);
    showSummary();
    setWaiting(true);
}

// The current row is -1 when nothing is selected. The dialog holds a reference into m_summary and
// writes to it itself, so the vector must not grow or shrink while the dialog is open.
void TfrImportedMonthlyTime::editLine()
{
    const int row = dbGrid1->currentRow();
    if (row < 0 || row >= int(m_summary.size()))
        return;
    MonthlyTimeLine& line = m_summary[size_t(row)];
    TfmEditImpTimeSheet dialog(line, employeeName(line.EmployeeId), this);
    if (dialog.exec() == QDialog::Accepted)
        showSummary();
}

void TfrImportedMonthlyTime::newPeriod()
{
    // The id of the first period is noted before the window opens and compared with the first one
    // after the reload; a difference means that a newer period now heads the list.
    const qint64 newest = dbluPeriod->count() > 0 ? dbluPeriod->itemData(0).toLongLong() : 0;
    ModuleWindows::Show(QStringLiteral("TfmPayPeriod"), ::tr("New pay period"), this);
    // The argument is evaluated before loadPeriods clears the box, so the user's earlier choice is
    // selected again by its id.
    loadPeriods(dbluPeriod->currentData().toLongLong());
    const qint64 added = dbluPeriod->count() > 0 ? dbluPeriod->itemData(0).toLongLong() : 0;
    // Without a new first period, or without waiting lines, there is nothing to ask.
    if (added == newest || m_summary.empty())
        return;
    // Yes moves the lines to the new period, No drops them, and any other answer leaves both the
    // lines and the earlier choice of period.
    const DialogAnswer answer = Dialogs::instance().askYesNoCancel(
        {}, ::tr("Do you want to clear imported data or use them with the new period date. Use them?"));
    if (answer == DialogAnswer::Yes) {
        dbluPeriod->setCurrentIndex(0);
        dbluPeriod->setEnabled(false);
    } else if (answer == DialogAnswer::No) {
        cancel();
    }
}

// Asks only when lines are still waiting. No drops them and lets the frame close; an answer other
// than Yes or No keeps it open with the lines untouched.
bool TfrImportedMonthlyTime::OkToClose()
{
    if (m_summary.empty())
        return true;
    switch (Dialogs::instance().askYesNoCancel({}, ::tr("Data was modified, Do you want to save"))) {
    case DialogAnswer::Yes:
        update();
        return true;
    case DialogAnswer::No:
        cancel();
        return true;
    default:
        return false;
    }
}

// Keeps a reference to the caller's line, which must outlive the dialog. A value that is not set
// leaves its field empty, and set ones are written with the same default locale that updateLine
// reads them with, so the decimal sign agrees.
TfmEditImpTimeSheet::TfmEditImpTimeSheet(MonthlyTimeLine& line, const QString& name, QWidget* parent)
    : QDialog(parent), m_line(line)
{
    setObjectName(QStringLiteral("fmEditImpTimeSheet"));
    setWindowTitle(caption("Imported time") + QStringLiteral(": ") + QString::number(line.EmployeeId) + QLatin1Char(' ') + name);
    if (ArabicMode)
        setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const QLocale locale;
    for (int i = 0; i < MonthlyTimeValueCount; ++i) {
        Values[i] = new QLineEdit(this);
        if (line.Values[size_t(i)])
            Values[i]->setText(locale.toString(line.Values[size_t(i)]->toDouble(), 'f', 1));
        form->addRow(caption(Captions[i]), Values[i]);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnUpdate = button("&Update", this);
    btnCancel = button("&Cancel", this);
    btnUpdate->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnUpdate, &QPushButton::clicked, this, &TfmEditImpTimeSheet::updateLine);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Checks the fields in order and stops at the first bad one, which gets the focus. The values
// gather in a copy, so with 22 in the first field and -1 in the third the dialog stays open and
// the caller's line has not taken the 22 either.
void TfmEditImpTimeSheet::updateLine()
{
    MonthlyTimeLine edited = m_line;
    for (int i = 0; i < MonthlyTimeValueCount; ++i) {
        const QString text = Values[i]->text().trimmed();
        // Stays unset for a blank field, which is different from zero: zero is accepted as a
        // value, a negative number or other text is refused.
        std::optional<Money> value;
        if (!text.isEmpty()) {
            value = ReadMonthlyTimeNumber(text, QLocale());
            if (!value || *value < Money()) {
                Values[i]->setFocus();
                return showError(caption(Captions[i]) + QStringLiteral(": ") + ::tr("is not a number of days"));
            }
        }
        edited.Values[size_t(i)] = value;
    }
    // The line is written before accept() closes the dialog, so the caller finds the new values as
    // soon as exec() returns.
    m_line = edited;
    accept();
}
