// Eight workstations posting every kind of document at once on the sample
// company, on the test server: each kind in turn on every workstation, on
// the same goods, customers, vendors, accounts and pay period. Whatever
// loses to another workstation is run again; a posting that loses every
// run is told with the one clear message. No engine text (a deadlock, an
// update conflict, a transaction number, a procedure or trigger line)
// reaches what the user is shown, and the book holds afterwards.
//
// ORBLEK_CONTENTION_POSTINGS sets the postings of each workstation (a few
// of each kind by default; scripts/posting-kills.sh --contention runs
// longer), ORBLEK_CONTENTION_SEED the first kind each workstation takes.

#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"
#include "resources/tools/sample/SampleDialogs.h"
#include "tests/resources/BookChecks.h"
#include "tests/resources/PostingDriver.h"
#include "tests/resources/SampleBook.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Workstations.h"

#include <QMap>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {
constexpr int ContendingWorkstations = 8;
const QString Clear = QStringLiteral("Another workstation was changing the same records at the same time. Nothing was posted; try again.");
const QString PostedContended = QStringLiteral("posted");
const QString PassedOverContended = QStringLiteral("passed over");

// What the program says when another workstation's work took what a
// document counted on (an invoice paid meanwhile, the pay period closed):
// a refusal in its own words, not a lost race.
const char* const RefusedMeanwhile[] = {
    "Amount was not accepted",
    "Make sure numbers are conforming to invoice amounts",
    "is not open for a", // the driver's own check: the invoice was paid meanwhile
    "All pay periods are posted",
    "Already processed", // another workstation ran the pay period's step
};

bool refusedMeanwhile(const QString& outcome)
{
    for (const char* words : RefusedMeanwhile)
        if (outcome.contains(QString::fromLatin1(words)))
            return true;
    return false;
}

// What the engine says of a lost race, and the lines it adds naming where
// it happened: none of it is for the user.
const char* const EngineWords[] = {
    "deadlock",
    "update conflicts with concurrent update",
    "concurrent transaction number",
    "lock conflict on no wait transaction",
    "lock time-out on wait transaction",
    "At procedure",
    "At trigger",
    "At block line",
    "SQLCODE",
};

QString engineWordsIn(const QString& text)
{
    QStringList found;
    for (const char* words : EngineWords)
        if (text.contains(QString::fromLatin1(words), Qt::CaseInsensitive))
            found << QString::fromLatin1(words);
    return found.join(QStringLiteral(", "));
}

int environmentNumber(const char* name, int otherwise)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok ? n : otherwise;
}

// "<workstation>-<posting>-<kind>", the kind by its place in the driver's
// kinds.
int contendedKindOf(const QString& key)
{
    return key.section(u'-', 2).toInt();
}

void postEveryKindAsWorkstation()
{
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    SampleBook sample(SampleBook::ServerBook{Workstations::book()});
    const QStringList share = Workstations::share();
    PostingDriver driver(quint32(share.first().section(u'-', 0, 0).toInt() + 1), [](const QString&) {},
                         [](const QString&) {});
    Workstations::waitForTheOthers();
    for (const QString& key : share) {
        QString outcome;
        try {
            outcome = driver.post(contendedKindOf(key)) ? PostedContended : PassedOverContended;
        } catch (const AppError& error) {
            outcome = error.message();
            PostingDriver::cancelPending();
        }
        Workstations::say(key, outcome);
    }
}
}

TEST(PostingContention, EightWorkstationsPostingEveryKindSeeNoEngineText)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    if (!Workstations::book().isEmpty()) {
        postEveryKindAsWorkstation();
        return;
    }
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    SampleBook sample(TestDatabase::Where::Server, QStringLiteral("ENGLISH_DB.FDB"));
    const int kinds = int(PostingDriver::kinds().size());
    const int each = environmentNumber("ORBLEK_CONTENTION_POSTINGS", 2 * kinds);
    const int seed = environmentNumber("ORBLEK_CONTENTION_SEED", int(QRandomGenerator::global()->bounded(kinds)));
    std::cout << "contention: " << ContendingWorkstations << " workstations, " << each << " postings each, seed " << seed
              << std::endl;
    // Every workstation takes the kinds in turn, each from another one, so
    // that every kind meets the others; the pay period's runs wait for the
    // second half, since jobs close only on a pay period not yet run.
    const int payroll = int(PostingDriver::kinds().indexOf(QStringLiteral("payroll period")));
    const int jobClosing = int(PostingDriver::kinds().indexOf(QStringLiteral("job closing")));
    QList<QStringList> shares(ContendingWorkstations);
    for (int w = 0; w < ContendingWorkstations; ++w) {
        for (int n = 0; n < each; ++n) {
            const int kind = (seed + w * 5 + n) % kinds;
            shares[w] << QStringLiteral("%1-%2-%3").arg(w).arg(n).arg(kind == payroll && 2 * n < each ? jobClosing : kind);
        }
    }

    const QHash<QString, QString> outcomes = Workstations::run(sample.fixture.db().file(), shares);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    QMap<QString, int> told;
    for (const QStringList& share : shares) {
        for (const QString& key : share) {
            const QString kind = PostingDriver::kinds().at(contendedKindOf(key));
            SCOPED_TRACE((key + u' ' + kind).toStdString());
            ASSERT_TRUE(outcomes.contains(key)) << "no word of this posting";
            const QString& outcome = outcomes[key];
            EXPECT_EQ(engineWordsIn(outcome), QString()) << outcome.toStdString();
            const bool clear = outcome.contains(Clear);
            EXPECT_TRUE(outcome == PostedContended || outcome == PassedOverContended || clear || refusedMeanwhile(outcome))
                << outcome.toStdString();
            ++told[kind + u' ' + (clear ? QStringLiteral("lost") : refusedMeanwhile(outcome) ? QStringLiteral("refused") : outcome)];
        }
    }
    EXPECT_EQ(BookChecks::allFaults(sample.conn()), QStringList());
    QStringList summary;
    for (auto it = told.cbegin(); it != told.cend(); ++it)
        summary << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::cout << summary.join(QStringLiteral(", ")).toStdString() << std::endl;
}
