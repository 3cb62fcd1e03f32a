/*
 * Builds the page that edits the family members of the current employee, on top of a two-page base
 * frame that brings the job history. Bound controls write straight into cdsEmpFamily, except the
 * three benefit boxes, which have no field of their own. They are kept in step with ELIGIBLE_FOR
 * in both directions: showBenefits() spreads the number over the boxes and benefitClicked() puts
 * it together again. The overrides ask OnHistoryPage() first where the work concerns family
 * members only, because the base calls them for both pages.
 */
#include "hr/ui/EmpPayrollFrame.h"

#include "foundation/ui/FormControls.h"
#include "hr/ExtraDm.h"
#include "hr/ui/EmpFrameParts.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Each value is a single bit, so any mix of benefits fits in one number: 5 is Medical and
// LivingAllowance together.
constexpr int Medical = 1;
constexpr int SchoolAllowance = 2;
constexpr int LivingAllowance = 4;
}

TfrEmpPayroll::TfrEmpPayroll(QWidget* owner)
    : TfrPayrollTwoPages(dmExtra->cdsEmpFamily->opened(), owner, "Family members", "Employee job history")
{
    setObjectName(QStringLiteral("frEmpPayroll"));
    setWindowTitle(QStringLiteral("Employee Family"));
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 600);
    tsFamily = tsBrowse;
    dsEmpFamily = new DataSource(dmExtra->cdsEmpFamily, this);
    DBGrid3 = EmpFrameParts::EmployeeGrid("DBGrid3", dsEmp);
    DBGrid4 = NamedGrid("DBGrid4", dsEmpFamily);
    DBGrid4->setReadOnly(true);
    PayrollFrameUtil::AddGridColumns(DBGrid4, {{"NAME", "Name"}, {"LAST_NAME", "Last name"}, {"ReleationToEmp", "Relation"}});
    edName = PayrollFrameUtil::BoundEdit(dsEmpFamily, "edName", "NAME");
    edLastName = PayrollFrameUtil::BoundEdit(dsEmpFamily, "edLastName", "LAST_NAME");
    // The lookup stores the CODE of the relation in RELEATION and shows its DESCRIPTION. The grid
    // above shows the relation through another field, ReleationToEmp.
    dbluRelation = PayrollFrameUtil::BoundLookup("dbluRelation", dsEmpFamily, "RELEATION", dmMis->cdsFamilyMembers, "CODE",
                                                 "DESCRIPTION", this);
    dtpBirthDate = PayrollFrameUtil::BlankDatePicker(dsEmpFamily, "dtpBirthDate", "BIRTH_DATE");
    cbGender = PayrollFrameUtil::Bound(new DBCheckBox, dsEmpFamily, "cbGender", "GENDER");
    cbGender->setText(QStringLiteral("Female"));
    cbMedical = named(new QCheckBox(QStringLiteral("Medical treatment")), "cbMedical");
    cbSchoolAllow = named(new QCheckBox(QStringLiteral("School allowance")), "cbSchoolAllow");
    cbLivingAllow = named(new QCheckBox(QStringLiteral("Living allowance")), "cbLivingAllow");
    edEligibleFor = PayrollFrameUtil::BoundEdit(dsEmpFamily, "edEligibleFor", "ELIGIBLE_FOR");
    // The number is shown for reading only; on this page it changes through the boxes below.
    edEligibleFor->setReadOnly(true);
    dtpBenefitEnds = PayrollFrameUtil::BlankDatePicker(dsEmpFamily, "dtpBenefitEnds", "BENEFIT_ENDS_BY");

    auto* form = new QFormLayout;
    PayrollFrameUtil::AddFormRow(form, "lblName", "Name", edName);
    PayrollFrameUtil::AddFormRow(form, "lblLastName", "Last name", edLastName);
    PayrollFrameUtil::AddFormRow(form, "lblRelation", "Relation to employee", dbluRelation);
    PayrollFrameUtil::AddFormRow(form, "lblBirthDate", "Birth date", dtpBirthDate);
    form->addRow(cbGender);
    auto* benefits = new QHBoxLayout;
    for (QCheckBox* box : {cbMedical, cbSchoolAllow, cbLivingAllow}) {
        benefits->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this] { runFormAction([this] { benefitClicked(); }); });
    }
    form->addRow(benefits);
    PayrollFrameUtil::AddFormRow(form, "lblEligibleFor", "Eligible for", edEligibleFor);
    PayrollFrameUtil::AddFormRow(form, "lblBenefitEnds", "Benefits end by", dtpBenefitEnds);
    auto* grids = new QVBoxLayout;
    grids->addWidget(DBGrid3, 1);
    grids->addWidget(DBGrid4, 1);
    auto* page = new QHBoxLayout;
    page->addLayout(grids, 1);
    page->addLayout(form, 1);
    // The cast is not checked at run time. It relies on the base class giving tsBrowse a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(tsBrowse->layout())->addLayout(page, 1);

    WatchSource(dsEmpFamily);
    // A call without a field does not say what changed, so the boxes are read again. A named field
    // also sets the buttons, unless SkipDataChngEvent is up.
    dsEmpFamily->onDataChange = [this](DataSource&, const Field* field) {
        if (!field || field->fieldName() == QLatin1String("ELIGIBLE_FOR"))
            showBenefits();
        if (field && !SkipDataChngEvent)
            SetBtns();
    };
    dmMis->cdsEmployees->afterScroll = [this](ClientDataSet&) {
        if (!OnHistoryPage())
            runFormAction([this] { RecordChanged(); });
    };
    // This comes last, when the controls and handlers exist. Virtual calls made from here reach
    // the overrides of this class, which calls from the base constructor could not.
    FinishTwoPages();
}

