/*
 * Records database failures in the error log table and turns server messages into Arabic ones.
 * SetUpErrorLog creates the four code tables and LoadErrorCodeTables fills them, so they must run
 * in that order, and both before LocalizeDBError looks for a pattern. LogReconcileError describes
 * a refused row and hands it to LogErrorToDb, which writes the entry or, failing that, writes to
 * the client log and throws. The last two methods run a single statement over a separate
 * connection opened with the administrator login.
 */
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ScopedHandler.h"
#include "startup/ErrorCodeTables.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/MisRules.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>
#include <optional>

using Globals::ConfigRec;

namespace {

ClientDataSet* makeErrorCodeTable(QObject* owner, const char* name)
{
    auto* table = new ClientDataSet(owner);
    table->setObjectName(QString::fromLatin1(name));
    return table;
}

// Closes and rebuilds the table before loading, so a repeated call starts afresh. Without the file
// in the program folder the table stays as createErrorCodeTable leaves it, and no error is raised.
void loadErrorCodeTable(ClientDataSet& table, const ErrorCodeTableFormat& format)
{
    table.close();
    createErrorCodeTable(table, format);
    const QString file = ApplicData::BinFolder() + QLatin1String(format.fileName);
    if (QFileInfo::exists(file))
        table.loadFromFile(file);
}

QString updateKindText(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify:
        return QStringLiteral("Record was modified");
    case UpdateKind::Insert:
        return QStringLiteral("Record is new ");
    case UpdateKind::Delete:
        // Leaves the switch for the shared return below, which also gives the function a result
        // for a value outside the three cases.
        break;
    }
    return QStringLiteral("(deleted record)");
}

// The text of Error up to and including its first colon, empty without one.
QString upToColon(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    return colon < 0 ? QString() : text.left(colon + 1);
}

struct PatternPair {
    QString english;
    QString arabic;
};

// The first English pattern that begins with key (letter case ignored) and
// has an Arabic pattern of the same number.
std::optional<PatternPair> findPattern(ClientDataSet& english, ClientDataSet& arabic, const QString& key)
{
    // With either table closed every key counts as not found, so LocalizeDBError ends with an
    // empty text instead of reading a closed dataset.
    if (!english.active() || !arabic.active())
        return std::nullopt;
    // The search moves the cursors of both tables, although the calling method is const.
    for (english.first(); !english.eof(); english.next()) {
        const QString pattern = english.fieldByName(QStringLiteral("Error")).asString();
        if (!pattern.startsWith(key, Qt::CaseInsensitive))
            continue;
        const QVariant number = english.fieldByName(QStringLiteral("ErrorNo")).value();
        // An English pattern whose number the Arabic table lacks is passed over, and the search
        // goes on with the next row.
        if (arabic.locate(QStringLiteral("ErrorNo"), number))
            return PatternPair{pattern, arabic.fieldByName(QStringLiteral("Error")).asString()};
    }
    return std::nullopt;
}

// The Arabic pattern with each placeholder replaced by the value at its
// place in msg (a value ends at the next blank or line break), each value
// passed through the caption dictionary.
QString filledPattern(QString english, QString arabic, QString msg)
{
    // Gives the position of the first whitespace character, or -1 when the text has none.
    const auto blank = [](const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isSpace())
                return i;
        }
        return qsizetype(-1);
    };
    // Worked example: with the pattern "Table <name> not found" and the message "Table ITEMS not
    // found", open is 6. Cutting leaves "name> not found" and "ITEMS not found", so the value is
    // "ITEMS" and both texts go on at "not found".
    while (english.contains(u'<')) {
        const qsizetype open = english.indexOf(u'<');
        english.remove(0, open + 1);
        msg.remove(0, open);
        const qsizetype end = blank(msg);
        const QString value = end < 0 ? msg : msg.left(end);
        msg = end < 0 ? QString() : msg.mid(end + 1);
        // Placeholders are matched by position, not by name: the first value fills the first
        // Arabic placeholder still left. When the Arabic pattern has none left, the value is
        // dropped.
        const qsizetype from = arabic.indexOf(u'<');
        const qsizetype to = arabic.indexOf(u'>', from);
        if (from >= 0 && to > from)
            arabic.replace(from, to - from + 1, TranslateCaption(value));
        // Removes the closing bracket and the one character after it, just as the message lost the
        // blank behind its value. This keeps both texts in step for the next placeholder.
        english.remove(0, english.indexOf(u'>') + 2);
        // The value reached the end of the message, so later placeholders have nothing to take and
        // stay in the Arabic text as written.
        if (end < 0)
            break;
    }
    return arabic;
}

}

