/*
 * Sorts a text grid beneath its heading row and runs an outside program to its end. Both work on
 * their arguments alone and share no state.
 */
#include "reports/RptConn.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <algorithm>

void StringGridSort(QList<QStringList>& Grid, int SortCol)
{
    // A heading with at most one row below it has nothing to sort, and an empty grid must not
    // reach begin() + 1.
    if (Grid.size() < 3)
        return;
    const auto sortText = [SortCol](const QStringList& row) { return row.value(SortCol); };
    std::stable_sort(Grid.begin() + 1, Grid.end(), [&](const QStringList& a, const QStringList& b) {
        const int byColumn = sortText(a).compare(sortText(b), Qt::CaseInsensitive);
        if (byColumn != 0)
            return byColumn < 0;
        return a.join(u'\n').compare(b.join(u'\n'), Qt::CaseInsensitive) < 0;
    });
}

bool ExecAndWait(const QString& ExecuteFile, const QString& ParamString)
{
    QProcess process;
    process.setProgram(ExecuteFile);
    process.setArguments(QProcess::splitCommand(ParamString));
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    // A quick program may end during waitForStarted; its finished signal is then gone, and the
    // loop would never quit.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return true;
}
