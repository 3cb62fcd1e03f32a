// The exchange-rate table's update: the document's lines read in the C
// locale, the proposed rates of a company whose currency is the UAE dirham,
// the refusals that change nothing, the unattended run's band and right,
// and all rates in one transaction or none. The HTTPS cases talk to the test
// peer that ./test.sh starts (scripts/testpeers.sh) and are skipped without it.

#include "banking/ExchangeRateUpdate.h"
#include "banking/ui/ShortCurrencyForm.h"
#include "foundation/Translate.h"
#include "foundation/NetTransfer.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace ExchangeRateUpdate;

namespace {
QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Judges by the environment variable alone and opens no connection. If the variable is set while
// the peer is down, the HTTPS tests fail instead of being skipped.
bool peerRunning()
{
    return !env("ORBLEK_TEST_HTTPS").isEmpty();
}

// A fixed day, 106 days after LastUpdate and so beyond the 72-day interval; passing it in keeps
// the results independent of the clock.
const QDate Today(2026, 12, 16);
const QDate LastUpdate(2026, 9, 1);

// The company currency 1 is the UAE dirham (784); stored rates: the dirham
// 1, the Swiss franc (756) 4.5, the euro (978) 4, the yen (392) 0.0245;
// the US dollar's row (840) is missing. The option row says the last update
// was on LastUpdate, every 72 days.
class RateUpdate : public ::testing::Test {
protected:
    // The ledger is created before the rates are set, because setRate() only updates rows that
    // already exist. The dollar row is then deleted so that an update has one row to insert.
    void SetUp() override
    {
        book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE) VALUES (1, 'Dirham', 784)"));
        book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE) VALUES (2, 'Euro', 978)"));
        book.createLedger();
        setRate(784, "1", 1);
        setRate(756, "4.5");
        setRate(978, "4", 2);
        setRate(392, "0.0245");
        book.conn().execute(QStringLiteral("DELETE FROM CURRENCY_RATES WHERE ISO_CURR_ID = 840"));
        // Clears an option row that may already be there, so that status() reads the single row
        // inserted next.
        book.conn().execute(QStringLiteral("DELETE FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = 'UpdatingXchngRate'"));
        // STATUS holds the day of the last update as a day number, and ST_GROUP the interval in
        // days.
        book.conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('UpdatingXchngRate', :S, 72)"),
                            {{QStringLiteral("S"), toDayNumber(LastUpdate)}});
        book.dm().cdsXchngRates->refresh();
    }
    // The trusted authority is a process-wide setting that some tests change; clearing it keeps it
    // from reaching the next test.
    void TearDown() override { NetTransfer::setTrustedCaFile({}); }

    // Leaving out the currency writes NULL to CURRENCY_ID, which unlinks the row. Pass the id
    // again for a row that must stay linked, as the calls for the euro do.
    void setRate(int iso, const char* rate, QVariant currency = {})
    {
        book.conn().execute(QStringLiteral("UPDATE CURRENCY_RATES SET XCHNG_RATE = :R, CURRENCY_ID = :C WHERE ISO_CURR_ID = :ISO"),
                            {{QStringLiteral("R"), QString::fromLatin1(rate)}, {QStringLiteral("C"), currency},
                             {QStringLiteral("ISO"), iso}});
    }
    // The stored rate; "none" for a missing row.
    QString rate(int iso)
    {
        // COALESCE keeps two cases apart: a row without a rate gives the text 'null', while a
        // missing row gives a null value, reported as "none".
        const QVariant value =
            book.value(QStringLiteral("SELECT COALESCE(CAST(XCHNG_RATE AS VARCHAR(30)), 'null') FROM CURRENCY_RATES WHERE ISO_CURR_ID = %1")
                           .arg(iso));
        return value.isNull() ? QStringLiteral("none") : value.toString().trimmed();
    }
    // The order of the currencies here is fixed; StoredRates and every expected list in the tests
    // follow it.
    QStringList allRates()
    {
        QStringList rates;
        for (int iso : {784, 756, 978, 392, 840})
            rates << rate(iso);
        return rates;
    }
    int status() { return book.value(QStringLiteral("SELECT STATUS FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = 'UpdatingXchngRate'")).toInt(); }
    int auditRows() { return book.value(QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG")).toInt(); }

    LedgerBook book;
};

// The rates left by SetUp in the order of allRates(), with the four decimals the column stores;
// the last entry is the deleted dollar row.
const QStringList StoredRates{QStringLiteral("1.0000"), QStringLiteral("4.5000"), QStringLiteral("4.0000"), QStringLiteral("0.0245"),
                              QStringLiteral("none")};
// Each figure is units per US dollar, so the dirhams for one franc are 3.6725 / 0.8 = 4.590625,
// stored as 4.5906. The euro is listed twice at the same rate, and the yen is left out so that its
// stored rate has to survive.
const QStringList Document{QStringLiteral("UAE Dirham AED3.6725"), QStringLiteral("Swiss Franc CHF0.8"),
                           QStringLiteral("France EUR0.9165"), QStringLiteral("Germany EUR0.9165")};
}

