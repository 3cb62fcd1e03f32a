/*
 * Joins the areas of the program at start-up: it registers data modules, frames and windows that
 * are asked for later and fills the hooks through which one area calls another. It must run after
 * CreateDataModules, since the module pointers are read at once, and the program body runs it
 * before making the main windows. The hook and window functions run later. A switch of company
 * book goes through the two table functions, which read the module globals at that time, and an
 * empty company's set-up through the wizard hook.
 */
#include "app/ShellWiring.h"

#include "banking/ExchangeRateUpdate.h"
#include "banking/ui/BankBookFrame.h"
#include "banking/ui/BankDetailFrame.h"
#include "banking/ui/BankTransDetailFrame.h"
#include "banking/ui/BankReconcileFrame.h"
#include "banking/ui/CardReconcileFrame.h"
#include "banking/ui/BankTransFrame.h"
#include "banking/ui/BanksFrame.h"
#include "banking/ui/CheckDetailFrame.h"
#include "banking/ui/CreditCardDetailFrame.h"
#include "banking/ui/CreditCardsFrame.h"
#include "banking/ui/ChecksFrame.h"
#include "banking/ui/CurrencyDetailFrame.h"
#include "banking/ui/CurrencyFrame.h"
#include "configuration/ui/AccPeriodConfigFrame.h"
#include "configuration/ui/BranchAccSettingsForm.h"
#include "configuration/ui/BranchEdForm.h"
#include "configuration/ui/CompanyDetailFrame.h"
#include "configuration/ui/CompanyWideConfigFrame.h"
#include "configuration/ui/ConfigPages.h"
#include "configuration/ui/DatBasConfigFrame.h"
#include "configuration/ui/ImportTxtDataForm.h"
#include "configuration/ui/IniImpDataForm.h"
#include "configuration/ui/TaxDetailFrame.h"
#include "configuration/ui/TaxesFrame.h"
#include "configuration/ui/NewCompWizardForm.h"
#include "configuration/ui/PrefFrame.h"
#include "foundation/Globals.h"
#include "general_ledger/ui/AssetDetailFrame.h"
#include "general_ledger/ui/AssetsFrame.h"
#include "general_ledger/ui/JornaleDetailFrame.h"
#include "general_ledger/ui/MoneyDrawForm.h"
#include "inventory/ui/SiteStoreFrame.h"
#include "inventory/ui/StoreDetailFrame.h"
#include "inventory/ui/StorePartsFrame.h"
#include "inventory/ui/StoresFrame.h"
#include "inventory/ui/InvAdjustmentDetailFrame.h"
#include "inventory/ui/StockDocumentLists.h"
#include "inventory/ui/StockMovementDetailFrame.h"
#include "general_ledger/ui/JornalesFrame.h"
#include "hr/ExtraDm.h"
#include "inventory/ui/InvPartsFrame.h"
#include "inventory/ui/InvParttDetailFrame.h"
#include "job_costing/ExtraSaleDm.h"
#include "purchasing/ui/AccPayInvDetailFrame.h"
#include "purchasing/ui/AssetInvoiceChoice.h"
#include "purchasing/ui/PayableListFrames.h"
#include "purchasing/ui/SupplyDetailFrame.h"
#include "purchasing/ui/PurOrderDetailFrame.h"
#include "purchasing/ui/PurReceiptDetailFrame.h"
#include "purchasing/ui/RfqVendSelectForm.h"
#include "purchasing/ui/PurReturnDetailFrame.h"
#include "purchasing/ui/VendPartFrames.h"
#include "purchasing/ui/VendorDetailFrame.h"
#include "ledger/MainDm.h"
#include "shell/JcMainServices.h"
#include "ledger/ui/AccTotalsFrames.h"
#include "ledger/ui/AccDesignForm.h"
#include "ledger/ui/ChartFrames.h"
#include "sales/SalesDm.h"
#include "sales/ui/CustInvoiceDetailFrame.h"
#include "sales/ui/CustReturnDetailFrame.h"
#include "sales/ui/CustReturnsFrame.h"
#include "sales/ui/PaymentDetailFrame.h"
#include "sales/ui/PaymentFrame.h"
#include "sales/ui/SaleOrderDetailFrame.h"
#include "sales/ui/ShipmentDetailFrame.h"
#include "sales/ui/ShiperFrames.h"
#include "sales/ui/ShortSaleOrderFrame.h"
#include "sales/ui/CustomerDetailFrame.h"
#include "sales/ui/ReceivableListFrames.h"
#include "shell/JcMainBooks.h"
#include "shell/ShellModules.h"
#include "shell/ui/ModuleWindows.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QApplication>
#include <algorithm>