void TdmMis::SetUpErrorLog()
{
    cdsSqlErrorCodes = makeErrorCodeTable(this, "cdsSqlErrorCodes");
    cdsArabicSqlErrorCodes = makeErrorCodeTable(this, "cdsArabicSqlErrorCodes");
    cdsIBErrorCodes = makeErrorCodeTable(this, "cdsIBErrorCodes");
    cdsArabicIBErrorCodes = makeErrorCodeTable(this, "cdsArabicIBErrorCodes");
    // Each new log row draws its key from the ERROR_LOG counter, so LogErrorToDb does not set it.
    cdsErrorLog->onNewRecord = [this](ClientDataSet& log) {
        log.fieldByName(QStringLiteral("LOG_ENTRY_ID")).setValue(GetNextTableKey(QStringLiteral("ERROR_LOG")));
    };
}

void TdmMis::LoadErrorCodeTables()
{
    loadErrorCodeTable(*cdsSqlErrorCodes, SqlErrorCodesFormat);
    loadErrorCodeTable(*cdsArabicSqlErrorCodes, ArbSqlErrorCodesFormat);
    loadErrorCodeTable(*cdsIBErrorCodes, IBErrorCodesFormat);
    loadErrorCodeTable(*cdsArabicIBErrorCodes, ArbIBErrorCodesFormat);
}

// Failures arrive in two ways, as an AppError or as a row refused by the server, and both end up
// in refusal. With a refusal the caller gets an AppError after the details have gone to the client
// log.
void TdmMis::LogErrorToDb(const QString& TblName, const QString& RecordKey, const QString& Err, const QString& Sql)
{
    const QString tables = QStringLiteral("TABLE: ") + TblName + QStringLiteral("; ") + RecordKey;
    // Set before anything can fail, so the text is kept even when the row is not written.
    LastErrorText = Err;
    QString refusal;
    try {
        if (!cdsErrorLog->active())
            cdsErrorLog->open();
        cdsErrorLog->append();
        cdsErrorLog->fieldByName(QStringLiteral("ENTRY_TIME")).setValue(QDateTime::currentDateTime());
        // Errors can occur before an employee is loaded; USER is then null.
        const bool employeeKnown = cdsCurEmp->active() && !cdsCurEmp->isEmpty();
        cdsErrorLog->fieldByName(QStringLiteral("USER"))
            .setValue(employeeKnown ? cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).value() : QVariant());
        // Texts longer than their columns are cut to them.
        for (const auto& [name, text] : {std::pair{"TABLES", &tables}, {"SQL", &Sql}, {"ERROR", &Err}}) {
            // A column size of zero or less counts as unlimited. With a size of 10, a text of 25
            // characters keeps its first 10.
            Field& field = cdsErrorLog->fieldByName(QLatin1String(name));
            field.setAsString(field.size() > 0 ? text->left(field.size()) : *text);
        }
        cdsErrorLog->post();
        // A refused row leaves the log again; its reason is reported below.
        ScopedHandler refused(cdsErrorLog->onReconcileError,
                              [&refusal](ClientDataSet&, const ReconcileError& E, UpdateKind, ReconcileAction& Action) {
                                  refusal = E.message;
                                  Action = ReconcileAction::Cancel;
                              });
        cdsErrorLog->applyUpdates(0);
    } catch (const AppError& error) {
        // An error between append and post leaves the dataset in Insert state. Cancelling drops
        // the half-filled row, so the next entry does not begin on top of it.
        if (cdsErrorLog->state() == DataSetState::Insert)
            cdsErrorLog->cancel();
        refusal = error.message();
    }
    if (refusal.isEmpty())
        return;
    ApplicData::LogClientError(QStringLiteral("ERROR_LOG not written (%1): %2 | %3 | %4").arg(refusal, tables, Err, Sql));
    throw AppError(TranslateMessageText(QStringLiteral("The error could not be written to the error log: ")) + refusal);
}