TEST(RateFeed, LinesEndingInACodeAndARateAreReadInTheCLocale)
{
    // A rate is expected as whole digits with a scale, not as a floating-point number: 3.6725 is
    // 36725 with scale 4, and .3071 is 3071 with scale 4. The skipped lines lack a code directly
    // followed by a number at their end.
    const struct {
        const char* line;
        const char* code; // empty: the line is skipped
        qint64 digits;
        int scale;
    } cases[] = {
        {"UAE Dirham AED3.6725", "AED", 36725, 4},
        {"Euro EUR0.9165", "EUR", 9165, 4},
        {"  Japanese yen JPY151   ", "JPY", 151, 0},
        {"Kuwaiti dinar KWD.3071", "KWD", 3071, 4},
        {"Euro EUR0.9165 EUR", "", 0, 0},
        {"<exchangeRate>0.9165</exchangeRate>", "", 0, 0},
        {"", "", 0, 0},
        {"   ", "", 0, 0},
        {"12.5", "", 0, 0},
        {"rate 1.2 3.4", "", 0, 0},
    };
    // In German the point groups thousands and the comma marks decimals, so a parser that followed
    // the default locale would misread 3.6725.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto& c : cases) {
        const QList<TFeedRate> rates = ParseExchangeRateFeed({QString::fromLatin1(c.line)});
        if (!*c.code) {
            EXPECT_TRUE(rates.isEmpty()) << c.line;
            continue;
        }
        ASSERT_EQ(rates.size(), 1) << c.line;
        EXPECT_EQ(rates[0].Code, QString::fromLatin1(c.code)) << c.line;
        EXPECT_EQ(rates[0].Digits, c.digits) << c.line;
        EXPECT_EQ(rates[0].Scale, c.scale) << c.line;
    }
    // The default locale belongs to the whole process, so it is put back before anything else
    // depends on it.
    QLocale::setDefault(QLocale::c());
    // A rate that is no number above 0 stops the reading.
    for (const char* line : {"Euro EUR0", "Euro EUR0.0000", "Euro EUR1.2.3", "Euro EUR.", "Euro EUR1234567890123456789"})
        EXPECT_TRUE(thrownMessage([&] { ParseExchangeRateFeed({QStringLiteral("UAE Dirham AED3.6725"), QString::fromLatin1(line)}); })
                        .startsWith(QStringLiteral("The rates document holds a rate that is not a number above 0: ")))
            << line;
}

TEST(RateFeed, AnXmlDocumentIsReadAsItsTextAndAnythingElseAsPlainText)
{
    // The title ends in a code rather than a rate, so it yields nothing. The two t elements must
    // come out as separate lines for both rates to be found.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<channel>\n<item><title>1 USD = 0.9165 EUR</title>\n"
                           "<t>Euro EUR0.9165</t>\n<t>Swiss Franc CHF0.8</t></item>\n</channel>\n";
    EXPECT_EQ(ParseExchangeRateFeed(FeedLines(xml)).size(), 2);
    // The unclosed tag keeps this from being XML, so the lines are taken as they stand, with the
    // carriage returns removed.
    const QByteArray text = "Euro EUR0.9165\r\nSwiss Franc CHF0.8\r\n<not closed";
    EXPECT_EQ(FeedLines(text), (QStringList{QStringLiteral("Euro EUR0.9165"), QStringLiteral("Swiss Franc CHF0.8"),
                                            QStringLiteral("<not closed")}));
}

