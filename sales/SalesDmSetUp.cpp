// The datasets of the sales data module: their queries, providers, links to
// their masters, indexes, aggregates, calculated and lookup fields, and the
// report data connections.

#include "sales/SalesDm.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/report/ReportDataConnection.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace {
// One column of a table that is filled in memory and has no query to take its columns from. The
// size stays 0 for types without a length, so an entry may stop after its type.
struct MemoryField {
    const char* name;
    FieldType type;
    int size = 0;
};

// Records the column definitions in the order given; it neither opens nor creates the dataset.
void define(ClientDataSet* dataSet, std::initializer_list<MemoryField> fields)
{
    for (const MemoryField& field : fields)
        dataSet->fieldDefs().add(QString::fromLatin1(field.name), field.type, field.size);
}

// Size comes last here so that it can be left out, whereas ClientDataSet::addField wants it before
// the kind. Mind the order when replacing one call by the other.
void addField(ClientDataSet* dataSet, const char* name, FieldType type, FieldKind kind, int size = 0)
{
    dataSet->addField(QString::fromLatin1(name), type, size, kind);
}

// A lookup field; a list that is not there (a module made without the
// second data module) leaves the field out.
void addLookup(ClientDataSet* dataSet, const char* name, FieldType type, int size, const char* keyFields,
               ClientDataSet* source, const char* sourceKey, const char* result)
{
    // A field that already exists is also passed over, so the set-up can ask twice for the same
    // name. Sale orders do: their "Branch" is made directly and then asked for again by
    // addDocumentLookups, and the first one stands.
    if (!source || dataSet->findField(QString::fromLatin1(name)))
        return;
    Field& field = dataSet->addField(QString::fromLatin1(name), type, size, FieldKind::Lookup);
    // The row's value in keyFields is searched in sourceKey of the list, and result of the row
    // found is shown. A document with BRANCH_ID 3 thus shows the NAME of the branch row whose
    // BRANCH_ID is 3.
    field.setLookup(QString::fromLatin1(keyFields), source, QString::fromLatin1(sourceKey), QString::fromLatin1(result));
}

