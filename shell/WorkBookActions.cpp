/*
 * Holds the table of the workbook's module actions and answers questions about its entries: look
 * one up by name, test a user against its rule, build its status text. A caller takes an entry
 * from All or Find and passes it to Check and StatusText, which read the entry and change nothing.
 * The table is built once at program start, is const and lasts until the program ends, so
 * references and pointers to entries stay valid. Code in other files that runs during static
 * initialisation must not rely on it, as it may not be filled yet.
 */
#include "shell/WorkBookActions.h"

#include "foundation/Translate.h"
#include "shell/ShellTexts.h"

namespace {
using K = TWorkBookAction::Kind;
using namespace ShellTexts;

// Purchasing, vendor parts, purchase orders, pickup requests, vendor
// returns and the purchasing reports are checked like supply purchasing
// (purchasing, message E); the sales reports like the sales lists
// (sales, message G).
const QList<TWorkBookAction> Actions = {
    // General ledger.
    {"accGlAccounts", "&Accounts", K::List, Bits(App(1)), 'A', "TfrGlAccount", "GENERAL LEDGER / ACCOUNT LIST", Tr,
     "General Ledger accounts", Tr, Browsing},
    {"actFinanCategories", "&Financial categories", K::List, Bits(App(1)), 'A', "TfrFinanCategoy",
     "GENERAL LEDGER / FINANCIAL CATEGORY LIST", Tr, "General Ledger Financial Categories", Tr, Browsing},
    {"actGenVouch", "&Journal vouchers", K::List, Bits(App(1)), 'A', "TfrJornales", "GENERAL LEDGER / JOURNAL VOUCHER LIST",
     Tr, "General Ledger", Tr, Browsing},
    {"actAccountTotals", "A&ccount totals", K::List, Bits(App(1)), 'A', "TfrGlAccTotals", "GENERAL LEDGER / ACCOUNT BUDGETS",
     Tr, "GENERAL LEDGER", Tr, Browsing},
    {"accCompanyInfo", "C&ompany Info", K::List, Manager, 'A', "TfrCompanyDetail", "GENERAL / COMPANY", Tr, "general", Tr,
     Browsing},
    {"actGenLegReports", "&Reports", K::Chooser, Bits(App(1)), 'A', "TfrRepGenLedger", "GENERAL LEDGER REPORTS", Tr,
     "GENERAL LEDGER", Tr, Browsing},
    // General operations.
    {"actTaxes", "&Taxes", K::List, Manager, 'A', "TfrTaxes", "TAX LIST", Tr, "GENERAL", Tr, Browsing},
    {"actCurrency", "C&urrencies", K::List, Bits(App(1)), 'A', "TfrCurrency", "Currency List", Tr, "GENERAL OPERATIONS", Tr,
     Browsing},
    {"actBanks", "&Banks", K::List, Bits(App(1)), 'A', "TfrBanks", "GENERAL / BANK LIST", Tr, "GENERAL OPERATIONS", Tr,
     Browsing},
    {"actBankBook", "B&ank Book", K::List, Bits(App(1)), 'A', "TfrBankBook", "BANK BOOKS", Tr, "ACCOUNT RECEIVABLE", Tr,
     Browsing},
    {"actBankRecon", "Ba&nk Reconcile", K::List, Bits(App(1)), 'A', "TfrBankReconcile", "BANK BOOKS", Tr,
     "ACCOUNT RECEIVABLE", Tr, Browsing},
    {"actCreditCardBrowse", "&Credit cards", K::List, Bits(App(1)), 'A', "TfrCreditCards", "CREDIT CARDS / LIST", Tr,
     "GENERAL / CREDIT CARDS", Tr, Editing},
    {"actCardReconcile", "Car&d Reconcile", K::List, Bits(App(1)), 'A', "TfrCardReconcile", "CARD STATEMENTS", Tr,
     "ACCOUNT PAYABLE", Tr, Browsing},
    {"actAssets", "Ass&ets", K::List, Bits(App(1)), 'A', "TfrAssets", "Asset LIST", Tr, "Company general", Tr, Browsing},
    {"Action3", "Sto&res", K::List, Manager, 'A', "TfrStores", "INVENTORY / WAREHOUSE LIST", Tr, "INVENTORY", Tr, Browsing},
    {"accShipers", "&Shippers", K::List, Manager, 'A', "TfrShipers", "SHIPPING AGENT DETAILS", Tr, "ACCOUNT RECEIVABLE", Tr,
     Browsing},
    // Payables.
    {"actVendors", "&Vendors", K::List, Bits(App(2) | App(5)), 'D', "TfrVendors", "ACCOUNT PAYABLE / VENDOR LIST", Tr,
     "ACCOUNT PAYABLE", Tr, Browsing},
    {"accVendInv", "&Invoices", K::List, Bits(App(2) | App(5)), 'E', "TfrVendInvoices", "ACCOUNT PAYABLE / VENDOR INVOICE LIST",
     Tr, "ACCOUNT PAYABLE", Tr, Browsing},
    {"accCheques", "&Cheques", K::List, Bits(App(2) | App(5)), 'E', "TfrChecks", "Account Payable/ VENDOR CHECK LIST", Tr,
     "Account Payable", Tr, Browsing},
    {"actBankTrans", "&Electronic Payment", K::List, Bits(App(2) | App(5)), 'E', "TfrBankTrans",
     "Account Payable/VENDOR BANK TRANSFER LIST", Tr, "Account Payable", Tr, Browsing},
    {"actApAccTotals", "&Account Totals", K::List, Bits(App(1) | App(2)), 'B', "TfrApAccTotals",
     "Account Payable / Account Totals", Tr, "Account Payable", Tr, Browsing},
    {"accAccPayReports", "&Reports", K::Chooser, Bits(App(2) | App(5)), 'E', "TfrRepAccPayable", "ACCOUNT PAYABLE REPORTS", Tr,
     "ACCOUNT PAYABLE", Tr, Browsing},
    // Receivables.
    {"actCustomers", "&Customers", K::List, Bits(App(3) | App(6)), 'I', "TfrCustomers", "ACCOUNT RECEIVABLES / CUSTOMER LIST",
     Tr, "ACCOUNT RECEIVABLES", Tr, Browsing},
    {"actAccRecInvoice", "&Invoices", K::List, Bits(App(3) | App(6)), 'I', "TfrCustInvoices",
     "ACCOUNT RECEIVABLE/CUSTOMER INVOICES LIST", Tr, "ACCOUNT RECEIVABLE", Tr, Browsing},
    // The counter's quick sale, for those who may not enter invoices.
    {"actSaleInvoice", "S&ale invoice", K::Detail, Bits(App(3) | App(6)), 'I', "TfrShortSaleOrder", "SALES / QUICK SALE", Tr,
     "ACCOUNT RECEIVABLE", Tr, Editing},
    {"actCustPayments", "&Payments", K::List, Bits(App(3) | App(6)), 'I', "TfrPayments", "ACCOUNT RECEIVABLE / CUSTOMER PAYMENTS",
     Tr, "CUSTOMER PAYMENTS", Tr, Browsing},
    {"actCreditNote", "Cr&edit note", K::List, Bits(App(6)), 'G', "TfrCustReturns", "SALES / DEBIT MEMO LIST", Tr, "SALES", Tr,
     Browsing},
    {"actArAccTotals", "Acc&ount totals", K::List, Bits(App(1) | App(3)), 'C', "TfrArAccTotals",
     "ACCOUNT RECEIVABLE/ACCOUNT BUDGETS", Tr, "GENERAL LEDGER", Tr, Browsing},
    {"accAccRecReports", "&Reports", K::Chooser, Bits(App(3) | App(6)), 'I', "TfrRepAccReceivable", "ACCOUNT RECEIVABLE REPORTS",
     Tr, "ACCOUNT RECEIVABLE", Tr, Browsing},
    // Sales.
    {"actSaleOrders", "&Sale Orders", K::List, Bits(App(3) | App(6)), 'I', "TfrSaleOrders", "ACCOUNT RECEIVABLE/SALE ORDER LIST",
     Tr, "ACCOUNT RECEIVABLES", Tr, Browsing},
    {"actShipments", "&Order shipments", K::List, Bits(App(4) | App(6)), 'I', "TfrShipments", "SHIPMENT LIST", Tr,
     "ACCOUNT RECEIVABLE", Tr, Browsing},
    {"Action2", "S&tock Shipments", K::List, Bits(App(4) | App(6)), 'I', "TfrShipments", "SHIPMENT LIST", Tr,
     "ACCOUNT RECEIVABLE", Tr, Browsing},
    {"actWorkOrdInv", "&Work order Invoice", K::Nothing, NoCheck, 0, "", "", Tr, "", Tr, ""},
    {"actSaleReports", "&Reports", K::Chooser, Bits(App(6)), 'G', "TfrRepSales", "SALES REPORTS", Tr, "SALES", Tr, Browsing},
    // Inventory.
    {"actInvItems", "&Inventory items", K::List, Bits(App(4)), 'H', "TfrInvParts", "INVENTORY / PART LIST", Tr,
     "INVENTORY ITEMS", Tr, Browsing},
    {"actStoreItems", "&Warehouse items", K::List, Bits(App(4)), 'H', "TfrStoreParts", "INVENTORY / WAREHOUSE LIST", Tr,
     "WAREHOUSES", Tr, Browsing},
    {"actInvCount", "I&nventory count", K::Nothing, NoCheck, 0, "", "", Tr, "", Tr, ""},
    {"actGoodsMovements", "Stock &Movements", K::List, Bits(App(4)), 'H', "TfrStockMovements", "INVENTORY / PART MOVEMENTS",
     Tr, "INVENTORY", Tr, Browsing},
    {"actadjusment", "Stock &Adjustments", K::List, Bits(App(4)), 'H', "TfrInvAdjustments", "INVENTORY ADJUSTMENTS / LIST", Tr,
     "INVENTORY / ITEMS ADJUSTMENTS", Tr, Editing},
    {"actInventReports", "&Reports", K::Chooser, Bits(App(4)), 'H', "TfrRepInvParts", "INVENTORY PART REPORTS", Tr,
     "INVENTORY PARTS", Tr, Browsing},
    // Purchasing.
    {"actReceipts", "&Receipts", K::List, Bits(App(4) | App(5)), 'F', "TfrPurReceipts", "PURCHASING / MATERIAL RECEIPT LIST", Tr,
     "PURCHASING", Tr, Browsing},
    {"Action1", "&Stock Receipts", K::List, Bits(App(4) | App(5)), 'F', "TfrPurReceipts", "PURCHASING / MATERIAL RECEIPT LIST",
     Tr, "PURCHASING", Tr, Browsing},
    {"actVendParts", "V&endor parts", K::List, Bits(App(5)), 'E', "TfrVendParts", "PURCHASING / VENDOR PART LIST", Tr,
     "VENDOR ITEMS", Tr, Editing},
    {"actPurOrders", "&Purchase orders", K::List, Bits(App(5)), 'E', "TfrPurOrders", "PURCHASING / PURCHASE ORDER LIST", Tr,
     "PURCHASING", Tr, Browsing},
    {"actSupply", "&Supply purchasing", K::List, Bits(App(5)), 'E', "TfrSupplies", "Supply purchasing list", Tr, "Purchasing",
     Tr, Browsing},
    {"actPicupReq", "Pick &up request", K::List, Bits(App(5)), 'E', "TfrPickupReq", "PURCHASING / PICKUP REQUEST LIST", Tr,
     "PICKUP REQUEST", Tr, Browsing},
    {"actVendPurReturn", "Ve&nd Purchase Return", K::List, Bits(App(5)), 'E', "TfrPurReturns", "VENDOR MATERIAL RETURN LIST", Tr,
     "ACCOUNT PAYABLE", Tr, Browsing},
    {"actPurReports", "Rep&orts", K::Chooser, Bits(App(5)), 'E', "TfrRepPurchase", "PURCHASING REPORTS", Tr, "PURCHASING", Tr,
     Browsing},
    // Job costing.
    {"actAddProducts", "&Production", K::List, Bits(App(9)), 'J', "TfrAddProducts", "JOB COSTING / WORK ORDERS LIST", Tr,
     "WORK ORDER", Tr, Browsing},
    {"actServiceInvoice", "&Service invoices", K::List, Bits(App(9)), 'J', "TfrCustInvoices", "JOB COSTING/CUSTOMER INVOICES LIST",
     Tr, "Job costing", Tr, Browsing},
    {"actJobCostReport", "&Reports", K::Nothing, NoCheck, 0, "", "", Tr, "", Tr, ""},
    // Settings.
    {"actPref", "&Preferences", K::Settings, NoCheck, 0, "TfrPref", "APPLICATION SETTINGS / PREFERENCES", Tr, "", Tr, ""},
    {"actConfig", "&Configuration", K::Settings, Manager, 'A', "TFrConfig", "APPLICATION SETTINGS - CONFIGURATIONS", Tr, "", Tr, ""},
};

// Goes by the action's name, not by its kind: actSaleReports and actPurReports are choosers too
// and keep "Status: ". An entry renamed in the table must be renamed here as well, or its status
// text silently falls back to the mixed-case form.
bool upperCaseStatus(const TWorkBookAction& action)
{
    // Table names are plain ASCII, so Latin-1 reads them unchanged.
    const QString name = QString::fromLatin1(action.name);
    return name == QLatin1String("actGenLegReports") || name == QLatin1String("accAccRecReports")
           || name == QLatin1String("accAccPayReports") || name == QLatin1String("actInventReports");
}
}

