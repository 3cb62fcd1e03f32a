// The voucher list's filter conditions on the list itself: each part
// selects what it says, typed text stays text, and the list's own filter
// is kept when asked.

#include "general_ledger/JournalFilters.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/general_ledger/JournalBook.h"

#include <gtest/gtest.h>

namespace {
// Runs filter strings built by the JorVouch condition functions against a real voucher list and
// compares the voucher keys that remain. SetUp enters three vouchers that differ in text, amount,
// dates and links, so a condition can be told apart by which of them it lets through. The shown
// helper applies one filter at a time and returns the keys. The view-term test at the end needs no
// book, since it only compares strings.
class JournalFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = j.enter({{j.cash, "100"}, {j.revenue, "-100"}}, JournalBook::March, QStringLiteral("Rent of O'Hara's shop"));
        second = j.enter({{j.cash, "2500"}, {j.revenue, "-2500"}}, JournalBook::March, QStringLiteral("Sales of March"));
        // The late hour matters: a date range ending on 15 March must still take in a voucher
        // entered at 17:30 that day.
        j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET AUTO_REVERSE = 1, ORIGINATOR = 2,"
                                             " ENTERED_ON = '2019-03-15 17:30:00' WHERE VOUCHER_ID = %1").arg(second));
        third = j.enter({{j.cash, "7"}, {j.revenue, "-7"}}, JournalBook::March, QStringLiteral("Reversal"));
        // Both %1 markers take the first voucher's key, so the third is linked to it; its period
        // moves to April while the others stay in March.
        j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET REVERSAL_GL_TRANS_ID = %1, SOURCE_KEY = %1,"
                                             " PERIOD = '2019-04-30' WHERE VOUCHER_ID = %2").arg(first).arg(third));
        // The updates went straight to the database, so the list must be read again before its
        // rows show them.
        j.book.dm().cdsJournals->refresh();
    }

    QList<qint64> shown(const QString& filter)
    {
        ClientDataSet& list = *j.book.dm().cdsJournals;
        list.setFiltered(false);
        list.setFilter(filter);
        list.setFiltered(true);
        QList<qint64> ids;
        // Keys are prepended, so a list that runs newest first comes back in order of entry, as
        // the expectations are written.
        for (list.first(); !list.eof(); list.next())
            ids.prepend(list.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt());
        list.setFiltered(false);
        return ids;
    }

    JournalBook j;
    qint64 first = 0, second = 0, third = 0;
};
}

TEST_F(JournalFilters, EachPartSelectsWhatItSays)
{
    EXPECT_EQ(shown(JorVouchPersonCondition(QStringLiteral("o'hara"), {}, {})), QList<qint64>{first});
    // Pasted in unescaped, this text would close the literal and match every row; as plain text it
    // matches none.
    EXPECT_EQ(shown(JorVouchPersonCondition(QStringLiteral("' OR 1=1 OR '"), {}, {})), QList<qint64>{});
    EXPECT_EQ(shown(JorVouchPersonCondition({}, 2, {})), QList<qint64>{second});
    EXPECT_EQ(shown(JorVouchPersonCondition(QStringLiteral("of"), {}, 1)), (QList<qint64>{first, second}));
    EXPECT_EQ(shown(JorVouchDateCondition(true, QDate(2019, 4, 1), QDate(2019, 4, 30))), QList<qint64>{third});
    EXPECT_EQ(shown(JorVouchDateCondition(false, QDate(2019, 3, 15), QDate(2019, 3, 15))), QList<qint64>{second});
    // The upper bound is inclusive: 100 and 2500 lie within 50 to 2500, 7 does not.
    EXPECT_EQ(shown(JorVouchMisCondition(std::pair(money("50"), money("2500")), false, false, false)), (QList<qint64>{first, second}));
    EXPECT_EQ(shown(JorVouchMisCondition({}, true, false, true)), QList<qint64>{second});
    EXPECT_EQ(shown(JorVouchMisCondition({}, false, true, false)), QList<qint64>{third});
    EXPECT_TRUE(JorVouchMisCondition({}, false, false, false).isEmpty());
}

TEST_F(JournalFilters, TheListsOwnFilterIsKeptWhenAsked)
{
    // The OR makes grouping matter, because AND binds tighter: the saved filter has to be joined
    // as one unit.
    const QString saved = QStringLiteral("LEDGER_ID = 1 OR LEDGER_ID = 2");
    const QString local = JorVouchMisCondition({}, false, false, true);
    EXPECT_EQ(JorVouchListFilter(local, false, saved), local);
    EXPECT_EQ(shown(JorVouchListFilter(local, true, saved)), (QList<qint64>{first, second}));
    EXPECT_EQ(JorVouchListFilter(local, true, {}), local);
}

// The View menu's terms come and go without touching the rest of the filter.
TEST(JournalViewFilters, TermsAreAddedInFrontAndTakenOutWithTheirJoin)
{
    const QString notPosted = QStringLiteral("(POSTED = 0)");
    const struct {
        const char* filter;
        const char* added;
    } cases[] = {
        {"", "(POSTED = 0)"},
        {"SOURCE_KEY = 0", "(POSTED = 0) AND SOURCE_KEY = 0"},
        {"(AUTO_REVERSE = 1)", "(POSTED = 0) AND (AUTO_REVERSE = 1)"},
    };
    for (const auto& c : cases) {
        const QString added = AddViewFilterTerm(QString::fromLatin1(c.filter), notPosted);
        EXPECT_EQ(added, QString::fromLatin1(c.added));
        EXPECT_EQ(RemoveViewFilterTerm(added, notPosted), QString::fromLatin1(c.filter));
    }
    // With the term last, the AND before it must go too.
    EXPECT_EQ(RemoveViewFilterTerm(QStringLiteral("SOURCE_KEY = 0 AND (POSTED = 0)"), notPosted), QStringLiteral("SOURCE_KEY = 0"));
    EXPECT_EQ(RemoveViewFilterTerm(QStringLiteral("SOURCE_KEY = 0"), notPosted), QStringLiteral("SOURCE_KEY = 0"));
}