TEST_F(RateUpdate, RatesBecomeDirhamsPerUnitWithTheDollarRowMadeUnderAnyLocale)
{
    // Both passes must give the same figures. The end of the loop puts the starting rates back,
    // because otherwise the second pass would find nothing to change and ApplyRates would return
    // 0.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        const QList<TRateProposal> proposals = ProposeRates(ParseExchangeRateFeed(Document));
        // Only reading the document and working out the proposals happen under the foreign locale;
        // the rates are applied and checked under the C locale.
        QLocale::setDefault(QLocale::c());
        const int auditBefore = auditRows();
        // The franc, the euro and the new dollar row; the dirham stays 1.
        EXPECT_EQ(ApplyRates(proposals, Today), 3);
        // Dirham 1, franc 3.6725 / 0.8, euro 3.6725 / 0.9165, yen kept,
        // the dollar 3.6725.
        EXPECT_EQ(allRates(), (QStringList{QStringLiteral("1.0000"), QStringLiteral("4.5906"), QStringLiteral("4.0071"),
                                          QStringLiteral("0.0245"), QStringLiteral("3.6725")}));
        EXPECT_EQ(status(), toDayNumber(Today));
        // One audit row for each rate written: two updates and one insert. The dirham stays at 1
        // and leaves none.
        EXPECT_EQ(auditRows(), auditBefore + 3);
        // The loaded list already shows the new rate, although the test has not refreshed it.
        EXPECT_EQ(moneyOf(book.dm().cdsXchngRates->lookup(QStringLiteral("ISO_CURR_ID"), 756, QStringLiteral("XCHNG_RATE"))),
                  money("4.5906"));
        // Again: nothing differs, nothing is written but the day.
        EXPECT_EQ(ApplyRates(ProposeRates(ParseExchangeRateFeed(Document)), Today), 0);
        // The repeated document proposes the rates that are already stored, so no further audit
        // rows appear.
        EXPECT_EQ(auditRows(), auditBefore + 3);
        // Rates changed on rows the list holds go into it by their
        // currency: the list is not read again.
        ClientDataSet& list = *book.dm().cdsXchngRates;
        int reads = 0;
        // A reload of the list would pass through one of these two events, so counting both shows
        // whether the list was read again.
        const ScopedHandler opens(list.beforeOpen, [&reads](ClientDataSet&) { ++reads; });
        const ScopedHandler refreshes(list.beforeRefresh, [&reads](ClientDataSet&) { ++reads; });
        // Only the franc differs: 3.6725 / 0.9 = 4.08056, stored as 4.0806. The dollar comes to
        // the 3.6725 it already has, and the euro is not listed, so it keeps its rate.
        EXPECT_EQ(ApplyRates(ProposeRates(ParseExchangeRateFeed({QStringLiteral("UAE Dirham AED3.6725"),
                                                                  QStringLiteral("Swiss Franc CHF0.9")})),
                             Today),
                  1); // the franc, now 3.6725 / 0.9
        EXPECT_EQ(moneyOf(list.lookup(QStringLiteral("ISO_CURR_ID"), 756, QStringLiteral("XCHNG_RATE"))), money("4.0806"));
        EXPECT_EQ(reads, 0);
        // The new rates must not remain in the list as pending edits, or a later save of the list
        // would send them to the database again.
        EXPECT_EQ(list.changeCount(), 0);
        EXPECT_EQ(auditRows(), auditBefore + 4);
        // Undoes this pass for the next locale; the euro's currency id is passed again because
        // setRate() would otherwise unlink it.
        setRate(756, "4.5");
        setRate(978, "4", 2);
        book.conn().execute(QStringLiteral("DELETE FROM CURRENCY_RATES WHERE ISO_CURR_ID = 840"));
        book.dm().cdsXchngRates->refresh();
    }
    // The audit row keeps both values as text with four decimals, along with the id of the
    // employee who made the change.
    EXPECT_EQ(book.value(QStringLiteral("SELECT FIRST 1 OLD_VALUE || '>' || NEW_VALUE || ' ' || EMPLOYEE_ID FROM AUDIT_LOG"
                                        " WHERE TABLE_NAME = 'CURRENCY_RATES' AND RECORD_KEY = '756'"))
                  .toString(),
              QStringLiteral("4.5000>4.5906 1"));
    // A newly made row has no old value. Without COALESCE the NULL would make the whole joined
    // text NULL.
    EXPECT_EQ(book.value(QStringLiteral("SELECT FIRST 1 COALESCE(OLD_VALUE, 'new') || '>' || NEW_VALUE FROM AUDIT_LOG"
                                        " WHERE RECORD_KEY = '840'"))
                  .toString(),
              QStringLiteral("new>3.6725"));
}

