// Eight workstations on the sample company at the same moment, on the test
// server: each receives purchase orders, takes customers' payments and
// moves stock between the warehouses, on the same goods, vendors and
// customers. Every document ends posted once, or refused as another
// workstation's doing, and the book holds: no posting lost half-way, none
// doubled, every voucher balanced, every balance the sum of its items and
// the stock what its layers hold.

#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"
#include "resources/tools/sample/SampleDialogs.h"
#include "tests/resources/BookChecks.h"
#include "tests/resources/PostingDriver.h"
#include "tests/resources/SampleBook.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Workstations.h"

#include <QMap>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {
constexpr int WorkstationCount = 8;
constexpr int DocumentsEach = 6;
const QString BusyRefusal = QStringLiteral("Another workstation was changing the same records at the same time");
const QString PostedOutcome = QStringLiteral("posted");
const QString PassedOverOutcome = QStringLiteral("passed over");

// The kinds each workstation takes in turn, and the documents whose posted
// count each adds one to.
const struct {
    const char* kind;
    const char* postedCount;
} RacedKinds[] = {
    {"purchase", "SELECT COUNT(*) FROM VENDOR_INVOICES WHERE POSTED = 1"},
    {"cash payment", "SELECT COUNT(*) FROM PAYMENTS WHERE POSTED = 1"},
    {"movement", "SELECT COUNT(*) FROM STOCK_MOVEMENTS WHERE POSTED = 1"},
};

// "<workstation>-<document>-<kind's place in RacedKinds>".
int racedKindOf(const QString& key)
{
    return key.section(u'-', 2).toInt();
}

// In a workstation's run: the sample book on the server, and each document
// of its share posted through the driver of the kill runs.
void postAsWorkstation()
{
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    SampleBook sample(SampleBook::ServerBook{Workstations::book()});
    const QStringList share = Workstations::share();
    PostingDriver driver(quint32(share.first().section(u'-', 0, 0).toInt() + 1), [](const QString&) {},
                         [](const QString&) {});
    const QStringList kinds = PostingDriver::kinds();
    Workstations::waitForTheOthers();
    for (const QString& key : share) {
        QString outcome;
        try {
            outcome = driver.post(int(kinds.indexOf(QString::fromLatin1(RacedKinds[racedKindOf(key)].kind)))) ? PostedOutcome : PassedOverOutcome;
        } catch (const AppError& error) {
            outcome = error.message();
        }
        Workstations::say(key, outcome);
    }
}
}

TEST(ConcurrentDocuments, EightWorkstationsReceivingPayingAndMovingLoseAndDoubleNothing)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    if (!Workstations::book().isEmpty()) {
        postAsWorkstation();
        return;
    }
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    SampleBook sample(TestDatabase::Where::Server, QStringLiteral("ENGLISH_DB.FDB"));
    const auto count = [&](const char* sql) { return sample.value(QString::fromLatin1(sql)).toInt(); };
    QList<int> before;
    for (const auto& kind : RacedKinds)
        before << count(kind.postedCount);
    QList<QStringList> shares(WorkstationCount);
    for (int w = 0; w < WorkstationCount; ++w)
        for (int n = 0; n < DocumentsEach; ++n)
            shares[w] << QStringLiteral("%1-%2-%3").arg(w).arg(n).arg((w + n) % int(std::size(RacedKinds)));

    const QHash<QString, QString> outcomes = Workstations::run(sample.fixture.db().file(), shares);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    QList<int> posted(int(std::size(RacedKinds)), 0);
    QMap<QString, int> told;
    for (const QStringList& share : shares) {
        for (const QString& key : share) {
            SCOPED_TRACE(key.toStdString());
            ASSERT_TRUE(outcomes.contains(key)) << "no word of this document";
            const QString& outcome = outcomes[key];
            if (outcome == PostedOutcome)
                ++posted[racedKindOf(key)];
            else
                EXPECT_TRUE(outcome == PassedOverOutcome || outcome.contains(BusyRefusal)) << outcome.toStdString();
            ++told[QString::fromLatin1(RacedKinds[racedKindOf(key)].kind) + u' ' + (outcome.contains(BusyRefusal) ? QStringLiteral("refused") : outcome)];
        }
    }
    for (int k = 0; k < int(std::size(RacedKinds)); ++k)
        EXPECT_EQ(count(RacedKinds[k].postedCount) - before[k], posted[k]) << RacedKinds[k].kind;
    // What a refused posting left saved is posted as its clerk tries
    // again, and then the stock agrees with its layers too.
    EXPECT_EQ(BookChecks::allFaultsButStock(sample.conn()), QStringList());
    PostingDriver::finishLeftOvers();
    EXPECT_EQ(BookChecks::allFaults(sample.conn()), QStringList());
    QStringList summary;
    for (auto it = told.cbegin(); it != told.cend(); ++it)
        summary << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::cout << summary.join(QStringLiteral(", ")).toStdString() << std::endl;
}
