/*
 * Shows and edits leave balances beside a grid of employees, who are narrowed by a branch and a
 * grade combo. A change of either combo first settles unsaved leave changes, then makes the grade
 * current and filters the shared dmMis->cdsEmployees. A data source of the frame's own watches the
 * leave dataset and locks or unlocks the box of days carried forward as the record or its state
 * changes. A first saved assignment of a leave type brings up a button that copies it to other
 * employees.
 */
#include "hr/ui/EmpLeavesFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/FormControls.h"
#include "hr/EmpPayrollCopies.h"
#include "hr/ExtraDm.h"
#include "hr/PayrollRights.h"
#include "hr/ui/EmpFrameParts.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A box the user cannot type into is grey.
void setShownOnly(DBEdit* edit, bool shownOnly)
{
    edit->setReadOnly(shownOnly);
    QPalette colours = edit->palette();
    // The colour comes from the application's palette and not from the box, whose own Base may
    // already be grey from an earlier call. So unlocking brings back the normal colour.
    colours.setColor(QPalette::Base, QApplication::palette().color(shownOnly ? QPalette::Window : QPalette::Base));
    edit->setPalette(colours);
}

// Bound boxes start locked. Of those made here, RecordShown later unlocks only edForward.
DBEdit* shownEdit(DataSource* source, const char* name, const char* field)
{
    DBEdit* edit = PayrollFrameUtil::BoundEdit(source, name, field);
    setShownOnly(edit, true);
    return edit;
}

}

// The guard on the employees is made before the body runs, and so before dbluGradesClick puts this
// frame's filter on the shared dataset.
TfrEmpLeaves::TfrEmpLeaves(QWidget* owner)
    : TfrPayrollListFrame(*dmExtra->cdsEmpLeaves, owner, CloseQuestion::C),
      m_employees(std::make_unique<DataSetSettingsGuard>(QList{dmMis->cdsEmployees}))
{
    setObjectName(QStringLiteral("frEmpLeaves"));
    setWindowTitle(QStringLiteral("EMPLOYEE LEAVE FORM"));
    setProperty("FrameWi", 820);
    setProperty("FrameHi", 560);
    dsEmp = new DataSource(dmMis->cdsEmployees, this);
    GridColumn& leave = DBGrid1->columns().add(QStringLiteral("Description"));
    leave.setTitle(QStringLiteral("LEAVE"));
    leave.setWidth(240);
    DBGrid1->columns().add(QStringLiteral("YEARLY_EARNED")).setTitle(QStringLiteral("YEARLY EARNED"));
    DBGrid1->columns().add(QStringLiteral("YEARLY_USED")).setTitle(QStringLiteral("YEARLY USED"));
    DBGrid1->columns().add(QStringLiteral("FORWARDED")).setTitle(QStringLiteral("FORWARDED"));
    DBGrid1->columns().add(QStringLiteral("TotalBalance")).setTitle(QStringLiteral("BALANCE"));

    dbluBranches = EmpFrameParts::BranchCombo("dbluBranches");
    dbluBranches->setEnabled(!CurUserIsDbAdmin);
    dbluGrades = EmpFrameParts::GradeCombo("dbluGrades");
    DBGrid2 = EmpFrameParts::EmployeeGrid("DBGrid2", dsEmp);
    auto* choice = new QHBoxLayout;
    for (auto [name, caption, combo] : {std::tuple{"lblBranch", "Branch", dbluBranches}, {"lblGrade", "Grade", dbluGrades}}) {
        auto* label = named(new QLabel(QString::fromLatin1(caption)), name);
        label->setBuddy(combo);
        choice->addWidget(label);
        choice->addWidget(combo, 1);
    }
    cbShowTerminated = named(new QCheckBox(QStringLiteral("Show terminated")), "cbShowTerminated");
    cbShowTerminated->hide();
    choice->addWidget(cbShowTerminated);
    auto* browse = static_cast<QVBoxLayout*>(tsBrowse->layout());
    // Position 0 puts the combos above what the base class has laid out; the employee grid goes
    // below it.
    browse->insertLayout(0, choice);
    browse->addWidget(DBGrid2);

    dbluLeave = named(new DBLookupComboBox, "dbluLeave");
    dbluLeave->setListSource(new DataSource(dmExtra->cdsPayrollLeaves, this));
    dbluLeave->setKeyField(QStringLiteral("LEAVE_ID"));
    dbluLeave->setListField(QStringLiteral("DESCRIPTION"));
    dbluLeave->setDataSource(DataSource1);
    dbluLeave->setDataField(QStringLiteral("LEAVE_ID"));
    dbtEmployee = named(new DBText, "dbtEmployee");
    dbtEmployee->setDataSource(dsEmp);
    dbtEmployee->setDataField(QStringLiteral("FullName"));
    edEarned = shownEdit(DataSource1, "edEarned", "YEARLY_EARNED");
    edUsed = shownEdit(DataSource1, "edUsed", "YEARLY_USED");
    edForward = shownEdit(DataSource1, "edForward", "FORWARDED");
    edBalance = shownEdit(DataSource1, "edBalance", "TotalBalance");
    auto* form = new QFormLayout(EditPage());
    PayrollFrameUtil::AddFormRow(form, "lblLeave", "LEAVE", dbluLeave);
    PayrollFrameUtil::AddFormRow(form, "lblEmployee", "EMPLOYEE", dbtEmployee);
    PayrollFrameUtil::AddFormRow(form, "lblEarned", "YEARLY EARNED", edEarned);
    PayrollFrameUtil::AddFormRow(form, "lblUsed", "YEARLY USED", edUsed);
    PayrollFrameUtil::AddFormRow(form, "lblForward", "FORWARDED", edForward);
    PayrollFrameUtil::AddFormRow(form, "lblBalance", "BALANCE", edBalance);

    btnDuplic = NamedButton("btnDuplic", "Duplicate leave for all employees");
    // Stays hidden until RecordAdded finds that the saved row was the first of its leave type.
    btnDuplic->hide();
    static_cast<QHBoxLayout*>(pnlEdit->layout())->insertWidget(0, btnDuplic);

    // Unlike activated, currentIndexChanged also fires when code changes the index. It is
    // connected after the combos have been filled, so building them does not start the filter; the
    // constructor does that once at its end.
    connect(dbluGrades, &QComboBox::currentIndexChanged, this, [this] { runFormAction([this] { dbluGradesClick(); }); });
    connect(dbluBranches, &QComboBox::currentIndexChanged, this, [this] { runFormAction([this] { dbluGradesClick(); }); });
    DBGrid2->onDblClick = [this](DBGrid&) { runFormAction([this] { EmpFrameParts::OpenEmployeeEditor(this, DataSet()); }); };
    connect(cbShowTerminated, &QCheckBox::clicked, this, [this] { runFormAction([this] { cbShowTerminatedClick(); }); });
    connect(btnDuplic, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDuplicClick(); }); });
    // A saved figure of days carried forward is not typed over.
    dsLeave = new DataSource(&DataSet(), this);
    // A second data source on the same dataset, so that these handlers do not take the place of
    // any set on DataSource1.
    dsLeave->onStateChange = [this](DataSource&) { RecordShown(); };
    // A null field means that the whole record may have changed; a field is given when just that
    // one did. Single fields are passed over, because the first value put into FORWARDED would
    // otherwise lock the box during the same edit.
    dsLeave->onDataChange = [this](DataSource&, const Field* field) {
        if (!field)
            RecordShown();
    };
    dbluGradesClick();
    FinishConstruction();
}

