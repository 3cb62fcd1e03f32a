/*
 * Starts and ends the real program inside the test process and puts back the process-wide state it
 * may leave. The started flag links start(), end() and TearDown(), so each session is ended once.
 * The two free functions read through dmMis and therefore belong after a start().
 */
#include "tests/startup/StartupTestFixture.h"

#include "app/ProgramBody.h"
#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QGuiApplication>

QString currentDbUser()
{
    // RDB$DATABASE has exactly one row, so the query returns the user once.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
    query.open();
    return query.value(0).toString();
}

QString curEmp(const char* field)
{
    return dmMis->cdsCurEmp->fieldByName(QString::fromLatin1(field)).asString();
}

void StartupTest::TearDown()
{
    if (started)
        EndProgram();
    // Language, layout direction and book change are globals that would otherwise carry over into
    // the next test.
    ArabicMode = false;
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    ChangingCompanyBook = false;
}

bool StartupTest::start(const QStringList& arguments)
{
    // Set before the call, so a start that fails or throws is ended in TearDown() as well.
    started = true;
    return StartProgram(t.exe, arguments);
}

void StartupTest::end()
{
    EndProgram();
    started = false;
}

UserLoginEntry StartupTest::employee(const QString& password) const
{
    return {QStringLiteral("admin"), password};
}
