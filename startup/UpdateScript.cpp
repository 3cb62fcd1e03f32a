/*
 * Brings the schema of a connected book up to the update script. RunDatabaseUpdateScript reads the
 * script, compares its section numbers with the one the book has recorded in KEYS, asks the user,
 * and passes the pending sections in file order to ExecuteScriptStatements. That function commits
 * a section's statements together with its number, and then grantNewObjects compares the object
 * names from before and after to find what needs rights. Failing statements stop the run with an
 * exception, while failing grants are only collected, logged and shown.
 */
#include "startup/UpdateScript.h"

#include "foundation/ApplicData.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionGuard.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/StartupMessages.h"

#include <QFileInfo>
#include <QSet>
#include <optional>

using StartupMessages::dialogs;
using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
// The name of the parameter in both statements that write the recorded section; it must match the
// :SECTION in their text.
const QString Section = QStringLiteral("SECTION");

// The book's recorded section; none when it has no "FIREBIRD" row.
std::optional<int> appliedSection(DbConnection& connection)
{
    DbQuery query(connection, QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'FIREBIRD'"));
    query.open();
    if (query.eof())
        return std::nullopt;
    // The key is read as 64 bits and narrowed to int. Section numbers have at most nine digits in
    // the script, so those recorded from it fit.
    return int(query.value(0).toLongLong());
}

QSet<QString> objectNames(const QStringList& names)
{
    return QSet<QString>(names.begin(), names.end());
}

// The employees' database users (a USER_ID other than the text of the
// employee's number).
QStringList employeeUsers(DbConnection& connection)
{
    // Employee 17 with USER_ID '17' is left out; with USER_ID 'ANNA' he is included.
    DbQuery query(connection, QStringLiteral("SELECT USER_ID FROM EMPLOYEES WHERE USER_ID IS NOT NULL"
                                             " AND USER_ID <> CAST(EMPLOYEE_ID AS VARCHAR(10))"));
    QStringList users;
    for (query.open(); !query.eof(); query.next())
        users.append(query.value(0).toString().trimmed());
    return users;
}

// Gives every employee with a database user his rights on the new tables
// and procedures; the failures, one a line.
QStringList grantNewObjects(TdmMis& dm, const QSet<QString>& tablesBefore, const QSet<QString>& proceduresBefore)
{
    // The name lists walked below have to be loaded after the section's commit, or they would lack
    // the very objects it made.
    dm.LoadDbObjectNames();
    QStringList failures;
    const QStringList users = employeeUsers(dm.sqlConn);
    const auto grant = [&](const QString& object, auto grantOne) {
        for (const QString& user : users) {
            // Caught for each pair of user and object, so one refused grant does not keep the
            // others from being tried: two new tables and three users make six attempts whatever
            // fails.
            try {
                grantOne(user, object);
            } catch (const AppError& error) {
                failures.append(user + QStringLiteral(", ") + object + QStringLiteral(": ") + error.message());
            }
        }
    };
    for (const QString& table : std::as_const(dm.TblNameList)) {
        if (!tablesBefore.contains(table))
            grant(table, [&dm](const QString& user, const QString& name) { dm.GrantRegularAccessOnTblsToDbUser(user, name); });
    }
    for (const QString& procedure : std::as_const(dm.ProcNameList)) {
        if (!proceduresBefore.contains(procedure))
            grant(procedure, [&dm](const QString& user, const QString& name) { dm.GrantRegularAccessOnProcToDbUser(user, name); });
    }
    return failures;
}

// The user's answer to the pending updates: run them now or not.
bool runUpdatesNow(TdmMis& dm)
{
    // The question is about the backup, not about the updates, so No is the answer that runs them,
    // and Yes ends the program so that the user can make his backup.
    const DialogAnswer answer = dialogs().askYesNoCancel(
        {}, translated("New database updates were found. You have to backup your database before running them. Do you want to backup first?"));
    if (answer == DialogAnswer::No)
        return true;
    showMessage(answer == DialogAnswer::Yes
                    ? translated("The application will terminate now. Backup your data and restart the application")
                    : translated("The database updates were not run: the program ends"));
    dm.StopStartup();
    return false;
}
}

QString DatabaseUpdateScriptFile()
{
    return ApplicData::BinFolder() + QStringLiteral("FireBirdChngs.Sql");
}

QList<UpdateScriptSection> GetPendingScriptStatements(const QList<UpdateScriptSection>& script, int applied)
{
    QList<UpdateScriptSection> pending;
    for (const UpdateScriptSection& section : script) {
        // Strictly above: with 10003 recorded, sections 10002, 10003 and 10004 leave only 10004.
        // File order is kept, which later sections may depend on.
        if (section.number > applied)
            pending.append(section);
    }
    return pending;
}

