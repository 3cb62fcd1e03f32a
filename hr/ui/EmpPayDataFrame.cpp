/*
 * Lays out and runs the frame for handing salary heads or leave types to a group of employees. The
 * choice in rgFeature decides, through features() and assignments(), which pair of shared datasets
 * the grids and buttons work on, so a handler asks these two and does not name a dataset itself.
 * Picking a grade refilters employees and leave types, and picking a feature swaps the datasets
 * behind dsRoll and dsEmpAssignements and rebuilds the columns. Assigning goes straight to the
 * database connection and then refreshes the assignments, while deleting goes through the dataset.
 * The datasets outlive the frame, so their settings are kept at the start and given back at the
 * end.
 */
#include "hr/ui/EmpPayDataFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "hr/EmpPayrollCopies.h"
#include "hr/ExtraDm.h"
#include "hr/PayrollRights.h"
#include "hr/ui/EmpFrameParts.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using PayrollFrameUtil::RaisedFlag;

// The guard is made in the initializer list, before the body opens or filters anything, so it
// holds the settings from before the frame.
TfrEmpPayData::TfrEmpPayData(QWidget* owner)
    : QWidget(owner),
      m_kept(std::make_unique<DataSetSettingsGuard>(QList{dmMis->cdsEmployees, dmExtra->cdsEmpSalaryHeads, dmExtra->cdsEmpLeaves,
                                                          dmExtra->cdsPayrollLeaves, dmExtra->cdsSalaryHeads}))
{
    setObjectName(QStringLiteral("frEmpPayData"));
    setWindowTitle(QStringLiteral("EMPLOYE PAYROLL DATA FORM"));
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 600);
    // The loop is there for the opening alone; the returned reference is not needed.
    // cdsPayrollLeaves is missing here because dbluGradesClick() opens it further down, before a
    // grid can show it.
    for (ClientDataSet* rows : {dmExtra->cdsSalaryHeads, dmExtra->cdsEmpSalaryHeads, dmExtra->cdsEmpLeaves})
        rows->opened();
    // Both employee grids, DBGrid2 on the first page and dbgEmp on the second, use this one source
    // and so share the current employee.
    dsEmp = new DataSource(&dmMis->cdsEmployees->opened(), this);
    dsRoll = new DataSource(dmExtra->cdsSalaryHeads, this);
    dsEmpAssignements = new DataSource(dmExtra->cdsEmpSalaryHeads, this);

    dbluGrades = EmpFrameParts::GradeCombo("dbluGrades");
    rgFeature = EmpFrameParts::RadioChoice("rgFeature", "Select feature", {"Salary head", "Leave"});
    auto* top = new QHBoxLayout;
    auto* gradeLabel = named(new QLabel(QStringLiteral("Grade")), "lblGrade");
    gradeLabel->setBuddy(dbluGrades);
    top->addWidget(gradeLabel);
    top->addWidget(dbluGrades, 1);
    top->addWidget(rgFeature);

    PageControl1 = named(new QTabWidget, "PageControl1");
    tsEdit = named(new QWidget, "tsEdit");
    tsBrowse = named(new QWidget, "tsBrowse");
    PageControl1->addTab(tsEdit, QStringLiteral("Employee current setup"));
    PageControl1->addTab(tsBrowse, QStringLiteral("Assignment and setup"));

    DBGrid2 = EmpFrameParts::EmployeeGrid("DBGrid2", dsEmp);
    DBGrid1 = NamedGrid("DBGrid1", dsEmpAssignements);
    DBGrid1->setReadOnly(true);
    pnlEdit = named(new QWidget, "pnlEdit");
    btnDelete = NamedButton("btnDelete", "&Delete");
    auto* editButtons = new QHBoxLayout(pnlEdit);
    editButtons->addStretch();
    editButtons->addWidget(btnDelete);
    auto* current = new QVBoxLayout(tsEdit);
    auto* currentGrids = new QHBoxLayout;
    currentGrids->addWidget(DBGrid2, 1);
    currentGrids->addWidget(DBGrid1, 1);
    current->addLayout(currentGrids, 1);
    current->addWidget(pnlEdit);

    dbgRolls = NamedGrid("dbgRolls", dsRoll);
    dbgRolls->setReadOnly(true);
    // The option is added to those the grid already has. Without it btnAddSelectedClick() could
    // not collect several rows; dbgEmp gets the same below.
    dbgRolls->setOptions(dbgRolls->options() | DBGrid::Option::MultiSelect);
    dbgEmp = EmpFrameParts::EmployeeGrid("dbgEmp", dsEmp);
    dbgEmp->setOptions(dbgEmp->options() | DBGrid::Option::MultiSelect);
    rgEmp = EmpFrameParts::RadioChoice("rgEmp", "To", {"Selected Employees", "All Employees"});
    rgActOn = EmpFrameParts::RadioChoice("rgActOn", "Add", {"Selected Features", "All Features"});
    btnAddSelected = NamedButton("btnAddSelected", "Assign according to setting");
    btnUpdate = NamedButton("btnUpdate", "&Update", false);
    btnCancel = NamedButton("btnCancel", "&Cancel", false);
    auto* setting = new QVBoxLayout;
    setting->addWidget(rgEmp);
    setting->addWidget(rgActOn);
    setting->addWidget(btnAddSelected);
    setting->addStretch();
    setting->addWidget(btnUpdate);
    setting->addWidget(btnCancel);
    auto* assignment = new QHBoxLayout(tsBrowse);
    assignment->addWidget(dbgRolls, 1);
    assignment->addWidget(dbgEmp, 1);
    assignment->addLayout(setting);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);

    // QComboBox::activated comes from a choice by the user and not from an index set in code, so
    // the first filtering has to be called by hand at the end of this constructor.
    connect(dbluGrades, &QComboBox::activated, this, [this] { runFormAction([this] { dbluGradesClick(); }); });
    for (QGroupBox* group : {rgFeature, rgEmp, rgActOn})
        for (QRadioButton* button : group->findChildren<QRadioButton*>())
            connect(button, &QRadioButton::clicked, this, [this] { runFormAction([this] { rgFeatureClick(); }); });
    connect(btnAddSelected, &QPushButton::clicked, this, [this] { runFormAction([this] { btnAddSelectedClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    dsEmpAssignements->onStateChange = [this](DataSource&) { SetBtns(); };
    dsRoll->onStateChange = [this](DataSource&) { SetBtns(); };

    // SetBtns() does nothing until this flag is up, so it is raised before the two calls that give
    // the frame its first filter, datasets and columns. The grade comes first because it opens and
    // filters the leave types that rgFeatureClick() may show.
    FrameWasCreated = true;
    dbluGradesClick();
    rgFeatureClick();
    if (ArabicMode) {
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
        SetRightToLeftLayout(PageControl1);
        AfterLanguageSwitch(this);
    }
    EditingIsAllowed = PayrollRights::MayChangePayrollRecords();
    SetBtns();
}

TfrEmpPayData::~TfrEmpPayData()
{
    // The handlers capture this frame, but the sources are its children and are deleted later, in
    // the QWidget destructor. They are cut off first so that neither the restoring of the settings
    // below nor the later teardown can call SetBtns().
    dsEmpAssignements->onStateChange = nullptr;
    dsRoll->onStateChange = nullptr;
    // The lists' filters and handlers as they were before the frame.
    m_kept.reset();
}

void TfrEmpPayData::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrEmpPayData::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

// Index 1 is "Leave", the second caption given to rgFeature in the constructor. Any other index
// counts as salary heads, so the order of those captions must not change.
bool TfrEmpPayData::leaves() const
{
    return EmpFrameParts::ChoiceIndex(rgFeature) == 1;
}

ClientDataSet& TfrEmpPayData::features() const
{
    return leaves() ? *dmExtra->cdsPayrollLeaves : *dmExtra->cdsSalaryHeads;
}

ClientDataSet& TfrEmpPayData::assignments() const
{
    return leaves() ? *dmExtra->cdsEmpLeaves : *dmExtra->cdsEmpSalaryHeads;
}

// True means that the caller must stop, and the user has then been told already. The right is
// asked for again at each call, so the value taken in the constructor is not relied on.
bool TfrEmpPayData::refused()
{
    EditingIsAllowed = PayrollRights::MayChangePayrollRecords();
    if (EditingIsAllowed)
        return false;
    ShowTranslatedMessage(QStringLiteral("You are not allowed"));
    return true;
}

void TfrEmpPayData::dbluGradesClick()
{
    // Unsaved employee changes are settled before the filter moves the current row. If the save
    // raises an error, the method ends here and the old filters stay.
    EmpFrameParts::SaveOrDropOnMove(
        *dmMis->cdsEmployees, [] { ApplyUpdatesOrRaise(*dmMis->cdsEmployees, ReconcileAction::Abort); return true; },
        [] { DropPendingChanges(*dmMis->cdsEmployees); });
    // Invalid data in the combo means that no grade is given. A given grade must be found in
    // cdsPayGrades, which is moved to it; otherwise the method stops before any filter is changed.
    const QVariant grade = dbluGrades->currentData();
    if (grade.isValid() && !dmExtra->cdsPayGrades->locate(QStringLiteral("GRADE_ID"), grade))
        throw AppError(TranslateMessageText(QStringLiteral("Record was not found")));
    dmExtra->cdsSalaryHeads->refresh();
    ClientDataSet& gradeLeaves = dmExtra->cdsPayrollLeaves->opened();
    gradeLeaves.refresh();
    // The filter is off while its text is replaced and goes on again with the new condition.
    // Without a grade the text compares GRADE_ID with -1 instead of being dropped, so the list
    // does not open up to the leave types of all grades.
    gradeLeaves.setFiltered(false);
    gradeLeaves.setFilter(FilterBuilder::equals(QStringLiteral("GRADE_ID"), grade.isValid() ? grade.toLongLong() : -1).text());
    gradeLeaves.setFiltered(true);
    EmpFrameParts::FilterEmployees(EmpFrameParts::UserBranch(), grade);
}

void TfrEmpPayData::rgFeatureClick()
{
    // The sources get their new datasets before the columns are rebuilt, because the code column
    // is LEAVE_ID in one dataset and HEAD_ID in the other.
    dsRoll->setDataSet(&features());
    dsEmpAssignements->setDataSet(&assignments());
    // The titles in the language the frame shows.
    const auto title = [this](const char* english) {
        const QString text = QString::fromLatin1(english);
        return FormLanguageIsArabic ? TranslateCaption(text) : text;
    };
    dbgRolls->columns().clear();
    dbgRolls->columns().add(QStringLiteral("DESCRIPTION")).setTitle(title(leaves() ? "Select leave/leaves" : "Select salary head/heads"));
    DBGrid1->columns().clear();
    DBGrid1->columns().add(leaves() ? QStringLiteral("LEAVE_ID") : QStringLiteral("HEAD_ID")).setTitle(title("CODE"));
    DBGrid1->columns().add(QStringLiteral("Description")).setTitle(title(leaves() ? "Leave" : "Salary head"));
    SetBtns();
}

void TfrEmpPayData::btnAddSelectedClick()
{
    if (refused())
        return;
    // "All" is carried out as a selection of the grid's rows, so "All Employees" means those the
    // branch and grade filter lets through, not the whole company. The rows stay selected in the
    // grid afterwards.
    if (EmpFrameParts::ChoiceIndex(rgEmp) == 1) {
        dbgEmp->clearSelectedRows();
        dbgEmp->selectAllRows();
    }
    if (EmpFrameParts::ChoiceIndex(rgActOn) == 1) {
        dbgRolls->clearSelectedRows();
        dbgRolls->selectAllRows();
    }
    const QList<qint64> employees = EmpFrameParts::SelectedKeys(*dbgEmp, "EMPLOYEE_ID");
    const QList<qint64> chosen = EmpFrameParts::SelectedKeys(*dbgRolls, leaves() ? "LEAVE_ID" : "HEAD_ID");
    // Nothing chosen on one side ends the action without a message. Otherwise the two lists are
    // combined: 3 employees and 2 heads make up to 6 assignments, fewer where an employee already
    // has one.
    if (employees.isEmpty() || chosen.isEmpty())
        return;
    EmpPayrollCopies::AssignToEmployees(dmMis->sqlConn,
                                        leaves() ? EmpPayrollCopies::Feature::Leave : EmpPayrollCopies::Feature::SalaryHead,
                                        employees, chosen);
    // The rows were written through the connection and not through this dataset, which has to be
    // read again to show them.
    assignments().refresh();
}

void TfrEmpPayData::btnDeleteClick()
{
    ClientDataSet& rows = assignments();
    // The empty list is tested first, so the refusal message does not appear when there is nothing
    // to delete.
    if (rows.isEmpty() || refused())
        return;
    {
        // Both flags are up for the delete and its saving. The block around them ends their life,
        // also after an error, before the buttons are set.
        RaisedFlag skipping(SkipDataChngEvent);
        RaisedFlag deleting(dmMis->Deleting);
        try {
            rows.deleteRecord();
            ApplyUpdatesOrRaise(rows, ReconcileAction::Abort);
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        }
    }
    if (rows.changeCount() > 0)
        ShowChangesNotSaved();
    SetBtns();
}

bool TfrEmpPayData::btnUpdateClick()
{
    ClientDataSet& rows = features();
    try {
        // An edit still open is ended first, so that its change counts among the pending ones
        // tested next.
        rows.checkBrowseMode();
        if (rows.hasPendingChanges())
            ApplyUpdatesOrRaise(rows, ReconcileAction::Abort);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    if (rows.hasPendingChanges()) {
        ShowChangesNotSaved();
    } else {
        // These flags belong to dmMis and are shared with other code, so they are lowered only
        // once nothing is left to save.
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    }
    SetBtns();
    // Success is judged by what is still pending, not by whether an error was caught. OkToClose()
    // hands this result on.
    return !rows.hasPendingChanges();
}

void TfrEmpPayData::btnCancelClick()
{
    DropPendingChanges(features());
    SetBtns();
}

void TfrEmpPayData::SetBtns()
{
    if (!FrameWasCreated)
        return;
    // Pending changes are looked for in the features, not in the assignments. While there are
    // some, Update and Cancel are open and Delete is closed.
    const bool pending = features().hasPendingChanges();
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnDelete->setEnabled(!pending);
}

void TfrEmpPayData::PageControl1Change()
{
    pnlEdit->setVisible(PageControl1->currentWidget() != tsBrowse);
}

bool TfrEmpPayData::OkToClose()
{
    ClientDataSet& rows = features();
    try {
        // An edit that cannot be posted is cancelled here without asking. The question to save or
        // drop is then put for changes that were posted but not yet applied.
        rows.checkBrowseMode();
    } catch (const AppError&) {
        rows.cancel();
    }
    if (!rows.hasPendingChanges())
        return true;
    return SaveOrDropChanges([this] { return btnUpdateClick(); }, [this] { btnCancelClick(); });
}
