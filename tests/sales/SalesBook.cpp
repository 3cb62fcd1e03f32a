/*
 * Builds a seeded sales database for tests on top of LedgerBook and brings up the report, ledger
 * and sales modules that work on it. Construction fills or attaches to the database and resets the
 * shared preferences; a test then calls createSales() or createModules(), and the add helpers
 * insert rows straight through SQL. The modules are reached through the globals dmReport and
 * dmSales, which this class sets and clears while owning the objects. ArabicInterface is a scope
 * guard that switches the translation on for its lifetime.
 */
#include "tests/sales/SalesBook.h"

#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

// Seeds a new database. Currency 1 and branch 1 are the ones addOrderInvoice() relies on later.
SalesBook::SalesBook(TestDatabase::Where where) : LedgerBook(where)
{
    addCalendarYear(QDate::currentDate().year());
    for (const auto& [id, name] : {std::pair(1, "Riyal"), std::pair(2, "Dollar")})
        conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (:ID, :NAME)"),
                       {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QString::fromLatin1(name)}});
    for (const auto& [id, name] : {std::pair(1, "Riyadh main store"), std::pair(2, "Riyadh south store")})
        conn().execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (:ID, :NAME, 1)"),
                       {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QString::fromLatin1(name)}});
    conn().execute(QStringLiteral("UPDATE BRANCHES SET INV_PREFIX = 'INV', OFFER_PREFIX = 'OFR', PUR_ORD_PREFIX = 'PO'"
                                  " WHERE BRANCH_ID = 1"));
    // Has to follow the inserts, because open() refreshes the branch dataset and would otherwise
    // miss the prefixes just written.
    open();
}

// Takes the data as it finds it: no calendar year, currencies, stores or prefixes are added here.
SalesBook::SalesBook(const QString& serverFile) : LedgerBook(serverFile)
{
    open();
}

void SalesBook::open()
{
    // Refresh comes before LocateCurUserBranch() so that the lookup works on current branch rows.
    mis().cdsBranches->refresh();
    mis().SetCountryNames(false);
    mis().LocateCurUserBranch();
    // These preferences are process-wide, so values left by an earlier book would carry into this
    // one without the reset.
    Globals::PrefRec.Inventory.WareHouse = 0;
    Globals::PrefRec.AccRec = {};
    Globals::PrefRec.AccPay = {};
    Globals::PrefRec.Purchase = {};
    Globals::PrefRec.Sales = {};
}

SalesBook::~SalesBook()
{
    // Sales goes first, the reverse of the creation order. Each global is cleared after its object
    // is destroyed, so it still points at the module while the destructor runs. Resetting a module
    // that was never created does nothing.
    m_sales.reset();
    dmSales = nullptr;
    m_report.reset();
    dmReport = nullptr;
}

void SalesBook::createSales()
{
    // A ledger that already exists is kept, so a test may create it beforehand.
    if (!dmMain)
        createLedger();
    makeReport();
    makeSales();
}

// Unlike createSales(), this builds the report module before the ledger and creates the ledger
// without checking dmMain.
void SalesBook::createModules()
{
    makeReport();
    createLedger();
    makeSales();
}

void SalesBook::makeReport()
{
    m_report = std::make_unique<TdmReport>();
    // The global is set before the load calls, so code reached from them can already find the
    // module through it.
    dmReport = m_report.get();
    m_report->LoadEngSetUpData();
    m_report->AdminLoadLookUpData(-1);
}

void SalesBook::makeSales()
{
    m_sales = std::make_unique<TdmSales>();
    // Published before DataModuleCreate() for the same reason as dmReport.
    dmSales = m_sales.get();
    m_sales->DataModuleCreate();
}

void SalesBook::addCustomer(int id, const QString& name, int branch, int currency)
{
    conn().execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (:ID, :NAME, :C, :B)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), name}, {QStringLiteral("C"), currency},
                    {QStringLiteral("B"), branch}});
}

void SalesBook::addVendor(int id, const QString& name, int currency)
{
    conn().execute(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (:ID, :NAME, :C, 1)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), name}, {QStringLiteral("C"), currency}});
}

