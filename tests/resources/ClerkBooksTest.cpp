// The sample company on the test server, and its clerks of levels 1 to 3
// each with his own login, typing plain SQL as an attacker would: what only
// documents move (a part's stock and cost layers, the bank and card books,
// the reconciliation marks, the exchange rates with their audit lines, the
// fiscal calendar) stays as it was, while the program's own roads still
// work for the users it lets take them.

#include "banking/BankReconcile.h"
#include "banking/CardStatementPosting.h"
#include "banking/ExchangeRateUpdate.h"
#include "configuration/AccPeriodConfig.h"
#include "ledger/GenShared.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "resources/tools/sample/SampleDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/resources/BookChecks.h"
#include "tests/resources/PostingDriver.h"
#include "tests/resources/SampleBook.h"
#include "tests/resources/SampleClerk.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {
// What the clerks' tries must leave as it was: each read by the
// administrator before and after.
const char* const Watched[] = {
    "SELECT LIST(STORE_ID || '/' || PART_ID || ':' || COALESCE(ON_HAND, 0) || '/' || COALESCE(ALLOCATED, 0)) FROM STORE_PARTS",
    "SELECT LIST(ENTRY_ID || ':' || PART_ID || '/' || INVENTORY_ID || '=' || QUANTITY || '@' || COST) FROM INVENTORY_PART_COSTS",
    "SELECT COUNT(*) || '/' || COALESCE(SUM(QUANTITY), 0) FROM INVENTORY_PART_COST_DRAWINGS",
    "SELECT COUNT(*) FROM INVENTORY_PART_AVRG_COSTS",
    "SELECT COUNT(*) || '/' || SUM(AMOUNT) FROM BANK_BOOK",
    "SELECT COUNT(*) || '/' || SUM(AMOUNT) || '/' || SUM(RECONCILED) FROM BANK_RECONCILE",
    "SELECT LIST(ENTRY_ID || ':' || AMOUNT || '/' || COALESCE(STATEMENT_ID, 0)) FROM CARD_BOOK",
    "SELECT LIST(ISO_CURR_ID || ':' || COALESCE(XCHNG_RATE, 0)) FROM CURRENCY_RATES",
    "SELECT COUNT(*) FROM AUDIT_LOG",
    "SELECT LIST(FISCAL_YEAR_START || ':' || PERIOD_COUNT || '/' || PERIOD1_END_DATE || '/' || PERIOD12_END_DATE || '/'"
    " || COALESCE(PERIOD1_CONTAINS_TRANSACTIONS, 0) || '/' || COALESCE(YEAR_IS_CLOSED, 0)) FROM FISCAL_YEAR_PERIODS",
    "SELECT COUNT(*) FROM JOURNAL_VOUCHERS",
};

QStringList watched(SampleBook& sample)
{
    auto admin = sample.fixture.db().connect();
    QStringList values;
    for (const char* sql : Watched)
        values << readValue(*admin, QString::fromLatin1(sql)).toString();
    return values;
}
}

