// The defaults of new records: the working year and period, preferred
// stores, currencies and codes, titles, and what each kind of record
// carries of its creator and organisation unit.

#include "foundation/Globals.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using Globals::PrefRec;

namespace {
Field& F(ClientDataSet* ds, const char* name)
{
    return ds->fieldByName(QString::fromLatin1(name));
}

void openIfClosed(ClientDataSet* ds)
{
    // Some datasets may already be open once createSales has run; those are left as they stand, so
    // the same helper serves each case.
    if (!ds->active())
        ds->open();
}
}

// Runs a table of cases, each on a book of its own: prepare sets up rows and preferences,
// createSales builds the datasets, append makes a new record take its defaults, and check reads
// that record before it is posted. Some checks also read PrefRec, because taking a default can
// write the value used back to the preference.
TEST(SalesDefaults, NewRecordsTakeTheirDefaults)
{
    const int thisYear = QDate::currentDate().year();
    const struct {
        const char* name;
        // Runs before createSales, so it works on the book's rows and on PrefRec, not on the sales
        // datasets.
        std::function<void(SalesBook&)> prepare;
        // A function rather than a pointer, because the datasets of a case come from a TdmSales
        // that is created only inside the loop.
        std::function<ClientDataSet*(TdmSales&)> dataSet;
        // Called while the appended record is still unposted, so the values it sees are the
        // defaults alone.
        std::function<void(ClientDataSet*, SalesBook&)> check;
    } cases[] = {
        {"a working year of last year, today's period after it: no year, no period",
         [thisYear](SalesBook& book) {
             // With a current year of 2025 the working year is 2024, and today lies past its end.
             // The invoice must then leave both fields null instead of pairing last year with a
             // period of this one.
             book.addCalendarYear(thisYear - 1);
             // The preference holds the day number of the year's first day, not the year's figure;
             // 0 stands for no working year.
             PrefRec.Acc.ActivePostingyear = toDayNumber(QDate(thisYear - 1, 1, 1));
         },
         [](TdmSales& s) { return s.cdsCustInvoices; },
         [](ClientDataSet* ds, SalesBook&) {
             EXPECT_TRUE(F(ds, "FISCAL_YEAR").isNull());
             EXPECT_TRUE(F(ds, "PERIOD").isNull());
         }},
        {"no working year: this year and today's period",
         [](SalesBook&) {},
         [](TdmSales& s) { return s.cdsCustInvoices; },
         [](ClientDataSet* ds, SalesBook& book) {
             const QDate today = QDate::currentDate();
             EXPECT_EQ(F(ds, "FISCAL_YEAR").asInteger(), book.yearStart());
             // A period is known by the last day of its month: on 15 February 2024 the expected
             // date is 29 February 2024.
             EXPECT_EQ(F(ds, "PERIOD").asDate(), QDate(today.year(), today.month(), today.daysInMonth()));
             // Counted in days from today, across a month's end where needed: 15 January gives 4
             // February.
             EXPECT_EQ(F(ds, "ONTIME_PAY_DIS_DATE").asDate(), today.addDays(20));
         }},
        {"a preferred store above the last store: the last store, and the preference follows",
         [](SalesBook& book) {
             for (int store : {3, 4})
                 book.conn().execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (%1, 'S', 1)").arg(store));
             // Stores 3 and 4 were just added, so 9 lies above the highest key. The invoice must
             // take 4, and the preference must be rewritten from 9 to 4.
             PrefRec.Inventory.WareHouse = 9;
         },
         [](TdmSales& s) { return s.cdsCustInvoices; },
         [](ClientDataSet* ds, SalesBook&) {
             EXPECT_EQ(F(ds, "STORE_ID").asInteger(), 4);
             EXPECT_EQ(PrefRec.Inventory.WareHouse, 4);
         }},
        {"no preferred invoice currency: the company's, kept as the preference",
         [](SalesBook&) { PrefRec.AccRec.InvoiceCurrency = 0; },
         [](TdmSales& s) { return s.cdsCustInvoices; },
         [](ClientDataSet* ds, SalesBook&) {
             EXPECT_EQ(F(ds, "CURRENCY_ID").asInteger(), 1);
             EXPECT_EQ(PrefRec.AccRec.InvoiceCurrency, 1);
         }},
        {"a sale order without a title preference is titled with its own number",
         [](SalesBook&) { PrefRec.Sales.ProjectTitle.clear(); },
         [](TdmSales& s) { return s.cdsSaleOrders; },
         [](ClientDataSet* ds, SalesBook&) {
             // The title is compared with the record's own ORDER_ID, so the number must already be
             // given when the record is appended, before any post.
             EXPECT_EQ(F(ds, "TITLE").asString(), QStringLiteral("Sale order no: ") + F(ds, "ORDER_ID").asString());
             EXPECT_EQ(F(ds, "STATUS").asInteger(), 0);
             EXPECT_EQ(F(ds, "DELIVERY_ON").asDate(), QDate::currentDate().addDays(30));
         }},
        {"a vendor's contact method is 1 whatever the preference",
         [](SalesBook&) { PrefRec.AccPay.ContactMethod = 3; },
         [](TdmSales& s) { return s.cdsVendors; },
         [](ClientDataSet* ds, SalesBook&) {
             EXPECT_EQ(F(ds, "CONTACT_METHOD").asInteger(), 1);
             EXPECT_EQ(F(ds, "NET_DAYS").asInteger(), 30);
             EXPECT_EQ(F(ds, "BRANCH_ID").asInteger(), 1);
         }},
        {"a cash payment carries no branch and no creator",
         [](SalesBook&) {},
         [](TdmSales& s) { return s.cdsCashPayments; },
         [](ClientDataSet* ds, SalesBook&) {
             EXPECT_TRUE(F(ds, "BRANCH_ID").isNull());
             EXPECT_TRUE(F(ds, "EMPLOYEE_ID").isNull());
             EXPECT_EQ(F(ds, "AMOUNT").asMoney(), Money());
         }},
        {"a customer: terms, the branch, the company currency, the town and country preferences",
         [](SalesBook&) {
             PrefRec.AccRec.DefaultCustCurrency = 0;
             PrefRec.AccRec.DefCity = QStringLiteral("Riyadh");
             PrefRec.AccRec.DefCountry = QStringLiteral("Saudi Arabia");
         },
         [](TdmSales& s) { return s.cdsCustomers; },
         [](ClientDataSet* ds, SalesBook&) {
             EXPECT_EQ(F(ds, "NET_DAYS").asInteger(), 30);
             EXPECT_EQ(F(ds, "DISCOUNT_DAYS").asInteger(), 10);
             EXPECT_EQ(F(ds, "BACK_ORDER").asInteger(), 1);
             EXPECT_EQ(F(ds, "BRANCH_ID").asInteger(), 1);
             EXPECT_EQ(F(ds, "CURRENCY_ID").asInteger(), 1);
             EXPECT_EQ(F(ds, "CITY").asString(), QStringLiteral("Riyadh"));
             EXPECT_EQ(F(ds, "Country").asString(), QStringLiteral("Saudi Arabia"));
         }},
        {"a vendor without a currency preference: the company's, kept as the preference",
         [](SalesBook& book) {
             // Currency 2 replaces the company's usual 1, so a default fixed at 1 could not pass.
             book.conn().execute(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = 2"));
             // The row was changed by SQL behind the dataset, which must read it again before the
             // company's currency can be taken from it.
             book.mis().cdsCompany->refresh();
             PrefRec.AccPay.DefaultVendCurrency = 0;
         },
         [](TdmSales& s) { return s.cdsVendors; },
         [](ClientDataSet* ds, SalesBook&) {
             EXPECT_EQ(F(ds, "CURRENCY_ID").asInteger(), 2);
             EXPECT_EQ(PrefRec.AccPay.DefaultVendCurrency, 2);
         }},
        {"a preferred currency this book does not hold (kept from another book): the company's",
         [](SalesBook&) {
             PrefRec.AccPay.DefaultVendCurrency = 682;
             PrefRec.Purchase.PurOrdCurrency = 682;
         },
         [](TdmSales& s) { return s.cdsPurOrders; },
         [](ClientDataSet* ds, SalesBook&) {
             EXPECT_EQ(F(ds, "CURRENCY_ID").asInteger(), 1);
             // The preference is replaced as well as passed over: 682 becomes 1, the company's
             // currency.
             EXPECT_EQ(PrefRec.Purchase.PurOrdCurrency, 1);
         }},
        {"a purchase order: the preferred store, currency and the branch's reference",
         [](SalesBook&) { PrefRec.Purchase.PurOrdCurrency = 2; },
         [](TdmSales& s) { return s.cdsPurOrders; },
         [](ClientDataSet* ds, SalesBook&) {
             EXPECT_EQ(F(ds, "CURRENCY_ID").asInteger(), 2);
             EXPECT_EQ(F(ds, "STORE_ID").asInteger(), 1);
             // Only the prefix is checked, as the rest of the reference is not fixed by this case.
             EXPECT_TRUE(F(ds, "INTERNAL_REF").asString().startsWith(QStringLiteral("PO")));
             EXPECT_EQ(F(ds, "ORIGINATOR").asInteger(), 1);
         }},
    };
    for (const auto& c : cases) {
        SalesBook book;
        // Must come before createSales, so that the datasets are built on the prepared rows and
        // preferences.
        c.prepare(book);
        book.createSales();
        ClientDataSet* ds = c.dataSet(book.sales());
        openIfClosed(ds);
        ds->append();
        SCOPED_TRACE(c.name);
        c.check(ds, book);
        // Drops the unposted record before the book goes out of scope.
        ds->cancel();
        // PrefRec is global and outlives the book. The second case prepares nothing and expects no
        // working year, so the day number set by the first is put back to 0.
        PrefRec.Acc.ActivePostingyear = 0;
    }
}

// A new contact takes the party's key, kind, address and country.
TEST(SalesDefaults, AContactStartsFromItsParty)
{
    SalesBook book;
    book.addCustomer(5, QStringLiteral("Acme"));
    // Done before createSales, so that the customers dataset reads the changed address.
    book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET CITY = 'Dammam', PHONE = '013', COUNTRY_CODE = 682"));
    book.createSales();
    TdmSales& sales = book.sales();
    // The contact copies from the customer the dataset stands on; without customer 5 the checks
    // below would mean nothing, so the test stops here.
    ASSERT_TRUE(sales.cdsCustomers->locate(QStringLiteral("CUSTOMER_ID"), 5));
    sales.cdsContByCust->append();
    EXPECT_EQ(F(sales.cdsContByCust, "COMPANY_ID").asInteger(), 5);
    EXPECT_EQ(F(sales.cdsContByCust, "CONTACT_TYPE").asInteger(), 1);
    EXPECT_EQ(F(sales.cdsContByCust, "CITY").asString(), QStringLiteral("Dammam"));
    EXPECT_EQ(F(sales.cdsContByCust, "PHONE").asString(), QStringLiteral("013"));
    EXPECT_EQ(F(sales.cdsContByCust, "COUNTRY_CODE").asInteger(), 682);
    EXPECT_GT(F(sales.cdsContByCust, "CONTACT_ID").asLargeInt(), 0);
}

// A new customer and vendor of a book whose preferences set no town,
// state, country or contact job title take their branch's town, state and
// country and no job title: nothing of another company's town. Texts the
// preferences set are taken as they stand, their country found by its name
// in the interface language's country list.
TEST(SalesDefaults, ANewPartyTakesItsBranchsPlaceUnlessThePreferencesSetOne)
{
    const struct {
        bool arabic;
        const char* prefCity;
        const char* prefCountry;
        const char* jobTitle;
        const char* city;
        // No row sets a state preference, so the branch's state is expected even where the town
        // comes from the preferences.
        const char* state;
    } cases[] = {{false, "", "", "", "Jeddah", "Western"},
                 {true, "", "", "", "Jeddah", "Western"},
                 {false, "Dammam", "Saudi Arabia", "Buyer", "Dammam", "Western"},
                 {true, "الدمام", "السعودية", "مشتري", "الدمام", "Western"}};
    // The whole record is kept, because ReadAllPrefs and the assignments below change the global
    // one; it is put back after the loop.
    const Globals::TPrefRec kept = PrefRec;
    for (const auto& c : cases) {
        SalesBook book;
        // Declared after the book, so it is destroyed before the book it refers to.
        ArabicInterface language(book, c.arabic);
        // The country list must be in the row's language, or a preferred country's name would not
        // be found in it.
        book.mis().SetCountryNames(c.arabic);
        book.conn().execute(QStringLiteral("UPDATE BRANCHES SET CITY = 'Jeddah', STATE = 'Western', COUNTRY_CODE = 682"));
        book.mis().cdsBranches->refresh();
        // Follows the refresh, so that the current user's branch is found among the rows just
        // read, with the new town, state and country.
        book.mis().LocateCurUserBranch();
        // Reading comes first, so that it cannot replace the texts set below.
        Globals::ReadAllPrefs();
        PrefRec.AccRec.DefCity = QString::fromUtf8(c.prefCity);
        PrefRec.AccRec.DefCountry = QString::fromUtf8(c.prefCountry);
        PrefRec.AccRec.DefJobTitle = QString::fromUtf8(c.jobTitle);
        // Customers and vendors have separate preferences; both sets get the same texts because
        // the loop below expects the same results of both datasets.
        PrefRec.AccPay.DefCity = QString::fromUtf8(c.prefCity);
        PrefRec.AccPay.DefCountry = QString::fromUtf8(c.prefCountry);
        PrefRec.AccPay.DefJobTitle = QString::fromUtf8(c.jobTitle);
        book.createSales();
        for (ClientDataSet* ds : {book.sales().cdsCustomers, book.sales().cdsVendors}) {
            SCOPED_TRACE(std::string(c.arabic ? "Arabic " : "English ") + c.prefCity + " " + ds->objectName().toStdString());
            openIfClosed(ds);
            ds->append();
            EXPECT_EQ(F(ds, "CITY").asString(), QString::fromUtf8(c.city));
            EXPECT_EQ(F(ds, "STATE").asString(), QString::fromUtf8(c.state));
            // The job title has no fallback: with an empty preference the field stays empty,
            // unlike the town.
            EXPECT_EQ(F(ds, "CONTACT_JOB_TITLE").asString(), QString::fromUtf8(c.jobTitle));
            EXPECT_EQ(F(ds, "COUNTRY_CODE").asInteger(), 682);
            ds->cancel();
        }
    }
    PrefRec = kept;
}
