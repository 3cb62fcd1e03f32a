// The program killed at random points of its postings: a child process
// posts documents of every kind on a copy of the sample company book until
// it is killed (SIGKILL) after a random while; then the book is opened
// again and checked as an accountant would. Whatever moment the kill hits,
// every voucher balances, every balance is the sum of what counts for it
// and no document is posted halfway; once what the kill left saved is
// posted, the stock is what its layers hold.
//
// ORBLEK_POSTING_KILLS sets how many kills (12 by default; the script
// scripts/posting-kills.sh runs a few hundred), ORBLEK_POSTING_SEED the
// random seed of a run to repeat (each run prints its own).

#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DialogSeam.h"
#include "resources/tools/sample/SampleDialogs.h"
#include "resources/tools/sample/SampleDocuments.h"
#include "tests/resources/BookChecks.h"
#include "tests/resources/PostingDriver.h"
#include "tests/resources/SampleBook.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {
const char* const BookVariable = "ORBLEK_POSTING_BOOK";
const char* const SeedVariable = "ORBLEK_POSTING_SEED";
const char* const FinishVariable = "ORBLEK_POSTING_FINISH";
// The driver's lines: before a posting, after it, and when it is ready.
const QString Posting = QStringLiteral("posting: ");
const QString Posted = QStringLiteral("posted: ");
const QString Ready = QStringLiteral("driver ready");
// The kills on one copy of the book before a fresh copy is made.
constexpr int KillsPerCopy = 25;
// The longest wait before a kill, from the driver's readiness.
constexpr int LongestWaitMs = 4000;

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int environmentNumber(const char* name, int otherwise)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok ? n : otherwise;
}

// One child run: the driver on the book, killed after the wait; answers
// the kind in flight at the kill (empty: between postings), or the reason
// the driver ended by itself.
struct ChildRun {
    QString inFlight;
    int posted = 0;
    QString failure;
};

void startDriver(QProcess& child, const QString& book, quint32 seed, bool finish)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(BookVariable), book);
    environment.insert(QString::fromLatin1(SeedVariable), QString::number(seed));
    if (finish)
        environment.insert(QString::fromLatin1(FinishVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PostingDriver.PostsUntilKilled")});
}

// The embedded engine of this process closes a book a moment after its
// checks let go of it; a driver that comes to it meanwhile finds it still
// open ("Database already opened with engine instance, incompatible with
// current") and is started again a few times.
const QString StillOpenHere = QStringLiteral("Database already opened with engine instance");
constexpr int StartTries = 5;

// What the driver left saved and not posted posted by a driver that ends
// by itself; answers its output when it fails.
QString finishPostings(const QString& book)
{
    QString output;
    for (int attempt = 1; attempt <= StartTries; ++attempt) {
        QProcess child;
        startDriver(child, book, 1, true);
        if (!child.waitForFinished(120000))
            child.kill();
        output = QString::fromUtf8(child.readAll());
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output.contains(Ready))
            return {};
        if (output.contains(Ready) || !output.contains(StillOpenHere))
            break;
        QThread::msleep(500);
    }
    return output.right(3000);
}

ChildRun runAndKillOnce(const QString& book, quint32 seed, int waitMs)
{
    QProcess child;
    startDriver(child, book, seed, false);
    ChildRun run;
    if (!child.waitForStarted(10000)) {
        run.failure = QStringLiteral("the driver did not start");
        return run;
    }
    QString output;
    QElapsedTimer since;
    bool ready = false;
    while (child.state() == QProcess::Running) {
        child.waitForReadyRead(20);
        output += QString::fromUtf8(child.readAll());
        if (!ready && output.contains(Ready)) {
            ready = true;
            since.start();
        }
        if (ready && since.elapsed() >= waitMs)
            break;
    }
    if (child.state() == QProcess::Running) {
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(30000);
        output += QString::fromUtf8(child.readAll());
    } else {
        run.failure = QStringLiteral("the driver ended by itself: ") + output.right(2000);
    }
    for (const QString& line : output.split(u'\n')) {
        if (line.startsWith(Posting))
            run.inFlight = line.mid(Posting.size());
        else if (line.startsWith(Posted)) {
            run.inFlight.clear();
            ++run.posted;
        }
    }
    return run;
}

