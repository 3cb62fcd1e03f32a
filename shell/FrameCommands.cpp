/*
 * Holds the fixed table that turns a frame command code into a description of what to open, and
 * looks codes up in it. Small constexpr builders fill in the fields that rows of one kind share,
 * so a row states just what differs. Find hands out pointers into the table, which is const and
 * lives as long as the program, so callers need not copy or free them. Nothing here opens a frame
 * or checks a right; rightsOf merely names the action whose rights apply. A second, smaller table
 * pairs the totals frames with their budget frames.
 */
#include "shell/FrameCommands.h"

#include "shell/ShellTexts.h"

#include <QList>

namespace {
using Command = TFrameCommand::Kind;
using namespace ShellTexts;
// Makes the bare flag readable in detail rows, as in code 4; rows without right-to-left pages
// write false.
constexpr bool Rtl = true;

// The action fills both target and rightsOf, so a list is opened under its own rights. For example
// list(3, "accGlAccounts") gives a List command with that name in both fields, empty texts and
// layout 0.
constexpr TFrameCommand list(int code, const char* action)
{
    // The values follow the member order of TFrameCommand. A new member in the middle of the
    // struct means changing each builder here and the rows for codes 1 and 150, which are written
    // out in full.
    return {code, Command::List, action, "", Tr, "", Tr, "", false, 0, action};
}

// listAction is the action of the list that belongs to the frame and becomes rightsOf. Codes 2 and
// 3 show the link: the detail row names accGlAccounts, the same action that list row 3 runs.
constexpr TFrameCommand detail(int code, const char* frame, const char* title, bool titleAsIs, const char* module,
                               bool moduleAsIs, const char* mode, bool rtl, const char* listAction)
{
    return {code, Command::Detail, frame, title, titleAsIs, module, moduleAsIs, mode, rtl, 0, listAction};
}

// Takes no mode or direction, because totals and budget frames share both: the mode is Editing and
// the pages are laid out right to left.
constexpr TFrameCommand totals(int code, const char* frame, const char* title, bool titleAsIs, const char* module,
                               bool moduleAsIs, const char* listAction)
{
    return {code, Command::Totals, frame, title, titleAsIs, module, moduleAsIs, Editing, true, 0, listAction};
}

// Reuses two members with another meaning: suffix is stored in title, and chooser, the action of
// the report chooser, in rightsOf. Code 101 thus carries " / QUOTES" as title text, layout 'A' and
// the rights of actSaleReports; reports such as 105 add an empty suffix.
constexpr TFrameCommand report(int code, const char* frame, const char* suffix, char layout, const char* chooser)
{
    return {code, Command::Report, frame, suffix, Tr, "", Tr, "", false, layout, chooser};
}

// Codes must be unique, since Find stops at the first match and a later duplicate would not be
// reached. The order of rows does not matter, and gaps such as 6 to 9 or 31 are simply unknown
// codes. The two rows of a totals pair name the same rights action, for example 12 and 30 with
// actAccountTotals, so swapping between them needs no other right.
const QList<TFrameCommand> Commands = {
    {1, Command::Background, "TfrBackGround", "QUILLMERE ACCOUNTING SYSTEM", Tr, "", Tr, "", false, 0, ""},
    detail(2, "TfrGlAccountDetail", "GENERAL LEDGER / ACCOUNT DETAIL", Tr, "General Ledger accounts", Tr, Editing, false,
           "accGlAccounts"),
    list(3, "accGlAccounts"),
    detail(4, "TfrInvPartDetail", "INVENTORY / PART DETAIL", Tr, "INVENTORY ITEMS", Tr, Editing, Rtl, "actInvItems"),
    list(5, "actInvItems"),
    detail(10, "TfrJornaleDetail", "GENERAL LEDGER / JOURNAL VOUCHER DETAILS", Tr, "General Ledger", Tr, "Edit/view mode", false,
           "actGenVouch"),
    list(11, "actGenVouch"),
    totals(12, "TfrGlAccTotalsDetail", "GENERAL LEDGER / ACCOUNT TOTALS", Tr, "GENERAL LEDGER", Tr, "actAccountTotals"),
    list(13, "actAccountTotals"),
    detail(14, "TfrVendPartDetail", "PURCHASING / VENDOR PART DETAIL", Tr, "INVENTORY ITEMS", Tr, Editing, Rtl, "actVendParts"),
    list(15, "actVendParts"),
    detail(16, "TfrVendorDetail", "ACCOUNT PAYABLE / VENDOR DETAILS", Tr, "ACCOUNT PAYABLE", Tr, Editing, Rtl, "actVendors"),
    list(17, "actVendors"),
    detail(18, "TfrCurrencyDetail", "GENERAL OPERATIONS / CURRENCY DETAILS", Tr, "GENERAL OPERATIONS", Tr, Editing, Rtl,
           "actCurrency"),
    list(19, "actCurrency"),
    detail(20, "TfrPurOrderDetail", "PURCHASING / PURCHASE ORDER DETAILS", Tr, "PURCHASING", Tr, Editing, false, "actPurOrders"),
    list(21, "actPurOrders"),
    detail(22, "TfrStoreDetail", "INVENTORY / WAREHOUSE DETAILS", Tr, "INVENTORY", Tr, Editing, false, "Action3"),
    list(23, "Action3"),
    detail(24, "TfrPurReceiptDetail", "PURCHASING / MATERIAL RECEIPT DETAILS", Tr, "PURCHASING", Tr, Editing, false,
           "actReceipts"),
    list(25, "actReceipts"),
    detail(26, "TfrAccPayInvDetail", "ACCOUNT PAYABLE / VENDOR INVOICE DETAILS", Tr, "ACCOUNT PAYABLE", Tr, Editing, false,
           "accVendInv"),
    list(27, "accVendInv"),
    detail(28, "TfrBankDetail", "GENERAL / BANK DETAIL", Tr, "GENERAL LEDGER", Tr, Editing, false, "actBanks"),
    list(29, "actBanks"),
    totals(30, "TfrGlAccBudjetDetail", "GENERAL LEDGER / ACCOUNT BUDGETS", Tr, "GENERAL LEDGER ACCOUNT BUDGET AND BALANCE", Tr,
           "actAccountTotals"),
    detail(32, "TfrCheckDetail", "Account Payable/VENDOR CHECK DETAILS", Tr, "Account Payable", Tr, Editing, false, "accCheques"),
    list(33, "accCheques"),
    detail(34, "TfrCustomerDetail", "ACCOUNT RECEIVABLES / CUSTOMER DETAILS", Tr, "ACCOUNT RECEIVABLES", Tr, Editing, Rtl,
           "actCustomers"),
    list(35, "actCustomers"),
    detail(36, "TfrSaleOrderDetail", "ACCOUNT RECEIVABLE/SALE ORDER ITEMS", Tr, "ACCOUNT RECEIVABLES", Tr, Editing, false,
           "actSaleOrders"),
    list(37, "actSaleOrders"),
    detail(38, "TfrTaxDetail", "TAX DETAIL", Tr, "GENERAL", Tr, Editing, false, "actTaxes"),
    list(39, "actTaxes"),
    detail(40, "TfrCustInvoiceDetail", "ACCOUNT RECEIVABLE / CUSTOMER INVOICES DETAILS", Tr, "ACCOUNT RECEIVABLE", Tr, Editing,
           false, "actAccRecInvoice"),
    list(41, "actAccRecInvoice"),
    detail(42, "TfrShipmentDetail", "SHIPMENT DETAILS", Tr, "ACCOUNT RECEIVABLE", Tr, Editing, false, "actShipments"),
    list(43, "actShipments"),
    detail(44, "TfrShiperDetail", "SHIPPING AGENT DETAILS", Tr, "ACCOUNT RECEIVABLE", Tr, Editing, false, "accShipers"),
    list(45, "accShipers"),
    detail(46, "TfrInvAdjustmentDetail", "INVENTORY / ITEM ADJUSTMENTS DETAILS", Tr, "INVENTORY / ITEMS ADJUSTMENTS", Tr,
           Editing, false, "actadjusment"),
    list(47, "actadjusment"),
    detail(48, "TfrPaymentDetail", "ACCOUNT RECEIVABLE / CUSTOMER PAYMENTS", Tr, "CUSTOMER PAYMENTS", Tr, Editing, false,
           "actCustPayments"),
    list(49, "actCustPayments"),
    detail(50, "TfrPicupReqDetail", "PURCHASING / PICKUP REQUEST DETAILS", Tr, "PURCHASING", Tr, Editing, false, "actPicupReq"),
    list(51, "actPicupReq"),
    detail(52, "TfrBankTransDetail", "Account Payable/VENDOR BANK TRANSFER ITEMS", Tr, "Account Payable", Tr, Editing, false,
           "actBankTrans"),
    list(53, "actBankTrans"),
    detail(56, "TfrStockMovementDetail", "INVENTORY / PART MOVEMENTS", Tr, "INVENTORY", Tr, Editing, false,
           "actGoodsMovements"),
    list(57, "actGoodsMovements"),
    detail(58, "TfrCustReturnDetail", "SALES / DEBIT MEMO DETAIL", Tr, "SALES", Tr, Editing, false, "actCreditNote"),
    list(59, "actCreditNote"),
    detail(60, "TfrCreditCardDetail", "GENERAL / CREDIT CARD DETAILS", Tr, "GENERAL / CREDIT CARD", Tr, Editing, false,
           "actCreditCardBrowse"),
    list(61, "actCreditCardBrowse"),
    report(101, "TfrRepSaleQoutes", " / QUOTES", 'A', "actSaleReports"),
    report(102, "TfrRepSaleCustOrders", " / CUSTOMER ORDERS", 'A', "actSaleReports"),
    report(103, "TfrRepPurRfq", "/QUOTATIONS", 'B', "actPurReports"),
    report(104, "TfrRepPurVendOrders", " / CUSTOMER ORDERS", 'B', "actPurReports"),
    report(105, "TfrRepAccountDetail", "", 'D', "actGenLegReports"),
    report(106, "TfrRepTrailBalDetail", "", 'A', "actGenLegReports"),
    report(107, "TfrRepAccRecInvAnalysis", "", 'A', "accAccRecReports"),
    report(108, "TfrRepAccRecOverdue", "", 'A', "accAccRecReports"),
    report(109, "TfrRepAccRecAged", "", 'A', "accAccRecReports"),
    report(110, "TfrRepAccRecStatement", "", 'A', "accAccRecReports"),
    report(111, "TfrRepAccPayInvAnalysis", "", 'A', "accAccPayReports"),
    report(112, "TfrRepAccPayOverdue", "", 'A', "accAccPayReports"),
    report(113, "TfrRepAccPayAged", "", 'A', "accAccPayReports"),
    report(114, "TfrRepAccPayCheckReg", "", 'A', "accAccPayReports"),
    totals(115, "TfrApAccTotalsDetail", "ACCOUNT PAYABLE / ACCOUNT TOTALS", Tr, "ACCOUNT PAYABLE", Tr, "actApAccTotals"),
    totals(116, "TfrApAccBudjetDetail", "ACCOUNT PAYABLE / ACCOUNT BUDGETS", Tr, "GENERAL LEDGER ACCOUNT BUDGET AND BALANCE",
           Tr, "actApAccTotals"),
    list(117, "actApAccTotals"),
    totals(118, "TfrArAccTotalsDetail", "ACCOUNT RECEIVABLE / ACCOUNT TOTALS", Tr, "ACCOUNT RECEIVABLE", Tr, "actArAccTotals"),
    totals(119, "TfrArAccBudjetDetail", "ACCOUNT RECEIVABLE / ACCOUNT BUDGETS", Tr, "ACCOUNT BUDGET AND BALANCE", Tr,
           "actArAccTotals"),
    list(120, "actArAccTotals"),
    detail(121, "TfrAddProductsDetail", "JOB COSTING / WORK ORDERS LIST", Tr, "WORK ORDER", Tr, "Browsing Mode", false,
           "actAddProducts"),
    list(122, "actAddProducts"),
    detail(123, "TfrPurReturnDetail", "ACCOUNT PAYABLE / VENDOR RETURN DETAILS", Tr, "ACCOUNT PAYABLE", Tr, Editing, false,
           "actVendPurReturn"),
    list(124, "actVendPurReturn"),
    {150, Command::Ignored, "", "", Tr, "", Tr, "", false, 0, ""},
    list(151, "actServiceInvoice"),
    detail(152, "TfrFinanCatDetail", "GENERAL LEDGER / FINANCIAL CATEGORY DETAIL", Tr, "General Ledger", Tr, Editing, false,
           "actFinanCategories"),
    list(153, "actFinanCategories"),
    list(155, "actAssets"),
    detail(156, "TfrAssetDetail", "Asset And Asset Movement Management", Tr, "General/company", Tr, Editing, false, "actAssets"),
    list(159, "actSupply"),
    detail(160, "TfrSupplyDetail", "Supply Management", Tr, "purchasing/supply", Tr, Editing, false, "actSupply"),
    report(200, "TfrRepInvPartDetail", "", 'A', "actInventReports"),
    report(201, "TfrRepAccTotalDetail", "", 'A', "actGenLegReports"),
    report(202, "TfrRepAccTranslDetail", "", 'A', "actGenLegReports"),
};

// Class names of the two frames that replace each other; both must match the target spelled in the
// Commands table.
struct Pair {
    const char* totals;
    const char* budget;
};
// A new totals and budget pair needs a row here as well as its two totals() rows in the table
// above.
constexpr Pair TotalsPairs[] = {
    {"TfrGlAccTotalsDetail", "TfrGlAccBudjetDetail"},
    {"TfrApAccTotalsDetail", "TfrApAccBudjetDetail"},
    {"TfrArAccTotalsDetail", "TfrArAccBudjetDetail"},
};
}

namespace FrameCommands {

// Walks the table from the start: 12 yields the Totals row for TfrGlAccTotalsDetail, 31 runs
// through to the end and yields null.
const TFrameCommand* Find(int code)
{
    // Iterates by reference; with a copy the returned pointer would dangle.
    for (const TFrameCommand& command : Commands) {
        if (command.code == code)
            return &command;
    }
    return nullptr;
}

// Works in both directions, so applying it twice gives back the class it started from:
// TfrApAccTotalsDetail leads to TfrApAccBudjetDetail and back. The comparison is case-sensitive.
QString OtherOfTotalsPair(const QString& frameClass)
{
    for (const Pair& pair : TotalsPairs) {
        if (frameClass == QLatin1String(pair.totals))
            return QString::fromLatin1(pair.budget);
        if (frameClass == QLatin1String(pair.budget))
            return QString::fromLatin1(pair.totals);
    }
    // An empty string tells the caller that the frame has no counterpart.
    return {};
}

}
