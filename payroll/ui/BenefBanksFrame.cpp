/*
 * Runs a screen for banks, their beneficiaries and the employees of the selected bank. The banks
 * are the base frame's dataset and grid; the beneficiaries are a second dataset that RecordShown
 * narrows to the selected bank, and the employees a third that PageChange narrows. BankIsSelected,
 * set by entering or double-clicking a grid, decides whether New and Edit go to the base frame's
 * buttons or to the beneficiaries. Saving, dropping and the test for pending work each take in
 * both banks and beneficiaries.
 */
#include "payroll/ui/BenefBanksFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace PayrollFrameUtil;

namespace {

DBLookupComboBox* lookup(DataSource* source, const char* name, const char* field, ClientDataSet* list, const char* key,
                         const char* shown)
{
    auto* combo = named(new DBLookupComboBox, name);
    combo->setDataSource(source);
    combo->setDataField(QString::fromLatin1(field));
    // The callers pass a null list when dmReport does not exist; the combo is then still bound to
    // its field but gets no list to choose from.
    if (list) {
        combo->setListSource(new DataSource(list, combo));
        combo->setKeyField(QString::fromLatin1(key));
        combo->setListField(QString::fromLatin1(shown));
    }
    return combo;
}

// The address, telephone, mail and web rows both edit pages show.
void addContactRows(QFormLayout* form, DataSource* source, const char* prefix)
{
    // The first string of a pair is the bound field and also part of the control's name: CITY with
    // the prefix Bank gives edtBankCITY and lblBankCITY. The prefix keeps the names on the two
    // edit pages apart.
    const std::pair<const char*, const char*> fields[] = {
        {"ADRESS1", "Address 1"}, {"ADDRESS2", "Address 2"}, {"CITY", "City"},   {"STATE", "State"},
        {"ZIP", "Zip"},           {"COUNTRY", "Country"},    {"PHONE", "Phone"}, {"MOBILE", "Mobile"},
        {"FAX", "Fax"},           {"EMAIL", "Email"},        {"WEB_PAGE", "Web page"}};
    for (const auto& [field, caption] : fields) {
        const QByteArray name = QByteArray(prefix) + field;
        AddFormRow(form, QByteArray("lbl" + name).constData(), caption, BoundEdit(source, QByteArray("edt" + name).constData(), field));
    }
}

} // namespace