// The name lookups every document shows: creator, editor, branch, period.
void addDocumentLookups(ClientDataSet* header, const char* editorName, const char* creatorName, ClientDataSet* periods)
{
    // Creator and editor come from the same employee list by different keys, ORIGINATOR and
    // EMPLOYEE_ID. Their field names are passed in because the documents spell them differently,
    // such as "Editer" or "Creater". In the parameters the editor comes first, although the
    // creator is made first.
    addLookup(header, creatorName, FieldType::String, 131, "ORIGINATOR", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    addLookup(header, editorName, FieldType::String, 131, "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    addLookup(header, "Branch", FieldType::String, 100, "BRANCH_ID", ReportList(&TdmReport::cdsBranchLu), "BRANCH_ID", "NAME");
    // A period is matched by its END_DATE, so PERIOD must hold exactly that date for a name to
    // show. Documents without a period pass a null list, and addLookup then leaves PeriodName out.
    addLookup(header, "PeriodName", FieldType::String, 50, "PERIOD", periods, "END_DATE", "DESCRIPTION");
}

void addStatusLookup(ClientDataSet* dataSet, const char* name, const char* keyField)
{
    // Flags such as POSTED, COMPLETED or SUSPENDED are all turned into words through this one list
    // of codes.
    addLookup(dataSet, name, FieldType::String, 50, keyField, ReportList(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
}

void addPartLookups(ClientDataSet* items, bool barCode)
{
    addLookup(items, "Description", FieldType::String, 100, "PART_ID", ReportList(&TdmReport::cdsPartLu), "PART_ID",
              "DESCRIPTION");
    // Receipt items ask for the description alone, so the bar code is optional.
    if (barCode)
        addLookup(items, "BarCode", FieldType::String, 20, "PART_ID", ReportList(&TdmReport::cdsBarCodeLu), "PART_ID",
                  "BAR_CODE");
}

void addCountryLookup(ClientDataSet* dataSet, const char* name)
{
    // The column names differ on the two sides: COUNTRY_CODE of the row is matched with CONT_ID of
    // the country list.
    addLookup(dataSet, name, FieldType::String, 100, "COUNTRY_CODE", dmMis->cdsCountryNames, "CONT_ID", "NAME");
}
}

ClientDataSet* TdmSales::makeTable(const QString& name, const QString& sql)
{
    // Adds the connection to the base class's makeTable. A table made this way also brings a query
    // and a provider named after it with the prefixes q and dsp, which later steps find by name,
    // so renaming a table here means renaming it there.
    return DataModule::makeTable(dmMis->sqlConn, name, sql);
}

ClientDataSet* TdmSales::makeMemoryTable(const QString& name)
{
    // Only the dataset is made, without a query or provider, so its columns must come from define,
    // from added fields or from a provider set later. The module is its parent and deletes it.
    auto* dataSet = new ClientDataSet(this);
    dataSet->setObjectName(QStringLiteral("cds") + name);
    return dataSet;
}

void TdmSales::SetUpParties()
{
    // The parties' own lists take no parameters. The tables made after them name theirs after the
    // key column of their master, as in :CUSTOMER_ID, because SetUpLinks has them filled from the
    // master's current row.
    cdsCustomers = makeTable(QStringLiteral("Customers"), QStringLiteral("SELECT * FROM CUSTOMERS ORDER BY CUSTOMER_ID"));
    // CONTACTS holds the people of customers, vendors and shipers together, told apart by
    // CONTACT_TYPE 1, 2 and 3. COMPANY_ID alone is not enough, since customer 5 and vendor 5 may
    // both exist.
    cdsContByCust = makeTable(QStringLiteral("ContByCust"), QStringLiteral("SELECT * FROM CONTACTS WHERE COMPANY_ID ="
                                                                           " :CUSTOMER_ID AND CONTACT_TYPE = 1"));
    cdsSitesByCust = makeTable(QStringLiteral("SitesByCust"),
                               QStringLiteral("SELECT * FROM SHIPPING_SITES WHERE CUSTOMER_ID = :CUSTOMER_ID ORDER BY NAME"));
    cdsCustHistory = makeTable(QStringLiteral("CustHistory"), QStringLiteral("SELECT * FROM CUST_TRANS_HISTORY WHERE"
                                                                             " CUSTOMER_ID = :CUSTOMER_ID ORDER BY ENTRY_DATE"));
    cdsInvByCust = makeTable(QStringLiteral("InvByCust"),
                             QStringLiteral("SELECT * FROM CUST_INVOICES WHERE CUSTOMER_ID = :CUSTOMER_ID"));
    // A null INVOICED counts as 0, so an order on which the flag was never set is still listed as
    // not invoiced.
    cdsNonInvoicedSaleOrd = makeTable(QStringLiteral("NonInvoicedSaleOrd"),
                                      QStringLiteral("SELECT ORDER_ID, CUSTOMER_ID, CURRENCY_ID, STORE_ID FROM SALE_ORDERS"
                                                     " WHERE CUSTOMER_ID = :CUSTOMER_ID AND STATUS IN (3, 4)"
                                                     " AND COALESCE(INVOICED, 0) = 0 AND BRANCH_ID = :USER_BRANCH_ID"));
    // The totals are loaded for one fiscal year and for all customers at once, so their master is
    // the list of years and not the customer.
    cdsCustAccTotals = makeTable(QStringLiteral("CustAccTotals"),
                                 QStringLiteral("SELECT * FROM CUST_ACC_TOTALS WHERE FISCAL_YEAR_START = :FISCAL_YEAR_START"));
    cdsVendors = makeTable(QStringLiteral("Vendors"), QStringLiteral("SELECT * FROM VENDORS ORDER BY NAME"));
    cdsContByVend = makeTable(QStringLiteral("ContByVend"), QStringLiteral("SELECT * FROM CONTACTS WHERE COMPANY_ID ="
                                                                           " :VENDOR_ID AND CONTACT_TYPE = 2"));
    // These are the current vendor's parts only; cdsVendParts further down reads the same table
    // for all vendors and takes no parameter.
    cdsVendPartsByVend = makeTable(QStringLiteral("VendPartsByVend"),
                                   QStringLiteral("SELECT * FROM PART_VENDORS WHERE VENDOR_ID = :VENDOR_ID ORDER BY PART_ID"));
    // The join brings the part's description beside the vendor's own part number, and purchase
    // order and debit memo items take their lookups from here.
    cdsVendPartLu = makeTable(QStringLiteral("VendPartLu"),
                              QStringLiteral("SELECT PV.PART_ID, PV.VENDOR_PART_ID, P.DESCRIPTION FROM PART_VENDORS PV"
                                             " JOIN PARTS P ON P.PART_ID = PV.PART_ID WHERE PV.VENDOR_ID = :VENDOR_ID"));
    // The query reads two tables, so the provider is told that changes belong to PART_VENDORS. The
    // provider is found by name and used at once, so this must come after the makeTable call that
    // creates it.
    findProvider(*this, QStringLiteral("dspVendPartLu"))->setUpdateTableName(QStringLiteral("PART_VENDORS"));
    cdsVendHistory = makeTable(QStringLiteral("VendHistory"), QStringLiteral("SELECT * FROM VEND_TRANS_HISTORY WHERE"
                                                                             " VENDOR_ID = :VENDOR_ID ORDER BY ENTRY_DATE"));
    cdsInvByVend = makeTable(QStringLiteral("InvByVend"),
                             QStringLiteral("SELECT * FROM VENDOR_INVOICES WHERE VENDOR_ID = :VENDOR_ID"));
    // The purchase counterpart of cdsNonInvoicedSaleOrd, with the same status codes and the same
    // reading of a null INVOICED.
    cdsNonInvoicedPurOrd = makeTable(QStringLiteral("NonInvoicedPurOrd"),
                                     QStringLiteral("SELECT ORDER_ID, VENDOR_ID FROM PURCHASE_ORDERS WHERE VENDOR_ID ="
                                                    " :VENDOR_ID AND STATUS IN (3, 4) AND COALESCE(INVOICED, 0) = 0"
                                                    " AND BRANCH_ID = :USER_BRANCH_ID"));
    // As on the customer side, one fiscal year for all vendors.
    cdsVendAccTotals = makeTable(QStringLiteral("VendAccTotals"),
                                 QStringLiteral("SELECT * FROM VEND_ACC_TOTALS WHERE FISCAL_YEAR_START = :FISCAL_YEAR_START"));
    cdsVendParts = makeTable(QStringLiteral("VendParts"), QStringLiteral("SELECT * FROM PART_VENDORS ORDER BY PART_ID"));
    cdsShipers = makeTable(QStringLiteral("Shipers"), QStringLiteral("SELECT * FROM SHIPERS"));
    cdsContByShiper = makeTable(QStringLiteral("ContByShiper"), QStringLiteral("SELECT * FROM CONTACTS WHERE COMPANY_ID ="
                                                                               " :SHIPER_ID AND CONTACT_TYPE = 3"));
}

void TdmSales::SetUpDocuments()
{
    // Each entry points at the module's own dataset members, so assigning through document.header
    // and document.items fills them. The later steps reach the same datasets through Header() and
    // Items(), so this has to run before the links, aggregates and fields are set up.
    for (const SalesDocument& document : SalesDocuments(*this)) {
        *document.header = makeTable(document.headerName, QStringLiteral("SELECT * FROM %1 WHERE BRANCH_ID = :BRANCH_ID")
                                                              .arg(document.headerTable));
        // A document without item lines has no items member to fill. The parameter is named after
        // the header's key, so that it can be filled from the header row even where the item
        // column has another name. The order text follows directly after that name, so it must be
        // empty or begin with a space.
        if (document.items)
            *document.items = makeTable(document.itemsName, QStringLiteral("SELECT * FROM %1 WHERE %2 = :%3%4")
                                                                .arg(document.itemsTable, document.itemsKey,
                                                                     document.headerKey, document.itemsOrder));
    }
}

void TdmSales::SetUpReportSets()
{
    // Queries made here are named with the prefix q like those of makeTable, but they come without
    // a provider or dataset of their own.
    const auto reportQuery = [this](const QString& name, const QString& sql) {
        auto* query = new SqlDataSet(dmMis->sqlConn, this);
        query->setObjectName(QStringLiteral("q") + name);
        query->setSql(sql);
        return query;
    };
    const auto reportSet = [this](const QString& name) { return makeMemoryTable(name); };
    // The selected-set statements come from functions, so their text is kept in one place outside
    // this set-up.
    qInvSelectedSet = reportQuery(QStringLiteral("InvSelectedSet"), CustInvoiceSetStatement());
    qVendInvSelectedSet = reportQuery(QStringLiteral("VendInvSelectedSet"), VendInvoiceSetStatement());
    qCustomerList = reportQuery(QStringLiteral("CustomerList"),
                                QStringLiteral("SELECT CUSTOMER_ID, NAME, CURRENCY_ID FROM CUSTOMERS ORDER BY NAME"));
    qVendorList = reportQuery(QStringLiteral("VendorList"),
                              QStringLiteral("SELECT VENDOR_ID, NAME, CURRENCY_ID FROM VENDORS ORDER BY NAME"));
    qCheckSelectedSet = reportQuery(QStringLiteral("CheckSelectedSet"), CheckSetStatement());
    // The provider is made without a query, unlike dspLu below, which is tied to its query at
    // once.
    dspReport = new DataSetProvider(this);
    dspReport->setObjectName(QStringLiteral("dspReport"));
    // These sets carry the names of the queries above with the prefix cds. They are made without a
    // provider, and their extra fields are declared below while they are still closed.
    cdsInvSelectedSet = reportSet(QStringLiteral("InvSelectedSet"));
    cdsVendInvSelectedSet = reportSet(QStringLiteral("VendInvSelectedSet"));
    cdsCustomerList = reportSet(QStringLiteral("CustomerList"));
    cdsVendorList = reportSet(QStringLiteral("VendorList"));
    cdsCheckSelectedSet = reportSet(QStringLiteral("CheckSelectedSet"));
    // Customer and vendor invoice sets get the same ageing fields under the same names, so code
    // can treat either set alike. The fields are only declared here; nothing in this method gives
    // them values.
    for (ClientDataSet* invoices : {cdsInvSelectedSet, cdsVendInvSelectedSet}) {
        addField(invoices, "LateDays", FieldType::Integer, FieldKind::InternalCalc);
        for (const char* money : {"InvTotal", "Balance", "Current", "Over30", "Over60", "Over90"})
            addField(invoices, money, FieldType::Money, FieldKind::InternalCalc);
    }
    // Both party lists likewise share four money fields beside the id, name and currency that
    // their queries select.
    for (ClientDataSet* parties : {cdsCustomerList, cdsVendorList})
        for (const char* money : {"OpeningBalance", "Balance", "Budget", "YearToDate"})
            addField(parties, money, FieldType::Money, FieldKind::InternalCalc);
    cdsBankList = makeTable(QStringLiteral("BankList"), QStringLiteral("SELECT ACCOUNT_NO, BANK_ID, NAME FROM BANKS"));
    cdsInvAmountItems = makeMemoryTable(QStringLiteral("InvAmountItems"));
    // One table takes payments, credit notes and other entries side by side, so it has its own
    // columns: the type is a text, and InvoiceId tells which invoice a line belongs to.
    define(cdsInvAmountItems, {{"InvoiceId", FieldType::LargeInt}, {"ItemId", FieldType::LargeInt},
                               {"ItemType", FieldType::String, 120}, {"EntryDate", FieldType::Date},
                               {"Description", FieldType::String, 200}, {"Amount", FieldType::Money}});
    // The parameter limits each of these detail tables to one invoice, and the columns are listed
    // one by one, so a new column of the table does not appear here by itself.
    cdsPayItemsByInvoice = makeTable(QStringLiteral("PayItemsByInvoice"),
                                     QStringLiteral("SELECT DISCOUNT, INVOICE_ID, PAYMENT, PAYMENT_ID, WRITE_OFF_AMOUNT"
                                                    " FROM PAYMENT_ITEMS WHERE INVOICE_ID = :INVOICE_ID"));
    cdsCrNoteItemsByInvoice = makeTable(QStringLiteral("CrNoteItemsByInvoice"),
                                        QStringLiteral("SELECT INVOICE_ID, ENTRY_DATE, AMOUNT, CREDIT_NOTE_ID, DESCRIPTION"
                                                       " FROM CREDIT_NOTES WHERE INVOICE_ID = :INVOICE_ID"));
    // A debit memo reaches the vendor invoice it adjusts through the
    // invoice's DEBIT_MEMO_ID.
    cdsDrMemoItemsByInv = makeTable(QStringLiteral("DrMemoItemsByInv"),
                                    QStringLiteral("SELECT DM.AMOUNT, DM.ENTRY_DATE, VI.INVOICE_ID, DM.MEMO_ID, DM.DESCRIPTION"
                                                   " FROM DEBIT_MEMOS DM JOIN VENDOR_INVOICES VI ON VI.DEBIT_MEMO_ID = DM.MEMO_ID"
                                                   " WHERE VI.INVOICE_ID = :INVOICE_ID"));
    // As with cdsVendPartLu the query joins two tables, so the table to update is named: changes
    // go to DEBIT_MEMOS and not to the invoice.
    findProvider(*this, QStringLiteral("dspDrMemoItemsByInv"))->setUpdateTableName(QStringLiteral("DEBIT_MEMOS"));
    cdsPayItemsByVendInv = makeTable(QStringLiteral("PayItemsByVendInv"),
                                     QStringLiteral("SELECT CASH_DISCOUNT, INVOICE_ID, PAYMENT_AMOUNT, CHECK_ID FROM CHECK_ITEMS"
                                                    " WHERE INVOICE_ID = :INVOICE_ID"));
    // The two payment queries select no date, whereas the credit note and debit memo queries
    // select ENTRY_DATE, so the payment lines get a calculated one.
    for (ClientDataSet* lines : {cdsPayItemsByInvoice, cdsPayItemsByVendInv})
        addField(lines, "EntryDate", FieldType::Date, FieldKind::Calculated);
    // These queries were created inside makeTable and are fetched by name to fill the members. The
    // search must follow the makeTable calls, and a name that does not match leaves a null
    // pointer.
    for (auto [query, name] : {std::pair(&qPayItemsByVendInv, "qPayItemsByVendInv"), std::pair(&qDrMemoItemsByInv, "qDrMemoItemsByInv"),
                               std::pair(&qPayItemsByInvoice, "qPayItemsByInvoice"),
                               std::pair(&qCrNoteItemsByInvoice, "qCrNoteItemsByInvoice")})
        *query = findChild<SqlDataSet*>(QString::fromLatin1(name));
    // A general query whose SQL is replaced at each use, as OpenOutstanding does. The provider is
    // bound to it once, so only the text changes.
    qLu = new SqlDataSet(dmMis->sqlConn, this);
    qLu->setObjectName(QStringLiteral("qLu"));
    dspLu = new DataSetProvider(this);
    dspLu->setObjectName(QStringLiteral("dspLu"));
    dspLu->setDataSet(qLu);
    // No columns are defined, because they come from whichever statement OpenOutstanding opens
    // through dspLu.
    cdsOutStandingInvoices = makeMemoryTable(QStringLiteral("OutStandingInvoices"));
    // A list of vendors with a Selected flag on each row; it lives in memory, so a choice made in
    // it touches no table.
    cdsSelectVendForRfq = makeMemoryTable(QStringLiteral("SelectVendForRfq"));
    define(cdsSelectVendForRfq, {{"Selected", FieldType::Boolean}, {"VendorId", FieldType::Integer},
                                 {"Name", FieldType::String, 50}, {"Kind", FieldType::SmallInt},
                                 {"Field", FieldType::SmallInt}});
    // A small table of part, vendor and quantity, also held in memory only. QUANTITY has the Money
    // type, not Integer, so values must be written and read as such.
    cdsOrderItems = makeMemoryTable(QStringLiteral("OrderItems"));
    define(cdsOrderItems, {{"PART_ID", FieldType::Integer}, {"VENDOR", FieldType::Integer}, {"QUANTITY", FieldType::Money}});
}

// Details take their parameters from their master's current row each time
// they open or are refreshed.
void TdmSales::SetUpLinks()
{
    // Each pair is the detail first and its master second. With cdsCustomers standing on customer
    // 12, opening cdsInvByCust takes 12 for :CUSTOMER_ID. The pairs copy the pointers, so the
    // party tables must have been made before.
    const QList<std::pair<ClientDataSet*, ClientDataSet*>> links = {
        {cdsContByCust, cdsCustomers},     {cdsSitesByCust, cdsCustomers},      {cdsCustHistory, cdsCustomers},
        {cdsInvByCust, cdsCustomers},      {cdsNonInvoicedSaleOrd, cdsCustomers}, {cdsContByVend, cdsVendors},
        {cdsVendPartsByVend, cdsVendors},  {cdsVendPartLu, cdsVendors},         {cdsVendHistory, cdsVendors},
        {cdsInvByVend, cdsVendors},        {cdsNonInvoicedPurOrd, cdsVendors},  {cdsContByShiper, cdsShipers},
    };
    // A new detail table needs its pair in the list above, or its parameters are not taken from a
    // master here.
    for (const auto& [detail, master] : links)
        TakeParamsFrom(*this, detail, master);
    for (ClientDataSet* totals : {cdsCustAccTotals, cdsVendAccTotals}) {
        // Without the ledger module there is no list of years, and a null master is passed on. The
        // test is needed because the list is read through dmMain.
        TakeParamsFrom(*this, totals, dmMain ? dmMain->cdsFiscalYears : nullptr);
        RegisterFiscalYearTotals(totals);
    }
    for (const SalesDocument& document : SalesDocuments(*this)) {
        // The headers follow the current branch and the items follow the current header, so a
        // change of branch reaches the items by way of the headers. Unlike dmMain above, dmMis is
        // used without a test and must exist by now.
        TakeParamsFrom(*this, document.Header(), dmMis->cdsBranches);
        if (document.Items())
            TakeParamsFrom(*this, document.Items(), document.Header());
    }
}

// Items carry LastItem, the highest ITEM_NO loaded, and the running sums
// the document screens show, each read by its name.
void TdmSales::SetUpAggregates()
{
    // Each document with items gets this aggregate, so each items table must have an ITEM_NO
    // column.
    for (const SalesDocument& document : SalesDocuments(*this))
        if (document.Items())
            document.Items()->addAggregate(QStringLiteral("LastItem"), QStringLiteral("MAX(ITEM_NO)"));
    // The same name can stand for different sums: "GrandTotal" is quantity times price on sale
    // orders, PAYMENT on customer payments and AMOUNT on vendor invoices. Lines of 2 at 5.00 and 1
    // at 3.50 give a sale order a GrandTotal of 13.50. Discounts and write-offs have sums of their
    // own and are not taken off.
    const struct {
        ClientDataSet* items;
        const char* name;
        const char* expression;
    } sums[] = {
        {cdsSaleOrdItems, "GrandTotal", "SUM(QUANTITY * PRICE)"},   {cdsCustInvItems, "ItemsTotal", "SUM(PRICE * QUANTITY)"},
        {cdsPayItems, "GrandTotal", "SUM(PAYMENT)"},                 {cdsPayItems, "GrandDiscount", "SUM(DISCOUNT)"},
        {cdsPayItems, "GrandWriteOff", "SUM(WRITE_OFF_AMOUNT)"},     {cdsPurOrdItems, "GrandTotal", "SUM(COST * QUANTITY)"},
        {cdsVendInvItems, "GrandTotal", "SUM(AMOUNT)"},              {cdsBankTransItems, "TotalAmount", "SUM(PAYMENT_AMOUNT)"},
        {cdsBankTransItems, "TotalDiscount", "SUM(CASH_DISCOUNT)"},
    };
    for (const auto& sum : sums)
        sum.items->addAggregate(QString::fromLatin1(sum.name), QString::fromLatin1(sum.expression));
    // Aggregates are switched on only after all of them have been added. The switch goes through
    // the documents list, so a sum added above to a dataset that is not a document's items would
    // not be switched on here.
    for (const SalesDocument& document : SalesDocuments(*this))
        if (document.Items())
            document.Items()->setAggregatesActive(true);
}

void TdmSales::SetUpCalculatedFields()
{
    // Declares several fields of one type and kind in a single call. The size matters for the
    // texts; the other types leave it at 0. The values are worked out elsewhere, so a name added
    // here also needs code that fills it.
    const auto calc = [](ClientDataSet* dataSet, std::initializer_list<const char*> names, FieldType type,
                         FieldKind kind, int size = 0) {
        for (const char* name : names)
            addField(dataSet, name, type, kind, size);
    };
    using K = FieldKind;
    using T = FieldType;
    // cdsInvByCust shows one customer's invoices with the same amounts as the main invoice list,
    // so both get the same money fields and must be kept in step.
    for (ClientDataSet* invoices : {cdsCustInvoices, cdsInvByCust}) {
        // TaxTotal has another kind than the four amounts after it, which is why the loop makes
        // two calls.
        calc(invoices, {"TaxTotal"}, T::Money, K::InternalCalc);
        calc(invoices, {"GrandTotal", "DiscountTotal", "Balance", "Net"}, T::Money, K::Calculated);
    }
    // The year and the text of how an invoice was paid are made for the main list only, outside
    // the loop.
    calc(cdsCustInvoices, {"Year"}, T::Integer, K::Calculated);
    calc(cdsCustInvoices, {"PaidUsing"}, T::String, K::InternalCalc, 100);
    calc(cdsVendInvoice, {"Year"}, T::Integer, K::Calculated);
    calc(cdsVendInvoice, {"Balance", "GrandTotal"}, T::Money, K::Calculated);
    calc(cdsVendInvoice, {"PaidUsing"}, T::String, K::InternalCalc, 100);
    // The vendor's own invoice list gets fewer fields than cdsVendInvoice: the year and the
    // balance, but neither GrandTotal nor PaidUsing.
    calc(cdsInvByVend, {"Year"}, T::Integer, K::Calculated);
    calc(cdsInvByVend, {"Balance"}, T::Money, K::Calculated);
    calc(cdsSaleOrders, {"TotalTax"}, T::Money, K::InternalCalc);
    calc(cdsSaleOrders, {"GrandTotal"}, T::Money, K::Calculated);
    // Purchase orders call their sum OrderTotal where sale orders use GrandTotal, so code shared
    // by the two cannot rely on one name.
    calc(cdsPurOrders, {"OrderTotal"}, T::Money, K::Calculated);
    calc(cdsPurOrders, {"InvIssued"}, T::String, K::Calculated, 50);
    calc(cdsShipments, {"Year"}, T::Integer, K::Calculated);
    calc(cdsReceipts, {"Year"}, T::Integer, K::Calculated);
    // The names are given here exactly as they are to be read, so "balance" keeps its small
    // letter, as "Closingbalance" does further down.
    calc(cdsCreditNotes, {"TaxTotal", "balance"}, T::Money, K::InternalCalc);
    calc(cdsCreditNotes, {"Cash"}, T::Boolean, K::InternalCalc);
    calc(cdsChecks, {"Amount"}, T::Money, K::Calculated);
    calc(cdsBankTrans, {"Amount"}, T::Money, K::Calculated);
    calc(cdsBankTrans, {"PaidUsing"}, T::String, K::InternalCalc, 100);
    // Customer and vendor totals have the same shape, so one loop gives both the dates of the year
    // and the closing balance.
    for (ClientDataSet* totals : {cdsCustAccTotals, cdsVendAccTotals}) {
        calc(totals, {"YearStart", "EndDate"}, T::Date, K::InternalCalc);
        calc(totals, {"Closingbalance"}, T::Money, K::Calculated);
    }
    // A history line is written with a single amount, as InsertHistoryEntry shows, so the separate
    // debit and credit columns are calculated for both sides.
    for (ClientDataSet* history : {cdsCustHistory, cdsVendHistory})
        calc(history, {"Debit", "Credit"}, T::Money, K::InternalCalc);
    calc(cdsContByCust, {"FullName"}, T::String, K::InternalCalc, 131);
    calc(cdsContByShiper, {"FullName"}, T::String, K::InternalCalc, 132);
    // Items.
    calc(cdsCustInvItems, {"ItemTotal", "ItemNetTotal"}, T::Money, K::Calculated);
    // Unit and weight are not money, so they need calls of their own; the item sets that show a
    // unit all give it 100 characters.
    calc(cdsCustInvItems, {"Unit"}, T::String, K::InternalCalc, 100);
    calc(cdsCustInvItems, {"Weight"}, T::Float, K::InternalCalc);
    calc(cdsCreditNoteItems, {"ItemTotal", "ItemNetTotal"}, T::Money, K::Calculated);
    calc(cdsCreditNoteItems, {"ItemDiscount"}, T::Money, K::Calculated);
    calc(cdsCreditNoteItems, {"Unit"}, T::String, K::InternalCalc, 100);
    // Sale order and purchase order items both have a Remainder, but the line's value is called
    // Amount here and ItemTotal there.
    calc(cdsSaleOrdItems, {"Amount", "Remainder"}, T::Money, K::Calculated);
    calc(cdsSaleOrdItems, {"Unit", "PartLot"}, T::String, K::InternalCalc, 100);
    calc(cdsSaleOrdItems, {"Weight"}, T::Float, K::InternalCalc);
    // Shipment lines name the unit and lot as sale order lines do, and add Owing where the order
    // has Remainder.
    calc(cdsShipmentItems, {"Unit", "PartLot"}, T::String, K::InternalCalc, 100);
    calc(cdsShipmentItems, {"Weight"}, T::Float, K::InternalCalc);
    calc(cdsShipmentItems, {"Owing"}, T::Money, K::Calculated);
    calc(cdsPurOrdItems, {"ItemTotal", "Remainder"}, T::Money, K::Calculated);
    calc(cdsPurOrdItems, {"Unit"}, T::String, K::InternalCalc, 100);
    calc(cdsReceiptItems, {"Unit"}, T::String, K::InternalCalc, 100);
    calc(cdsReceiptItems, {"Owing"}, T::Money, K::Calculated);
    calc(cdsDebitMemoItems, {"ItemTotal"}, T::Money, K::Calculated);
    calc(cdsDebitMemoItems, {"Unit"}, T::String, K::InternalCalc, 100);
    // The lines of a cash vendor invoice carry parts, so they get the unit and weight that
    // cdsCustInvItems also has.
    calc(cdsCashVendInvItems, {"ItemTotal"}, T::Money, K::Calculated);
    calc(cdsCashVendInvItems, {"Unit"}, T::String, K::InternalCalc, 100);
    calc(cdsCashVendInvItems, {"Weight"}, T::Float, K::InternalCalc);
    // Owing is declared apart for each kind of payment line because the kind differs: Calculated
    // on cdsPayItems, InternalCalc on the cash payment, transfer and cheque lines.
    calc(cdsCashPayItems, {"Owing"}, T::Money, K::InternalCalc);
    calc(cdsPayItems, {"Owing"}, T::Money, K::Calculated);
    calc(cdsBankTransItems, {"Owing"}, T::Money, K::InternalCalc);
    calc(cdsCheckItems, {"Owing"}, T::Money, K::InternalCalc);
    calc(cdsCheckItems, {"DueDate"}, T::Date, K::InternalCalc);
}

// Lookup fields into the lists of the first three data modules and this
// one; made once the lists exist (at the first creation).
void TdmSales::SetUpLookupFields()
{
    using T = FieldType;
    // Null lists are allowed from here on: addLookup leaves out a field whose list is null, so the
    // module can be set up without the ledger's periods. The same holds for the lists fetched
    // through ReportList.
    ClientDataSet* periodLu = dmMain ? dmMain->cdsPeriodLu : nullptr;
    ClientDataSet* titles = ReportList(&TdmReport::cdsTitles);
    ClientDataSet* currencies = ReportList(&TdmReport::cdsCurrenLu);
    // Parties.
    for (ClientDataSet* party : {cdsCustomers, cdsVendors}) {
        addLookup(party, "PersonalTitle", T::String, 100, "TITLE", titles, "CODE", "DESCRIPTION");
        // The name matters beyond the screens: partyAddress looks for "Country" to write the last
        // line of an address.
        addCountryLookup(party, "Country");
    }
    // addField makes the field without looking for an existing one, as addLookup does, so the test
    // has to stand here.
    if (!cdsCustomers->findField(QStringLiteral("Balance")))
        addField(cdsCustomers, "Balance", T::Money, FieldKind::Calculated);
    // The vendor list shows the vendor's type, field, contact method and
    // suspension by their names, not their codes.
    addLookup(cdsVendors, "VendorType", T::String, 100, "VENDOR_KIND", ReportList(&TdmReport::cdsVendTypes), "CODE", "DESCRIPTION");
    // Like the type above it, the field is stored as a code and looked up in a list of its own, as
    // is the contact method below.
    addLookup(cdsVendors, "VendorField", T::String, 100, "VENDOR_FIELD", ReportList(&TdmReport::cdsVendFields), "CODE",
              "DESCRIPTION");
    addLookup(cdsVendors, "ContactMethod", T::String, 100, "CONTACT_METHOD", ReportList(&TdmReport::cdsContMethods), "CODE",
              "DESCRIPTION");
    addStatusLookup(cdsVendors, "SuspendedStatus", "SUSPENDED");
    // Ten characters, as their codes' columns took: the list keeps all its
    // columns in view, a long name cut where it has no room.
    for (const char* name : {"VendorType", "VendorField"})
        if (Field* field = cdsVendors->findField(QString::fromLatin1(name)))
            field->setProperty(QStringLiteral("DisplayWidth"), 10);
    // CONTACTS keeps a COUNTRY text of its own beside COUNTRY_CODE.
    for (ClientDataSet* contacts : {cdsContByCust, cdsContByVend, cdsContByShiper})
        addCountryLookup(contacts, "CountryName");
    // This field is called COUNTRY in capitals, unlike the parties' "Country", and readers must
    // ask for it by that name.
    addCountryLookup(cdsShipers, "COUNTRY");
    // SiteAddressLines searches for this very name and puts the country before the ZIP.
    addCountryLookup(cdsSitesByCust, "SHIP_TO_COUNTRY");
    // A site row holds only the customer's id, so the company name is fetched from the customer
    // list.
    addLookup(cdsSitesByCust, "Company", T::String, 100, "CUSTOMER_ID", ReportList(&TdmReport::cdsCustLu), "CUSTOMER_ID", "NAME");
    // The stored year is the key FISCAL_YEAR_START, and what the user sees is the YearNo of that
    // year, so the two must not be taken for one another.
    for (ClientDataSet* history : {cdsCustHistory, cdsVendHistory}) {
        addLookup(history, "Year", T::Integer, 0, "FISCAL_YEAR_START", ReportList(&TdmReport::cdsFiscalYearLu),
                  "FISCAL_YEAR_START", "YearNo");
        // SOURCE_TYPE is the code that InsertHistoryEntry passes for the kind of source; the list
        // turns it into a readable name.
        addLookup(history, "Source", T::String, 100, "SOURCE_TYPE", ReportList(&TdmReport::cdsTblNames), "CODE", "DESCRIPTION");
    }
    // Both sets read PART_VENDORS, one for a single vendor and one for all, so they get the same
    // three names.
    for (ClientDataSet* parts : {cdsVendPartsByVend, cdsVendParts}) {
        addLookup(parts, "BarCode", T::String, 20, "PART_ID", ReportList(&TdmReport::cdsBarCodeLu), "PART_ID", "BAR_CODE");
        addLookup(parts, "Vendor", T::String, 100, "VENDOR_ID", ReportList(&TdmReport::cdsVendLu), "VENDOR_ID", "NAME");
        addLookup(parts, "Description", T::String, 100, "PART_ID", ReportList(&TdmReport::cdsPartLu), "PART_ID", "DESCRIPTION");
    }
    // Sale orders.
    addLookup(cdsSaleOrders, "Store", T::String, 200, "STORE_ID", ReportList(&TdmReport::cdsStoreLu), "STORE_ID", "NAME");
    // The currency list is fetched once at the top and reused by each document that shows a
    // currency.
    addLookup(cdsSaleOrders, "Currency", T::String, 100, "CURRENCY_ID", currencies, "CURRENCY_ID", "DESCRIPTION");
    addLookup(cdsSaleOrders, "Customer", T::String, 100, "CUSTOMER_ID", ReportList(&TdmReport::cdsCustLu), "CUSTOMER_ID", "NAME");
    addLookup(cdsSaleOrders, "OrderStatus", T::String, 50, "STATUS", ReportList(&TdmReport::cdsSaleOrdStatus), "CODE",
              "DESCRIPTION");
    addLookup(cdsSaleOrders, "Branch", T::String, 100, "BRANCH_ID", ReportList(&TdmReport::cdsBranchLu), "BRANCH_ID", "NAME");
    // The source here is a detail of cdsCustomers, so it holds the contacts of one customer at a
    // time. The name is found when those are the contacts of the order's customer.
    addLookup(cdsSaleOrders, "CustContact", T::String, 100, "CONTACT", cdsContByCust, "CONTACT_ID", "NAME");
    // The order's column is spelled CARIER and is matched with SHIPER_ID; the name shown is the
    // list's COMPANY, not a NAME column.
    addLookup(cdsSaleOrders, "Shiper", T::String, 100, "CARIER", ReportList(&TdmReport::cdsShiperLu), "SHIPER_ID", "COMPANY");
    addLookup(cdsSaleOrders, "ShipVia", T::String, 50, "SHIPING_METHOD", ReportList(&TdmReport::cdsShipingMethods), "CODE",
              "DESCRIPTION");
    // Orders pass no period list, so they get creator and editor but no PeriodName. The "Branch"
    // it also asks for exists already and is passed over.
    addDocumentLookups(cdsSaleOrders, "Editor", "Creator", nullptr);
    addPartLookups(cdsSaleOrdItems, true);
    // COMPLETED is a flag of the single line, apart from the status of the whole order.
    addStatusLookup(cdsSaleOrdItems, "Done", "COMPLETED");
    // Shipments.
    addStatusLookup(cdsShipments, "Status", "POSTED");
    addLookup(cdsShipments, "Store", T::String, 200, "STORE_ID", ReportList(&TdmReport::cdsStoreLu), "STORE_ID", "NAME");
    // Shipments belong to a period, so the ledger's list is passed; without that module the
    // pointer is null and just this one field is missing.
    addDocumentLookups(cdsShipments, "Editor", "Creator", periodLu);
    addPartLookups(cdsShipmentItems, true);
    // Customer invoices.
    for (ClientDataSet* invoices : {cdsCustInvoices, cdsInvByCust}) {
        // The same lookups go to the full invoice list and to the customer's own, so a screen can
        // show either with the same columns.
        addLookup(invoices, "Currency", T::String, 100, "CURRENCY_ID", currencies, "CURRENCY_ID", "DESCRIPTION");
        addLookup(invoices, "Customer", T::String, 100, "CUSTOMER_ID", ReportList(&TdmReport::cdsCustLu), "CUSTOMER_ID", "NAME");
        addStatusLookup(invoices, "Status", "POSTED");
        addLookup(invoices, "Store", T::String, 200, "STORE_ID", ReportList(&TdmReport::cdsStoreLu), "STORE_ID", "NAME");
        // The editor's field is "Editer" on invoices and cheques but "Editor" on orders, shipments
        // and payments, so copy the name from the document concerned.
        addDocumentLookups(invoices, "Editer", "Creator", periodLu);
    }
    addPartLookups(cdsCustInvItems, true);
    // Customer payments.
    addStatusLookup(cdsPayments, "Status", "POSTED");
    addLookup(cdsPayments, "Bank", T::String, 131, "BANK_ID", ReportList(&TdmReport::cdsBankLu), "BANK_ID", "NAME");
    addLookup(cdsPayments, "Customer", T::String, 100, "CUSTOMER_ID", ReportList(&TdmReport::cdsCustLu), "CUSTOMER_ID", "NAME");
    // Posted_Status repeats Status under a second name, both from POSTED. Either may be asked for
    // by name, so dropping one needs a search for its readers.
    addStatusLookup(cdsPayments, "Posted_Status", "POSTED");
    addStatusLookup(cdsPayments, "Reconciled_Status", "RECONCILED");
    addLookup(cdsPayments, "Method", T::String, 200, "PAYMENT_METHOD", ReportList(&TdmReport::cdsPaymentMethods), "CODE",
              "DESCRIPTION");
    addDocumentLookups(cdsPayments, "Editor", "Creator", periodLu);
    // The key and the result are the same column, so the field shows the invoice number only if
    // that invoice is among the rows of cdsCustInvoices, and stays empty otherwise.
    addLookup(cdsPayItems, "INVOICE", T::LargeInt, 0, "INVOICE_ID", cdsCustInvoices, "INVOICE_ID", "INVOICE_ID");
    addLookup(cdsPayItems, "InvDate", T::Date, 0, "INVOICE_ID", cdsCustInvoices, "INVOICE_ID", "ENTRY_DATE");
    addLookup(cdsCashPayments, "Customer", T::String, 100, "CUSTOMER_ID", ReportList(&TdmReport::cdsCustLu), "CUSTOMER_ID",
              "NAME");
    addStatusLookup(cdsCashPayments, "Status", "POSTED");
    // The date comes from the full invoice list, while the "Invoice" lookup below searches the
    // current customer's invoices, so the two fields need different datasets to be loaded.
    addLookup(cdsCashPayItems, "InvDate", T::Date, 0, "INVOICE_ID", cdsCustInvoices, "INVOICE_ID", "ENTRY_DATE");
    // The write-off account is looked up twice by the same key, once in the list by number and
    // once in the list by name; both give back a Title. The field name has a space in it and must
    // be asked for that way.
    addLookup(cdsCashPayItems, "WrOffAcc No", T::String, 400, "WRITE_OFF_ACCOUNT", ReportList(&TdmReport::cdsAccNmbrLu), "ID",
              "Title");
    addLookup(cdsCashPayItems, "WrOffAccName", T::String, 400, "WRITE_OFF_ACCOUNT", ReportList(&TdmReport::cdsAccNameLu), "ID",
              "Title");
    addLookup(cdsCashPayItems, "Invoice", T::LargeInt, 0, "INVOICE_ID", cdsInvByCust, "INVOICE_ID", "INVOICE_ID");
    // Credit notes.
    addDocumentLookups(cdsCreditNotes, "Editor", "Creater", periodLu);
    // Like the history's "Year", this shows the number of the year whose key is stored, here kept
    // in FISCAL_YEAR.
    addLookup(cdsCreditNotes, "YearNo", FieldType::Integer, 0, "FISCAL_YEAR", ReportList(&TdmReport::cdsFiscalYearLu),
              "FISCAL_YEAR_START", "YearNo");
    addStatusLookup(cdsCreditNotes, "Status", "POSTED");
    // The yes and no list serves PRINTED as well as POSTED, each under a name of its own.
    addStatusLookup(cdsCreditNotes, "PrintedStatus", "PRINTED");
    addPartLookups(cdsCreditNoteItems, true);
    // Purchase orders.
    addLookup(cdsPurOrders, "Vendor", T::String, 100, "VENDOR_ID", ReportList(&TdmReport::cdsVendLu), "VENDOR_ID", "NAME");
    addLookup(cdsPurOrders, "OrderStatus", T::String, 50, "STATUS", ReportList(&TdmReport::cdsPurOrdStatus), "CODE",
              "DESCRIPTION");
    addLookup(cdsPurOrders, "Currency", T::String, 100, "CURRENCY_ID", currencies, "CURRENCY_ID", "DESCRIPTION");
    addLookup(cdsPurOrders, "ShipVia", T::String, 50, "SHIPING_METHOD", ReportList(&TdmReport::cdsShipingMethods), "CODE",
              "DESCRIPTION");
    addLookup(cdsPurOrders, "Store", T::String, 200, "STORE_ID", ReportList(&TdmReport::cdsStoreLu), "STORE_ID", "NAME");
    // Called "ShiperName" here but "Shiper" on sale orders, although both look up CARIER in the
    // same list.
    addLookup(cdsPurOrders, "ShiperName", T::String, 100, "CARIER", ReportList(&TdmReport::cdsShiperLu), "SHIPER_ID", "COMPANY");
    addDocumentLookups(cdsPurOrders, "Editor", "Creator", nullptr);
    addStatusLookup(cdsPurOrdItems, "Done", "COMPLETED");
    // The part number and description come from cdsVendPartLu, which is loaded for the current row
    // of cdsVendors. That list must stand on the order's vendor for the names to be found, and
    // addPartLookups is not used since the vendor's own number is wanted.
    addLookup(cdsPurOrdItems, "VendPartNo", T::String, 20, "PART_ID", cdsVendPartLu, "PART_ID", "VENDOR_PART_ID");
    addLookup(cdsPurOrdItems, "Description", T::String, 400, "PART_ID", cdsVendPartLu, "PART_ID", "DESCRIPTION");
    // Receipts.
    addStatusLookup(cdsReceipts, "Status", "POSTED");
    // Receipts take their period names from cdsPeriods, where the other documents use cdsPeriodLu.
    // The list is read through dmMain, so the module is tested first.
    addDocumentLookups(cdsReceipts, "Editor", "Creator", dmMain ? dmMain->cdsPeriods : nullptr);
    // No bar code is asked for on receipt lines; the vendor's part number is added beside the
    // description instead.
    addPartLookups(cdsReceiptItems, false);
    addLookup(cdsReceiptItems, "VendorPart", T::String, 20, "PART_ID", cdsVendPartsByVend, "PART_ID", "VENDOR_PART_ID");
    // Vendor invoices.
    addLookup(cdsVendInvoice, "Currency", T::String, 100, "CURRENCY_ID", currencies, "CURRENCY_ID", "DESCRIPTION");
    addStatusLookup(cdsVendInvoice, "Status", "POSTED");
    addLookup(cdsVendInvoice, "Vendor", T::String, 100, "VENDOR_ID", ReportList(&TdmReport::cdsVendLu), "VENDOR_ID", "NAME");
    addDocumentLookups(cdsVendInvoice, "Editer", "Creator", periodLu);
    // Vendor invoice lines carry accounts and not parts, so their "Description" is an account's
    // title. As with the write-off account, one key is looked up in the list by name and in the
    // list by number.
    addLookup(cdsVendInvItems, "Description", T::String, 400, "ACCOUNT_ID", ReportList(&TdmReport::cdsAccNameLu), "ID", "Title");
    addLookup(cdsVendInvItems, "Account", T::String, 400, "ACCOUNT_ID", ReportList(&TdmReport::cdsAccNmbrLu), "ID", "Title");
    // Cash vendor invoices do carry parts, so their lines get the part's description and bar code.
    addPartLookups(cdsCashVendInvItems, true);
    // Cheques and transfers.
    for (ClientDataSet* payments : {cdsChecks, cdsBankTrans}) {
        // Cheques and transfers share the posting status and the bank; what differs between them
        // follows after the loop.
        addStatusLookup(payments, "Status", "POSTED");
        addLookup(payments, "Bank", T::String, 131, "BANK_ID", ReportList(&TdmReport::cdsBankLu), "BANK_ID", "NAME");
    }
    addLookup(cdsChecks, "Vendor", T::String, 100, "VENDOR_ID", ReportList(&TdmReport::cdsVendLu), "VENDOR_ID", "NAME");
    addStatusLookup(cdsChecks, "Posted_Status", "POSTED");
    addDocumentLookups(cdsChecks, "Editer", "Creator", periodLu);
    // Cheque lines look up their invoice in cdsVendInvoice three times by the same key, for its
    // date, number and description. An invoice that is not among the loaded rows leaves all three
    // empty.
    addLookup(cdsCheckItems, "InvDate", T::Date, 0, "INVOICE_ID", cdsVendInvoice, "INVOICE_ID", "ENTRY_DATE");
    addLookup(cdsCheckItems, "INVOICE", T::LargeInt, 0, "INVOICE_ID", cdsVendInvoice, "INVOICE_ID", "INVOICE_ID");
    addLookup(cdsCheckItems, "InvDescrip", T::String, 100, "INVOICE_ID", cdsVendInvoice, "INVOICE_ID", "DESCRIPTION");
    // The test must stand outside the call, since reading cdsFiscalYears through a null dmMain
    // would fail before addLookup could see a null list.
    if (dmMain)
        addLookup(cdsBankTrans, "FiscalYear", T::Integer, 0, "FISCAL_YEAR", dmMain->cdsFiscalYears, "FISCAL_YEAR_START",
                  "YearNo");
    addDocumentLookups(cdsBankTrans, "Editor", "Creator", periodLu);
    // A transfer may pay several vendors, so the vendor is looked up for each line, here in the
    // module's own cdsVendors and not in the short vendor list.
    addLookup(cdsBankTransItems, "Vendor", T::String, 100, "VENDOR_ID", cdsVendors, "VENDOR_ID", "NAME");
    addLookup(cdsBankTransItems, "Invoice", T::LargeInt, 0, "INVOICE_ID", cdsVendInvoice, "INVOICE_ID", "INVOICE_ID");
    // Debit memos and pickup requests.
    addStatusLookup(cdsDebitMemos, "Status", "POSTED");
    addDocumentLookups(cdsDebitMemos, "Editor", "Creator", periodLu);
    addLookup(cdsDebitMemos, "YearNo", FieldType::Integer, 0, "FISCAL_YEAR", ReportList(&TdmReport::cdsFiscalYearLu),
              "FISCAL_YEAR_START", "YearNo");
    // Debit memo lines use the vendor's part lists as purchasing does: the description from
    // cdsVendPartLu and the vendor's number from cdsVendPartsByVend, both loaded for the current
    // vendor.
    addLookup(cdsDebitMemoItems, "Description", T::String, 400, "PART_ID", cdsVendPartLu, "PART_ID", "DESCRIPTION");
    addLookup(cdsDebitMemoItems, "VendorPart", T::String, 20, "PART_ID", cdsVendPartsByVend, "PART_ID", "VENDOR_PART_ID");
    // The request holds SHIPER_ID itself, so this lookup goes by that column and not by CARIER as
    // the orders do.
    addLookup(cdsPickupReq, "Shiper", T::String, 100, "SHIPER_ID", ReportList(&TdmReport::cdsShiperLu), "SHIPER_ID", "COMPANY");
}

// The report projects read the module's datasets under these names.
void TdmSales::SetUpReportConnections()
{
    // The names are a contract with the report projects, so spellings such as "rdcReciepts" and
    // "rdcPicupReq" must stay as they are. The dataset pointers are copied into this table when
    // the method runs, so the datasets must have been made before; a later change of a member
    // would not reach its connection. Entries with nullptr give a connection its name but no
    // dataset.
    const struct {
        const char* name;
        ClientDataSet* dataSet;
    } connections[] = {
        {"rdcPayItemsByInvoice", cdsPayItemsByInvoice}, {"rdcCrNoteItemsByInvoice", cdsCrNoteItemsByInvoice},
        {"rdcDrMemoItemsByInv", cdsDrMemoItemsByInv},   {"rdcPayItemsByVendInv", cdsPayItemsByVendInv},
        {"rdcVendInvSelectedSet", cdsVendInvSelectedSet}, {"rdcVendorList", cdsVendorList},
        {"rdcInvAmountItems", cdsInvAmountItems},       {"rdcInvSelectedSet", cdsInvSelectedSet},
        {"rdcCustomerList", cdsCustomerList},           {"rdcCheckSelectedSet", cdsCheckSelectedSet},
        {"rdcBankList", cdsBankList},                   {"rdcPurOrders", cdsPurOrders},
        {"rdcPurOrdItems", cdsPurOrdItems},             {"rdcCheckItems", cdsCheckItems},
        {"rdcChecks", cdsChecks},                       {"rdcShipmentItems", cdsShipmentItems},
        {"rdcShipments", cdsShipments},                 {"rdcSaleOrdItems", cdsSaleOrdItems},
        {"rdcCustInvItems", cdsCustInvItems},           {"rdcReciepts", cdsReceipts},
        {"rdcRecieptItems", cdsReceiptItems},           {"rdcCustomers", cdsCustomers},
        {"rdcVendors", cdsVendors},                     {"rdcCustInvoices", cdsCustInvoices},
        {"rdcPicupReq", cdsPickupReq},                  {"rdcSaleOrders", cdsSaleOrders},
        {"rdcShipers", cdsShipers},                     {"rdcCustCont", cdsContByCust},
        {"rdcVendCont", cdsContByVend},                 {"rdcCreditNotes", cdsCreditNotes},
        {"rdcCreditNoteItems", cdsCreditNoteItems},     {"rdcVendInvoice", cdsVendInvoice},
        {"rdcVendInvItems", cdsVendInvItems},           {"rdcPayments", cdsPayments},
        {"rdcPayItems", cdsPayItems},                   {"rdcDebitMemos", cdsDebitMemos},
        {"rdcDebitMemoItems", cdsDebitMemoItems},       {"rdcBankTransItems", cdsBankTransItems},
        {"rdcBankTrans", cdsBankTrans},                 {"rdcPartVendLu", nullptr},
        {"rdcInvItemsx", nullptr},                      {"rdcContByShiper", nullptr},
        {"rdcCustOrders", nullptr},                     {"rdcShipCont", nullptr},
    };
    // No member keeps the new connections: the module is passed as their parent and so owns them,
    // and they live as long as it does. Running this a second time would make a second set under
    // the same names.
    for (const auto& connection : connections)
        new ReportDataConnection(QString::fromLatin1(connection.name), connection.dataSet, false, this);
}
