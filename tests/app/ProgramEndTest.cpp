#include "tests/app/ProgramRun.h"
#include "foundation/VersionInfo.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QStandardPaths>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// The program ended within seconds, with the code of a clean end, and let
// go of the book, which another process opens at once.
void expectCleanEnd(ProgramRun& run, int exitCode)
{
    ASSERT_TRUE(run.process.waitForFinished(10000)) << "still running";
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process.exitCode(), exitCode);
    EXPECT_EQ(run.openBookError(), QString());
}

// A private X server on a free display, for as long as the object lives.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // The server picks a free display itself and writes its number to
        // standard output once it accepts connections.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1024x768x24")});
        if (!m_server.waitForStarted(10000))
            return;
        QElapsedTimer clock;
        clock.start();
        QByteArray number;
        while (clock.elapsed() < 10000 && m_server.state() == QProcess::Running && !number.endsWith('\n')) {
            m_server.waitForReadyRead(50);
            number += m_server.readAllStandardOutput();
        }
        if (m_server.state() == QProcess::Running && number.endsWith('\n'))
            m_name = u':' + QString::fromLatin1(number.trimmed());
    }
    ~VirtualDisplay() { close(); }

    // Empty when no X server could be started.
    QString name() const { return m_name; }
    // The server goes away, as when the user's session ends.
    void close()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(10000);
        }
    }

private:
    QProcess m_server;
    QString m_name;
};
}

TEST(ProgramEnd, SignalEndsTheProgramCleanlyAtTheLoginDialogAndInTheMainWindow)
{
    const struct {
        int signalNumber;
        const char* waitFor;
        bool loggedIn;
    } cases[] = {
        {SIGTERM, "fmUserLogin", false},
        {SIGTERM, "fmJcMain", true},
        {SIGINT, "fmJcMain", true},
        {SIGHUP, "fmUserLogin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "signal " << c.signalNumber << " at " << c.waitFor);
        ProgramRun run;
        run.start(c.loggedIn ? QStringList{ProgramRun::employeeLogin()} : QStringList{});
        ASSERT_TRUE(run.waitShown(QString::fromLatin1(c.waitFor))) << run.shown().join(u'\n').toStdString();
        // The book is the program's while it runs.
        EXPECT_NE(run.openBookError(), QString());
        ::kill(pid_t(run.process.processId()), c.signalNumber);
        expectCleanEnd(run, 128 + c.signalNumber);
        EXPECT_EQ(run.wasShown(QStringLiteral("fmJcMain")), c.loggedIn);
        EXPECT_TRUE(run.clientErrorLog().last().contains(QStringLiteral("ended by the signal")))
            << run.clientErrorLog().join(u'\n').toStdString();
    }
}

// The program holds the lock named by its identifier while it runs, which
// the uninstaller refuses to pass, and lets it go at its end.
TEST(ProgramEnd, TheRunningProgramHoldsItsLock)
{
    ProgramRun run;
    const QString lock = run.home.path(QStringLiteral("home/.local/share/QUILLMERE/")) + ApplicationGuid + QStringLiteral(".lock");
    run.start({ProgramRun::employeeLogin()});
    ASSERT_TRUE(run.waitShown(QStringLiteral("fmJcMain"))) << run.shown().join(u'\n').toStdString();
    QLockFile probe(lock);
    probe.setStaleLockTime(0);
    EXPECT_FALSE(probe.tryLock(0));
    ::kill(pid_t(run.process.processId()), SIGTERM);
    expectCleanEnd(run, 128 + SIGTERM);
    EXPECT_TRUE(probe.tryLock(0));
}

TEST(ProgramEnd, LostDisplayEndsTheProgramCleanly)
{
    VirtualDisplay display;
    if (display.name().isEmpty())
        GTEST_SKIP() << "no Xvfb to start";
    ProgramRun run;
    run.start({ProgramRun::employeeLogin()}, QStringLiteral("xcb"), display.name());
    ASSERT_TRUE(run.waitShown(QStringLiteral("fmJcMain"))) << run.shown().join(u'\n').toStdString();
    display.close();
    expectCleanEnd(run, 1);
    EXPECT_TRUE(run.clientErrorLog().last().contains(QStringLiteral("before its normal end")))
        << run.clientErrorLog().join(u'\n').toStdString();
}
