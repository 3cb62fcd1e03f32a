/*
 * Edits the rows of the shared dataset dmMain->cdsPartAccounts in a grid, so the filter and the
 * edits made here act on that one dataset and not on a copy. The two boxes feed FilterRows, which
 * builds the filter, and the grid edits through DataSource1, whose callbacks keep Update and
 * Cancel in step with the pending changes. Both of those buttons settle the changes first and then
 * set m_closing. closeEvent reads that flag to tell a settled close from one that still has to
 * ask.
 */
#include "inventory/ui/DepDivAccountsForm.h"

#include "foundation/Translate.h"
#include "inventory/ui/PartFormUtil.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
ClientDataSet& partAccounts()
{
    return *dmMain->cdsPartAccounts;
}
}

TfmDepDivAccounts::TfmDepDivAccounts(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmDepDivAccounts"));
    setWindowTitle(QStringLiteral("Branch Department Detail Form"));
    PartForms::EnsureOpen(&partAccounts());
    // The dataset outlives the form, so a filter left on it by other code would hide rows here;
    // the form starts with the whole list.
    partAccounts().setFilter(QString());
    partAccounts().setFiltered(false);
    DataSource1 = new DataSource(&partAccounts(), this);
    DBGrid1 = PartForms::Grid(this, "DBGrid1", DataSource1,
                              {{"DEP_ID", "Department"}, {"DIV_ID", "Division"}, {"INVENTORY_FINAN_ACC", "INVENTORY"},
                               {"SALE_FINAN_ACC", "SALE"}, {"SALE_COST_FINAN_ACC", "SALE COST "}});
    DBGrid1->setReadOnly(false);
    DBGrid1->setOptions(DBGrid::Option::Titles | DBGrid::Option::Editing);
    dbluDepartment = PartForms::Lookup(this, "dbluDepartment", nullptr, nullptr, dmMis->cdsDepartments, "DEPARTMENT_ID",
                                       "DESCRIPTION");
    dbluDivision = PartForms::Lookup(this, "dbluDivision", nullptr, nullptr, dmMis->cdsDivisions, "DIVISION_ID", "DESCRIPTION");
    for (DBLookupComboBox* box : {dbluDepartment, dbluDivision}) {
        // The box is emptied before its signal is connected, so building the form doesn't run
        // FilterRows.
        box->setCurrentIndex(-1);
        connect(box, &QComboBox::currentIndexChanged, this, [this] { runFormAction([this] { FilterRows(); }); });
    }
    btnNew = PartForms::Button(this, "btnNew", "&New");
    btnUpdate = PartForms::Button(this, "btnUpdate", "&Update");
    btnCancel = PartForms::Button(this, "btnCancel", "&Cancel");
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(PartForms::Label(this, "Department"));
    boxes->addWidget(dbluDepartment, 1);
    boxes->addWidget(PartForms::Label(this, "Division"));
    boxes->addWidget(dbluDivision, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnNew, btnUpdate, btnCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    const std::pair<QPushButton*, void (TfmDepDivAccounts::*)()> clicks[] = {{btnNew, &TfmDepDivAccounts::btnNewClick},
                                                                              {btnUpdate, &TfmDepDivAccounts::btnUpdateClick},
                                                                              {btnCancel, &TfmDepDivAccounts::btnCancelClick}};
    for (const auto& [b, handler] : clicks)
        connect(b, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    // SetBtns uses btnUpdate and btnCancel, so the callbacks are set once both exist; the direct
    // call after them gives the buttons their first state.
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    DataSource1->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
    SetBtns();
    resize(640, 360);
}

// The callbacks capture this form, so they are cleared before the filter is switched off; a notice
// from that change could otherwise run SetBtns on a form being destroyed.
TfmDepDivAccounts::~TfmDepDivAccounts()
{
    DataSource1->onStateChange = nullptr;
    DataSource1->onDataChange = nullptr;
    // This clears the flag but not the filter text, which stays on the dataset until the
    // constructor empties it for the next form.
    partAccounts().setFiltered(false);
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
}

void TfmDepDivAccounts::SetBtns()
{
    const bool modified = SalesUi::Pending(partAccounts());
    btnUpdate->setEnabled(modified);
    btnCancel->setEnabled(modified);
}

// A division counts only together with a department. Department 3 with division 5 filters on both
// fields, department 3 alone on DEP_ID, and division 5 alone leaves the filter empty, which lists
// all rows.
void TfmDepDivAccounts::FilterRows()
{
    const QVariant department = dbluDepartment->keyValue();
    const QVariant division = dbluDivision->keyValue();
    QString filter;
    if (!department.isNull()) {
        filter = FilterBuilder::equals(QStringLiteral("DEP_ID"), department).text();
        if (!division.isNull())
            filter = (FilterBuilder::equals(QStringLiteral("DEP_ID"), department)
                      && FilterBuilder::equals(QStringLiteral("DIV_ID"), division))
                         .text();
    }
    partAccounts().setFilter(filter);
    partAccounts().setFiltered(!filter.isEmpty());
}

// The row takes its keys from the boxes, so with both chosen it matches the filter in force. It
// isn't posted here: btnUpdateClick does that.
void TfmDepDivAccounts::btnNewClick()
{
    ClientDataSet& rows = partAccounts();
    rows.append();
    rows.fieldByName(QStringLiteral("DEP_ID")).setAsInteger(dbluDepartment->keyValue().toInt());
    rows.fieldByName(QStringLiteral("DIV_ID")).setAsInteger(dbluDivision->keyValue().toInt());
}

void TfmDepDivAccounts::btnUpdateClick()
{
    // On a failed save the form stays open and m_closing stays false, so a later close is still
    // checked for pending changes.
    if (!SalesUi::PostAndApply(partAccounts())) {
        SalesUi::ShowNotSaved();
        return;
    }
    m_closing = true;
    accept();
}

void TfmDepDivAccounts::btnCancelClick()
{
    SalesUi::DropChanges(partAccounts());
    m_closing = true;
    reject();
}

void TfmDepDivAccounts::closeEvent(QCloseEvent* event)
{
    ClientDataSet& rows = partAccounts();
    if (m_closing || !SalesUi::Pending(rows)) {
        LanguageDialog::closeEvent(event);
        return;
    }
    // The answer comes back through leave, captured by reference; false ignores the event, which
    // keeps the form open.
    bool leave = true;
    runFormAction([&] {
        leave = SaveOrDropChanges([&rows] { return SalesUi::PostAndApply(rows); }, [&rows] { SalesUi::DropChanges(rows); });
    });
    if (!leave)
        event->ignore();
    else
        LanguageDialog::closeEvent(event);
}