namespace {
// The book's datasets opened before an update read it as it was: each is
// read again, with the columns the update added (lists kept in memory have
// no provider and stay as they are).
void rereadOpenedDataSets(TdmMis& dm)
{
    // Only datasets owned directly by the module are looked at, and closed ones stay closed, since
    // they will read the new columns when first opened.
    for (ClientDataSet* dataSet : dm.findChildren<ClientDataSet*>(Qt::FindDirectChildrenOnly)) {
        if (dataSet->active() && dataSet->provider()) {
            dataSet->close();
            dataSet->open();
        }
    }
}
}

bool RunDatabaseUpdateScript(TdmMis& dm)
{
    const QString file = DatabaseUpdateScriptFile();
    if (!QFileInfo::exists(file))
        return true;
    // The whole file is parsed before the book's number is looked at, so a malformed script raises
    // its error even when nothing is pending.
    const QList<UpdateScriptSection> script = ReadUpdateScriptFile(file);
    const int last = GetScriptLastSectionNumber(script);
    const std::optional<int> applied = appliedSection(dm.sqlConn);
    if (!applied) {
        dm.sqlConn.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', :SECTION)"),
                           {{Section, last}});
        // If this dataset is already open it was read before the row was inserted, so it is read
        // again.
        if (dm.cdsPrimKeys->active()) {
            dm.cdsPrimKeys->close();
            dm.cdsPrimKeys->open();
        }
        return true;
    }
    const QList<UpdateScriptSection> pending = GetPendingScriptStatements(script, *applied);
    if (pending.isEmpty())
        return true;
    if (!runUpdatesNow(dm))
        return false;
    // The result is not needed here: false means that another workstation has recorded the section
    // meanwhile, and the loop goes on with the next one.
    for (const UpdateScriptSection& section : pending)
        ExecuteScriptStatements(dm, section);
    rereadOpenedDataSets(dm);
    return true;
}

bool ExecuteScriptStatements(TdmMis& dm, const UpdateScriptSection& section)
{
    // Both sets must be taken before the section runs; taken later they would contain its new
    // objects, and nobody would be given rights on them.
    const QSet<QString> tablesBefore = objectNames(DbMetadata::tables(dm.sqlConn));
    const QSet<QString> proceduresBefore = objectNames(DbMetadata::procedures(dm.sqlConn));
    // Starts at the header's line so that a failure while recording the number, before any
    // statement has run, still names a place in the script. It is declared outside the try block
    // because the handler reads it.
    int line = section.line;
    try {
        // Each section takes a fresh transaction number from the module's counter, and every
        // statement below passes that id so as to run inside this transaction. Leaving the block
        // before the commit, by return or by exception, leaves the section unrecorded.
        DbTransactionGuard transaction(dm.sqlConn, ++dm.LastTrans);
        // The record comes first: it holds the row, so that a workstation
        // starting at the same time waits here and then finds it applied.
        if (dm.sqlConn.execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = :SECTION"
                                              " WHERE TABLE_NAME = 'FIREBIRD' AND NEW_KEY < :SECTION"),
                               {{Section, section.number}}, transaction.id())
            == 0)
            return false;
        for (const SqlStatement& statement : section.statements) {
            line = statement.line;
            dm.sqlConn.executeDirect(statement.text, transaction.id());
        }
        transaction.commit();
    } catch (const DbError& error) {
        const QString where = QStringLiteral("%1, %2 %3, %4 %5: ")
                                  .arg(QFileInfo(DatabaseUpdateScriptFile()).fileName(), translated("section"),
                                       QString::number(section.number), translated("line"), QString::number(line));
        ApplicData::LogClientError(where + error.message());
        // Raised again as a DbError with the original kind and codes, so that callers can still
        // tell failures apart by them.
        throw DbError(translated("The database update stopped at ") + where + error.message(), error.kind(),
                      error.sqlCode(), error.engineCode());
    }
    // Comes after the commit: the section stays applied and recorded even if some rights cannot be
    // given, and it will not run again to retry them.
    const QStringList failures = grantNewObjects(dm, tablesBefore, proceduresBefore);
    for (const QString& failure : failures)
        ApplicData::LogClientError(QStringLiteral("A right on a new database object could not be given: ") + failure);
    if (!failures.isEmpty())
        dialogs().showMessage(DialogKind::Error, {},
                              translated("These rights on the new database objects could not be given:") + u'\n'
                                  + failures.join(u'\n'));
    return true;
}
