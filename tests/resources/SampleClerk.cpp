/*
 * Sets up an employee as a database user in a fixed order: the login and employee row come first,
 * then the rights, then, if asked, the program's switch to that login. Destruction undoes only
 * that switch, through the same sample, which must therefore outlive the clerk.
 */
#include "tests/resources/SampleClerk.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/resources/SampleBook.h"
#include "tests/startup/MisDmOnDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
const QString Password = QStringLiteral("Clerk-pw-1");
}

// Process id 1234567 and employee 12 give the user SC23456712.
SampleClerk::SampleClerk(SampleBook& sample, int employee, int level, bool program)
    : m_sample(sample), m_user(QStringLiteral("SC%1%2").arg(QCoreApplication::applicationPid() % 1000000).arg(employee)),
      m_program(program)
{
    sample.fixture.db().addUser(m_user, Password);
    sample.fixture.db().connect()->execute(
        QStringLiteral("UPDATE EMPLOYEES SET USER_ID = :U, SECURITY_LEVEL = :L, STATUS = 1, TERMINATED = 0 WHERE EMPLOYEE_ID = :E"),
        {{QStringLiteral("U"), m_user}, {QStringLiteral("L"), level}, {QStringLiteral("E"), employee}});
    TdmMis& mis = sample.fixture.dm();
    // The row was changed over a separate connection, so the dataset is reread before the rights
    // are applied.
    mis.cdsEmployees->refresh();
    {
        ScopedDialogScript none;
        const bool wasAdmin = CurUserIsDbAdmin;
        CurUserIsDbAdmin = true;
        // A failed expectation doesn't stop the constructor, so the admin flag is still put back.
        EXPECT_EQ(mis.ApplyEmpSecurityLevel(employee), QString());
        CurUserIsDbAdmin = wasAdmin;
        none->verifyFinished();
    }
    if (!program)
        return;
    m_previousUser = mis.CurUserDbUserId;
    m_previousPassword = mis.CurUserDbPasWrd;
    mis.CurUserDbUserId = m_user;
    mis.CurUserDbPasWrd = Password;
    mis.ReconnectDb();
    EXPECT_EQ(readValue(mis.sqlConn, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")).toString(), m_user);
    sample.modules.logIn(employee);
}

SampleClerk::~SampleClerk()
{
    // Without the switch no previous login was saved to return to.
    if (!m_program)
        return;
    TdmMis& mis = m_sample.fixture.dm();
    mis.CurUserDbUserId = m_previousUser;
    mis.CurUserDbPasWrd = m_previousPassword;
    mis.ReconnectDb();
}

std::unique_ptr<DbConnection> SampleClerk::connect() const
{
    return m_sample.fixture.db().connect(m_user, Password);
}