namespace WorkBookActions {

// Hands out the table itself, not a copy. Its order is the order of the source, grouped by module,
// so a caller that walks it meets the general ledger entries first and the settings last.
const QList<TWorkBookAction>& All()
{
    return Actions;
}

// Walks the table and compares whole names, letter case included: "actBanks" is found, "ActBanks"
// gives null. The names share no common prefix ("accVendInv", "actVendors", "Action3"), so take
// them from the table rather than build them. The result points into the table; the caller must
// test it for null and must not delete it.
const TWorkBookAction* Find(const QString& name)
{
    for (const TWorkBookAction& action : Actions) {
        // The name is the key. The frame class would not do: actShipments and Action2 both open
        // TfrShipments, and actReceipts and Action1 both open TfrPurReceipts.
        if (name == QLatin1String(action.name))
            return &action;
    }
    return nullptr;
}

// The rule decides and the message key just picks the words. A user of level 1 with APPLIC_ACCESS
// 36 (bits 2 and 5) passes actVendors, whose mask is 4 + 32 = 36. For actCustomers the mask is 8 +
// 64 = 72; 36 & 72 is 0 and level 1 is below 2, so he is refused with message 'I'.
TRightsAnswer Check(const TWorkBookAction& action, const TUserRights& user)
{
    // The default answer is allowed with an empty message. NoCheck entries end here whoever the
    // user is, so their message key 0 is never looked up.
    if (action.rule.passes(user))
        return {};
    // A checked entry needs a key from 'A' to 'J': with another one the refusal would carry an
    // empty text. The text is still English here.
    return {false, RefusalMessage(action.message)};
}

// Joins a prefix and the entry's mode. actAssets gives "Status: Browsing Mode", actadjusment
// "Status: Editing Mode" and actGenLegReports "STATUS: Browsing Mode". Entries of the kinds
// Settings and Nothing have an empty mode, so for them just the prefix comes back.
QString StatusText(const TWorkBookAction& action, bool translate)
{
    // The colon and the blank belong to the prefix, so they are part of the text handed over for
    // translation; joining adds no separator.
    const QString status = upperCaseStatus(action) ? QStringLiteral("STATUS: ") : QStringLiteral("Status: ");
    const QString mode = QString::fromLatin1(action.mode);
    if (!translate)
        return status + mode;
    // Translated in two parts, so the translations need the two prefixes and the two modes, not
    // each combination of them.
    return TranslateMessageText(status) + TranslateMessageText(mode);
}

}
