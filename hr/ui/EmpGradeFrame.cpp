/*
 * Works on the shared employee dataset dmMis->cdsEmployees in two ways: one page gives a grade to
 * many rows at once, the other edits the pay data of the current row. The filter controls rebuild
 * a single filter on that dataset, so the employee grid and the edit page look at the same
 * narrowed rows. The bulk change writes straight to the database and then reads the datasets
 * again, while a single edit goes through the dataset's own save, wrapped in the grade change when
 * the grade differs from the stored one. The vacation figures belong to no dataset; a query fills
 * them when a record is shown.
 */
#include "hr/ui/EmpGradeFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "hr/EmployeeRecord.h"
#include "hr/ExtraDm.h"
#include "hr/ui/EmpFrameParts.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "platform/dataset/DataSetProvider.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using PayrollFrameUtil::AddFormRow;
using PayrollFrameUtil::BoundEdit;

namespace {
// A box bound to no field: showVacation writes its text, so the user must not be able to type in
// it.
QLineEdit* figureBox(const char* name)
{
    QLineEdit* box = namedEdit(name);
    box->setReadOnly(true);
    return box;
}
}

// The widgets are built first, then the handlers are connected, then the first filter is set.
// dbluEmpTypeClick reads both combos and the check box, so it cannot run before they exist.
TfrEmpGrade::TfrEmpGrade(QWidget* owner) : TfrPayrollListFrame(*dmMis->cdsEmployees, owner, CloseQuestion::A)
{
    setObjectName(QStringLiteral("frEmpGrade"));
    setWindowTitle(QStringLiteral("EMPLOYEE GRADES AND PAYROLL DATA"));
    setProperty("FrameWi", 860);
    setProperty("FrameHi", 600);
    dsMaster = DataSource1;
    dsGrades = new DataSource(&dmExtra->cdsPayGrades->opened(), this);
    // Opened here because the leave rows are refreshed after a grade change only when the dataset
    // is active.
    dmExtra->cdsEmpLeaves->opened();
    PageControl1->setTabText(0, QStringLiteral("Set employee grade"));
    PageControl1->setTabText(1, QStringLiteral("Edit employee data"));
    btnDelete->hide();

    // The employees to choose from, the grade to give them.
    DBGrid1->hide();
    dbgEmp = EmpFrameParts::EmployeeGrid("dbgEmp", dsMaster);
    // Adds to the options EmployeeGrid has set instead of replacing them. Button2Click takes its
    // employees from the selected rows, so it needs multiple selection.
    dbgEmp->setOptions(dbgEmp->options() | DBGrid::Option::MultiSelect);
    dbgGrade = NamedGrid("dbgGrade", dsGrades);
    // The current row of this grid is the choice itself: Button2Click reads GRADE_ID from it, so
    // the grid serves for picking and not for editing grades.
    dbgGrade->setReadOnly(true);
    dbgGrade->columns().add(QStringLiteral("DESCRIPTION")).setTitle(QStringLiteral("Grade"));
    dbgGrade->columns().add(QStringLiteral("SALARY_MIN")).setTitle(QStringLiteral("Minimum"));
    dbgGrade->columns().add(QStringLiteral("SALARY_MAX")).setTitle(QStringLiteral("Maximum"));
    dbluPeriodType = EmpFrameParts::CodeFilterCombo("dbluPeriodType", *dmExtra->cdsPayPeriodTypes);
    dbluEmpType = EmpFrameParts::CodeFilterCombo("dbluEmpType", *dmExtra->cdsEmployMentTypes);
    cbFemale = named(new QCheckBox(QStringLiteral("Female")), "cbFemale");
    rgEmp = named(new QGroupBox(QStringLiteral("Which Employee")), "rgEmp");
    rbSelected = named(new QRadioButton(QStringLiteral("Selected Employees")), "rbSelected");
    rbAll = named(new QRadioButton(QStringLiteral("All Employees")), "rbAll");
    rbSelected->setChecked(true);
    auto* which = new QVBoxLayout(rgEmp);
    which->addWidget(rbSelected);
    which->addWidget(rbAll);
    Button2 = NamedButton("Button2", "Set employee grade");

    auto* filters = new QFormLayout;
    AddFormRow(filters, "lblPeriodType", "PAY PERIOD TYPES", dbluPeriodType);
    AddFormRow(filters, "lblEmpType", "Employment type", dbluEmpType);
    filters->addRow(cbFemale);
    filters->addRow(rgEmp);
    filters->addRow(Button2);
    auto* side = new QVBoxLayout;
    side->addLayout(filters);
    side->addWidget(dbgGrade, 1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(dbgEmp, 3);
    lists->addLayout(side, 2);
    static_cast<QVBoxLayout*>(tsBrowse->layout())->addLayout(lists, 1);

    // The current employee's pay data.
    DBText1 = PayrollFrameUtil::Bound(new DBText, dsMaster, "DBText1", "FullName");
    // The lookup lists its grades from dmReport->cdsPayGradeLu and not from dsGrades, whose
    // current row is the grade that Button2Click hands out.
    dbluGrade = PayrollFrameUtil::BoundLookup("dbluGrade", dsMaster, "GRADE_ID", dmReport->cdsPayGradeLu, "GRADE_ID", "DESCRIPTION", this);
    auto* lastPay = BoundEdit(dsMaster, "edLastPayDate", "LAST_PAY_DATE");
    lastPay->setReadOnly(true);
    edLeaveDays = figureBox("edLeaveDays");
    edLeaveTaken = figureBox("edLeaveTaken");
    edBalance = figureBox("edBalance");
    auto* form = new QFormLayout(EditPage());
    AddFormRow(form, "lblEmpName", "Employee name: ", DBText1);
    AddFormRow(form, "lblEmploymentType", "Employment type",
               PayrollFrameUtil::BoundLookup("dbluEmploymentType", dsMaster, "EMPLOYMENT_TYPE", dmExtra->cdsEmployMentTypes, "CODE", "DESCRIPTION", this));
    AddFormRow(form, "lblPayPeriod", "Pay period",
               PayrollFrameUtil::BoundLookup("dbluPayPeriod", dsMaster, "PAY_PERIOD", dmExtra->cdsPayPeriodTypes, "CODE", "DESCRIPTION", this));
    AddFormRow(form, "lblHourlyRate", "Hourly rate", BoundEdit(dsMaster, "edHourlyRate", "HOURLY_RATE"));
    AddFormRow(form, "lblSalary", "Salary", BoundEdit(dsMaster, "edSalary", "SALARY"));
    AddFormRow(form, "lblCommission", "Commission", BoundEdit(dsMaster, "edCommission", "COMMISSION"));
    AddFormRow(form, "lblPaymentMethod", "Payment method",
               PayrollFrameUtil::BoundLookup("dbluPaymentMethod", dsMaster, "PAYMENT_METHOD", dmExtra->cdsEmpPayMethods, "CODE", "DESCRIPTION", this));
    AddFormRow(form, "lblGrade", "Grade", dbluGrade);
    AddFormRow(form, "lblBranch", "Bank branch", BoundEdit(dsMaster, "edBranch", "BRANCH"));
    AddFormRow(form, "lblAccountNo", "Account no", BoundEdit(dsMaster, "edAccountNo", "ACCOUNT_NO"));
    AddFormRow(form, "lblLastPayDate", "Last pay date", lastPay);
    AddFormRow(form, "lblLeaveDays", "Leave days", edLeaveDays);
    AddFormRow(form, "lblLeaveTaken", "Leave taken", edLeaveTaken);
    AddFormRow(form, "lblBalance", "Balance", edBalance);

    // The activated signal of a combo, like clicked of a check box, comes from the user and not
    // from a change made in code. That is why the constructor has to call dbluEmpTypeClick itself
    // for the first filter.
    for (QComboBox* combo : {dbluPeriodType, dbluEmpType})
        connect(combo, &QComboBox::activated, this, [this] { runFormAction([this] { dbluEmpTypeClick(); }); });
    connect(cbFemale, &QCheckBox::clicked, this, [this] { runFormAction([this] { dbluEmpTypeClick(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { runFormAction([this] { Button2Click(); }); });
    dbluEmpTypeClick();
    FinishConstruction();
}

TfrEmpGrade::~TfrEmpGrade()
{
    // These datasets belong to dmExtra and not to the frame, so a filter left on them would go on
    // hiding rows after the frame is gone.
    for (ClientDataSet* rows : {dmExtra->cdsEmpSalaryHeads, dmExtra->cdsEmpLeaves}) {
        rows->setFiltered(false);
        rows->setFilter(QString());
    }
}

// Builds the whole filter anew from the controls, joining the conditions with "and". With branch
// 3, a pay period chosen, no employment type and "Female" ticked, a row must have BRANCH_ID 3,
// that PAY_PERIOD and FEMALE 1. The branch condition is always there; without a logged-in employee
// it is -1.
void TfrEmpGrade::dbluEmpTypeClick()
{
    FilterBuilder filter = FilterBuilder::equals(QStringLiteral("BRANCH_ID"), EmpFrameParts::UserBranch());
    // The empty first entry of the combo carries a null value and adds no condition.
    if (const QVariant period = dbluPeriodType->currentData(); !period.isNull())
        filter = filter && FilterBuilder::equals(QStringLiteral("PAY_PERIOD"), period);
    if (const QVariant type = dbluEmpType->currentData(); !type.isNull())
        filter = filter && FilterBuilder::equals(QStringLiteral("EMPLOYMENT_TYPE"), type);
    // Unticked means no condition on FEMALE, so the list then holds men and women alike.
    if (cbFemale->isChecked())
        filter = filter && FilterBuilder::equals(QStringLiteral("FEMALE"), 1);
    ClientDataSet& employees = DataSet();
    // Filtering is off while the text is exchanged, and the finished expression takes effect in
    // one step when it is switched on again.
    employees.setFiltered(false);
    employees.setFilter(filter.text());
    employees.setFiltered(true);
}

// Collects the employee numbers first, then checks the right to edit, then asks, and only then
// writes. Leaving at any of the earlier steps changes nothing in the database.
void TfrEmpGrade::Button2Click()
{
    ClientDataSet& employees = DataSet();
    ClientDataSet& grades = *dsGrades->dataSet();
    // Without a grade row there is no GRADE_ID to give.
    if (grades.isEmpty())
        return;
    // Ends a pending edit of the current employee before the rows are collected, since the rows
    // are read again from the database after the change.
    employees.checkBrowseMode();
    if (rbAll->isChecked()) {
        // "All" means the rows the grid shows, so the filters of dbluEmpTypeClick still limit who
        // is moved. The rows are really selected in the grid, which lets both choices share the
        // loop below.
        dbgEmp->clearSelectedRows();
        dbgEmp->selectAllRows();
    }
    const Field& id = employees.fieldByName(QStringLiteral("EMPLOYEE_ID"));
    QList<qint64> chosen;
    // The number is read by record position, without making each selected row the current one.
    for (const Bookmark& row : dbgEmp->selectedRows())
        chosen << employees.valueAt(employees.recNoOf(row), id).toLongLong();
    if (chosen.isEmpty())
        return;
    // This way of saving does not pass through ApplyChanges, so the right to edit is asked for
    // here.
    if (!DecideEditingIsAllowed()) {
        ShowTranslatedMessage(QStringLiteral("You are not allowed"));
        return;
    }
    // No, Cancel and closing the question count alike: only Yes goes on.
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Sure to keep changes?"))) != DialogAnswer::Yes)
        return;
    EmployeeRecord::ChangeEmployeesGrade(dmMis->sqlConn, chosen, grades.fieldByName(QStringLiteral("GRADE_ID")).asLargeInt());
    // The grades were changed in the database behind the dataset, so the grid would still show the
    // old ones. The leave rows are read again too, because a new grade can bring other leave
    // types.
    employees.refresh();
    if (dmExtra->cdsEmpLeaves->active())
        dmExtra->cdsEmpLeaves->refresh();
}

// Saves the current employee, choosing between a plain save and a move to another grade. If the
// database holds grade 4 and the form 6, the grade rules run; if both hold 4 and only the salary
// was edited, the base class saves the row alone.
void TfrEmpGrade::ApplyChanges()
{
    ClientDataSet& employees = DataSet();
    const QVariant grade = employees.fieldByName(QStringLiteral("GRADE_ID")).value();
    const QVariant employee = employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).value();
    // A move needs an existing row that was edited and a grade that is not null. The query stands
    // last, so it is skipped for new or unchanged rows; it compares with the grade stored now, not
    // with the one the dataset once loaded.
    const bool moved = employees.updateStatus() == UpdateStatus::Modified && !grade.isNull()
                       && SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT GRADE_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = :E"),
                                            {{QStringLiteral("E"), employee}})
                              != grade;
    if (!moved) {
        TfrPayrollListFrame::ApplyChanges();
        return;
    }
    // The base class's save is handed over as a callback, so that ChangeEmployeeGrade decides when
    // the row is written and can keep it together with the grade's other changes. Calling the save
    // separately would split them.
    const QString limited = EmployeeRecord::ChangeEmployeeGrade(dmMis->sqlConn, employee.toLongLong(), grade.toLongLong(),
                                                                [this] { TfrPayrollListFrame::ApplyChanges(); });
    // The grade rules can change the pay columns in the database, so the row is read back before
    // the user sees it.
    refreshRecord(employees);
    if (dmExtra->cdsEmpLeaves->active())
        dmExtra->cdsEmpLeaves->refresh();
    // The returned text is empty when there is nothing to tell. It is shown last, when the form
    // already holds the stored values.
    if (!limited.isEmpty())
        ShowTranslatedMessage(limited);
}

void TfrEmpGrade::RecordShown()
{
    if (DataSet().isEmpty())
        return;
    // The message appears only when the employee has no leave row of any type. One who has other
    // leave but no VL row gets empty boxes and no message.
    if (!showVacation())
        ShowTranslatedMessage(QStringLiteral("The employee leave data was not found, you might need to add it"));
}

// The employee's vacation (the leave type VL of his grade): earned, taken
// and what is left (carried forward + earned - taken), as the leave
// balances frame counts it. False when he has no leave row at all.
bool TfrEmpGrade::showVacation()
{
    // Emptied first, because the paths without a VL row write nothing and would leave the previous
    // employee's figures standing.
    for (QLineEdit* box : {edLeaveDays, edLeaveTaken, edBalance})
        box->clear();
    // The left join keeps leave rows whose type is not found, so an empty result means that the
    // employee has no leave row. In the balance a null counts as 0: 5 carried forward, 20 earned
    // and null used give 25. Earned and used are fetched as they are, so a null there shows as an
    // empty box.
    DbQuery rows(dmMis->sqlConn,
                 QStringLiteral("SELECT P.SHORT_KEY, L.YEARLY_EARNED, L.YEARLY_USED,"
                                " COALESCE(L.FORWARDED, 0) + COALESCE(L.YEARLY_EARNED, 0) - COALESCE(L.YEARLY_USED, 0)"
                                " FROM PA_EMP_LEAVES L LEFT JOIN PAYROLL_LEAVES P ON P.LEAVE_ID = L.LEAVE_ID"
                                " WHERE L.EMPLOYEE_ID = :E ORDER BY L.LEAVE_ID"));
    rows.setParams({{QStringLiteral("E"), DataSet().fieldByName(QStringLiteral("EMPLOYEE_ID")).value()}});
    rows.open();
    if (rows.eof())
        return false;
    const auto figure = [&](int column) {
        if (rows.value(column).isNull())
            return QString();
        // Days: the decimals only where there are some.
        QString days = FieldValue::toMoney(rows.value(column), {}).toString();
        // Cuts trailing zeros and then the point: "12.50" becomes "12.5", and "20.00" becomes
        // "20." and then "20". The test for a point ends the loop there; without it "20" would
        // shrink to "2".
        while (days.contains(QLatin1Char('.')) && (days.endsWith(QLatin1Char('0')) || days.endsWith(QLatin1Char('.'))))
            days.chop(1);
        return days;
    };
    // Takes the first VL row in the order of LEAVE_ID and stops, so a second one would be neither
    // shown nor added.
    for (; !rows.eof(); rows.next()) {
        if (rows.value(0).toString().trimmed() != QLatin1String("VL"))
            continue;
        edLeaveDays->setText(figure(1));
        edLeaveTaken->setText(figure(2));
        edBalance->setText(figure(3));
        break;
    }
    // True also when no VL row was among them: the result tells whether leave rows exist, not
    // whether the boxes were filled.
    return true;
}
