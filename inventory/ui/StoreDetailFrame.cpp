/*
 * Extends the shared store record frame with a country list, a main store check box and an import.
 * The overrides decide on editing rights and on what counts as a new record. Import settles
 * unsaved changes first and then hands over a callback, so that imported stores are saved through
 * btnUpdateClick like typed ones.
 */
#include "inventory/ui/StoreDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/StoreRules.h"
#include "ledger/DocumentImport.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

TfrStoreDetail::TfrStoreDetail(QWidget* owner) : TStoreRecordFrame(owner, false)
{
    setObjectName(QStringLiteral("frStoreDetail"));
    dbluCountry = SalesUi::Lookup(Body(), DataSource1, "dbluCountry", "COUNTRY_CODE", dmMis->cdsCountryNames, "CONT_ID", "NAME");
    addField("Country", dbluCountry);
    cbMainStore = SalesUi::Bound<DBCheckBox>(Body(), DataSource1, "cbMainStore", "BRANCH_MAIN_STORE");
    cbMainStore->setText(QStringLiteral("Branch Main Store"));
    // The row count is the index of the next free row. Column 0 stays empty there, since the check
    // box carries its own caption.
    Fields()->addWidget(cbMainStore, Fields()->rowCount(), 1);
    btnImport = new QPushButton(QStringLiteral("Import"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    // Found by object name, so this relies on the base class naming its button row "buttons".
    // Index 1 makes Import the second entry.
    if (auto* buttons = findChild<QHBoxLayout*>(QStringLiteral("buttons")))
        buttons->insertWidget(1, btnImport);
    connect(btnImport, &QPushButton::clicked, this, [this] { runFormAction([this] { btnImportClick(); }); });
    FinishConstruction();
    EnableSaveWithoutRows();
}

bool TfrStoreDetail::DecideEditingIsAllowed()
{
    return StoreRules::StoreEditingIsAllowed();
}

bool TfrStoreDetail::IsNewRecord() const
{
    ClientDataSet& stores = StoresDataSet();
    // A new row that has been posted to the dataset has left the insert state, but its update
    // status still marks it as inserted.
    return stores.state() == DataSetState::Insert || stores.updateStatus() == UpdateStatus::Inserted;
}

void TfrStoreDetail::RecordAdded()
{
    if (dmReport->cdsStoreLu && dmReport->cdsStoreLu->active())
        dmMis->AddRecordtoLookUp(StoresDataSet(), *dmReport->cdsStoreLu);
}

void TfrStoreDetail::btnImportClick()
{
    // An enabled Update button is taken as the sign of unsaved changes.
    if (btnUpdate->isEnabled()) {
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Changes were made, Do you want to save?"))))
            btnUpdateClick(false);
        else
            btnCancelClick(false);
    }
    ImportMasterDetailFiles(StoresDataSet(), nullptr, QStringLiteral("STORES.CDS"), {}, [this] { btnUpdateClick(false); });
    // The import works on the dataset directly, so the buttons are brought in line afterwards.
    SetBtns();
}