TfrEmpPayroll::~TfrEmpPayroll()
{
    // The source is a child of the frame and is deleted after this destructor has run, so its
    // handlers, which use the frame, are taken off first.
    dsEmpFamily->onStateChange = nullptr;
    dsEmpFamily->onDataChange = nullptr;
}

void TfrEmpPayroll::NewRecordDefaults()
{
    // A new member starts with 0, no benefits, so the boxes and the number agree from the start. A
    // history record has no such default here.
    if (!OnHistoryPage())
        DataSet().fieldByName(QStringLiteral("ELIGIBLE_FOR")).setValue(0);
}

void TfrEmpPayroll::RecordAdded()
{
    if (!OnHistoryPage() && dmReport)
        dmReport->UpdateEmpFamilyMemeber();
}

void TfrEmpPayroll::RecordShown()
{
    showBenefits();
}

void TfrEmpPayroll::showBenefits()
{
    ClientDataSet& family = *dmExtra->cdsEmpFamily;
    // A closed or empty dataset counts as 0 and leaves the three boxes unticked. With 5, the test
    // 5 & 2 gives 0, so "School allowance" is clear and the other two are ticked.
    const int bits = family.active() && !family.isEmpty() ? family.fieldByName(QStringLiteral("ELIGIBLE_FOR")).asInteger() : 0;
    for (const auto& [box, bit] : {std::pair{cbMedical, Medical}, {cbSchoolAllow, SchoolAllowance}, {cbLivingAllow, LivingAllowance}}) {
        // The box's signals are held back while code sets it, so that showing a record does not
        // look like a change by the user.
        QSignalBlocker quiet(box);
        box->setChecked((bits & bit) != 0);
    }
}

// The boxes written into ELIGIBLE_FOR of the member; a member that may not
// be changed shows his bits again.
void TfrEmpPayroll::benefitClicked()
{
    ClientDataSet& family = *dmExtra->cdsEmpFamily;
    // The click has already turned the box by the time this runs, so a refused change must be
    // undone on screen. An empty dataset is accepted when a new member is being entered.
    if (family.readOnly() || (family.isEmpty() && family.state() == DataSetState::Browse)) {
        showBenefits();
        return;
    }
    // The number is built anew from the three boxes: Medical and SchoolAllowance ticked give 1 | 2
    // = 3.
    int bits = 0;
    for (const auto& [box, bit] : {std::pair{cbMedical, Medical}, {cbSchoolAllow, SchoolAllowance}, {cbLivingAllow, LivingAllowance}})
        if (box->isChecked())
            bits |= bit;
    // An insert or edit already under way is carried on. Setting the field then reaches the data
    // change handler, which refreshes the boxes and the buttons.
    if (family.state() == DataSetState::Browse)
        family.edit();
    family.fieldByName(QStringLiteral("ELIGIBLE_FOR")).setValue(bits);
}