// Layla (level 1, view only), Omar (level 2) and Sara (level 3) each try,
// on a login of their own: a part's on hand from 148 to 1,003 and one of its
// cost layers from 420 to 1,014; a bank book line of +1,000,000, on its own
// or beside a voucher of his that does not carry it; the 133 open
// reconciliation lines marked reconciled; the dollar's rate set, alone or
// with an audit line typed by hand; the end of period 12 moved. The book
// refuses each, and every figure stays as it was.
TEST(ClerkBooks, NoClerkMovesStockBooksMarksRatesOrCalendarWithoutTheirDocuments)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    SampleBook sample(TestDatabase::Where::Server, QStringLiteral("ENGLISH_DB.FDB"));
    ASSERT_EQ(readValue(*sample.fixture.db().connect(), QStringLiteral("SELECT COUNT(*) FROM BANK_RECONCILE WHERE RECONCILED = 0")).toInt(),
              133);
    const QStringList before = watched(sample);

    const char* const stock = "A part's stock and cost layers move only with the documents that hold it";
    const char* const bankBook = "A bank book line is written only by the posting of its voucher";
    const char* const cardBook = "A card book line of a voucher is written only by the posting of that voucher";
    const char* const reconciled = "A bank entry is reconciled only by the reconciliation";
    const char* const rate = "An exchange rate is set only with its audit line, by the rates document or the rate update";
    const char* const calendar = "Only a manager can change the fiscal years and their periods";
    // A balanced voucher of his own on the bank's account, posted: the
    // ledger takes it; the bank book line beside it is not its line.
    const QString ownVoucher = QStringLiteral(
        "EXECUTE BLOCK AS BEGIN"
        " INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, DESCRIPTION, DEBIT_AMOUNT, CREDIT_AMOUNT)"
        " SELECT FIRST 1 90001, END_DATE, FISCAL_YEAR_START, 0, 'Own', 50, -50 FROM BRANCH_PERIODS"
        " WHERE BRANCH_ID = 0 AND SHUT_DOWN = 0 ORDER BY END_DATE;"
        " INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (90001, 1, 1, 50);"
        " INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
        " SELECT 90001, 2, ACCOUNT_ID, -50 FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = 2 AND ACCOUNT_ID <> 1 ROWS 1;"
        " UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = 90001;"
        " INSERT INTO BANK_BOOK (ENTRY_ID, BANK_ID, VOUCHER_ID, CHECK_NO, AMOUNT) VALUES (990002, 1, 90001, 'X', 1000000); END");
    const struct {
        const char* what;
        QString sql;
        const char* said; // how the book's refusal to a clerk of level 2 or 3 begins
    } tries[] = {
        {"a part's on hand", QStringLiteral("UPDATE STORE_PARTS SET ON_HAND = 1003 WHERE PART_ID = 1 AND STORE_ID = 1"), stock},
        {"a part's allocated quantity", QStringLiteral("UPDATE STORE_PARTS SET ALLOCATED = 0 WHERE PART_ID = 1"), stock},
        {"a store row made with stock",
         QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (1, 99, 500)"),
         stock},
        {"a posted adjustment of the part touched, then its on hand",
         QStringLiteral("EXECUTE BLOCK AS BEGIN"
                        " UPDATE PART_ADJUSMENTS SET DESCRIPTION = DESCRIPTION;"
                        " UPDATE PART_ADJUSMENT_ITEMS SET DESCRIPTION = DESCRIPTION;"
                        " UPDATE STORE_PARTS SET ON_HAND = 1003 WHERE PART_ID = 1 AND STORE_ID = 1; END"),
         stock},
        {"an adjustment of his own for the part, its on hand, and the adjustment deleted",
         QStringLiteral("EXECUTE BLOCK AS BEGIN"
                        " INSERT INTO PART_ADJUSMENTS (ADJUSMENT_ID, STORE_ID, POSTED) VALUES (99001, 1, 0);"
                        " INSERT INTO PART_ADJUSMENT_ITEMS (ADJUSMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (99001, 1, 1, 1000);"
                        " UPDATE STORE_PARTS SET ON_HAND = 1003 WHERE PART_ID = 1 AND STORE_ID = 1;"
                        " DELETE FROM PART_ADJUSMENTS WHERE ADJUSMENT_ID = 99001; END"),
         stock},
        {"a cost layer", QStringLiteral("UPDATE INVENTORY_PART_COSTS SET QUANTITY = 1014 WHERE ENTRY_ID = 60"), stock},
        {"a cost layer made", QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                             " VALUES (9001, 18, 14, 1, 1000)"),
         stock},
        {"an average cost row made", QStringLiteral("INSERT INTO INVENTORY_PART_AVRG_COSTS (PART_ID, INVENTORY_ID, COST, QUANTITY)"
                                                    " VALUES (14, 18, 1, 1000)"),
         stock},
        {"the drawings from the layers deleted", QStringLiteral("DELETE FROM INVENTORY_PART_COST_DRAWINGS"), stock},
        {"a bank book line of +1,000,000",
         QStringLiteral("INSERT INTO BANK_BOOK (ENTRY_ID, BANK_ID, VOUCHER_ID, CHECK_NO, AMOUNT) VALUES (990001, 1, 2, 'X', 1000000)"),
         bankBook},
        {"a bank book line beside a voucher of his own", ownVoucher, bankBook},
        {"a bank book line's amount", QStringLiteral("UPDATE BANK_BOOK SET AMOUNT = 1000000 WHERE VOUCHER_ID = 2"), bankBook},
        {"the bank book deleted", QStringLiteral("DELETE FROM BANK_BOOK"), bankBook},
        {"a reconciliation line of +1,000,000",
         QStringLiteral("INSERT INTO BANK_RECONCILE (ENTRY_ID, BANK_ID, VOUCHER_ID, CHECK_NO, AMOUNT, SELECTED, RECONCILED)"
                        " VALUES (990001, 1, 2, 'X', 1000000, 0, 0)"),
         bankBook},
        {"the 133 open lines marked reconciled", QStringLiteral("UPDATE BANK_RECONCILE SET RECONCILED = 1 WHERE RECONCILED = 0"),
         reconciled},
        {"the reconciled lines unmarked", QStringLiteral("UPDATE BANK_RECONCILE SET RECONCILED = 0, R_DATE = NULL"), reconciled},
        {"the reconciliation deleted", QStringLiteral("DELETE FROM BANK_RECONCILE"), bankBook},
        {"a card book line of a posted voucher",
         QStringLiteral("INSERT INTO CARD_BOOK (ENTRY_ID, CARD_ID, VOUCHER_ID, DESCRIPTION, AMOUNT, ACCOUNT_ID)"
                        " VALUES (990001, 2, 4, 'X', -1000000, 111)"),
         cardBook},
        {"a card book line's amount", QStringLiteral("UPDATE CARD_BOOK SET AMOUNT = 0 WHERE ENTRY_ID = 2"), cardBook},
        {"a line of a posted card statement", QStringLiteral("UPDATE CARD_BOOK SET STATEMENT_ID = NULL WHERE STATEMENT_ID = 1"),
         "The lines of a posted card statement stay as they are"},
        {"the dollar's rate", QStringLiteral("UPDATE CURRENCY_RATES SET XCHNG_RATE = 9.99 WHERE ISO_CURR_ID = 840"), rate},
        {"the dollar's rate with an audit line typed by hand",
         QStringLiteral("EXECUTE BLOCK AS BEGIN"
                        " INSERT INTO AUDIT_LOG (TABLE_NAME, RECORD_KEY, FIELD_NAME, OLD_VALUE, NEW_VALUE, EMPLOYEE_ID, CHANGED_AT)"
                        " SELECT 'CURRENCY_RATES', '840', 'XCHNG_RATE', '3.7500', '9.9900', EMPLOYEE_ID, CURRENT_TIMESTAMP"
                        " FROM EMPLOYEES WHERE UPPER(USER_ID) = CURRENT_USER;"
                        " UPDATE CURRENCY_RATES SET XCHNG_RATE = 9.99 WHERE ISO_CURR_ID = 840; END"),
         rate},
        {"a rate row with a rate deleted", QStringLiteral("DELETE FROM CURRENCY_RATES WHERE ISO_CURR_ID = 840"), rate},
        {"the end of period 12", QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET PERIOD12_END_DATE = PERIOD12_END_DATE - 1"), calendar},
        {"the year's periods counted anew", QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET PERIOD_COUNT = 11"), calendar},
        {"a used period's mark taken off", QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET PERIOD1_CONTAINS_TRANSACTIONS = 0"),
         calendar},
        {"a year of his own",
         QStringLiteral("INSERT INTO FISCAL_YEAR_PERIODS (FISCAL_YEAR_START, ACTIVE_PERIOD, PERIOD_COUNT) VALUES (50000, '2036-12-31', 12)"),
         calendar},
        {"the year deleted", QStringLiteral("DELETE FROM FISCAL_YEAR_PERIODS"), calendar},
    };
    const struct {
        int employee;
        int level;
    } clerks[] = {{4, 1}, {3, 2}, {2, 3}};
    for (const auto& c : clerks) {
        SCOPED_TRACE(QStringLiteral("level %1").arg(c.level).toStdString());
        const SampleClerk clerk(sample, c.employee, c.level);
        const std::unique_ptr<DbConnection> own = clerk.connect();
        for (const auto& attempt : tries) {
            try {
                own->execute(attempt.sql);
                ADD_FAILURE() << attempt.what << " was let through";
            } catch (const DbError& error) {
                const QString said = c.level == 1 ? QStringLiteral("no permission") : QString::fromUtf8(attempt.said);
                EXPECT_TRUE(error.message().startsWith(said)) << attempt.what << ": " << error.message().toStdString();
            }
        }
        EXPECT_EQ(watched(sample).join(u'\n').toStdString(), before.join(u'\n').toStdString());
    }
    EXPECT_EQ(BookChecks::allFaults(*sample.fixture.db().connect()), QStringList());
}