TEST_F(RateUpdate, ARefusedDocumentChangesNothing)
{
    // Every case must be refused before anything is written. Without the dirham there is no figure
    // to convert by; 3.6725 / 200000 is about 0.00002 and rounds to 0.0000; the euro at 0.93
    // contradicts the 0.9165 listed earlier.
    const struct {
        const char* what;
        QStringList lines;
        const char* message;
    } cases[] = {
        {"company currency not listed", {QStringLiteral("Swiss Franc CHF0.8")},
         "The rates document does not list the company currency; no rate was changed"},
        {"a rate of 0", Document + QStringList{QStringLiteral("Yen JPY0")},
         "The rates document holds a rate that is not a number above 0: Yen JPY0"},
        {"a rate that comes to 0.0000 dirhams", Document + QStringList{QStringLiteral("Japanese yen JPY200000")},
         "The rates document gives a rate that rounds to 0.0000; no rate was changed: Japanese yen JPY200000"},
        {"one currency at two rates, the second named", Document + QStringList{QStringLiteral("Austria EUR0.93")},
         "The rates document gives one currency two rates; no rate was changed: Austria EUR0.93"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(thrownMessage([&] { ApplyRates(ProposeRates(ParseExchangeRateFeed(c.lines)), Today); }),
                  QString::fromLatin1(c.message))
            << c.what;
        EXPECT_EQ(allRates(), StoredRates) << c.what;
        EXPECT_EQ(status(), toDayNumber(LastUpdate)) << c.what;
    }
    // Checked once after all the cases, since an audit row left by any of them would still be
    // there.
    EXPECT_EQ(auditRows(), 0);
}

// A currency listed again at the same rate, however written, is the same
// rate: two countries sharing it.
TEST_F(RateUpdate, OneCurrencyListedTwiceAtOneRateIsOneRate)
{
    // 0.91650 and 0.9165 differ in digits and scale (91650 with 5, 9165 with 4) but are equal in
    // value, so they must not count as two rates. The result is the same 3 changes as without the
    // extra line.
    EXPECT_EQ(ApplyRates(ProposeRates(ParseExchangeRateFeed(Document + QStringList{QStringLiteral("Austria EUR0.91650")})), Today),
              3);
    EXPECT_EQ(rate(978), QStringLiteral("4.0071"));
}

// Rates marked "!" (outside the band, or rows still to be made) are
// applied only when the user says so; No leaves every rate and the day of
// the last update as they were; rates all within the band ask nothing.
TEST_F(RateUpdate, RatesOutsideTheBandAreAppliedOnlyWhenTheUserSaysSo)
{
    // Stores the dollar at exactly the rate the document gives. Without this row the dollar would
    // be a row still to be made, and even the first case would ask.
    book.conn().execute(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, XCHNG_RATE) VALUES (840, 3.6725)"));
    book.dm().cdsXchngRates->refresh();
    const QStringList inBand{QStringLiteral("UAE Dirham AED3.6725"), QStringLiteral("Swiss Franc CHF0.8")};
    // 3.6725 / 107 comes to 0.0343 against the stored 0.0245, a rise of 40%. The franc moves by
    // only 2%, from 4.5 to 4.5906.
    const QStringList yenMoves = inBand + QStringList{QStringLiteral("Japanese yen JPY107")};
    const struct {
        const char* what;
        QStringList document;
        bool asked;
        DialogAnswer answer;
        const char* franc; // the franc's rate afterwards
        const char* yen;
    } cases[] = {
        {"all within the band", inBand, false, DialogAnswer::Yes, "4.5906", "0.0245"},
        {"the yen 40% up, declined", yenMoves, true, DialogAnswer::No, "4.5000", "0.0245"},
        {"the yen 40% up, accepted", yenMoves, true, DialogAnswer::Yes, "4.5906", "0.0343"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<TRateProposal> proposals = ProposeRates(ParseExchangeRateFeed(c.document));
        ScopedDialogScript script(c.asked ? QList<DialogStep>{{DialogKind::YesNo, QStringLiteral("Apply all the rates?"), c.answer}}
                                          : QList<DialogStep>{});
        // Declining skips ApplyRates altogether, so the franc, which is within the band, stays
        // unchanged too, and so does the day of the last update.
        if (ConfirmOutOfBand(proposals))
            ApplyRates(proposals, Today);
        script->verifyFinished();
        // The question has to show the old and the new rate of the currency that is out of the
        // band.
        if (c.asked)
            EXPECT_TRUE(script->asked().value(0).text.contains(QStringLiteral("0.0245 -> 0.0343"))) << script->asked().value(0).text.toStdString();
        EXPECT_EQ(rate(756), QString::fromLatin1(c.franc));
        EXPECT_EQ(rate(392), QString::fromLatin1(c.yen));
        // The first case is never asked but carries the answer Yes, so that it expects Today here
        // like the accepted one.
        EXPECT_EQ(status(), toDayNumber(c.answer == DialogAnswer::Yes ? Today : LastUpdate));
        // Puts back the two rates and the day, so that each case measures its moves from the same
        // start.
        setRate(756, "4.5");
        setRate(392, "0.0245");
        book.conn().execute(QStringLiteral("UPDATE GLOBAL_CONFIG_DATA SET STATUS = :S WHERE DESCRIPTION = 'UpdatingXchngRate'"),
                            {{QStringLiteral("S"), toDayNumber(LastUpdate)}});
        book.dm().cdsXchngRates->refresh();
    }
}

// A document that is empty, binary junk, not UTF-8, one endless line or an
// error page is refused with its cause, for a company of the dirham and for
// one of the US dollar (whose own rate the update always knows): no rate
// moves and the day of the last update stays, so the next run tries again.
TEST_F(RateUpdate, ABadDocumentIsRefusedWithItsCauseAndChangesNothing)
{
    const QString none = QStringLiteral("The rates document lists no exchange rate; no rate was changed");
    const QByteArray junk("\x7f" "ELF\x02\x01\x00\x00\xff\xfe\x00\x01USD", 18);
    const struct {
        const char* what;
        QByteArray body;
        QString message; // how the refusal begins
    } cases[] = {
        {"empty", QByteArray(), none},
        {"binary junk", junk, none},
        {"not UTF-8", QByteArray("\xc7\xe1\xcf\xe6\xe1\xc7\xd1 USD\n\xe5\xe6\xd1\xe6 EUR"), none},
        {"an error page", QByteArray("<html><body><h1>503 Service Unavailable</h1></body></html>"), none},
        {"one endless line", QByteArray("Euro EUR") + QByteArray(200000, '9'),
         QStringLiteral("The rates document holds a rate that is not a number above 0: ")},
    };
    for (const bool dollarCompany : {false, true}) {
        if (dollarCompany) {
            // Called without a currency, this unlinks the dirham, so that the dollar row inserted
            // next is the only one linked to company currency 1.
            setRate(784, "1");
            book.conn().execute(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (840, 1, 1)"));
            book.dm().cdsXchngRates->refresh();
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (dollarCompany ? ", dollar company" : ", dirham company"));
            // The whole chain runs inside the check because the refusal may come from any of its
            // steps. Only the beginning is compared, as the message goes on to quote the offending
            // line.
            const QString message = thrownMessage([&] { ApplyRates(ProposeRates(ParseExchangeRateFeed(FeedLines(c.body))), Today); });
            EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
            EXPECT_EQ(status(), toDayNumber(LastUpdate));
            EXPECT_EQ(auditRows(), 0);
        }
    }
    // The rates are read after both companies have been tried: the dollar row inserted above and
    // the untouched euro.
    EXPECT_EQ(rate(840), QStringLiteral("1.0000"));
    EXPECT_EQ(rate(978), QStringLiteral("4.0000"));
}

TEST_F(RateUpdate, AFailureAtTheLastRateLeavesEveryRateAsItWas)
{
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'the dollar row is refused'"));
    // Fires on inserts only. The franc and the euro are updates and pass; the dollar has no row
    // yet, so its insert is the one refused.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_REFUSE_DOLLAR FOR CURRENCY_RATES BEFORE INSERT POSITION 50 AS"
                                             " BEGIN IF (NEW.ISO_CURR_ID = 840) THEN EXCEPTION TEST_REFUSED; END"));
    const QString message = thrownMessage([&] { ApplyRates(ProposeRates(ParseExchangeRateFeed(Document)), Today); });
    EXPECT_TRUE(message.contains(QStringLiteral("the dollar row is refused"))) << message.toStdString();
    EXPECT_EQ(allRates(), StoredRates);
    // The day of the last update has to roll back with the rates, or the failed run would count as
    // done.
    EXPECT_EQ(status(), toDayNumber(LastUpdate));
    EXPECT_EQ(auditRows(), 0);
}

