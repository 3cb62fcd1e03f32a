/*
 * Shows the payroll results of a branch for one pay period and lets the user maintain and print
 * the salary list designs. The chosen period and the chosen employee row drive the first three
 * pages: a change of either runs the employee read, which refills the amounts grid, then the
 * single-amount page and the salary details. Department cost totals are worked out on a button
 * click, and printing goes through a free function that fills a shared report dataset. Periods
 * have to be loaded before employees, because loading employees ends by reading the first one for
 * the current period.
 */
#include "payroll/ui/PayDetailsFrame.h"

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "payroll/PayDetails.h"
#include "payroll/ui/PayPeriodChooser.h"
#include "payroll/ui/PayrollTables.h"
#include "platform/core/AppError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "startup/GenDBUtil.h"
#include "startup/ui/AdminFormUtil.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportDataConnection.h"
#include "reports/EmpSalaryListPrint.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace PayrollTables;

namespace {

// The columns of a salary details row the page shows, with their captions.
constexpr std::pair<const char*, const char*> SalaryDetailColumns[] = {
    {"REGULAR", "Regular"},         {"OVERTIME", "Overtime"},       {"ILLNESS", "Illness"},
    {"FAMILY_PAID", "Family"},      {"HOLIDAYS", "Holidays"},       {"COURSE", "Work related"},
    {"ABSENCE", "Absence"},         {"UNPAID_LEAVE", "Unpaid leave"}, {"VACATION", "Vacation"},
    {"ON_DUTY", "On duty"},         {"EARNED_LEAVE", "Earned leave"}, {"MATERNITY_LEAVE", "Maternity leave"},
    {"EXTRA_HOURS", "Extra hours"}, {"WIP_AMOUNT", "WIP cost"},     {"RELATIVE_PAID", "Other paid"},
    {"FOH_AMOUNT", "Overhead cost"}};

} // namespace

