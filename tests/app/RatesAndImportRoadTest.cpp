// Two roads where a user meets the program's refusals of what it cannot
// take: the daily rates document that gives one currency two rates or a
// rate that comes to nothing, and rates that moved far, applied only when
// the user says so; and a text import whose numbers are no numbers.

#include "tests/app/RoadLanguages.h"
#include "tests/foundation/FoundationTestHome.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::otherLanguageShown;

namespace {
// The rates document's line the road fetches, in riyals' terms: the riyal
// at 3.75 per dollar, the euro at 0.5 per dollar (7.5 riyals, far from any
// stored rate), plus a line that spoils the document.
QString document(const QString& spoiler)
{
    QString text = QStringLiteral("Saudi Riyal SAR3.75\nEuro EUR0.5\n");
    if (!spoiler.isEmpty())
        text += spoiler + u'\n';
    return servedByTestPeer(text.toUtf8());
}

const QString EuroRate = QStringLiteral("SELECT XCHNG_RATE FROM CURRENCY_RATES WHERE ISO_CURR_ID = 978");
}

class RatesDocumentRoad : public ::testing::TestWithParam<Language> {};

// General, Currencies, Update rates: the rate table. The address of a
// document that gives the euro two rates is saved and fetched: refused,
// naming the second line; one whose yen comes to less than 0.0001 riyal:
// refused, naming its line. Then a good document: the euro marked "!" at
// 7.5 riyals; Update asks before applying it; No leaves every rate as it
// was, the table open; Update again, Yes: the euro is 7.5 riyals in the
// book, with its audit line.
TEST_P(RatesDocumentRoad, ARefusedDocumentNamesItsLineAndFarRatesWaitForTheUsersWord)
{
    if (qEnvironmentVariable("ORBLEK_TEST_HTTPS").isEmpty())
        GTEST_SKIP() << "The test network peer is not running (./test.sh starts it)";
    qputenv("ORBLEK_DRIVER_TRUSTED_CA", qgetenv("ORBLEK_TEST_PEER_CA"));
    const auto untrust = qScopeGuard([] { qunsetenv("ORBLEK_DRIVER_TRUSTED_CA"); });
    const struct {
        QString spoiler;
        const char* refusal;
    } refused[] = {
        {QStringLiteral("Austria EUR0.52"), "The rates document gives one currency two rates; no rate was changed:"},
        {QStringLiteral("Japanese yen JPY900000"), "The rates document gives a rate that rounds to 0.0000; no rate was changed:"},
    };
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Currencies"));
    road.click(QStringLiteral("Update rates"));
    road.waitWindow(QStringLiteral("fmShortCurrency"));
    for (const auto& r : refused) {
        road.fill(QStringLiteral("edAddress"), document(r.spoiler));
        road.click(QStringLiteral("Save"));
        road.click(QStringLiteral("Update rates"));
        road.expect(QString::fromLatin1(r.refusal));
        road.expect(r.spoiler);
        road.shot(QStringLiteral("rates-refused"));
        road.click(QStringLiteral("OK"));
    }
    const QString good = document({});
    road.fill(QStringLiteral("edAddress"), good);
    road.click(QStringLiteral("Save"));
    road.click(QStringLiteral("Update rates"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("proposed"));
    road.readLatin(QStringLiteral("fmShortCurrency"));
    road.click(QStringLiteral("&Update"));
    road.expect(QStringLiteral("These rates moved more than 20% from the stored ones, or are new:"));
    road.expect(QStringLiteral("Apply all the rates?"));
    road.shot(QStringLiteral("rates-question"));
    road.click(QStringLiteral("No"));
    road.waitWindow(QStringLiteral("fmShortCurrency"));
    road.click(QStringLiteral("&Update"));
    road.expect(QStringLiteral("Apply all the rates?"));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_NE(Road::joined(Road::sampleRows(GetParam(), EuroRate)), "7.5000");
    EXPECT_EQ(Road::joined(road.bookRows(EuroRate)), "7.5000");
    bool marked = false;
    for (const QStringList& row : road.rows(QStringLiteral("proposed")))
        marked = marked || row.join(u' ').contains(QStringLiteral(" !"));
    EXPECT_TRUE(marked) << Road::joined(road.rows(QStringLiteral("proposed")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT NEW_VALUE FROM AUDIT_LOG WHERE TABLE_NAME = 'CURRENCY_RATES' AND RECORD_KEY = '978'"))),
              "7.5000");
    EXPECT_EQ(otherLanguageShown(road, {good}), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, RatesDocumentRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class ImportRefusalRoad : public ::testing::TestWithParam<Language> {};

// Setup, Import data: pricing percentages typed with ";", one of them
// "1e300" and one "NaN". Saving stores none: "Not saved" lists both lines
// with their column, in the interface language. The lines corrected and
// saved again: the table is copied, the book holds them.
TEST_P(ImportRefusalRoad, NumbersThatAreNoNumbersAreListedWithTheirLineAndColumn)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Import data"));
    road.waitWindow(QStringLiteral("fmImportTxtData"));
    road.clickItem(QStringLiteral("PRICING_PERCENTAGES"));
    road.click(QStringLiteral("Semicolon"));
    road.fill(QStringLiteral("memFldNames"), QStringLiteral("CODE;PERCENTAGE"));
    road.fill(QStringLiteral("memTblData"), QStringLiteral("71;12.5"));
    for (const char* line : {"72;1e300", "73;NaN"}) {
        road.press(QStringLiteral("Return"));
        road.type(QString::fromLatin1(line));
    }
    road.click(QStringLiteral("Save list text data to DB"));
    road.expect(QStringLiteral("No line was saved. Correct the lines listed on \"Not saved\" and save again"));
    road.click(QStringLiteral("OK"));
    road.see(QStringLiteral("DBGrid2"), QStringLiteral("not saved"));
    road.shot(QStringLiteral("import-refused"));
    road.readLatin(QStringLiteral("fmImportTxtData"));
    road.click(QStringLiteral("Main"));
    road.fill(QStringLiteral("memTblData"), QStringLiteral("71;12.5"));
    road.press(QStringLiteral("Return"));
    road.type(QStringLiteral("72;15"));
    road.click(QStringLiteral("Save list text data to DB"));
    road.expect(QStringLiteral("Table was copied"));
    road.click(QStringLiteral("OK"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const bool arabic = road.arabic();
    const auto reason = [arabic](const char* value) {
        return arabic ? QStringLiteral("القيمة '\u2068%1\u2069' في العمود PERCENTAGE ليست رقما").arg(QString::fromLatin1(value))
                      : QStringLiteral("The value '%1' of the column PERCENTAGE is not a number").arg(QString::fromLatin1(value));
    };
    const QList<QStringList> notSaved = road.rows(QStringLiteral("not saved"));
    ASSERT_EQ(notSaved.size(), 2) << Road::joined(notSaved);
    EXPECT_EQ(notSaved[0].value(0), QStringLiteral("2"));
    EXPECT_EQ(notSaved[0].value(1), reason("1e300"));
    EXPECT_EQ(notSaved[1].value(0), QStringLiteral("3"));
    EXPECT_EQ(notSaved[1].value(1), reason("NaN"));
    EXPECT_EQ(otherLanguageShown(road, {QStringLiteral("PRICING_PERCENTAGES"), QStringLiteral("CODE;PERCENTAGE"),
                                        QStringLiteral("1e300"), QStringLiteral("NaN"), QStringLiteral("PERCENTAGE")}),
              QStringList());
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CODE, PERCENTAGE FROM PRICING_PERCENTAGES WHERE CODE > 70 ORDER BY CODE"))),
              "71 12.5\n72 15");
}

INSTANTIATE_TEST_SUITE_P(Roads, ImportRefusalRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
