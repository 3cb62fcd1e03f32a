/*
 * Restarts the running test program as several child processes and makes them begin together. The
 * parent's run() waits for a ready line from each child, then writes "go" to all of them and
 * gathers their outcome lines. Children talk over standard input and output, and the environment
 * variables tell them their book and keys.
 */
#include "tests/support/Workstations.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace Workstations {

namespace {
const char* const BookVariable = "ORBLEK_WORKSTATION_BOOK";
const char* const ShareVariable = "ORBLEK_WORKSTATION_SHARE";
// The prefix sets these lines apart from GoogleTest's own output in the same stream.
const QString Line = QStringLiteral("workstation\t");
const QString Ready = Line + QStringLiteral("ready");
}

QString book()
{
    return qEnvironmentVariable(BookVariable);
}

QStringList share()
{
    // Keys travel joined by commas, so a key must not contain one; an unset variable gives an
    // empty list.
    return qEnvironmentVariable(ShareVariable).split(u',', Qt::SkipEmptyParts);
}

void say(const QString& key, const QString& outcome)
{
    QString text = outcome;
    // Tabs separate the fields and newlines the records, so neither may stay in the outcome. The
    // key is written as given.
    text.replace(u'\n', u' ').replace(u'\t', u' ');
    std::cout << (Line + key + u'\t' + text).toStdString() << std::endl;
}

void waitForTheOthers()
{
    // std::endl flushes; on a pipe the line could otherwise sit in the buffer while both sides
    // wait.
    std::cout << Ready.toStdString() << std::endl;
    std::string go;
    std::getline(std::cin, go);
}

QHash<QString, QString> run(const QString& bookFile, const QList<QStringList>& shares)
{
    // Must be called from within a running test, as there is no current test information outside
    // one.
    const ::testing::TestInfo& current = *::testing::UnitTest::GetInstance()->current_test_info();
    const QString test = QString::fromLatin1(current.test_suite_name()) + u'.' + QString::fromLatin1(current.name());
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QStringList& keys : shares) {
        auto workstation = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(BookVariable), bookFile);
        environment.insert(QString::fromLatin1(ShareVariable), keys.join(u','));
        workstation->setProcessEnvironment(environment);
        workstation->setProcessChannelMode(QProcess::MergedChannels);
        // The filter makes the child run this same test, which has to check book() to take the
        // workstation's part rather than call run() again.
        workstation->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
        runs.push_back(std::move(workstation));
    }
    const int count = int(runs.size());
    QList<QString> outputs(count);
    QHash<QString, QString> outcomes;
    for (int w = 0; w < count; ++w) {
        // Also ends when the child exits early, which the check below turns into a failure.
        // Returning there destroys the QProcess objects, which kills children still running.
        while (!outputs[w].contains(Ready) && runs[w]->state() != QProcess::NotRunning) {
            runs[w]->waitForReadyRead(1000);
            outputs[w] += QString::fromUtf8(runs[w]->readAll());
        }
        if (!outputs[w].contains(Ready)) {
            ADD_FAILURE() << outputs[w].toStdString();
            return outcomes;
        }
    }
    // Each "go" leaves now, not when this process comes to wait for that
    // workstation.
    for (auto& workstation : runs)
        workstation->write("go\n");
    for (auto& workstation : runs)
        workstation->waitForBytesWritten(5000);
    for (int w = 0; w < count; ++w) {
        // Up to five minutes for each child in turn.
        if (!runs[w]->waitForFinished(300000)) {
            ADD_FAILURE() << "workstation " << w << " did not end";
            return outcomes;
        }
        outputs[w] += QString::fromUtf8(runs[w]->readAll());
        for (const QString& line : outputs[w].split(u'\n')) {
            const QStringList parts = line.trimmed().split(u'\t');
            // "workstation, ready" has two fields and is passed over; "workstation, K1, saved" has
            // three and stores saved under K1. A key named twice keeps its last outcome.
            if (line.startsWith(Line) && parts.size() == 3)
                outcomes.insert(parts[1], parts[2]);
        }
    }
    return outcomes;
}

}