// Builds all pages first, connects the signals next and loads the data last. The slots read
// widgets from several pages, so each widget they touch has to exist before the first signal can
// arrive.
TfrEmpPayDetails::TfrEmpPayDetails(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frEmpPayDetails"));
    if (ArabicMode)
        setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(::tr("Pay period"), this));
    dbluPeriod = new QComboBox(this);
    dbluPeriod->setObjectName(QStringLiteral("dbluPeriod"));
    top->addWidget(dbluPeriod, 1);
    cbReport = new QComboBox(this);
    cbReport->setObjectName(QStringLiteral("cbReport"));
    top->addWidget(cbReport, 1);
    BtnPrint = new QPushButton(::tr("Print salary list"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    top->addWidget(BtnPrint);
    layout->addLayout(top);

    auto* pages = new QTabWidget(this);
    auto* salary = new QWidget(pages);
    auto* salaryLayout = new QHBoxLayout(salary);
    DBGrid2 = Grid(salary, "DBGrid2", {::tr("Id"), ::tr("Name")});
    DBGrid1 = Grid(salary, "DBGrid1", {::tr("Head"), ::tr("Amount"), ::tr("Contribution")});
    StretchColumn(DBGrid1, 0);
    salaryLayout->addWidget(DBGrid2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(DBGrid1, 1);
    auto* days = new QFormLayout;
    edPaidLeave = ReadOnlyEdit(salary, "edPaidLeave");
    edWip = ReadOnlyEdit(salary, "edWip");
    edFoh = ReadOnlyEdit(salary, "edFoh");
    days->addRow(::tr("Paid leave"), edPaidLeave);
    days->addRow(::tr("WIP cost"), edWip);
    days->addRow(::tr("Overhead cost"), edFoh);
    right->addLayout(days);
    salaryLayout->addLayout(right, 1);
    pages->addTab(salary, ::tr("Employee salary"));

    auto* earnDeduct = new QWidget(pages);
    auto* amountRow = new QFormLayout(earnDeduct);
    edEdHead = ReadOnlyEdit(earnDeduct, "edEdHead");
    edEdEmployee = ReadOnlyEdit(earnDeduct, "edEdEmployee");
    edEdPeriod = ReadOnlyEdit(earnDeduct, "edEdPeriod");
    edEdAmount = ReadOnlyEdit(earnDeduct, "edEdAmount");
    edEdContribution = ReadOnlyEdit(earnDeduct, "edEdContribution");
    amountRow->addRow(::tr("Head"), edEdHead);
    amountRow->addRow(::tr("Employee"), edEdEmployee);
    amountRow->addRow(::tr("Pay Period"), edEdPeriod);
    amountRow->addRow(::tr("Amount"), edEdAmount);
    amountRow->addRow(::tr("Company contribution"), edEdContribution);
    pages->addTab(earnDeduct, ::tr("Earn/Deduct"));

    auto* detailsPage = new QWidget(pages);
    auto* detailsLayout = new QHBoxLayout(detailsPage);
    tblSalaryDetails = Grid(detailsPage, "tblSalaryDetails", {::tr("Amount")});
    QStringList rows;
    // One row per entry of SalaryDetailColumns, in array order. readSalaryDetails builds its
    // SELECT from the same array, so row 0 is REGULAR in both places; a new column needs an entry
    // in the array and nothing here.
    for (const auto& [column, caption] : SalaryDetailColumns)
        rows << ::tr(caption);
    tblSalaryDetails->setRowCount(int(rows.size()));
    tblSalaryDetails->setVerticalHeaderLabels(rows);
    detailsLayout->addWidget(tblSalaryDetails, 1);
    auto* yearSide = new QVBoxLayout;
    sgYearToDate = Grid(detailsPage, "sgYearToDate", {::tr("Allowed")});
    // The four rows and the order of their labels must match the values array in
    // readSalaryDetails, which fills them by position.
    sgYearToDate->setRowCount(4);
    sgYearToDate->setVerticalHeaderLabels({::tr("Paid leave"), ::tr("Extra time"), ::tr("Earned leave"), ::tr("Balance")});
    yearSide->addWidget(sgYearToDate);
    auto* note = new QLabel(::tr("Paid leave is for courses and travel time or rest time"), detailsPage);
    note->setWordWrap(true);
    yearSide->addWidget(note);
    yearSide->addStretch();
    detailsLayout->addLayout(yearSide, 1);
    pages->addTab(detailsPage, ::tr("Salary Details"));

    auto* design = new QWidget(pages);
    auto* designLayout = new QVBoxLayout(design);
    auto* costButtons = new QHBoxLayout;
    Button2 = new QPushButton(::tr("calculate FOH totals"), design);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(::tr("calculate WIP totals"), design);
    Button3->setObjectName(QStringLiteral("Button3"));
    costButtons->addWidget(Button2);
    costButtons->addWidget(Button3);
    costButtons->addStretch();
    designLayout->addLayout(costButtons);
    dbgDepTotals = Grid(design, "dbgDepTotals", {::tr("Dep"), ::tr("Amount")});
    designLayout->addWidget(dbgDepTotals, 1);
    auto* branchTotals = new QFormLayout;
    edBranchWip = ReadOnlyEdit(design, "edBranchWip");
    edBranchFoh = ReadOnlyEdit(design, "edBranchFoh");
    branchTotals->addRow(::tr("Branch WIP total"), edBranchWip);
    branchTotals->addRow(::tr("Branch FOH total"), edBranchFoh);
    designLayout->addLayout(branchTotals);
    // The two design datasets belong to the dmExtra data module, not to this widget. They are
    // opened when still closed and otherwise used as they are, so rows or pending edits already
    // held there stay.
    ClientDataSet& names = *dmExtra->cdsReportNames;
    if (!names.active())
        names.open();
    if (!dmExtra->cdsReportFields->active())
        dmExtra->cdsReportFields->open();
    // The data source has the page as its parent and is destroyed with it, while the dataset
    // behind it lives on in dmExtra.
    dbgReportNames = NamedGrid("dbgReportNames", new DataSource(&names, design));
    const auto columns = [](DBGrid* grid, std::initializer_list<std::pair<const char*, const char*>> titled) {
        for (const auto& [field, title] : titled)
            grid->columns().add(QString::fromLatin1(field)).setTitle(::tr(title));
    };
    columns(dbgReportNames, {{"REPORT_ID", "Report ID"}, {"REPORT_NAME", "Report name"}});
    dbgReportHeads = NamedGrid("dbgReportHeads", new DataSource(dmExtra->cdsReportFields, design));
    columns(dbgReportHeads, {{"HEAD_ID", "Head ID"}, {"Head", "Head"}, {"NAME", "Column title"}, {"LOCATION", "Column"}});
    auto* designs = new QHBoxLayout;
    designs->addWidget(dbgReportNames, 1);
    designs->addWidget(dbgReportHeads, 2);
    // Position 0 puts the design grids above the cost buttons and totals that were added earlier.
    // NamedGrid is given no parent, so the grids become children of the page when this layout
    // joins it.
    designLayout->insertLayout(0, designs, 1);
    btnUpdateDesign = new QPushButton(::tr("Update"), design);
    btnUpdateDesign->setObjectName(QStringLiteral("btnUpdateDesign"));
    costButtons->insertWidget(0, btnUpdateDesign);
    pages->addTab(design, ::tr("Report design"));
    layout->addWidget(pages, 1);

    // Both this and the employee grid lead to the same full reread, since each amount shown
    // depends on the pair of period and employee. The new index is ignored; readEmployee asks the
    // widgets for the current choice.
    connect(dbluPeriod, &QComboBox::currentIndexChanged, this, [this] { readEmployee(); });
    connect(DBGrid2, &QTableWidget::currentCellChanged, this, [this] { readEmployee(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { readAmountRow(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    connect(btnUpdateDesign, &QPushButton::clicked, this, [this] { btnUpdateDesignClick(); });
    // The flag picks the cost: true sums overhead into the FOH total, false sums work in process
    // into the WIP total.
    connect(Button2, &QPushButton::clicked, this, [this] { departmentTotals(true); });
    connect(Button3, &QPushButton::clicked, this, [this] { departmentTotals(false); });

    // readPeriods must come before readEmployees, whose final readEmployee call already needs a
    // current period.
    readDesigns();
    readPeriods();
    readEmployees();
}

// Refills the print choice from the database and keeps the user's selection by REPORT_ID rather
// than by position, as a renamed design may sort elsewhere.
void TfrEmpPayDetails::readDesigns()
{
    const QVariant chosen = cbReport->currentData();
    cbReport->clear();
    DbQuery reports(dmMis->sqlConn, QStringLiteral("SELECT REPORT_ID, REPORT_NAME FROM PA_REPORT_NAMES ORDER BY REPORT_NAME"));
    for (reports.open(); !reports.eof(); reports.next())
        cbReport->addItem(reports.value(1).toString(), reports.value(0));
    // findData gives -1 when the earlier design is gone or none was chosen, and max turns that
    // into the first entry. With an empty list nothing is selected.
    cbReport->setCurrentIndex(std::max(0, cbReport->findData(chosen)));
}

// Saves the design names first and their columns second. An AppError from the names skips the
// columns; its text is shown, and the print choice is reread in either case.
void TfrEmpPayDetails::btnUpdateDesignClick()
{
    try {
        for (ClientDataSet* rows : {dmExtra->cdsReportNames, dmExtra->cdsReportFields}) {
            // Settles a row still being edited before the test for pending changes, so that the
            // edit is counted.
            rows->checkBrowseMode();
            if (rows->hasPendingChanges())
                ApplyUpdatesOrRaise(*rows, ReconcileAction::Abort);
        }
    } catch (const AppError& error) {
        ShowTranslatedMessage(error.message());
    }
    readDesigns();
}

// Answers 0 when no period is selected, because an empty QVariant converts to 0.
qint64 TfrEmpPayDetails::CurrentPeriod() const
{
    return dbluPeriod->currentData().toLongLong();
}

// The id comes from the user data of the row's first cell, which readEmployees supplies as the
// last argument of AddRow. 0 stands for no selected row.
int TfrEmpPayDetails::CurrentEmployee() const
{
    const int row = DBGrid2->currentRow();
    return row < 0 ? 0 : DBGrid2->item(row, 0)->data(Qt::UserRole).toInt();
}

// The first period whose salaries are processed but not posted is chosen,
// else the oldest.
void TfrEmpPayDetails::readPeriods()
{
    // Without the blocker, filling the combo and setting the index would each run readEmployee, at
    // first before any employee is loaded.
    const QSignalBlocker quiet(dbluPeriod);
    const int chosen = FillBranchPayPeriods(*dbluPeriod, 2);
    // A negative result means no preferred period, so the last entry is taken: with 5 periods that
    // is index 4. With no periods the index becomes -1 and CurrentPeriod answers 0.
    dbluPeriod->setCurrentIndex(chosen >= 0 ? chosen : dbluPeriod->count() - 1);
}

// Lists the employees of the logged employee's branch who are not terminated; a NULL flag counts
// as not terminated. The outer TRIM drops the joining space when one of the names is missing. Rows
// are appended without clearing, so the grid is expected to be empty on entry.
void TfrEmpPayDetails::readEmployees()
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT EMPLOYEE_ID, TRIM(COALESCE(NAME, '') || ' ' || COALESCE(LAST_NAME, ''))"
                                                 " FROM EMPLOYEES WHERE BRANCH_ID = :BRANCH AND COALESCE(TERMINATED, 0) = 0"
                                                 " ORDER BY EMPLOYEE_ID"));
    query.setParam(QStringLiteral("BRANCH"), dmMis->LoggedEmployeeBranch());
    const QSignalBlocker quiet(DBGrid2);
    for (query.open(); !query.eof(); query.next())
        AddRow(DBGrid2, {query.value(0).toString(), query.value(1).toString()}, query.value(0));
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(0, 0);
    // Called directly because the grid's signals are blocked here. It also runs with no employees,
    // which leaves the dependent fields blank.
    readEmployee();
}

// The central refresh for a period and employee pair. It reads the amounts per salary head, the
// paid leave and the two cost amounts, then hands over to readAmountRow and readSalaryDetails.
void TfrEmpPayDetails::readEmployee()
{
    // Keeps readAmountRow from running on each change of the current cell during the refill; it is
    // called once below, when the rows are complete.
    const QSignalBlocker quiet(DBGrid1);
    DBGrid1->setRowCount(0);
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT H.DESCRIPTION, A.AMOUNT, A.COMP_CONTRIBUTION FROM PA_EARN_DEDUT_AMOUNTS A"
                                                 " JOIN PA_SALARY_HEADS H ON H.HEAD_ID = A.HEAD_ID"
                                                 " WHERE A.PAY_PERIOD_ID = :PERIOD AND A.EMPLOYEE_ID = :EMPLOYEE ORDER BY A.HEAD_ID"));
    query.setParam(QStringLiteral("PERIOD"), CurrentPeriod());
    query.setParam(QStringLiteral("EMPLOYEE"), CurrentEmployee());
    for (query.open(); !query.eof(); query.next())
        AddRow(DBGrid1, {query.value(0).toString(), MoneyCell(query.value(1)), MoneyCell(query.value(2))});
    edPaidLeave->setText(MoneyCell(PaidLeaveOf(dmMis->sqlConn, CurrentPeriod(), CurrentEmployee())));
    DbQuery costs(dmMis->sqlConn, QStringLiteral("SELECT WIP_AMOUNT, FOH_AMOUNT FROM PA_SALARY_DETAILS"
                                                 " WHERE PERIOD_ID = :PERIOD AND EMPLOYEE_ID = :EMPLOYEE"));
    costs.setParam(QStringLiteral("PERIOD"), CurrentPeriod());
    costs.setParam(QStringLiteral("EMPLOYEE"), CurrentEmployee());
    costs.open();
    // A blank field means the employee has no salary details row for the period, which differs
    // from a row whose amount is zero.
    edWip->setText(costs.eof() ? QString() : MoneyCell(costs.value(0)));
    edFoh->setText(costs.eof() ? QString() : MoneyCell(costs.value(1)));
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    readAmountRow();
    readSalaryDetails();
}

// Copies the selected amounts row into the read-only fields from the grid texts, without a query,
// so both pages show the same formatted amounts.
void TfrEmpPayDetails::readAmountRow()
{
    const int row = DBGrid1->currentRow();
    const int employee = DBGrid2->currentRow();
    const auto cell = [&](QTableWidget* grid, int at, int column) {
        return at < 0 || !grid->item(at, column) ? QString() : grid->item(at, column)->text();
    };
    edEdHead->setText(cell(DBGrid1, row, 0));
    // Employee and period are blanked when no amounts row is selected, even though both may be
    // chosen; otherwise they would stand beside an empty head and amount.
    edEdEmployee->setText(row < 0 ? QString() : cell(DBGrid2, employee, 1));
    edEdPeriod->setText(row < 0 ? QString() : QString::number(CurrentPeriod()));
    edEdAmount->setText(cell(DBGrid1, row, 1));
    edEdContribution->setText(cell(DBGrid1, row, 2));
}

// The employee's salary details row of the period and his year to date.
void TfrEmpPayDetails::readSalaryDetails()
{
    QStringList columns;
    for (const auto& [column, caption] : SalaryDetailColumns)
        columns << QString::fromLatin1(column);
    // Column names cannot be bound as parameters, so they are inserted as text from the constant
    // array; the period and employee are bound.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT %1 FROM PA_SALARY_DETAILS WHERE PERIOD_ID = :PERIOD"
                                                 " AND EMPLOYEE_ID = :EMPLOYEE").arg(columns.join(QStringLiteral(", "))));
    query.setParam(QStringLiteral("PERIOD"), CurrentPeriod());
    query.setParam(QStringLiteral("EMPLOYEE"), CurrentEmployee());
    query.open();
    // The loop runs even when no row was found, writing blanks over the figures of the employee
    // shown before. setItem deletes the cell item it replaces.
    for (int row = 0; row < columns.size(); ++row)
        tblSalaryDetails->setItem(row, 0, new QTableWidgetItem(query.eof() ? QString() : MoneyCell(query.value(row))));
    query.close();
    const YearToDateLeave leave = YearToDateLeaveOf(dmMis->sqlConn, CurrentPeriod(), CurrentEmployee());
    // The order follows the row labels set in the constructor. The values are whole numbers,
    // turned into Money so that they are formatted like the other cells.
    const qint64 values[] = {leave.PaidLeave, leave.ExtraTime, leave.EarnedLeave, leave.Balance};
    for (int row = 0; row < 4; ++row)
        sgYearToDate->setItem(row, 0, new QTableWidgetItem(MoneyCell(Money::fromInt(values[row]))));
}