TEST_F(RateUpdate, TheDocumentComesOnlyOverHttpsFromAKnownAuthorityAndUnderTheCap)
{
    if (!peerRunning())
        GTEST_SKIP() << "The test network peer is not running (./test.sh starts it)";
    const QByteArray document = Document.join(u'\n').toUtf8();
    const QString good = servedByTestPeer(document);
    QByteArray huge = document;
    // Padding with MaxFeedBytes spaces makes the body larger than the cap by the length of the
    // document itself. Its lines stay readable, so the size is the only reason to refuse it.
    huge.append(QByteArray(int(MaxFeedBytes), ' '));
    // Each refused case differs from the accepted one in a single respect: the scheme, the trusted
    // authority, the size or the missing address.
    const struct {
        const char* what;
        QString address;
        bool trustTestAuthority;
        const char* message; // how the refusal begins; empty: accepted
    } cases[] = {
        {"plain http", QString(good).replace(QStringLiteral("https://"), QStringLiteral("http://")), true, "Not an HTTPS address: "},
        {"unknown authority", good, false, "The server's certificate could not be verified"},
        {"over the cap", servedByTestPeer(huge), true, "The server's answer is larger than the limit of 1048576 bytes"},
        {"not set", QString(), true, "The address of the exchange rates document is not set"},
        {"accepted", good, true, ""},
    };
    for (const auto& c : cases) {
        SetFeedAddress(c.address);
        // An empty path takes the test authority away, so the peer's certificate can no longer be
        // verified.
        NetTransfer::setTrustedCaFile(c.trustTestAuthority ? env("ORBLEK_TEST_PEER_CA") : QString());
        QList<TRateProposal> proposals;
        const QString message = thrownMessage([&] { proposals = FetchProposals(); });
        EXPECT_TRUE(*c.message ? message.startsWith(QString::fromLatin1(c.message)) : message.isEmpty())
            << c.what << ": " << message.toStdString();
        // Four proposals from the accepted document: the dirham, the franc, the euro once despite
        // its two lines, and the dollar.
        EXPECT_EQ(proposals.size(), *c.message ? 0 : 4) << c.what;
        // Fetching only proposes, so even the accepted case leaves the stored rates and the day as
        // they were.
        EXPECT_EQ(allRates(), StoredRates) << c.what;
        EXPECT_EQ(status(), toDayNumber(LastUpdate)) << c.what;
    }
}