TfrBenefBanks::TfrBenefBanks(QWidget* owner) : TfrPayrollListFrame(*dmExtra->cdsBeneficerBanks, owner, CloseQuestion::B)
{
    setObjectName(QStringLiteral("frBenefBanks"));
    setWindowTitle(QStringLiteral("EMPLOYEE/ BENEFICIARY BANKS"));
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 560);
    btnDelete->hide();
    ClientDataSet& beneficiaries = *dmExtra->cdsBeneficiaries;
    if (!beneficiaries.active())
        beneficiaries.open();
    // Made before the first filter is set: RecordShown and PageChange filter these two datasets,
    // which belong to dmExtra and dmMis and not to this frame.
    m_keptLists = std::make_unique<DataSetSettingsGuard>(QList{&beneficiaries, dmMis->cdsEmployees});
    dsBeneficiaries = new DataSource(&beneficiaries, this);

    dbgBanks = DBGrid1;
    AddGridColumns(dbgBanks, {{"BANK_ID", "BANK ID"}, {"NAME", "Name"}, {"CITY", "City"}, {"EMAIL", "Email"}, {"PHONE", "Phone"},
                          {"MOBILE", "Mobile"}, {"FAX", "Fax"}, {"WEB_PAGE", "Web page"}});
    dbgBenef = NamedGrid("dbgBenef", dsBeneficiaries);
    dbgBenef->setReadOnly(true);
    AddGridColumns(dbgBenef, {{"BENEFICIARY_ID", nullptr}, {"NAME", "Name"}, {"IBAN_NO", "IBAN"}, {"CURRENCY_ID", "Currency"},
                          {"PHONE", "Phone"}, {"MOBILE", "Mobile"}, {"FAX", "Fax"}, {"EMAIL", "Email"}, {"WEB_PAGE", "Web page"},
                          {"CONTACT_METHOD", "Contact method"}});
    tsBrowse->layout()->addWidget(dbgBenef);
    PageControl1->setTabText(PageControl1->indexOf(tsBrowse), QStringLiteral("Banks/Beneficiary"));
    PageControl1->setTabText(PageControl1->indexOf(tsEdit), QStringLiteral("Edit Bank"));

    auto* bankForm = new QFormLayout(EditPage());
    auto* bankId = BoundEdit(DataSource1, "edtBankId", "BANK_ID");
    bankId->setReadOnly(true);
    AddFormRow(bankForm, "lblBankId", "BANK ID", bankId);
    AddFormRow(bankForm, "lblBankName", "Name", BoundEdit(DataSource1, "edtBankName", "NAME"));
    addContactRows(bankForm, DataSource1, "Bank");

    tsEditBenef = named(new QWidget, "tsEditBenef");
    auto* benefForm = new QFormLayout(tsEditBenef);
    auto* benefId = BoundEdit(dsBeneficiaries, "edtBenefId", "BENEFICIARY_ID");
    benefId->setReadOnly(true);
    AddFormRow(benefForm, "lblBenefId", "BENEFICIARY ID", benefId);
    AddFormRow(benefForm, "lblBenefName", "Name", BoundEdit(dsBeneficiaries, "edtBenefName", "NAME"));
    AddFormRow(benefForm, "lblIban", "IBAN", BoundEdit(dsBeneficiaries, "edtIban", "IBAN_NO"));
    AddFormRow(benefForm, "lblBenefBank", "Bank",
               lookup(dsBeneficiaries, "dbluBenefBank", "BANK_ID", dmReport ? dmReport->cdsBenfBankLu : nullptr, "BANK_ID", "NAME"));
    AddFormRow(benefForm, "lblCurrency", "Currency",
               lookup(dsBeneficiaries, "dbluCurrency", "CURRENCY_ID", dmReport ? dmReport->cdsCurrenLu : nullptr, "CURRENCY_ID",
                      "DESCRIPTION"));
    AddFormRow(benefForm, "lblContactMethod", "Contact method",
               lookup(dsBeneficiaries, "dbluContactMethod", "CONTACT_METHOD", dmReport ? dmReport->cdsContMethods : nullptr, "CODE",
                      "DESCRIPTION"));
    addContactRows(benefForm, dsBeneficiaries, "Benef");
    PageControl1->addTab(tsEditBenef, QStringLiteral("Edit Beneficiary"));

    tsEmployees = named(new QWidget, "tsEmployees");
    dbgEmployees = NamedGrid("dbgEmployees", new DataSource(dmMis->cdsEmployees, this));
    dbgEmployees->setReadOnly(true);
    AddGridColumns(dbgEmployees, {{"EMPLOYEE_ID", "EMPLOYEE ID"}, {"FullName", "Full Name"}, {"MOBILE", nullptr}, {"EMAIL", nullptr},
                              {"BANK_ACCOUNT", "IBAN"}, {"WORK_PHONE", "PHONE"}, {"WORK_MOBILE", "MOBILE"}});
    (new QVBoxLayout(tsEmployees))->addWidget(dbgEmployees);
    PageControl1->addTab(tsEmployees, QStringLiteral("Employees"));

    // New and Edit on the list worked in last.
    for (QPushButton* button : {btnNew, btnEdit})
        disconnect(button, &QPushButton::clicked, this, nullptr);
    // The earlier click connections to this frame are cut above, or a click would run the base
    // frame's handler as well as this one.
    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { NewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { EditClick(); }); });
    dbgBanks->onEnter = [this](DBGrid&) { BankIsSelected = true; };
    dbgBenef->onEnter = [this](DBGrid&) { BankIsSelected = false; };
    dbgBanks->onDblClick = [this](DBGrid&) {
        BankIsSelected = true;
        runFormAction([this] { EditClick(); });
    };
    dbgBenef->onDblClick = [this](DBGrid&) {
        BankIsSelected = false;
        runFormAction([this] { EditClick(); });
    };
    dsBeneficiaries->onStateChange = [this](DataSource&) { SetBtns(); };
    dsBeneficiaries->onDataChange = [this](DataSource&, const Field* field) {
        // Only a change that names its field refreshes the buttons, and not while the frame is
        // still being built, a report runs or a delete is under way.
        if (FrameWasCreated && !SkipDataChngEvent && field && !(dmReport && dmReport->Reporting) && !dmMis->Deleting)
            SetBtns();
    };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageChange(); });
    // Comes last, when the pages, controls and handlers above all exist.
    FinishConstruction();
}

TfrBenefBanks::~TfrBenefBanks()
{
    // Both handlers capture this frame, so they are cleared before the read-only change below can
    // set them off. That change undoes the lock RecordShown may have left on a dataset this frame
    // does not own.
    dsBeneficiaries->onStateChange = nullptr;
    dsBeneficiaries->onDataChange = nullptr;
    Beneficiaries().setReadOnly(false);
}

ClientDataSet& TfrBenefBanks::Beneficiaries() const
{
    return *dsBeneficiaries->dataSet();
}

int TfrBenefBanks::SelectedBank() const
{
    ClientDataSet& banks = DataSet();
    // A bank being inserted counts as 0, like an empty list, so the filters built from this value
    // do not pick up the rows of some other bank.
    return banks.isEmpty() || banks.state() == DataSetState::Insert ? 0 : banks.fieldByName(QStringLiteral("BANK_ID")).asInteger();
}