void WireShell()
{
    // The element type is spelled out because the pointers have different classes and a plain
    // braced list could not deduce one. The modules are registered in creation order, and a null
    // one is skipped.
    for (QObject* module : std::initializer_list<QObject*>{dmMis, dmReport, dmMain, dmSales, dmExtra, dmExtraSale}) {
        if (module)
            ShellModules::Register(module);
    }
    // The date is read when the hook runs, not when it is set, so a start-up that passes midnight
    // uses the new day.
    ShellHooks::UpdateExchangeRates = [] { ExchangeRateUpdate::RunAtStartup(QDate::currentDate()); };
    // The ledger's period set-up dialog also builds this frame class directly, without the
    // registry, so the frame has to work both in a registered host and in that plain dialog.
    FrameRegistry::Register<TfrAccPeriodConfig>();
    FrameRegistry::Register<TfrCompanyDetail>();
    RegisterConfigFrames();
    // The form is a temporary: it lives through exec(), and each showing starts with a new object.
    ModuleWindows::Register(QStringLiteral("TfmBranchAccSettings"), [](QWidget* parent) { TfmBranchAccSettings(parent).exec(); });
    // The second way into the same form: the caller says what is missing, and the form is shown by
    // the call that takes this text, so no exec() follows here.
    ShellHooks::ShowBranchSettingsHelp = [](QWidget* parent, const QString& missing) {
        TfmBranchAccSettings(parent).AddHelpTabSheetAndShowForm(missing);
    };
    FrameRegistry::Register<TfrDatBasConfig>();
    RegisterPrefFrames();
    // The company-wide page keeps the frame (answer 2) or lets it go.
    FrameRegistry::Register<TfrCompanyWideConfig>(
        [](QWidget* frame) { return static_cast<TfrCompanyWideConfig*>(frame)->OkToClose(false) != 2; });
    // These frames are registered without a close test, unlike the company-wide page above; a
    // frame that must be able to refuse being let go needs the second argument.
    FrameRegistry::Register<TfrBankDetail>();
    FrameRegistry::Register<TfrBanks>();
    FrameRegistry::Register<TfrTaxes>();
    FrameRegistry::Register<TfrTaxDetail>();
    FrameRegistry::Register<TfrChecks>();
    FrameRegistry::Register<TfrBankTrans>();
    FrameRegistry::Register<TfrCheckDetail>();
    FrameRegistry::Register<TfrBankTransDetail>();
    FrameRegistry::Register<TfrCreditCards>();
    FrameRegistry::Register<TfrCreditCardDetail>();
    FrameRegistry::Register<TfrCurrencyDetail>();
    FrameRegistry::Register<TfrCurrency>();
    FrameRegistry::Register<TfrBankBook>();
    FrameRegistry::Register<TfrBankReconcile>();
    FrameRegistry::Register<TfrCardReconcile>();
    FrameRegistry::Register<TfrCustomerDetail>();
    FrameRegistry::Register<TfrVendorDetail>();
    FrameRegistry::Register<TfrVendors>();
    FrameRegistry::Register<TfrAccPayInvDetail>();
    FrameRegistry::Register<TfrPurOrders>();
    FrameRegistry::Register<TfrPurOrderDetail>();
    FrameRegistry::Register<TfrPurReceiptDetail>();
    FrameRegistry::Register<TfrPurReturnDetail>();
    FrameRegistry::Register<TfrVendParts>();
    FrameRegistry::Register<TfrVendPartDetail>();
    FrameRegistry::Register<TfrPickupReq>();
    FrameRegistry::Register<TfrPicupReqDetail>();
    FrameRegistry::Register<TfrVendInvoices>();
    FrameRegistry::Register<TfrPurReceipts>();
    FrameRegistry::Register<TfrPurReturns>();
    FrameRegistry::Register<TfrSupplies>();
    FrameRegistry::Register<TfrSupplyDetail>();
    FrameRegistry::Register<TfrCustInvoiceDetail>();
    FrameRegistry::Register<TfrCustomers>();
    FrameRegistry::Register<TfrSaleOrders>();
    FrameRegistry::Register<TfrCustInvoices>();
    FrameRegistry::Register<TfrShipments>();
    FrameRegistry::Register<TfrSaleOrderDetail>();
    // The sale order frame gets the vendor choice of purchasing as a function, stored once for the
    // class and so in force for each frame made later.
    TfrSaleOrderDetail::RfqVendSelect = &TfmRfqVendSelect::Choose;
    FrameRegistry::Register<TfrShipmentDetail>();
    FrameRegistry::Register<TfrShipers>();
    FrameRegistry::Register<TfrShiperDetail>();
    FrameRegistry::Register<TfrShortSaleOrder>();
    FrameRegistry::Register<TfrCustReturnDetail>();
    FrameRegistry::Register<TfrCustReturns>();
    FrameRegistry::Register<TfrPaymentDetail>();
    FrameRegistry::Register<TfrPayments>();
    FrameRegistry::Register<TfrGlAccTotals>();
    FrameRegistry::Register<TfrArAccTotals>();
    FrameRegistry::Register<TfrApAccTotals>();
    FrameRegistry::Register<TfrGlAccTotalsDetail>();
    FrameRegistry::Register<TfrGlAccBudjetDetail>();
    FrameRegistry::Register<TfrArAccTotalsDetail>();
    FrameRegistry::Register<TfrArAccBudjetDetail>();
    FrameRegistry::Register<TfrApAccTotalsDetail>();
    FrameRegistry::Register<TfrApAccBudjetDetail>();
    // The chart of accounts: the workbook's lists and records, and the
    // design window of the main window's "Accounts".
    FrameRegistry::Register<TfrGlAccount>();
    FrameRegistry::Register<TfrGlAccountDetail>();
    FrameRegistry::Register<TfrFinanCategoy>();
    FrameRegistry::Register<TfrFinanCatDetail>();
    // Opened through Enter(0), not exec(); the temporary lives until Enter returns.
    ModuleWindows::Register(QStringLiteral("TfmAccDesign"), [](QWidget* parent) { TfmAccDesign(parent).Enter(0); });
    // A switch of company book closes and reopens the tables of the modules
    // after the ledger.
    JcMainBooks::TModuleTables tables;
    // The table functions capture nothing and read the globals at each call, so once a module is
    // freed and its pointer nulled they pass over it.
    tables.closeAll = [] {
        if (dmSales)
            dmSales->CloseAllTbls();
        if (dmExtra)
            dmExtra->CloseAllTbls();
    };
    // The order follows the creation of the modules: dmExtraSale comes after dmExtra, whose period
    // time sheets it was given at start-up.
    tables.openForUser = [] {
        if (dmSales)
            dmSales->OpenCurUserTbls();
        if (dmExtra)
            dmExtra->OpenCurUserTbls();
        if (dmExtraSale)
            dmExtraSale->OpenCurUserTbls();
    };
    // Both functions must be set before this call, which hands the filled structure on.
    JcMainBooks::SetModuleTables(tables);
    // The part list and the part record (the workbook's "Inventory items",
    // the main window's "New Part" and "Edit part").
    FrameRegistry::Register<TfrInvParts>();
    FrameRegistry::Register<TfrInvPartDetail>();
    FrameRegistry::Register<TfrJornales>();
    FrameRegistry::Register<TfrJornaleDetail>();
    // Owners' drawings and the asset register; an asset's purchase invoice
    // is the purchasing screens' business.
    // The list or, without branches, the one branch: the records decide.
    for (const QString& branchWindow : {QStringLiteral("TfmBranches"), QStringLiteral("TfmBranchEd")})
        ModuleWindows::Register(branchWindow, [](QWidget* parent) { ShowBranchRecords(parent); });
    ModuleWindows::Register(QStringLiteral("TfmMoneyDraw"), [](QWidget* parent) { TfmMoneyDraw(parent).exec(); });
    // The text import, from "Import data" and the inventory's initial set-up.
    ModuleWindows::Register(QStringLiteral("TfmImportTxtData"), [](QWidget* parent) { TfmImportTxtData(parent).exec(); });
    // The opening balances of a company taken over ("Initialize records").
    ModuleWindows::Register(QStringLiteral("TfmIniImpData"), [](QWidget* parent) { TfmIniImpData(parent).exec(); });
    FrameRegistry::Register<TfrAssets>();
    FrameRegistry::Register<TfrAssetDetail>();
    // Set once for the class, so it serves each asset record made later; it has to be assigned
    // before a record asks for an invoice.
    TfrAssetDetail::CreateInvoice = CreateAssetPurchaseInvoice;
    // Stores, their record (and its twin of the modal host) and the store
    // items list.
    FrameRegistry::Register<TfrStores>();
    FrameRegistry::Register<TfrStockMovements>();
    FrameRegistry::Register<TfrStockMovementDetail>();
    FrameRegistry::Register<TfrInvAdjustments>();
    // The inventory's adjustment editing asks the modal host for this frame by the text
    // "TfrInvAdjustmentDetail", so renaming the class means changing that string in the inventory
    // wiring too.
    FrameRegistry::Register<TfrInvAdjustmentDetail>();
    FrameRegistry::Register<TfrStoreDetail>();
    FrameRegistry::Register<TfrSiteStore>();
    FrameRegistry::Register<TfrStoreParts>();
    // An empty company's set-up from the level the main window gives.
    JcMainBooks::NewCompanyWizard = [](int level) {
        // The hook receives no parent, so the wizard opens over the window that is active at the
        // call.
        TfmNewCompWizard wizard(QApplication::activeWindow());
        // Level goes in and comes out through the same member: the starting level must be set
        // before exec(), and the value is read back afterwards.
        wizard.Level = level;
        wizard.exec();
        // The result of exec() is not used, so the level is returned after a cancel as well:
        // called with 2 and closed with Level still 2, the hook gives back 2.
        return wizard.Level;
    };
}