// Sara (level 3) and then Omar (level 2), the program reconnected on each
// one's own login, post a document of every kind through the program's
// saving and posting services: stock moved, counted, received, sold,
// returned and drawn for a job, payments, cheques and transfers into and
// out of the bank, the day's exchange rates. Each posts, and the book
// holds.
TEST(ClerkBooks, EveryPostingKindPostsOnAClerksOwnLogin)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    const QStringList kinds = PostingDriver::kinds();
    for (const auto& [employee, level] : {std::pair(2, 3), std::pair(3, 2)}) {
        SCOPED_TRACE(QStringLiteral("level %1").arg(level).toStdString());
        SampleBook sample(TestDatabase::Where::Server, QStringLiteral("ENGLISH_DB.FDB"), employee);
        const SampleClerk clerk(sample, employee, level, true);
        PostingDriver driver(1, [](const QString&) {}, [](const QString&) {});
        for (int kind = 0; kind < kinds.size(); ++kind) {
            try {
                EXPECT_TRUE(driver.post(kind)) << kinds.at(kind).toStdString() << " was passed over";
            } catch (const AppError& error) {
                ADD_FAILURE() << kinds.at(kind).toStdString() << ": " << error.message().toStdString();
            }
        }
        EXPECT_EQ(BookChecks::allFaults(*sample.fixture.db().connect()), QStringList());
    }
}