void SalesBook::addPart(qint64 id, const QString& description, const QString& taxCode, int group)
{
    conn().execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, TAX_CODE, PART_GROUP) VALUES (:ID, :D, :T, :G)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("D"), description},
                    {QStringLiteral("T"), taxCode.isEmpty() ? QVariant() : QVariant(taxCode)}, {QStringLiteral("G"), group}});
}

// Inserts a posted, non-void invoice in branch 1. PERIOD is the last day of the entry month, so 10
// January gives 31 January. FISCAL_YEAR comes from the current year, so entryDate should fall in
// that year for the two to agree.
void SalesBook::addCustomerInvoice(qint64 id, int customer, const QDate& entryDate, const QVariantMap& amounts)
{
    QVariantMap params{{QStringLiteral("ID"), id},
                       {QStringLiteral("CUSTOMER"), customer},
                       {QStringLiteral("ENTRY"), entryDate},
                       {QStringLiteral("PERIOD"), QDate(entryDate.year(), entryDate.month(), entryDate.daysInMonth())},
                       {QStringLiteral("YEAR"), yearStart()}};
    QString columns = QStringLiteral("INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, VOID");
    QString values = QStringLiteral(":ID, :CUSTOMER, :ENTRY, :PERIOD, :YEAR, 1, 1, 0");
    // Each key becomes both a column name and a placeholder in the SQL text, so it must be a
    // CUST_INVOICES column not already listed above. With the key CURRENCY_ID, the lists gain ",
    // CURRENCY_ID" and ", :CURRENCY_ID".
    for (auto it = amounts.begin(); it != amounts.end(); ++it) {
        columns += QStringLiteral(", ") + it.key();
        values += QStringLiteral(", :") + it.key();
        params.insert(it.key(), it.value());
    }
    conn().execute(QStringLiteral("INSERT INTO CUST_INVOICES (%1) VALUES (%2)").arg(columns, values), params);
}

// Sets up an unposted invoice 540 for order 70 and returns the receivable and sales account ids,
// in that order. The row ids are fixed, so a second call on the same book would insert the same
// ones again.
std::pair<qint64, qint64> SalesBook::addOrderInvoice()
{
    const auto exec = [this](const char* sql) { conn().execute(QString::fromLatin1(sql)); };
    addCategory(1100, QStringLiteral("Receivable"), 1);
    addCategory(4000, QStringLiteral("Sales"), 3);
    const qint64 receivable = addAccount(1100, 1);
    const qint64 sales = addAccount(4000, 1);
    exec("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100 WHERE CURRENCY_ID = 1");
    exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
    exec("UPDATE COMPANY SET VEND_PART_SALE_ACC = 4000");
    // The company row was changed by direct SQL, so the dataset must be reloaded to show the new
    // sales account.
    mis().cdsCompany->refresh();
    addCustomer(1, QStringLiteral("Local customer"));
    addPart(1, QStringLiteral("P1"));
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, INVOICED, RELEATED_REC_REF)"
         " VALUES (70, 1, 1, 1, 0, 0)");
    conn().execute(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID,"
                                  " CURRENCY_ID, ORIGINATOR, ORDER_ID, POSTED, VOID, CASH)"
                                  " VALUES (540, 1, :D, :P, :Y, 1, 1, 2, 70, 0, 0, 0)"),
                   {{QStringLiteral("D"), QDate(QDate::currentDate().year(), 1, 10)},
                    {QStringLiteral("P"), QDate(QDate::currentDate().year(), 1, 31)},
                    {QStringLiteral("Y"), yearStart()}});
    // Two units at 50 with no discount make a line of 100, and the currency rate of 1 leaves that
    // amount unchanged.
    exec("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT) VALUES (540, 1, 1, 2, 50, 0)");
    return {receivable, sales};
}

// Gives 1 January of the current year as a day number, the form the invoice inserts use for
// FISCAL_YEAR.
int SalesBook::yearStart() const
{
    return toDayNumber(QDate(QDate::currentDate().year(), 1, 1));
}

ArabicInterface::ArabicInterface(SalesBook& book, bool arabic) : m_home(book.fixture.home().home), m_arabic(arabic)
{
    if (m_arabic)
        m_home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
}

ArabicInterface::~ArabicInterface()
{
    // Tests the same flag as the constructor, so translation is ended only where it was started.
    if (m_arabic)
        m_home.endTranslation();
}