// The beneficiaries of the selected bank (none for a new one), read again
// unless some wait to be saved.
void TfrBenefBanks::RecordShown()
{
    ClientDataSet& beneficiaries = Beneficiaries();
    if (!beneficiaries.hasPendingChanges() && !beneficiaries.editing())
        beneficiaries.refresh();
    beneficiaries.setFilter(QStringLiteral("BANK_ID = %1").arg(SelectedBank()));
    beneficiaries.setFiltered(true);
    // NewClick lifts this lock for its append, so it is set again from EditingIsAllowed each time
    // a bank is shown.
    beneficiaries.setReadOnly(!EditingIsAllowed);
    // The employee filter depends on the selected bank too, and moving to another bank changes no
    // tab, so the filter is rebuilt here.
    if (PageControl1->currentWidget() == tsEmployees)
        PageChange();
}

void TfrBenefBanks::PageChange()
{
    QWidget* page = PageControl1->currentWidget();
    // The beneficiary page needs the edit panel and the employee page neither panel; on other
    // pages this method changes nothing.
    if (page == tsEditBenef) {
        pnlBrowse->hide();
        pnlEdit->show();
    } else if (page == tsEmployees) {
        pnlBrowse->hide();
        pnlEdit->hide();
        ClientDataSet& employees = *dmMis->cdsEmployees;
        employees.setFilter(QStringLiteral("BANK_ID = %1").arg(SelectedBank()));
        employees.setFiltered(true);
    }
}

void TfrBenefBanks::NewClick()
{
    if (BankIsSelected) {
        btnNewClick();
        return;
    }
    if (CurUserIsDbAdmin) {
        ShowTranslatedMessage(QStringLiteral("an actual employee is required to do this operation"));
        return;
    }
    try {
        ClientDataSet& beneficiaries = Beneficiaries();
        // RecordShown may have locked the dataset, and the append needs it writable.
        beneficiaries.setReadOnly(false);
        beneficiaries.append();
        // With no saved bank selected the result is 0 and BANK_ID is left unset, for the user to
        // choose in the Bank lookup.
        if (SelectedBank() > 0)
            beneficiaries.fieldByName(QStringLiteral("BANK_ID")).setValue(SelectedBank());
        PageControl1->setCurrentWidget(tsEditBenef);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        // Answering No leaves a row appended before the error in place; only Yes goes on to
        // btnCancelClick.
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?"))))
            btnCancelClick();
    }
}

void TfrBenefBanks::EditClick()
{
    if (BankIsSelected) {
        btnEditClick();
        return;
    }
    if (CurUserIsDbAdmin) {
        ShowTranslatedMessage(QStringLiteral("an actual employee is required to do this operation"));
        return;
    }
    // Only the page changes here; its controls are bound to the current row of the beneficiaries,
    // so no record is looked up.
    PageControl1->setCurrentWidget(tsEditBenef);
}

bool TfrBenefBanks::PendingWork() const
{
    // This test, ApplyChanges and DropPending must cover the same datasets. A dataset added to one
    // and not the others could be edited without being noticed, saved or dropped.
    return TfrPayrollListFrame::PendingWork() || Beneficiaries().hasPendingChanges();
}

// The banks first, then the beneficiaries; each new row joins its lookup
// list once saved.
void TfrBenefBanks::ApplyChanges()
{
    const auto save = [](ClientDataSet& rows, ClientDataSet* lookupList) {
        rows.checkBrowseMode();
        if (!rows.hasPendingChanges())
            return;
        // Read before the updates are applied, since a saved row no longer counts as inserted and
        // would then not reach the lookup list.
        const bool added = rows.updateStatus() == UpdateStatus::Inserted;
        ApplyUpdatesOrRaise(rows, ReconcileAction::Abort);
        if (added && lookupList && lookupList->active())
            dmMis->AddRecordtoLookUp(rows, *lookupList);
    };
    // A beneficiary refers to its bank by BANK_ID, so the banks have to be stored first. An error
    // raised in this save leaves the method at once: the beneficiaries stay pending, and neither
    // the flags nor the lists below are reset.
    save(DataSet(), dmReport ? dmReport->cdsBenfBankLu : nullptr);
    // Cleared between the saves so that the flag of a new bank does not carry over into the saving
    // of the beneficiaries.
    dmMis->Inserting = false;
    save(Beneficiaries(), dmReport ? dmReport->cdsBeneficiaryLu : nullptr);
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    // With both saves done nothing is pending, so RecordShown reads the beneficiaries again and
    // renews the filter, which for a bank just inserted was still on 0.
    RecordShown();
}

void TfrBenefBanks::DropPending()
{
    // The base frame drops its own pending work first; the beneficiaries are unknown to it and are
    // dropped here.
    TfrPayrollListFrame::DropPending();
    DropPendingChanges(Beneficiaries());
}
