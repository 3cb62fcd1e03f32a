// Currencies and exchange rates: conversions both ways at four decimals,
// the rate and gain/loss category of a currency id or an ISO code, and a
// conversion refused for a currency without a rate.

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QScopeGuard>
#include <QSet>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {
class ExchangeRates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The company's currency is 1 (Saudi riyal).
        const struct {
            int id;
            const char* description;
            int iso;
            QVariant gainLoss;
            QVariant rate;
        } currencies[] = {{1, "Riyal", 682, 4800, QStringLiteral("1")},
                          {2, "US dollar", 840, 4810, QStringLiteral("3.75")},
                          {3, "Euro", 978, QVariant(), QStringLiteral("4.1")},
                          {4, "Yen", 392, 4820, QVariant()}};
        for (const auto& c : currencies) {
            book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE, EXCHANGE_GAIN_LOSE_ACC_ID)"
                                               " VALUES (:ID, :D, :ISO, :GL)"),
                                {{QStringLiteral("ID"), c.id}, {QStringLiteral("D"), QString::fromLatin1(c.description)},
                                 {QStringLiteral("ISO"), c.iso}, {QStringLiteral("GL"), c.gainLoss}});
            book.conn().execute(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (:ISO, :ID, :R)"),
                                {{QStringLiteral("ISO"), c.iso}, {QStringLiteral("ID"), c.id}, {QStringLiteral("R"), c.rate}});
        }
        book.conn().execute(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, XCHNG_RATE) VALUES (826, 4.7)"));
        book.createLedger();
    }
    LedgerBook book;
};
}

TEST_F(ExchangeRates, ConversionsRoundToFourDecimals)
{
    const struct {
        const char* amount;
        const char* rate;
        const char* company;
        const char* client;
    } cases[] = {{"100", "3.75", "375", "26.6667"},
                 {"375", "3.75", "1406.25", "100"},
                 {"10", "3", "30", "3.3333"},
                 {"-10", "3", "-30", "-3.3333"},
                 {"0.0001", "0.5", "0.0000", "0.0002"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TdmMain::ToCompanyCurrency(money(c.amount), money(c.rate)), money(c.company)) << c.amount;
        EXPECT_EQ(TdmMain::ToClientCurrency(money(c.amount), money(c.rate)), money(c.client)) << c.amount;
    }
    EXPECT_EQ(thrownMessage([] { TdmMain::ToClientCurrency(money("1"), Money()); }), QStringLiteral("The exchange rate is zero"));
}

TEST_F(ExchangeRates, RatesAndGainLossCategories)
{
    EXPECT_EQ(GetExchangeRate(2), money("3.75"));
    EXPECT_EQ(GetExchangeRate(9), Money());
    EXPECT_EQ(ConvertToCompanyCurrency(2, money("10")), money("37.5"));
    EXPECT_EQ(ConvertToCompanyCurrency(9, money("10")), Money());
    EXPECT_EQ(GetCurrencyIsoId(2), 840);
    EXPECT_EQ(GetCurrencyIdOfIso(978), 3);
    EXPECT_EQ(GetCurrencyIdOfIso(999), 0);

    int gainLoss = -1;
    EXPECT_EQ(GetRateAndGainLossAccount(2, gainLoss), money("3.75"));
    EXPECT_EQ(gainLoss, 4810);
    // Without a gain/loss category the rate is 0 too.
    EXPECT_EQ(GetRateAndGainLossAccount(3, gainLoss), Money());
    EXPECT_EQ(gainLoss, 0);
    // 28 and above is an ISO code: the company currency's gain/loss category.
    EXPECT_EQ(GetRateAndGainLossAccount(826, gainLoss), money("4.7"));
    EXPECT_EQ(gainLoss, 4800);
    EXPECT_EQ(GetRateAndGainLossAccount(28, gainLoss), Money());
    EXPECT_EQ(gainLoss, 0);
    EXPECT_EQ(thrownMessage([&] { GetRateAndGainLossAccount(27, gainLoss); }),
              QStringLiteral("The or currency is not specified, You have to reedit the or information"));
}