TEST_F(RateUpdate, TheUnattendedRunNeedsTheEditRightAndAppliesOnlyRatesWithinTheBand)
{
    if (!peerRunning())
        GTEST_SKIP() << "The test network peer is not running (./test.sh starts it)";
    NetTransfer::setTrustedCaFile(env("ORBLEK_TEST_PEER_CA"));
    // The franc moves 2 % (in the band), the euro 0.2 %, the yen 40 %
    // (held), the dollar's row is new (held).
    const QByteArray document = "UAE Dirham AED3.6725\nSwiss Franc CHF0.8\nEuro EUR0.9165\nJapanese yen JPY107\n";
    SetFeedAddress(servedByTestPeer(document));

    book.logIn(2); // Omar, security level 1: nothing is fetched
    // The feed address is already valid here, so the missing right is what keeps the run from
    // going ahead.
    const TUnattendedRun refused = RunUnattended(Today);
    EXPECT_FALSE(refused.Ran);
    EXPECT_EQ(allRates(), StoredRates);

    book.logIn(1);
    const TUnattendedRun run = RunUnattended(Today);
    EXPECT_TRUE(run.Ran);
    // The franc and the euro are applied; the dirham is unchanged and does not count.
    EXPECT_EQ(run.Applied, 2);
    QList<int> held;
    for (const TRateProposal& rate : run.Held)
        held << rate.IsoId;
    EXPECT_EQ(held, (QList<int>{392, 840}));
    EXPECT_EQ(allRates(), (QStringList{QStringLiteral("1.0000"), QStringLiteral("4.5906"), QStringLiteral("4.0071"),
                                      QStringLiteral("0.0245"), QStringLiteral("none")}));
    EXPECT_EQ(auditRows(), 2);
    // The day moves on although two rates were held back.
    EXPECT_EQ(status(), toDayNumber(Today));
}