// Fills the grid with one row per department and adds the amounts up for the branch: departments
// of 120 and 80 give 200. The grid holds the cost asked for last, while each of the two branch
// fields keeps its own figure.
void TfrEmpPayDetails::departmentTotals(bool overhead)
{
    const std::map<int, Money> totals =
        DepartmentCostTotals(dmMis->sqlConn, CurrentPeriod(), overhead ? CostTotal::Overhead : CostTotal::WorkInProcess);
    dbgDepTotals->setRowCount(0);
    Money branch;
    for (const auto& [department, amount] : totals) {
        DbQuery name(dmMis->sqlConn, QStringLiteral("SELECT NAME FROM BRANCH_DEPARTMENTS WHERE DEP_ID = :D"));
        name.setParam(QStringLiteral("D"), department);
        name.open();
        // A department without a BRANCH_DEPARTMENTS row is listed under its number, so its amount
        // stays visible and the rows still add up to the branch total.
        AddRow(dbgDepTotals, {name.eof() ? QString::number(department) : name.value(0).toString(), MoneyCell(amount)},
               department);
        branch = branch + amount;
    }
    (overhead ? edBranchFoh : edBranchWip)->setText(MoneyCell(branch));
}

// Prints for the current period and design and turns an AppError, such as the one for an empty
// list, into a message. With no design selected the report id passed is 0.
void TfrEmpPayDetails::BtnPrintClick(const QString& fileName)
{
    try {
        PrintPaySalaryList(CurrentPeriod(), dmMis->LoggedEmployeeBranch(), cbReport->currentData().toInt(), fileName);
    } catch (const AppError& error) {
        ShowTranslatedMessage(error.message());
    }
}

