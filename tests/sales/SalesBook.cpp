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
    open();
}

SalesBook::SalesBook(const QString& serverFile) : LedgerBook(serverFile)
{
    open();
}

void SalesBook::open()
{
    mis().cdsBranches->refresh();
    mis().SetCountryNames(false);
    mis().LocateCurUserBranch();
    Globals::PrefRec.Inventory.WareHouse = 0;
    Globals::PrefRec.AccRec = {};
    Globals::PrefRec.AccPay = {};
    Globals::PrefRec.Purchase = {};
    Globals::PrefRec.Sales = {};
}

SalesBook::~SalesBook()
{
    m_sales.reset();
    dmSales = nullptr;
    m_report.reset();
    dmReport = nullptr;
}

void SalesBook::createSales()
{
    if (!dmMain)
        createLedger();
    makeReport();
    makeSales();
}

void SalesBook::createModules()
{
    makeReport();
    createLedger();
    makeSales();
}

void SalesBook::makeReport()
{
    m_report = std::make_unique<TdmReport>();
    dmReport = m_report.get();
    m_report->LoadEngSetUpData();
    m_report->AdminLoadLookUpData(-1);
}

void SalesBook::makeSales()
{
    m_sales = std::make_unique<TdmSales>();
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

void SalesBook::addCustomerInvoice(qint64 id, int customer, const QDate& entryDate, const QVariantMap& amounts)
{
    QVariantMap params{{QStringLiteral("ID"), id},
                       {QStringLiteral("CUSTOMER"), customer},
                       {QStringLiteral("ENTRY"), entryDate},
                       {QStringLiteral("PERIOD"), QDate(entryDate.year(), entryDate.month(), entryDate.daysInMonth())},
                       {QStringLiteral("YEAR"), yearStart()}};
    QString columns = QStringLiteral("INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, VOID");
    QString values = QStringLiteral(":ID, :CUSTOMER, :ENTRY, :PERIOD, :YEAR, 1, 1, 0");
    for (auto it = amounts.begin(); it != amounts.end(); ++it) {
        columns += QStringLiteral(", ") + it.key();
        values += QStringLiteral(", :") + it.key();
        params.insert(it.key(), it.value());
    }
    conn().execute(QStringLiteral("INSERT INTO CUST_INVOICES (%1) VALUES (%2)").arg(columns, values), params);
}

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
    if (m_arabic)
        m_home.endTranslation();
}