// Asked for by hand, the update says why it did not run and changes
// nothing; a run that went through lists the rates it held, then says how
// many it changed.
TEST_F(RateUpdate, TheUpdateAskedForTellsWhyItDidNotRunOrHowManyRatesItChanged)
{
    // Each case fails for one reason only: the first employee has an address but not the right,
    // the second has the right but no address.
    const struct {
        int employee;
        bool address;
        const char* cause;
    } refusals[] = {
        {2, true, "You are not allowed to change the exchange rates"},
        {1, false, "The address of the exchange rates document is not set"},
    };
    for (const auto& c : refusals) {
        book.logIn(c.employee);
        // The first case needs some address to be set, so that the missing right is the cause
        // reported.
        SetFeedAddress(c.address ? QStringLiteral("https://127.0.0.1:9/daily.xml") : QString());
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("The exchange rates were not updated\n") + QLatin1String(c.cause)}});
        RunOnRequest(Today);
        script->verifyFinished();
        EXPECT_EQ(allRates(), StoredRates) << c.cause;
        EXPECT_EQ(status(), toDayNumber(LastUpdate)) << c.cause;
    }
    // The skip comes only after the refusals, which need no peer and so are tested on every run.
    if (!peerRunning())
        GTEST_SKIP() << "The test network peer is not running (./test.sh starts it)";
    NetTransfer::setTrustedCaFile(env("ORBLEK_TEST_PEER_CA"));
    SetFeedAddress(servedByTestPeer("UAE Dirham AED3.6725\nSwiss Franc CHF0.8\nEuro EUR0.9165\nJapanese yen JPY107\n"));
    book.logIn(1);
    // The order matters: the rates that were held are listed first, then the number changed.
    ScopedDialogScript script({{DialogKind::Warning, QStringLiteral("These rates moved more than 20% and were kept")},
                               {DialogKind::Information, QStringLiteral("Exchange rates changed: 2")}});
    RunOnRequest(Today);
    script->verifyFinished();
    EXPECT_EQ(auditRows(), 2);
    EXPECT_EQ(status(), toDayNumber(Today));
}