ChildRun runAndKill(const QString& book, quint32 seed, int waitMs)
{
    ChildRun run;
    for (int attempt = 1; attempt <= StartTries; ++attempt) {
        run = runAndKillOnce(book, seed, waitMs);
        if (run.posted > 0 || !run.failure.contains(StillOpenHere))
            break;
        QThread::msleep(500);
    }
    return run;
}

// A fresh copy of the sample company image in the folder.
QString freshCopy(const QTemporaryDir& folder, int copy)
{
    const QString image = TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/ENGLISH_DB.FDB");
    const QString book = folder.filePath(QStringLiteral("BOOK%1.FDB").arg(copy));
    if (!QFile::copy(image, book))
        throw AppError(QStringLiteral("The sample image %1 could not be copied").arg(image));
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    return book;
}
}

// Run by the test below in a process of its own: posts on the book it is
// given until it is killed, or (ORBLEK_POSTING_FINISH) posts what was left
// saved, finishes the pay period closings left pending and ends.
TEST(PostingDriver, PostsUntilKilled)
{
    const QString book = qEnvironmentVariable(BookVariable);
    if (book.isEmpty())
        GTEST_SKIP() << "The kill test runs the driver in a process of its own";
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    SampleBook sample(TestDatabase::LocalFile{book});
    if (qEnvironmentVariableIsSet(FinishVariable)) {
        say(QStringLiteral("posted %1 documents left unposted").arg(SampleDocuments::postUnposted()));
        say(QStringLiteral("finished %1 pay period closings").arg(PostingDriver::finishPayPeriodClosings()));
        say(Ready);
        return;
    }
    PostingDriver driver(quint32(environmentNumber(SeedVariable, 1)), [](const QString& kind) { say(Posting + kind); },
                         [](const QString& kind) { say(Posted + kind); });
    say(Ready);
    for (;;)
        driver.postOne();
}

// Each kind once, unkilled: it posts on the fresh sample book, and the
// book holds afterwards.
TEST(PostingDriver, EveryKindPostsAndTheBookHolds)
{
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    SampleBook sample(QStringLiteral("ENGLISH_DB.FDB"));
    PostingDriver driver(1, [](const QString&) {}, [](const QString&) {});
    const QStringList kinds = PostingDriver::kinds();
    for (int kind = 0; kind < kinds.size(); ++kind)
        EXPECT_TRUE(driver.post(kind)) << kinds.at(kind).toStdString() << " was passed over";
    EXPECT_EQ(BookChecks::allFaults(sample.conn()), QStringList());
}

// What a job closing stopped halfway would leave is found: hours marked
// costed without the labour cost, the labour cost without its voucher, a
// labour voucher without its job.
TEST(PostingDriver, AHalfClosedJobIsFound)
{
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    const QStringList kinds = PostingDriver::kinds();
    const struct {
        const char* what;
        const char* sql;
        const char* found;
    } breaks[] = {
        {"hours marked without their cost", "UPDATE JOB_COSTS SET LABOR_COST = 0 WHERE JOB_ID = (SELECT MAX(JOB_ID) FROM JOBS)",
         "labour cost 0"},
        {"hours costed without their voucher",
         "DELETE FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 18 AND MY_REC_ID = (SELECT MAX(JOB_ID) FROM JOBS)",
         "costed hours without its labour voucher"},
        {"a voucher of a job left open",
         "UPDATE JOBS SET RELEATED_REC_REF = NULL, CLOSED = 0 WHERE JOB_ID = (SELECT MAX(JOB_ID) FROM JOBS)",
         "labour of no job"},
    };
    for (const auto& broken : breaks) {
        SampleBook sample(QStringLiteral("ENGLISH_DB.FDB"));
        PostingDriver driver(1, [](const QString&) {}, [](const QString&) {});
        ASSERT_TRUE(driver.post(int(kinds.indexOf(QStringLiteral("job closing")))));
        ASSERT_EQ(BookChecks::halfClosedJobs(sample.conn()), QStringList());
        sample.conn().execute(QString::fromLatin1(broken.sql));
        EXPECT_TRUE(BookChecks::halfClosedJobs(sample.conn()).join(u'\n').contains(QString::fromLatin1(broken.found)))
            << broken.what;
    }
}