// Depends on no widget, so the period, branch and design all come from the caller, who also has to
// handle the AppError. The list is built and checked first, so an empty one stops the print before
// the shared report dataset is touched.
void PrintPaySalaryList(qint64 period, int branch, int reportId, const QString& fileName)
{
    const SalaryList list = BuildSalaryList(dmMis->sqlConn, period, branch, reportId);
    if (list.Lines.empty())
        throw AppError(::tr("There is no document to print"));
    ClientDataSet& values = *dmExtra->cdsReportValues;
    if (!values.active())
        values.createDataSet();
    // The dataset is shared and may still hold the previous print, so it is emptied each time,
    // while its structure is created once.
    values.emptyDataSet();
    for (const SalaryListLine& line : list.Lines) {
        // Values are appended by position: the employee id, then Val[1] to Val[8], nine in all.
        // Val counts from 1 here, and the order has to match the fields of cdsReportValues.
        QVariantList row{line.EmployeeId};
        for (int k = 1; k <= 8; ++k)
            row << QVariant::fromValue(line.Val[k]);
        values.appendRecord(row);
    }
    // Appending leaves the cursor on the last record, so it is moved back to the start for the
    // report.
    values.first();
    // The connection is looked up by name and created on the first print; later prints reuse it
    // and set its dataset again.
    ReportDataConnection* connection = ReportDataConnection::find(QStringLiteral("rdcReportValues"));
    if (!connection)
        connection = new ReportDataConnection(QStringLiteral("rdcReportValues"), nullptr, false, dmReport);
    connection->setDataSet(&values);
    OpenSalesReportFamily(PayrollFamily);
    FillReportHeaderFooter();
    // The first five column titles come with the list, so k = 3 sends Titles[3] as pVal3. The last
    // three are fixed captions set below.
    for (int k = 1; k <= 5; ++k)
        SetReportParam(QStringLiteral("pVal%1").arg(k).toLatin1().constData(), list.Titles[k]);
    SetReportParam("pVal6", ::tr("Gross"));
    SetReportParam("pVal7", ::tr("Deduction"));
    SetReportParam("pVal8", ::tr("Net salary"));
    RunReportWithEnglishResources(QStringLiteral("rptEmpListxx"), fileName);
}