TEST_F(RateUpdate, InArabicTheRateTableShowsTheProposalsRightToLeftAndSavesThem)
{
    if (!peerRunning())
        GTEST_SKIP() << "The test network peer is not running (./test.sh starts it)";
    NetTransfer::setTrustedCaFile(env("ORBLEK_TEST_PEER_CA"));
    const QString address = servedByTestPeer(Document.join(u'\n').toUtf8());
    // The switch comes before the form is made, as its captions and layout direction are checked
    // in Arabic.
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    {
        TfmShortCurrency form;
        form.show();
        // The document's address kept with the interval.
        form.edAddress->setFocus();
        // The address is typed in and stored by BitBtn2; FeedAddress() then shows that the later
        // fetch will use it.
        QTest::keyClicks(form.edAddress, address);
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(FeedAddress(), address);
        EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(form.windowTitle(), TranslateCaption(QStringLiteral("Currency rates form")));
        // Without this check a missing translation would go unnoticed, since TranslateCaption
        // could return the English text on both sides above.
        EXPECT_NE(form.windowTitle(), QStringLiteral("Currency rates form"));
        EXPECT_EQ(form.btnUpdXchngRate->text(), TranslateCaption(QStringLiteral("Update rates")));
        // Opening the form changes nothing.
        EXPECT_EQ(status(), toDayNumber(LastUpdate));
        // Saving stays off until there are proposals to save; fetching them turns it on.
        EXPECT_FALSE(form.btnUpdate->isEnabled());
        QTest::mouseClick(form.btnUpdXchngRate, Qt::LeftButton);
        QStringList proposed;
        // Column 3 holds the proposed rate and is empty for a currency the document does not list,
        // here the yen.
        for (int row = 0; row < form.DBGrid1->rowCount(); ++row)
            if (!form.DBGrid1->item(row, 3)->text().isEmpty())
                proposed << form.DBGrid1->item(row, 3)->text();
        // The dirham, the franc, the euro and the new dollar row (outside
        // the band: marked).
        EXPECT_EQ(proposed.size(), 4) << proposed.join(u' ').toStdString();
        EXPECT_TRUE(proposed.contains(QLocale().toString(4.5906, 'f', 4))) << proposed.join(u' ').toStdString();
        // The exclamation mark follows the number because the dollar row does not exist yet; the
        // franc, within the band, is shown without one.
        EXPECT_TRUE(proposed.contains(QLocale().toString(3.6725, 'f', 4) + QStringLiteral(" !"))) << proposed.join(u' ').toStdString();
        // The proposals are only shown so far; nothing is written before btnUpdate is clicked.
        EXPECT_EQ(allRates(), StoredRates);
        ASSERT_TRUE(form.btnUpdate->isEnabled());
        // The marked dollar row is applied once the user says so.
        ScopedDialogScript script({{DialogKind::YesNo, TranslateMessageText(QStringLiteral("Apply all the rates?")), DialogAnswer::Yes}});
        QTest::mouseClick(form.btnUpdate, Qt::LeftButton);
        script->verifyFinished();
        // A successful save closes the form.
        EXPECT_FALSE(form.isVisible());
    }
    book.fixture.home().home.endTranslation();
    EXPECT_EQ(allRates(), (QStringList{QStringLiteral("1.0000"), QStringLiteral("4.5906"), QStringLiteral("4.0071"),
                                      QStringLiteral("0.0245"), QStringLiteral("3.6725")}));
    // The form is given no date and stamps the real current day, so the fixed Today cannot be used
    // here.
    EXPECT_EQ(status(), toDayNumber(QDate::currentDate()));
}

// Opened in either language, the rate table writes its last update in the
// program's one date format and its interval as a plain number, and names
// the company's currencies (listed first) in the interface language.
TEST_F(RateUpdate, TheRateTableShowsItsDatesAndNamesInTheInterfaceLanguage)
{
    // English comes first because the loop only switches to Arabic; the language is put back once,
    // after both cases.
    const struct {
        bool arabic;
        const char* dirham;
    } cases[] = {{false, "UAE Dirham"}, {true, "الدرهم الإماراتي"}};
    for (const auto& c : cases) {
        if (c.arabic)
            book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        // The lookup names are loaded again after the switch, so that the form picks them up in
        // the new language.
        book.dm().RefreshLookupFieldValList();
        TfmShortCurrency form;
        form.show();
        // LastUpdate, the first of September 2026, is written day first with plain digits in both
        // languages.
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("01-09-2026")) << c.dirham;
        EXPECT_EQ(form.Edit2->text(), QStringLiteral("72")) << c.dirham;
        QStringList shown;
        // The two rows linked to a company currency, the dirham and the euro, come first; the
        // check does not depend on their order.
        for (int row = 0; row < 2; ++row)
            shown << form.DBGrid1->item(row, 0)->text();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.dirham))) << shown.join(u'|').toStdString();
    }
    book.fixture.home().home.endTranslation();
}
