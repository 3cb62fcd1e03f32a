/*
 * Gives a test employee a database login of his own and moves the running program onto it. The
 * constructor's steps go in a fixed order: server user, employee row, rights, refusals,
 * reconnection, program login. What needs the administrator comes before ReconnectDb, since from
 * then on the main module's connection carries the clerk's rights.
 */
#include "tests/sales/ClerkLogin.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/startup/MisDmOnDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

ClerkLogin::ClerkLogin(LedgerBook& book, int employee, const QStringList& refusedTables, int level)
    : m_book(book), m_user(QStringLiteral("PST%1").arg(QCoreApplication::applicationPid() % 1000000))
{
    DbConnection& admin = book.conn();
    const QString password = QStringLiteral("Clerk-pw-1");
    book.fixture.db().addUser(m_user, password);
    admin.execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = :U, SECURITY_LEVEL = :L WHERE EMPLOYEE_ID = :E"),
                  {{QStringLiteral("U"), m_user}, {QStringLiteral("L"), level}, {QStringLiteral("E"), employee}});
    // The row was changed by SQL behind the dataset's back, so it is read again before the rights
    // are applied from it.
    book.mis().cdsEmployees->refresh();
    {
        ScopedDialogScript none;
        CurUserIsDbAdmin = true;
        EXPECT_EQ(book.mis().ApplyEmpSecurityLevel(employee), QString());
        CurUserIsDbAdmin = false;
        none->verifyFinished();
    }
    for (const QString& table : refusedTables)
        DbSecurity::revokeOnTable(admin, DbSecurity::Insert | DbSecurity::Update | DbSecurity::Delete, table, m_user);

    book.mis().CurUserDbUserId = m_user;
    book.mis().CurUserDbPasWrd = password;
    book.mis().ReconnectDb();
    EXPECT_EQ(readValue(book.mis().sqlConn, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")).toString(), m_user);
    book.logIn(employee);
}

int ClerkLogin::administratorAttachments() const
{
    // Firebird's monitoring tables keep one snapshot per transaction, so a new connection gives
    // the present count; the system flag leaves out the server's own attachments.
    return readValue(*m_book.fixture.db().connect(),
                     QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$USER = 'SYSDBA' AND MON$SYSTEM_FLAG = 0"))
        .toInt();
}