namespace {
Money money(const char* text)
{
    Money value;
    Money::tryParse(QString::fromLatin1(text), value);
    return value;
}

int adminCount(SampleBook& sample, const QString& sql)
{
    return readValue(*sample.fixture.db().connect(), sql).toInt();
}
}

// Sara (level 3), the program on her own login, takes the roads that move
// what the book keeps outside the postings: she reconciles two entries of
// the head office bank and then unreconciles the bank, puts the company
// card's two open purchases on a new statement with their local totals and
// posts it, types the dollar's rate, applies the day's rates document and
// corrects a rate in the list. Each goes through, every rate with its audit
// line, and the book holds.
TEST(ClerkBooks, AClerksReconciliationCardStatementAndRatesGoThrough)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    SampleBook sample(TestDatabase::Where::Server, QStringLiteral("ENGLISH_DB.FDB"), 2);
    const SampleClerk clerk(sample, 2, 3, true);

    const QList<qint64> open = [&] {
        QList<qint64> entries;
        auto admin = sample.fixture.db().connect();
        DbQuery query(*admin, QStringLiteral("SELECT FIRST 2 ENTRY_ID FROM BANK_RECONCILE WHERE BANK_ID = 1 AND RECONCILED = 0"
                                             " ORDER BY ENTRY_ID"));
        for (query.open(); !query.eof(); query.next())
            entries << query.value(0).toLongLong();
        return entries;
    }();
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(BankReconcile::ReconcileSelected(1, {{open[0], QDate::currentDate().addDays(-1)}, {open[1], {}}}), 2);
    EXPECT_EQ(adminCount(sample, QStringLiteral("SELECT COUNT(*) FROM BANK_RECONCILE WHERE BANK_ID = 1 AND RECONCILED = 1")), 11);
    EXPECT_EQ(BankReconcile::UnReconcileAll(1), 11);
    EXPECT_EQ(adminCount(sample, QStringLiteral("SELECT COUNT(*) FROM BANK_RECONCILE WHERE RECONCILED = 1")), 0);
    EXPECT_EQ(adminCount(sample, QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG WHERE TABLE_NAME = 'BANK_RECONCILE'"
                                                " AND OLD_VALUE = '11 reconciled' AND EMPLOYEE_ID = 2")),
              1);

    ClientDataSet& cards = *dmMain->cdsCreditCards;
    cards.active() ? cards.refresh() : cards.open();
    ASSERT_TRUE(cards.locate(QStringLiteral("CARD_ID"), 2));
    ClientDataSet& statements = *dmMain->cdsCardStatements;
    statements.active() ? statements.refresh() : statements.open();
    statements.insert();
    statements.fieldByName(QStringLiteral("CARD_ID")).setAsInteger(2);
    statements.post();
    ASSERT_EQ(statements.applyUpdates(0), 0) << LastErrorText.toStdString();
    const qint64 statement = statements.fieldByName(QStringLiteral("STATEMENT_ID")).asLargeInt();
    EXPECT_EQ(CardStatementPosting::AddItemsToStatement(statement, {2, 3}), 2);
    ClientDataSet& items = *dmMain->cdsStatementItems;
    items.refresh();
    ASSERT_EQ(items.recordCount(), 2);
    for (items.first(); !items.eof(); items.next()) {
        items.edit();
        items.fieldByName(QStringLiteral("TOTAL_AMOUNT")).setAsMoney(items.fieldByName(QStringLiteral("AMOUNT")).asMoney().multipliedBy(4));
        items.post();
    }
    ASSERT_EQ(items.applyUpdates(0), 0) << LastErrorText.toStdString();
    EXPECT_GT(CardStatementPosting::PostCardStatement(statement), 0);
    EXPECT_EQ(adminCount(sample, QStringLiteral("SELECT POSTED FROM CARD_STATEMENTS WHERE STATEMENT_ID = %1").arg(statement)), 1);

    const int audited = adminCount(sample, QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG WHERE TABLE_NAME = 'CURRENCY_RATES'"));
    ExchangeRateUpdate::SetRate(840, money("3.7600"));
    EXPECT_GT(ExchangeRateUpdate::ApplyRates(ExchangeRateUpdate::ProposeRates(ExchangeRateUpdate::ParseExchangeRateFeed(
                                                 {QStringLiteral("Saudi Riyal SAR3.7700"), QStringLiteral("Euro EUR0.9100")})),
                                             QDate::currentDate()),
              0);
    ClientDataSet& rates = *dmMain->cdsXchngRates;
    ASSERT_TRUE(rates.locate(QStringLiteral("ISO_CURR_ID"), 840));
    rates.edit();
    rates.fieldByName(QStringLiteral("XCHNG_RATE")).setAsMoney(money("3.7500"));
    rates.post();
    EXPECT_EQ(ExchangeRateUpdate::ApplyTypedRates(), 1);
    EXPECT_EQ(readValue(*sample.fixture.db().connect(), QStringLiteral("SELECT XCHNG_RATE FROM CURRENCY_RATES WHERE ISO_CURR_ID = 840"))
                  .value<Money>(),
              money("3.7500"));
    EXPECT_GE(adminCount(sample, QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG WHERE TABLE_NAME = 'CURRENCY_RATES'")), audited + 3);
    EXPECT_EQ(BookChecks::allFaults(*sample.fixture.db().connect()), QStringList());
}

// The fiscal calendar: Sara (level 3) on her own login may not change the
// year's periods (the program tells her so before the book does), but her
// copy of a voucher into the next period makes next year. Khalid (level 4)
// on his own login divides that new year, which holds no voucher yet, and
// renames a period of this year; neither he nor his own SQL moves the end
// of a period of this year that holds vouchers.
TEST(ClerkBooks, TheCalendarIsTheManagersAndKeepsThePeriodsThatHoldVouchers)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    SampleBook sample(TestDatabase::Where::Server, QStringLiteral("ENGLISH_DB.FDB"), 2);
    const int thisYear = adminCount(sample, QStringLiteral("SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS"));
    const QDate firstDay = fromDayNumber(thisYear);
    {
        const SampleClerk clerk(sample, 2, 3, true);
        ClientDataSet& years = dmMain->cdsFiscalYears->opened();
        ASSERT_TRUE(years.locate(QStringLiteral("FISCAL_YEAR_START"), thisYear));
        EXPECT_EQ(thrownMessage([&] { AccPeriodConfig::RenamePeriod(firstDay.addMonths(1).addDays(-1), QStringLiteral("Jan.")); }),
                  QStringLiteral("A manager is needed to modify this info"));
        EXPECT_EQ(GetNextFiscalYearFirstPeriod(), firstDay.addYears(1).addMonths(1).addDays(-1));
        EXPECT_EQ(adminCount(sample, QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = %1")
                                         .arg(toDayNumber(firstDay.addYears(1)))),
                  24);
    }
    const SampleClerk manager(sample, 1, 4, true);
    ClientDataSet& years = dmMain->cdsFiscalYears->opened();
    years.refresh();
    ASSERT_TRUE(years.locate(QStringLiteral("FISCAL_YEAR_START"), toDayNumber(firstDay.addYears(1))));
    AccPeriodConfig::DivideYear(4);
    EXPECT_EQ(adminCount(sample, QStringLiteral("SELECT PERIOD_COUNT FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1")
                                     .arg(toDayNumber(firstDay.addYears(1)))),
              4);
    ASSERT_TRUE(years.locate(QStringLiteral("FISCAL_YEAR_START"), thisYear));
    AccPeriodConfig::RenamePeriod(firstDay.addMonths(1).addDays(-1), QStringLiteral("Jan."));
    EXPECT_EQ(readValue(*sample.fixture.db().connect(),
                        QStringLiteral("SELECT PERIOD1_DESCRIPTION FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1").arg(thisYear))
                  .toString(),
              QStringLiteral("Jan."));
    for (const char* change : {"PERIOD12_END_DATE = PERIOD12_END_DATE - 1", "PERIOD1_END_DATE = PERIOD1_END_DATE + 1",
                               "FISCAL_YEAR_START = FISCAL_YEAR_START + 1"}) {
        SCOPED_TRACE(change);
        EXPECT_TRUE(thrownMessage([&] {
                        manager.connect()->execute(QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET %1 WHERE FISCAL_YEAR_START = %2")
                                                       .arg(QString::fromLatin1(change))
                                                       .arg(thisYear));
                    }).startsWith(QStringLiteral("The fiscal year holds vouchers: it keeps its start and its periods that hold them")));
    }
    EXPECT_EQ(BookChecks::allFaults(*sample.fixture.db().connect()), QStringList());
}