TEST_F(ExchangeRates, DocumentAmountsAndPrices)
{
    TdmMain& dm = book.dm();
    EXPECT_EQ(dm.GetPriceNormalizedToCustTypeAndCurrency(money("375"), 1), money("375"));
    EXPECT_EQ(dm.GetPriceNormalizedToCustTypeAndCurrency(money("375"), 2), money("100"));
    // A line's price keeps a price's two decimals, whatever the list price
    // or the rate hold.
    EXPECT_EQ(dm.GetPriceNormalizedToCustTypeAndCurrency(money("48.285"), 1), money("48.28"));
    EXPECT_EQ(dm.GetPriceNormalizedToCustTypeAndCurrency(money("100"), 2), money("26.67"));
    EXPECT_EQ(dm.ConvertAnAmountToLocalCurrency(money("100"), 2), money("375"));
    EXPECT_EQ(dm.ConvertAnAmountToForinCurrency(money("410"), 3), money("100"));
    EXPECT_EQ(thrownMessage([&] { dm.ConvertAnAmountToForinCurrency(money("1"), 4); }),
              QStringLiteral("No exchange rate for currency 4"));
    EXPECT_EQ(thrownMessage([&] { dm.ConvertAnAmountToLocalCurrency(money("1"), 8); }), QStringLiteral("Currency was not found"));
}

// The first starts of two workstations on a new book seed the exchange-rate
// list at the same moment: the second waits for the first's rows, then
// writes the others; neither start fails and each currency is listed once.
TEST(ExchangeRateSeed, TwoFirstStartsAtOnceListEachCurrencyOnce)
{
    LedgerBook book;
    std::unique_ptr<DbConnection> other = book.fixture.db().connect();
    std::promise<void> written;
    std::thread firstStart([&] {
        DbTransactionScope scope(*other);
        for (int iso : {682, 840})
            other->execute(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID) VALUES (:ISO)"), {{QStringLiteral("ISO"), iso}},
                           scope.id());
        written.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        scope.commit();
    });
    written.get_future().wait();
    EXPECT_NO_THROW(book.createLedger());
    firstStart.join();
    QSet<int> listed;
    ClientDataSet& countries = *book.dm().cdsContCurrData;
    for (countries.first(); !countries.eof(); countries.next()) {
        if (const int iso = countries.fieldByName(QStringLiteral("CURR_ID")).asInteger(); iso > 0)
            listed.insert(iso);
    }
    EXPECT_GT(listed.size(), 2);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CURRENCY_RATES")).toInt(), listed.size());
    EXPECT_EQ(book.dm().cdsXchngRates->recordCount(), listed.size());
}

// The exchange-rate list names each currency's own country, not the first
// country of the list paying in it (American Samoa for the dollar, the
// Åland Islands for the euro); in Arabic too, after a switch of language.
TEST(ExchangeRateCountry, EachCurrencyNamesItsOwnCountry)
{
    const struct {
        int iso;
        const char* english;
        const char* arabic;
    } cases[] = {{840, "United States", "الولايات المتّحدة"},
                 {682, "Saudi Arabia", "السّعوديّة"},
                 {978, "European Union", "الاتحاد الأوروبي"},
                 {826, "United Kingdom", "المملكة المتّحدة"},
                 {400, "Jordan", "الأردن"},
                 {951, "East Caribbean Dollar", "دولار شرق الكاريبي"}};
    LedgerBook book;
    book.createLedger();
    TdmMain& dm = book.dm();
    ClientDataSet& rates = *dm.cdsXchngRates;
    const auto country = [&](int iso) {
        return rates.locate(QStringLiteral("ISO_CURR_ID"), iso) ? rates.fieldByName(QStringLiteral("Name")).asString() : QString();
    };
    for (const auto& c : cases)
        EXPECT_EQ(country(c.iso), QString::fromUtf8(c.english)) << c.iso;
    const FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] {
        home.endTranslation();
        dm.RefreshLookupFieldValList();
    });
    ASSERT_TRUE(ArabicMode);
    dm.RefreshLookupFieldValList();
    for (const auto& c : cases)
        EXPECT_EQ(country(c.iso), QString::fromUtf8(c.arabic)) << c.iso;
}