void TdmMis::LogReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                               ReconcileAction& Action)
{
    QString recordKey;
    // The rejected row is read from the delta when there is one, otherwise from the current row of
    // the dataset. Its first column serves as the record key, so the order of the columns matters.
    ClientDataSet& row = E.delta ? *E.delta : DataSet;
    if (row.fieldCount() > 0 && row.active() && !row.isEmpty())
        recordKey = row.field(0).asString();
    // Set before logging, because LogErrorToDb can throw and the action must be decided by then.
    Action = ReconcileAction::Skip;
    LogErrorToDb(QStringLiteral("cds name : ") + DataSet.objectName() + QStringLiteral("; SQL OP: ")
                     + updateKindText(UpdateKind),
                 recordKey, E.message, QString());
}

// Looks for the whole message first, then for ever shorter beginnings, one word less each time.
// "Table ITEMS not found" is tried as "Table ITEMS not ", "Table ITEMS " and "Table ", and the
// last one finds the pattern "Table <name> not found". The result is empty when nothing matches.
QString TdmMis::LocalizeDBError(const QString& Error) const
{
    // The message behind the first colon and its blank.
    QString msg = Error;
    if (const qsizetype colon = Error.indexOf(u':'); colon >= 0) {
        msg = Error.mid(colon + 1);
        if (msg.startsWith(u' '))
            msg.remove(0, 1);
    }
    if (msg.trimmed().isEmpty())
        return {};
    if (const auto exact = findPattern(*cdsSqlErrorCodes, *cdsArabicSqlErrorCodes, msg))
        return TranslateCaption(upToColon(msg)) + u' ' + exact->arabic;
    QString key = msg;
    std::optional<PatternPair> found;
    while (!found) {
        // Back to the blank that ends the word before the last one.
        const qsizetype blank = key.lastIndexOf(u' ', key.size() - 2);
        // One word is left, or just a leading blank, so there is nothing more to cut off.
        if (blank < 1)
            return {};
        // The key keeps its closing blank so that only whole words match: "Table " does not find a
        // pattern that starts with "Tables". The search above starts two characters before the end
        // to step over that blank; otherwise the key would never get shorter.
        key.truncate(blank + 1);
        found = findPattern(*cdsSqlErrorCodes, *cdsArabicSqlErrorCodes, key);
    }
    return TranslateCaption(upToColon(Error)) + filledPattern(found->english, found->arabic, msg);
}

// Fills the login from the administrator constants and the configured server and database, then
// opens the connection. The caller owns the connection, and an error while opening passes through
// to it.
void TdmMis::ConnectAsAdminToSecondConnection(DbConnection& Connection)
{
    DbLogin login;
    login.user = DbAdminLoginId;
    login.password = DbAdminPasWrd;
    login.database = ComposeDatabaseAddress(ConfigRec.App.DatabaseServer, ConfigRec.App.ServerNetName,
                                            ConfigRec.App.DatabaseName, QSysInfo::machineHostName())
                         .address;
    Connection.setLogin(login);
    Connection.connect();
}

void TdmMis::UpdateDbUsingAdminDbConnectin(const QString& Sql)
{
    // A connection that cannot be opened raises its error here, so the
    // statement below always runs connected.
    DbConnection connection;
    ConnectAsAdminToSecondConnection(connection);
    // A result of zero counts as a failed try, so a statement that affects no row is run three
    // times and then reported. An error thrown by execute itself is not retried.
    for (int tries = 1;; ++tries) {
        if (connection.execute(Sql) > 0)
            return;
        if (tries == 3)
            throw AppError(TranslateMessageText(QStringLiteral("Tried 3 times to apply this SQL Statement with no success, ("))
                           + Sql + u')');
    }
}