TfrEmpLeaves::~TfrEmpLeaves()
{
    // The employees are shared, so the terminated ones must not stay in the list for others. This
    // runs before m_employees is destroyed, as members go after the destructor's body.
    if (cbShowTerminated->isChecked())
        runFormAction([] { EmpFrameParts::ShowTerminatedEmployees(false); });
    // dsLeave is a child object and lives until the base destructor deletes it. A notice arriving
    // in between would call RecordShown on a frame already partly destroyed.
    dsLeave->onStateChange = nullptr;
    dsLeave->onDataChange = nullptr;
}

// The right comes from the payroll rules, in place of the base class's own decision.
bool TfrEmpLeaves::DecideEditingIsAllowed() const
{
    return PayrollRights::MayChangePayrollRecords();
}

void TfrEmpLeaves::dbluGradesClick()
{
    // Must come before the filter: filtering can change the current employee, and unsaved leave
    // changes have to be saved or dropped while he is still the one shown.
    EmpFrameParts::SaveOrDropOnMove(DataSet(), [this] { return btnUpdateClick(); }, [this] { btnCancelClick(); });
    const QVariant grade = dbluGrades->currentData();
    // An empty combo gives an invalid value and skips the search. Otherwise the grade becomes the
    // current row of cdsPayGrades before the leave types are read again. A grade not found throws
    // here, so the employee list keeps its former filter.
    if (grade.isValid() && !dmExtra->cdsPayGrades->locate(QStringLiteral("GRADE_ID"), grade))
        throw AppError(TranslateMessageText(QStringLiteral("Record was not found")));
    dmExtra->cdsPayrollLeaves->refresh();
    EmpFrameParts::FilterEmployees(dbluBranches->currentData(), grade);
}

void TfrEmpLeaves::RecordShown()
{
    ClientDataSet& records = DataSet();
    // Open for a new row, or for an existing one whose FORWARDED is null. A saved 0 is a figure
    // too and locks the box. Typing 5 into an empty one leaves it open until the state changes on
    // saving; then the value is no longer null and the box turns grey.
    const bool enterable = records.state() == DataSetState::Insert
                           || (records.active() && !records.isEmpty() && F(records, "FORWARDED").isNull());
    setShownOnly(edForward, !enterable);
}

void TfrEmpLeaves::RecordAdded()
{
    // Decided anew at each added record, so a later row of the same leave type hides the button
    // again.
    btnDuplic->setVisible(dmMis->FirstAddedRecord(QStringLiteral("PA_EMP_LEAVES"), QStringLiteral("LEAVE_ID"),
                                                  F(DataSet(), "LEAVE_ID").value()));
}

void TfrEmpLeaves::btnDuplicClick()
{
    ClientDataSet& records = DataSet();
    // The copy is made through the database connection, where unsaved changes of this row are not
    // yet present; so it waits until they are saved.
    if (records.isEmpty() || records.changeCount() > 0)
        return;
    EmpPayrollCopies::DuplicateEmpLeave(dmMis->sqlConn, F(records, "EMPLOYEE_ID").asLargeInt(), F(records, "LEAVE_ID").asInteger(),
                                        EmpPayrollCopies::CopyBranchOfCurrentUser());
}

void TfrEmpLeaves::cbShowTerminatedClick()
{
    EmpFrameParts::ShowTerminatedEmployees(cbShowTerminated->isChecked());
}
