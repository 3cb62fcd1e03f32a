/*
 * Builds a two-page form, one page for the pay bands of a grade and one for the salary increases
 * of employees. Each page is a list frame over a dataset of dmExtra, narrowed by a combo in its
 * top panel that sets the dataset's filter. On the increases page a change of employee or
 * evaluation code travels through DataSource1's onDataChange to ShowProposal, which writes the
 * computed pay back into the row while SkipDataChngEvent is raised. Saving there goes through
 * MeritIncreases::Save rather than the dataset's own pending changes, so the dataset is reread
 * afterwards. Both pages create their boxes before they call FinishConstruction.
 */
#include "payroll/ui/EvaluationsFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/MeritIncreases.h"
#include "payroll/ui/EmpRequestFrame.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace PayrollFrameUtil;

namespace {
// The combo edits one dataset while offering the rows of another: `field` of the source's row
// receives the `key` of the list row picked, and `shown` is what the user reads. EVALUATED_BY, for
// instance, stores an EMPLOYEE_ID while the combo displays FirstLast.
DBLookupComboBox* listedIn(DataSource* source, const char* name, const char* field, ClientDataSet* list, const char* key,
                         const char* shown)
{
    auto* combo = Bound(new DBLookupComboBox, source, name, field);
    combo->setListSource(new DataSource(list, combo));
    combo->setKeyField(QString::fromLatin1(key));
    combo->setListField(QString::fromLatin1(shown));
    return combo;
}

// A combo of the list's rows: the shown field, the key as each item's data;
// `none` first when given.
QComboBox* comboOfRows(const char* name, ClientDataSet& rows, const char* key, const char* shown, bool none)
{
    auto* combo = named(new QComboBox, name);
    // The blank item carries an invalid QVariant, which dbluEmpClick reads as "no filter" and
    // NewRecordDefaults as "no employee to copy".
    if (none)
        combo->addItem(QString(), QVariant());
    // A closed dataset is opened here and left open for its other users.
    if (!rows.active())
        rows.open();
    const Field& keyField = rows.fieldByName(QString::fromLatin1(key));
    const Field& shownField = rows.fieldByName(QString::fromLatin1(shown));
    // Record numbers start at 1, hence the inclusive upper bound. The items are a copy made now,
    // so rows that reach the dataset later do not appear in the combo.
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
        combo->addItem(rows.valueAt(recNo, shownField).toString(), rows.valueAt(recNo, keyField));
    return combo;
}

// Callers compare this id through toLongLong, where a null value turns into 0, so they have to
// rule out a null on their own side first.
QVariant userEmployeeId()
{
    return F(*dmMis->cdsCurEmp, "EMPLOYEE_ID").value();
}
}

// ---- merit bands ---------------------------------------------------------

TfrMeritBands::TfrMeritBands(QWidget* owner) : TfrPayrollListFrame(*dmExtra->cdsMerits, owner, CloseQuestion::C)
{
    setObjectName(QStringLiteral("frMerits"));
    // Sorting on the lower limit lists the bands in ascending order of pay.
    DataSet().setIndexFieldNames(QStringLiteral("LOWER_LIMIT"));
    AddGridColumns(DBGrid1, {{"MERIT_ID", "ID"}, {"LOWER_LIMIT", "Minimum"}, {"UPPER_LIMIT", "Maximum"}});
    // There is no blank item here, so a grade is selected from the start as long as the grade list
    // has rows.
    dbluGrades = comboOfRows("dbluGrades", *dmExtra->cdsPayGrades, "GRADE_ID", "DESCRIPTION", false);
    auto* grade = new QHBoxLayout;
    grade->addWidget(named(new QLabel(QStringLiteral("Grade")), "lblGrade"));
    grade->addWidget(dbluGrades);
    // The cast relies on pnlTop having a QHBoxLayout. Index 0 places the grade before whatever the
    // panel already holds.
    static_cast<QHBoxLayout*>(pnlTop->layout())->insertLayout(0, grade);

    auto* form = new QFormLayout(EditPage());
    DBEdit* id = BoundEdit(DataSource1, "edtMeritId", "MERIT_ID");
    id->setReadOnly(true);
    AddFormRow(form, "lblMeritId", "ID", id);
    edtLowerLimit = BoundEdit(DataSource1, "edtLowerLimit", "LOWER_LIMIT");
    AddFormRow(form, "lblLowerLimit", "Lower limit amount", edtLowerLimit);
    edtUpperLimit = BoundEdit(DataSource1, "edtUpperLimit", "UPPER_LIMIT");
    AddFormRow(form, "lblUpperLimit", "Upper limit amount", edtUpperLimit);
    form->addRow(named(new QLabel(QStringLiteral("Increase value %")), "lblIncreaseValue"));
    ClientDataSet& codes = *dmExtra->cdsEvaluations;
    // The code descriptions are looked up in the loop below, which needs the dataset open.
    if (!codes.active())
        codes.open();
    // The code numbers run from 1 but the arrays from 0. Code 3 gives index 2, the field
    // CASE3_RATE and the widgets edtRate3 and lblCode3.
    for (int code = 1; code <= 5; ++code) {
        const std::size_t i = std::size_t(code - 1);
        const QByteArray field = "CASE" + QByteArray::number(code) + "_RATE";
        edtRates[i] = BoundEdit(DataSource1, ("edtRate" + QByteArray::number(code)).constData(), field.constData());
        // The description is read once, so a later change to it in cdsEvaluations shows only in a
        // newly built frame.
        lblCodes[i] = named(new QLabel(codes.lookup(QStringLiteral("CODE"), code, QStringLiteral("DESCRIPTION")).toString()),
                            ("lblCode" + QByteArray::number(code)).constData());
        auto* row = new QHBoxLayout;
        row->addWidget(edtRates[i]);
        row->addWidget(lblCodes[i], 1);
        form->addRow(QString::number(code), row);
    }
    // The activated signal comes from a choice by the user and not from a change made in code,
    // which is why the constructor also calls the handler directly below.
    connect(dbluGrades, &QComboBox::activated, this, [this] { runFormAction([this] { dbluGradesClick(); }); });
    FinishConstruction();
    // Applies the filter for the grade that the combo selected when its first item was added.
    // Without this call the list would start unfiltered although a grade is displayed.
    dbluGradesClick();
}