// The payroll kind takes the sample's pay period step by step (the leave
// run, the salary run, the posting and closing) and then passes over it;
// a job's hours are costed only before the period's runs, and the book
// holds.
// What a posting stopped halfway would leave, and a rate moved without its
// audit line, is found.
TEST(PostingDriver, ThePayPeriodIsTakenToItsClosingAndHalfWaysAreFound)
{
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    const QStringList kinds = PostingDriver::kinds();
    const auto kind = [&](const char* name) { return int(kinds.indexOf(QString::fromLatin1(name))); };
    SampleBook sample(QStringLiteral("ENGLISH_DB.FDB"));
    DbConnection& book = sample.conn();
    PostingDriver driver(1, [](const QString&) {}, [](const QString&) {});
    // The head office's open period of the build's month (the months before
    // it are paid).
    const auto state = [&] { return readValue(book, QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1")).toInt(); };
    EXPECT_TRUE(driver.post(kind("job closing")));
    for (const int expected : {1, 2, 3}) {
        ASSERT_TRUE(driver.post(kind("payroll period")));
        EXPECT_EQ(state(), expected);
        EXPECT_FALSE(driver.post(kind("job closing"))) << "state " << expected;
        EXPECT_EQ(BookChecks::allFaults(book), QStringList()) << "state " << expected;
    }
    EXPECT_FALSE(driver.post(kind("payroll period")));
    ASSERT_TRUE(driver.post(kind("rate update")));
    EXPECT_EQ(BookChecks::allFaults(book), QStringList());

    const struct {
        const char* what;
        const char* sql;
        const char* found;
    } breaks[] = {
        {"a posted period's vouchers unlinked", "UPDATE PA_PAY_PERIODS SET RELEATED_REC_REF = NULL", "posted without its voucher"},
        {"a period unposted under its vouchers", "UPDATE PA_PAY_PERIODS SET POSTED = 1", "not posted"},
        {"a rate moved without its audit line", "UPDATE CURRENCY_RATES SET XCHNG_RATE = XCHNG_RATE + 1 WHERE ISO_CURR_ID = 978",
         "rate of 978"},
    };
    // Each break on top of those before it.
    for (const auto& broken : breaks) {
        SCOPED_TRACE(broken.what);
        book.execute(QString::fromLatin1(broken.sql));
        EXPECT_TRUE(BookChecks::allFaults(book).join(u'\n').contains(QString::fromLatin1(broken.found)))
            << BookChecks::allFaults(book).join(u'\n').toStdString();
    }
}

TEST(PostingKills, TheBookHoldsAfterEveryKill)
{
    const int kills = environmentNumber("ORBLEK_POSTING_KILLS", 12);
    const quint32 seed = quint32(environmentNumber(SeedVariable, int(QRandomGenerator::global()->bounded(1 << 30))));
    say(QStringLiteral("posting kills: %1, seed %2").arg(kills).arg(seed));
    QRandomGenerator random(seed);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString book;
    QMap<QString, int> killedIn;
    int posted = 0;
    for (int kill = 0; kill < kills; ++kill) {
        if (kill % KillsPerCopy == 0) {
            if (!book.isEmpty())
                QFile::remove(book);
            book = freshCopy(folder, kill / KillsPerCopy);
        }
        const ChildRun run = runAndKill(book, random.generate(), int(random.bounded(LongestWaitMs)));
        ASSERT_TRUE(run.failure.isEmpty()) << "kill " << kill << ": " << run.failure.toStdString();
        posted += run.posted;
        ++killedIn[run.inFlight.isEmpty() ? QStringLiteral("(between postings)") : run.inFlight];
        // At once: whatever was left unposted, the book holds together.
        {
            TestDatabase opened(TestDatabase::LocalFile{book});
            DbConnection& conn = opened.connection();
            ASSERT_EQ(BookChecks::allFaultsButStock(conn), QStringList()) << "kill " << kill << " in " << run.inFlight.toStdString() << ", seed " << seed;
        }
        // What the kill left saved is posted as a clerk would, and then the
        // stock agrees with its layers too.
        const QString failure = finishPostings(book);
        ASSERT_TRUE(failure.isEmpty()) << "kill " << kill << " in " << run.inFlight.toStdString() << ", seed " << seed
                                       << ": " << failure.toStdString();
        TestDatabase opened(TestDatabase::LocalFile{book});
        ASSERT_EQ(BookChecks::allFaults(opened.connection()), QStringList())
            << "kill " << kill << " in " << run.inFlight.toStdString() << ", seed " << seed;
    }
    QStringList summary;
    for (auto it = killedIn.cbegin(); it != killedIn.cend(); ++it)
        summary << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    say(QStringLiteral("posted %1 documents; killed in: %2").arg(posted).arg(summary.join(QStringLiteral(", "))));
}
