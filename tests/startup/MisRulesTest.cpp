/*
 * Runs start-up's decision functions over tables of inputs and expected results: command-line
 * arguments, database addresses, the idle sync and branch numbers. Paths and addresses are handled
 * as plain text, and the computer's name and the current time are passed in, so the results do not
 * depend on the machine running the tests.
 */
#include "startup/MisRules.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {
using Kind = StartupArgument::Kind;

struct ArgumentCase {
    const char* argument;
    Kind kind;
    const char* value;
};

TEST(StartupArgumentTest, WordBeforeTheFirstEqualsSignDecides)
{
    // The word is matched whole and in either letter case, while the value keeps its case. Only
    // the first equals sign splits, so "PATH=/a=b/c" gives "/a=b/c". An ampersand in a path
    // becomes a space, and whatever follows NEW_SET_UP is dropped.
    const ArgumentCase cases[] = {
        {"FILE=BRANCH2", Kind::File, "BRANCH2"},
        {"file=Branch2", Kind::File, "Branch2"},
        // A path holding the word FILE is still a path.
        {"PATH=/data/FILES/SHOP", Kind::Path, "/data/FILES/SHOP"},
        {"path=/srv/My&Books/SHOP", Kind::Path, "/srv/My Books/SHOP"},
        {"PATH=/a=b/c", Kind::Path, "/a=b/c"},
        {"NEW_SET_UP", Kind::NewSetUp, ""},
        {"new_set_up", Kind::NewSetUp, ""},
        // Near misses are no words of ours.
        {"PROFILE=X", Kind::None, ""},
        {"FILES=X", Kind::None, ""},
        {"MYPATH=/x", Kind::None, ""},
        {"NEW_SET_UP=1", Kind::NewSetUp, ""},
        {"", Kind::None, ""},
        {"=FILE", Kind::None, ""},
    };
    for (const auto& c : cases) {
        const StartupArgument parsed = ParseStartupArgument(QString::fromUtf8(c.argument));
        EXPECT_EQ(parsed.kind, c.kind) << c.argument;
        EXPECT_EQ(parsed.value, QString::fromUtf8(c.value)) << c.argument;
    }
}

TEST(StartupArgumentTest, DatabaseOfFileAndPathArguments)
{
    // A File value replaces the folder that holds the current database: MAIN becomes BRANCH2 and
    // the rest stays. A Path value gets the file name added unless it already ends in it, with or
    // without a closing slash. NewSetUp names no database, so the result is empty.
    const QString current = QStringLiteral("/srv/books/MAIN/PRUX.FDB");
    struct Case {
        Kind kind;
        const char* value;
        const char* expected;
    } const cases[] = {
        {Kind::File, "BRANCH2", "/srv/books/BRANCH2/PRUX.FDB"},
        {Kind::Path, "/data/shop", "/data/shop/PRUX.FDB"},
        {Kind::Path, "/data/shop/", "/data/shop/PRUX.FDB"},
        {Kind::Path, "/data/shop/PRUX.FDB", "/data/shop/PRUX.FDB"},
        {Kind::NewSetUp, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartupArgumentDatabase({c.kind, QString::fromUtf8(c.value)}, current), QString::fromUtf8(c.expected))
            << c.value;
}

TEST(DatabaseAddressTest, AddressFormsOfTheConnectionSettings)
{
    // A filled server wins over the net name. With no server, the net name and a colon go before
    // the path, unless that name is empty or this computer's own; then the bare path is used and
    // clearServer is set.
    struct Case {
        const char* server;
        const char* netName;
        const char* name;
        const char* address;
        bool clearServer;
    } const cases[] = {
        {"10.0.0.5/3050:", "", "/srv/books/MAIN/PRUX.FDB", "10.0.0.5/3050:/srv/books/MAIN/PRUX.FDB", false},
        {"10.0.0.5/3050:", "ledger-host", "/srv/books/MAIN/PRUX.FDB", "10.0.0.5/3050:/srv/books/MAIN/PRUX.FDB", false},
        {"", "ledger-host", "/srv/books/MAIN/PRUX.FDB", "ledger-host:/srv/books/MAIN/PRUX.FDB", false},
        // This computer's own name, in another letter case: local.
        {"", "WORKSTATION", "/home/me/books/MAIN/PRUX.FDB", "/home/me/books/MAIN/PRUX.FDB", true},
        {"", "", "/home/me/books/MAIN/PRUX.FDB", "/home/me/books/MAIN/PRUX.FDB", true},
    };
    for (const auto& c : cases) {
        const DatabaseAddress result = ComposeDatabaseAddress(QString::fromUtf8(c.server), QString::fromUtf8(c.netName),
                                                              QString::fromUtf8(c.name), QStringLiteral("workstation"));
        EXPECT_EQ(result.address, QString::fromUtf8(c.address)) << c.server << c.netName;
        EXPECT_EQ(result.clearServer, c.clearServer) << c.server << c.netName;
    }
}

TEST(DatabaseAddressTest, ServerAndPortSplitAtTheFirstSlash)
{
    // The same variable serves both calls, so the second one also proves that a text without a
    // slash empties a port left from before.
    QString port;
    EXPECT_EQ(ExtractServerIpAndPort(QStringLiteral("10.0.0.5/3050:"), port), QStringLiteral("10.0.0.5/"));
    EXPECT_EQ(port, QStringLiteral("3050:"));
    EXPECT_EQ(ExtractServerIpAndPort(QStringLiteral("dbhost"), port), QStringLiteral("dbhost"));
    EXPECT_TRUE(port.isEmpty());
}

TEST(IdleSyncTest, MinutesOfTheHourAndTimeSinceTheLastSync)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    constexpr quint32 Minute = 60u * 1000u;
    struct Case {
        quint32 idleMs;
        // Seconds from the last sync to now; a negative number puts the last sync in the future.
        qint64 secondsSinceSync;
        bool due;
    } const cases[] = {
        {4 * Minute + 59000, 3600, false},
        {5 * Minute, 3600, true},
        {62 * Minute, 3600, false},   // two minutes into the second hour
        {65 * Minute, 3600, true},
        {10 * Minute, 345, false},    // 5 min 45 s: not above 0.004 day
        {10 * Minute, 346, true},
        {10 * Minute, -3600, false},  // the clock was set back
        // A wrapped tick counter still gives the right difference.
        {quint32(0) - quint32(3 * Minute) + quint32(10 * Minute), 3600, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdleSyncDue(c.idleMs, now.addSecs(-c.secondsSinceSync), now), c.due)
            << c.idleMs / Minute << " min idle, " << c.secondsSinceSync << " s since sync";
}

TEST(BranchNumberTest, WholeNumbersOfZeroOrMore)
{
    // Blanks around the number are ignored. The result -1 means "not a branch number", so the text
    // "-1" gives it as a refusal and not as a parsed value. Digits of other scripts are refused
    // too.
    struct Case {
        const char* text;
        int number;
    } const cases[] = {{"0", 0}, {" 12 ", 12}, {"-1", -1}, {"1.5", -1}, {"a", -1}, {"", -1}, {"٣", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseBranchNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}
}
