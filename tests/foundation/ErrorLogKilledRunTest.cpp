/*
 * Runs a helper program that logs two errors and dies by SIGKILL, then reads the log file it left
 * behind. The same log is then opened through ApplicData in the test's own process, which has to
 * continue it unchanged.
 */
#include "foundation/ApplicData.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

namespace {
const QString LogHeader = QStringLiteral("   Date   \t   Time   \t           Error");
const QString LogSeparator = QStringLiteral("  ------  \t  ------- \t         ---------");
}

TEST(ApplicData, ErrorLogKeepsTheRowsOfARunKilledWithSigkill)
{
    // The killed run finds its folders through the environment this home
    // sets, as the parent does.
    FoundationTestHome home;
    const QString exe = home.installedExe();
    const QStringList errors = {QStringLiteral("First failure before the kill"),
                                QStringLiteral("تعذر فتح قاعدة البيانات")};
    QProcess run;
    run.start(TestEnvironment::buildPath(ORBLEK_KILLED_RUN), QStringList{exe} + errors);
    ASSERT_TRUE(run.waitForFinished(30000)) << run.errorString().toStdString();
    ASSERT_EQ(run.exitStatus(), QProcess::CrashExit);
    // On Unix, QProcess reports the signal number as the exit code of a crashed run. SIGKILL can
    // not be caught, so no exit handler or destructor could have written the rows late.
    EXPECT_EQ(run.exitCode(), SIGKILL);

    const QString log = home.path(QStringLiteral("home/.local/share/QUILLMERE/ORBLEK/Error Log/ClientError.log"));
    const QStringList lines = fileLines(log);
    // Two heading lines plus a separator and a row for both errors: 2 + 2 * 2 = 6. The assertion
    // stops the test before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 6) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.first(2), (QStringList{LogHeader, LogSeparator}));
    const QRegularExpression row(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}\\t\\d\\d:\\d\\d:\\d\\d\\t(.*)$"));
    for (int i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(lines[2 + 2 * i], LogSeparator);
        EXPECT_EQ(row.match(lines[3 + 2 * i]).captured(1), errors[i]) << lines[3 + 2 * i].toStdString();
    }

    // The next start goes on with the killed run's log.
    ApplicData::InitApplicData(exe);
    EXPECT_EQ(ApplicData::ErrorLogFile(), log);
    EXPECT_EQ(fileLines(log), lines);
    EXPECT_EQ(ApplicData::ErrorLogList(), lines);
}