// Filters the bands on the GRADE_ID held as the current item's data. With an empty grade list the
// data is invalid, so the filter text is cleared and filtering switched off, which lists the bands
// of all grades.
void TfrMeritBands::dbluGradesClick()
{
    ClientDataSet& bands = DataSet();
    const QVariant grade = dbluGrades->currentData();
    bands.setFilter(grade.isValid() ? FilterBuilder::equals(QStringLiteral("GRADE_ID"), grade).text() : QString());
    bands.setFiltered(grade.isValid());
}

void TfrMeritBands::NewRecordDefaults()
{
    // Without the selected grade the new row would not match the filter set by dbluGradesClick and
    // would drop out of the list.
    F(DataSet(), "GRADE_ID").setValue(dbluGrades->currentData());
}

// ---- evaluations ----------------------------------------------------------

TfrEmpIncreases::TfrEmpIncreases(QWidget* owner) : TfrPayrollListFrame(*dmExtra->cdsEmpIncrease, owner, CloseQuestion::C)
{
    setObjectName(QStringLiteral("frEvaluations"));
    AddGridColumns(DBGrid1, {{"INCREASE_ID", "ID"}, {"Employee", "Employee"}, {"NEW_SALARY", "New Salary"}});
    dbluEmp = comboOfRows("dbluEmp", *dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast", true);
    auto* employee = new QHBoxLayout;
    employee->addWidget(named(new QLabel(QStringLiteral("Employee")), "lblEmp"));
    employee->addWidget(dbluEmp);
    static_cast<QHBoxLayout*>(pnlTop->layout())->insertLayout(0, employee);

    auto* form = new QFormLayout(EditPage());
    DBEdit* id = BoundEdit(DataSource1, "edtIncreaseId", "INCREASE_ID");
    id->setReadOnly(true);
    AddFormRow(form, "lblIncreaseId", "ID", id);
    dbluSelectedEmp = listedIn(DataSource1, "dbluSelectedEmp", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    AddFormRow(form, "lblSelectedEmp", "EMPLOYEE", dbluSelectedEmp);
    edtSalary = BoundEdit(DataSource1, "edtSalary", "SALARY");
    // The two salary boxes are for display: ShowProposal fills them from the employee and the
    // evaluation code.
    edtSalary->setReadOnly(true);
    AddFormRow(form, "lblSalary", "Salary", edtSalary);
    edtNewSalary = BoundEdit(DataSource1, "edtNewSalary", "NEW_SALARY");
    edtNewSalary->setReadOnly(true);
    AddFormRow(form, "lblNewSalary", "New Salary", edtNewSalary);
    AddFormRow(form, "lblEffectiveBy", "Evaluation date", BlankDatePicker(DataSource1, "dtpEffectiveBy", "EFFECTIVE_BY"));
    DBLookupComboBox10 = listedIn(DataSource1, "DBLookupComboBox10", "EVALUATION_1TO5", dmExtra->cdsEvaluations, "CODE",
                                "DESCRIPTION");
    AddFormRow(form, "lblEvaluation", "Evaluation category", DBLookupComboBox10);
    edtRemarks = Bound(new DBMemo, DataSource1, "edtRemarks", "REMARKS");
    edtRemarks->setMaximumHeight(70);
    AddFormRow(form, "lblRemarks", "Remarks", edtRemarks);
    dbluEvaluatedBy = listedIn(DataSource1, "dbluEvaluatedBy", "EVALUATED_BY", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    AddFormRow(form, "lblEvaluatedBy", "Evaluated by", dbluEvaluatedBy);
    dbluApprovedBy = listedIn(DataSource1, "dbluApprovedBy", "APPROVED_BY", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    AddFormRow(form, "lblApprovedBy", "Approved by", dbluApprovedBy);
    cbApproved = Bound(new DBCheckBox, DataSource1, "cbApproved", "APPROVED");
    cbApproved->setText(QStringLiteral("Approved"));
    // These values are what the checks of APPROVED against 1 elsewhere in this class depend on.
    cbApproved->setValueChecked(QStringLiteral("1"));
    cbApproved->setValueUnchecked(QStringLiteral("0"));
    form->addRow(cbApproved);

    // A change of employee or code recomputes the pay, and a change of approver decides anew
    // whether the approval box can be ticked. The field pointer can be null, in which case only
    // the buttons are updated.
    DataSource1->onDataChange = [this](DataSource&, const Field* field) {
        if (SkipDataChngEvent)
            return;
        if (field && (field->fieldName() == QLatin1String("EMPLOYEE_ID") || field->fieldName() == QLatin1String("EVALUATION_1TO5")))
            runFormAction([this] { ShowProposal(); });
        if (field && field->fieldName() == QLatin1String("APPROVED_BY"))
            RecordShown();
        SetBtns();
    };
    // After the combo has written the field.
    connect(dbluApprovedBy, &QComboBox::activated, this, [this] { runFormAction([this] { dbluApprovedByExit(); }); });
    connect(dbluEmp, &QComboBox::activated, this, [this] { runFormAction([this] { dbluEmpClick(); }); });
    FinishConstruction();
}

// Approval locks the row even for a user who may otherwise change records, because the increase
// has then taken effect on the saved data.
bool TfrEmpIncreases::DecideEditingIsAllowed() const
{
    return MayChangeRecords() && F(DataSet(), "APPROVED").asInteger() != 1;
}

void TfrEmpIncreases::NewRecordDefaults()
{
    // With the blank item chosen the field is left alone, and the user picks the employee on the
    // edit page.
    if (dbluEmp->currentData().isValid())
        F(DataSet(), "EMPLOYEE_ID").setValue(dbluEmp->currentData());
}

void TfrEmpIncreases::dbluEmpClick()
{
    ClientDataSet& increases = DataSet();
    // The blank item's data is invalid, so choosing it removes the filter. For employee 12 the
    // list keeps the rows whose EMPLOYEE_ID is 12.
    const QVariant employee = dbluEmp->currentData();
    increases.setFilter(employee.isValid() ? FilterBuilder::equals(QStringLiteral("EMPLOYEE_ID"), employee).text() : QString());
    increases.setFiltered(employee.isValid());
}

// The approver named is checked and mailed that the increase waits for
// him.
void TfrEmpIncreases::dbluApprovedByExit()
{
    ClientDataSet& increases = DataSet();
    const QVariant approver = dbluApprovedBy->keyValue();
    // Clearing the approver, or naming one who does not qualify, ends here without a mail.
    if (approver.isNull() || !TfrEmpRequestFrame::NamedApproverQualifies(increases, approver))
        return;
    // The mail goes out on the choice itself and does not wait for the row to be saved. Choosing a
    // different qualifying approver afterwards mails that person as well.
    const int employee = F(increases, "EMPLOYEE_ID").asInteger();
    TfrEmpRequestFrame::MailApprover(approver.toLongLong(), "Approval is needed for salary increase no: ",
                                     "PAYROLL: Salary increase approval", F(increases, "INCREASE_ID").value().toLongLong(),
                                     employee, EmployeeName(employee));
}

// Only the approver named may tick the approval.
void TfrEmpIncreases::RecordShown()
{
    const QVariant approver = F(DataSet(), "APPROVED_BY").value();
    // The null test has to come first: a missing approver and a missing user id would both convert
    // to 0 and look equal. With approver 17 and user 17 the box is enabled while APPROVED is 0 and
    // disabled once it is 1.
    cbApproved->setEnabled(!approver.isNull() && approver.toLongLong() == userEmployeeId().toLongLong()
                           && F(DataSet(), "APPROVED").asInteger() != 1);
}

// The pay before and the proposed pay of the employee and code chosen.
void TfrEmpIncreases::ShowProposal()
{
    ClientDataSet& increases = DataSet();
    const QVariant employee = F(increases, "EMPLOYEE_ID").value();
    if (employee.isNull())
        return;
    const int code = F(increases, "EVALUATION_1TO5").asInteger();
    // Without a code from 1 to 5 there is no rate to apply, so only the present pay is written and
    // NEW_SALARY keeps its value.
    if (code < 1 || code > 5) {
        RaisedFlag skipping(SkipDataChngEvent);
        F(increases, "SALARY").setValue(QVariant::fromValue(MeritIncreases::PayBeforeIncrease(dmMis->sqlConn, employee.toInt())));
        return;
    }
    // Computed before either field is touched, so an exception here leaves both amounts as they
    // were.
    const MeritIncreases::Proposal p = MeritIncreases::Propose(dmMis->sqlConn, employee.toInt(), code);
    {
        // The flag makes onDataChange return at once for these two writes, which are the program's
        // own and not the user's. The braces end its scope before the messages are shown.
        RaisedFlag skipping(SkipDataChngEvent);
        F(increases, "SALARY").setValue(QVariant::fromValue(p.Salary));
        F(increases, "NEW_SALARY").setValue(QVariant::fromValue(p.NewSalary));
    }
    // By now both amounts are in the row and the handler reacts again, so an open message does not
    // hold back other field changes.
    for (const QString& message : p.Messages)
        ShowTranslatedMessage(message);
}

void TfrEmpIncreases::ApplyChanges()
{
    ClientDataSet& increases = DataSet();
    // The values are copied out because the dataset is reread below. The copy also keeps the id
    // needed to find the row again.
    MeritIncreases::IncreaseRow row{F(increases, "INCREASE_ID").value().toLongLong(),
                                    F(increases, "EMPLOYEE_ID").asInteger(),
                                    F(increases, "EVALUATION_1TO5").asInteger(),
                                    F(increases, "EFFECTIVE_BY").value().toDate(),
                                    F(increases, "REMARKS").asString(),
                                    F(increases, "EVALUATED_BY").value(),
                                    F(increases, "APPROVED_BY").value(),
                                    F(increases, "APPROVED").asInteger() == 1};
    // Answering no returns before anything is written, and the edits stay pending in the dataset.
    if (row.Approved
        && !Dialogs::instance().askYesNo({}, tr("Approved by is set; if saved you will not be able to change it again. Continue saving?")))
        return;
    const MeritIncreases::SaveOutcome outcome = MeritIncreases::Save(dmMis->sqlConn, row, userEmployeeId().toLongLong());
    // Save has already written the row, so the dataset's pending copy of the same edit must not be
    // applied a second time. If Save throws, this line is not reached and the user's edits remain.
    DropPendingChanges(increases);
    increases.refresh();
    // Rereading can move the current row, so the saved increase is looked up again by its id.
    increases.locate(QStringLiteral("INCREASE_ID"), row.IncreaseId);
    // Only this outcome means that the employee's pay was changed, so the employee list, if open,
    // is reread to show it.
    if (outcome == MeritIncreases::SaveOutcome::Applied) {
        if (dmMis->cdsEmployees && dmMis->cdsEmployees->active())
            dmMis->cdsEmployees->refresh();
        tell("Employee record salary head was modified");
    }
}

// ---- the frame of both ----------------------------------------------------

TfrEvaluations::TfrEvaluations(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frEvaluationsMain"));
    setWindowTitle(QStringLiteral("Merits and Evaluations"));
    setProperty("FrameWi", 820);
    setProperty("FrameHi", 560);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    frMerits = new TfrMeritBands(PageControl1);
    frEvaluations = new TfrEmpIncreases(PageControl1);
    PageControl1->addTab(frMerits, QStringLiteral("Merits"));
    PageControl1->addTab(frEvaluations, QStringLiteral("Evaluations"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // Comes after both pages are in place, since the switch works on the widgets that exist under
    // this frame at that moment.
    if (ArabicMode) {
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
        AfterLanguageSwitch(this);
    }
}

bool TfrEvaluations::OkToClose()
{
    // The evaluations page is asked first. If it refuses, the merits page is not asked at all and
    // the form stays open.
    return frEvaluations->OkToClose() && frMerits->OkToClose();
}

void TfrEvaluations::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrEvaluations::customEvent(QEvent* event)
{
    // An event that the language part does not handle is passed on to QWidget.
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}
