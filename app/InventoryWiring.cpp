/*
 * Connects the inventory's first-use check and initial set-up to their windows by handing over
 * callbacks. WireInventory stores and registers them; the windows are made when a callback runs.
 * The adjustment callbacks share dmMain's adjustments dataset and bring it up to date before using
 * it. An adjustment travels between the steps as its number, with 0 for none.
 */
#include "app/InventoryWiring.h"

#include "foundation/ui/SelectRecordForm.h"
#include "inventory/StockPosting.h"
#include "inventory/ui/AddBarCodeInfoForm.h"
#include "inventory/ui/InitialInvSetupForm.h"
#include "inventory/ui/InventPartsWizardForm.h"
#include "ledger/InventorySetupCheck.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/ModuleWindows.h"

#include <QApplication>

namespace {
ClientDataSet& adjustmentsRead()
{
    ClientDataSet& adjustments = *dmMain->cdsInvAdjustments;
    // An open dataset is read again, so an adjustment written since the last use is found by the
    // picker and by locate.
    adjustments.active() ? adjustments.refresh() : adjustments.open();
    return adjustments;
}

// The adjustment the user picks by its description; 0 for none.
qint64 selectAdjustment()
{
    ClientDataSet& adjustments = adjustmentsRead();
    TfmSelectRecord picker(QApplication::activeWindow());
    const int description = adjustments.fieldByName(QStringLiteral("DESCRIPTION")).index();
    return picker.DoSelect(adjustments, 64, description) ? picker.Resint64 : 0;
}

// The adjustment in edit in its record frame, in the modal host.
void editAdjustment(qint64 adjustment)
{
    ClientDataSet& adjustments = adjustmentsRead();
    if (!adjustments.locate(QStringLiteral("ADJUSMENT_ID"), adjustment))
        return;
    // The host call below passes no adjustment number, so the dataset's position and edit state
    // carry the choice to the frame.
    adjustments.edit();
    TfmHost host(QApplication::activeWindow());
    host.Enter(QStringLiteral("TfrInvAdjustmentDetail"), -1, QString());
}

qint64 initialCostWizard(qint64 vendorInventoryAcc, qint64 productInventoryAcc)
{
    TfmInventPartsWizard wizard(QApplication::activeWindow());
    wizard.VendAccNo = vendorInventoryAcc;
    wizard.ProdAccNo = productInventoryAcc;
    return wizard.exec() == QDialog::Accepted ? wizard.Adjustment() : 0;
}

// The screens the inventory's first-use check opens over parent.
TInventorySetupScreens setupScreens(QWidget* parent)
{
    TInventorySetupScreens screens;
    // WireShell registers the import window under this name; the two strings must stay equal.
    screens.ImportTextData = [parent] { ModuleWindows::Show(QStringLiteral("TfmImportTxtData"), QStringLiteral("Import data"), parent); };
    screens.AddVendorPartFiles = [parent] {
        TfmAddBarCodeInfo partFiles(parent);
        partFiles.exec();
    };
    screens.SelectAdjustment = selectAdjustment;
    screens.EditAdjustment = editAdjustment;
    screens.InitialCostWizard = initialCostWizard;
    return screens;
}
}

void WireInventory()
{
    // The active window is asked for at each call, so the dialog opens over the window the user is
    // in then.
    InitialInvSetupDialog() = [] { return TfmInitialInvSetup::Ask(QApplication::activeWindow()); };
    ModuleWindows::Register(QStringLiteral("InventoryInitialSetup"),
                            [](QWidget* parent) { CheckForInventoryInitialSetup(setupScreens(parent)); });
    ModuleWindows::Register(QStringLiteral("InventoryInitialSetupChosen"),
                            [](QWidget* parent) { ChooseInventoryInitialSetup(setupScreens(parent)); });
}
