// Record and dataset services of the first data module: lookups filled by
// hand, the dependents of a record about to be deleted, tables the user
// may not read, rows pasted from the clipboard, and grid row colours.

#include "startup/MisDm.h"

#include "foundation/AcceptDefault.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/PastedRows.h"
#include "startup/RecordScreens.h"
#include "startup/RecordUtils.h"
#include "startup/StartupMessages.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>

#include <algorithm>
#include <optional>

using Globals::ConfigRec;
using StartupMessages::dialogs;
using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
const QString UserConfig = QStringLiteral("USER_CONFIG");

// A foreign key that references the checked column: the referencing table
// and column.
struct Dependent {
    QString table;
    QString column;
};

// Follows Firebird's system tables from each foreign key to the key it references, then pairs the
// index segments of both by position. For a key (A, B) referenced by (X, Y), asking for B returns
// Y alone. Names are compared as the catalogue stores them, so both arguments must match its
// letter case.
QList<Dependent> dependentsOf(DbConnection& connection, const QString& table, const QString& keyField)
{
    DbQuery query(connection,
                  QStringLiteral("SELECT TRIM(fk.RDB$RELATION_NAME), TRIM(fs.RDB$FIELD_NAME)"
                                 " FROM RDB$RELATION_CONSTRAINTS fk"
                                 " JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONSTRAINT_NAME = fk.RDB$CONSTRAINT_NAME"
                                 " JOIN RDB$RELATION_CONSTRAINTS uq ON uq.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ"
                                 " JOIN RDB$INDEX_SEGMENTS us ON us.RDB$INDEX_NAME = uq.RDB$INDEX_NAME"
                                 " JOIN RDB$INDEX_SEGMENTS fs ON fs.RDB$INDEX_NAME = fk.RDB$INDEX_NAME"
                                 " AND fs.RDB$FIELD_POSITION = us.RDB$FIELD_POSITION"
                                 " WHERE fk.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND uq.RDB$RELATION_NAME = :TABLE_NAME"
                                 " AND us.RDB$FIELD_NAME = :KEY_FIELD"
                                 " ORDER BY fk.RDB$CONSTRAINT_NAME"));
    query.setParam(QStringLiteral("TABLE_NAME"), table);
    query.setParam(QStringLiteral("KEY_FIELD"), keyField);
    QList<Dependent> dependents;
    for (query.open(); !query.eof(); query.next())
        dependents.append({query.value(0).toString(), query.value(1).toString()});
    return dependents;
}

// Ends the progress window however the loop ends.
struct ProgressScope {
    RecordScreens& screens;
    ProgressScope(RecordScreens& s, int steps) : screens(s) { screens.progressStart(steps); }
    ~ProgressScope() { screens.progressEnd(); }
};

// The columns of a table in their order, with whether each may be null.
QHash<QString, bool> nullableColumns(DbConnection& connection, const QString& table, QStringList& order)
{
    DbQuery query(connection, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME), RDB$NULL_FLAG FROM RDB$RELATION_FIELDS"
                                             " WHERE RDB$RELATION_NAME = :TABLE_NAME ORDER BY RDB$FIELD_POSITION"));
    query.setParam(QStringLiteral("TABLE_NAME"), table);
    // A hash keeps no order, so the column order goes into the caller's list, which is appended to
    // and should start empty.
    QHash<QString, bool> nullable;
    for (query.open(); !query.eof(); query.next()) {
        const QString column = query.value(0).toString();
        order.append(column);
        // Firebird stores 1 in RDB$NULL_FLAG for NOT NULL, and null or 0 for a column that accepts
        // nulls.
        nullable.insert(column, query.value(1).isNull() || query.value(1).toInt() == 0);
    }
    return nullable;
}

// The next value of a pasted line, taken off its front with the separator
// after it. A value in double quotes may hold the separator.
QString takeValue(QString& line, QChar separator)
{
    // The first cut ignores quotes. With the separator ; the line "a;b";c first gives "a, whose
    // quote is still open, so the branch below cuts again at the closing quote: the value becomes
    // a;b and the line c.
    const qsizetype end = line.indexOf(separator);
    QString value = end < 0 ? line : line.left(end);
    // A lone quote character counts as an open quote too, hence the size test. A value closed
    // within the first cut, such as "a", skips this branch and loses its quotes at the end.
    if (value.startsWith(u'"') && !(value.size() > 1 && value.endsWith(u'"'))) {
        const qsizetype closing = line.indexOf(u'"', 1);
        // Without a closing quote the whole rest of the line is the value, and nothing is left for
        // later columns.
        if (closing < 0) {
            value = line.mid(1);
            line.clear();
            return value;
        }
        value = line.mid(1, closing - 1);
        const qsizetype next = line.indexOf(separator, closing);
        line = next < 0 ? QString() : line.mid(next + 1);
        return value;
    }
    // An empty line tells the caller that no value is left, so a line ending in a separator reads
    // the same as one without it.
    line = end < 0 ? QString() : line.mid(end + 1);
    if (value.size() > 1 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

// The date format and the separators of pasted data, asked once a run.
void confirmImportFormat()
{
    if (Globals::ImportFormatConfirmed)
        return;
    // Set before the questions, so they are not repeated in this run whatever the user answers;
    // later imports reuse the format and separator chosen here.
    Globals::ImportFormatConfirmed = true;
    if (dialogs().askYesNo({}, translated("Current date format = ") + u'"' + ConfigRec.App.ImpDataDateFormat
                                   + translated(", Do you want to use another format?")))
        ConfigRec.App.ImpDataDateFormat =
            dialogs().inputText(translated("Date Format"), translated("Enter Data Date Format"), QStringLiteral("DD/MM/YYYY"));
    Globals::SetDateSeparatorFromFormat();
    Globals::ImportFieldSeparator = u'\t';
    if (dialogs().askYesNo({}, translated("Default data separator is ") + QStringLiteral("\"tab\"")
                                   + translated(", Do you want to change it?"))) {
        const QString separator =
            dialogs().inputText(translated("Data Separator"), translated("Enter one letter only"), QStringLiteral(";"));
        // One character counts: the answer ;; gives ; and an empty answer keeps the tab set above.
        if (!separator.isEmpty())
            Globals::ImportFieldSeparator = separator.front();
    }
}
}

// Creates the datasets these services share. Gen, Temp and MainLang get no SQL here;
// GetForignKeyConstraintOf, for one, sets that of Temp through qTemp. findChild gives null for an
// unknown name, so the strings must match the children's object names.
void TdmMis::SetUpRecordUtils()
{
    cdsGen = makeTable(QStringLiteral("Gen"), {});
    qGen = findChild<SqlDataSet*>(QStringLiteral("qGen"));
    cdsTemp = makeTable(QStringLiteral("Temp"), {});
    qTemp = findChild<SqlDataSet*>(QStringLiteral("qTemp"));

    cdsPrintForms = makeTable(QStringLiteral("PrintForms"), QStringLiteral("SELECT * FROM PRINT_FORMS"));
    cdsPrintForms->onNewRecord = [this](ClientDataSet& ds) {
        ds.fieldByName(QStringLiteral("FORM_ID")).setAsInteger(int(GetNextTableKey(QStringLiteral("PRINT_FORMS"))));
    };
    cdsSecondLangTbl = makeTable(QStringLiteral("SecondLangTbl"),
                                 QStringLiteral("SELECT * FROM SECOND_LANG_TBLS WHERE TABLE_NAME = :TblName ORDER BY CODE"));
    // SecondLangTableName is read when a record is begun, not at set-up. It has to name the same
    // table as the TblName parameter, or the new row would belong to another table's set.
    cdsSecondLangTbl->onNewRecord = [this](ClientDataSet& ds) {
        ds.fieldByName(QStringLiteral("TABLE_NAME")).setAsString(SecondLangTableName);
    };
    cdsMainLang = makeTable(QStringLiteral("MainLang"), {});
    qMainLang = findChild<SqlDataSet*>(QStringLiteral("qMainLang"));
}

// ---- Lookups and working datasets ----

void TdmMis::AddRecordtoLookUp(ClientDataSet& Src, ClientDataSet& Dist)
{
    // Copies the current record of Src by field name, so field order may differ and Src may have
    // extra fields, but it needs a counterpart for each data field of Dist.
    Dist.append();
    for (int i = 0; i < Dist.fieldCount(); ++i) {
        Field& target = Dist.field(i);
        if (target.fieldKind() == FieldKind::Data)
            target.setValue(Src.fieldByName(target.fieldName()).value());
    }
    Dist.post();
}

void TdmMis::PopulateClientDataSet(ClientDataSet& cdsNoProvider, const QString& qryDetail)
{
    fillFromQuery(cdsNoProvider, sqlConn, qryDetail);
}

// True for exactly one row, so it has to be asked after the row was stored: 0 rows and 2 rows both
// give false. The table name cannot be a parameter and is therefore quoted into the SQL.
bool TdmMis::FirstAddedRecord(const QString& TblName)
{
    return SelectSingleValue(sqlConn, QStringLiteral("SELECT COUNT(*) FROM ") + quoteTableName(sqlConn, TblName)).toLongLong() == 1;
}

// Counts the rows sharing one key value, for the table and column pairs listed here. The SQL is
// built from the listed names, not from the arguments, so a spelling such as pa_emp_leaves matches
// too. An unlisted pair throws, so a new one has to be added to the list first.
bool TdmMis::FirstAddedRecord(const QString& TblName, const QString& KeyField, const QVariant& Key)
{
    static const char* const Counted[][2] = {{"PA_EMP_SALARY_HEADS", "HEAD_ID"}, {"PA_EMP_LEAVES", "LEAVE_ID"}};
    for (const auto& [table, column] : Counted) {
        if (TblName.compare(QLatin1String(table), Qt::CaseInsensitive) == 0 &&
            KeyField.compare(QLatin1String(column), Qt::CaseInsensitive) == 0) {
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :KEY_VALUE")
                                    .arg(QLatin1String(table), QLatin1String(column));
            return SelectSingleValue(sqlConn, sql, {{QStringLiteral("KEY_VALUE"), Key}}).toLongLong() == 1;
        }
    }
    throw AppError(QStringLiteral("Rows of %1 are not counted by %2").arg(TblName, KeyField));
}

// Opens the query just to see whether it has a row. The two texts are joined with nothing between
// them, so one of them must bring the separating space.
bool TdmMis::qGen_DetailRecWasFound(const QString& aqry, const QString& keys)
{
    DbQuery query(sqlConn, aqry + keys);
    query.open();
    return !query.eof();
}

// Reads the first column of the row that is current once showGrid returns, so the query behind
// aCds must select its integer key first. An empty dataset gives 0.
int TdmMis::SelectTheExactRecord(ClientDataSet& aCds, const QString& FormCaption)
{
    RecordScreens::instance().showGrid(aCds, FormCaption, {}, 0);
    return aCds.isEmpty() ? 0 : aCds.field(0).asInteger();
}

void TdmMis::ConfirmSettingsAndContinue(const QString& aMsg, const QString& RegKey)
{
    TfmAcceptDefault().ShowHelpInformationAgain(aMsg, RegKey, UserConfig);
}

// Treats any AppError from the open as a refusal, which is shown to the user and logged once per
// table and employee. True means the dataset is open; after a refusal the answer is false, even
// when the logging fails too.
bool TdmMis::OpenTableAvoidingNoPermissionErr(ClientDataSet& acds, const QString& TableName)
{
    try {
        acds.open();
        return true;
    } catch (const AppError& error) {
        ApplicData::LogClientError(QStringLiteral("Failed to open table %1: %2").arg(TableName, error.message()));
    }
    // Null when no employee is current; the log entry is then searched for and written without a
    // user.
    const QVariant employee = cdsCurEmp->active() && !cdsCurEmp->isEmpty()
                                  ? cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).value()
                                  : QVariant();
    try {
        if (!cdsErrorLog->active())
            cdsErrorLog->open();
        if (cdsErrorLog->locate(QStringLiteral("TABLES;USER"), QVariantList{TableName, employee}))
            return false;
        showMessage(translated("User has not access permission on table: ") + TableName);
        cdsErrorLog->append();
        cdsErrorLog->fieldByName(QStringLiteral("ENTRY_TIME")).setValue(QDateTime::currentDateTime());
        cdsErrorLog->fieldByName(QStringLiteral("USER")).setValue(employee);
        cdsErrorLog->fieldByName(QStringLiteral("TABLES")).setAsString(TableName);
        cdsErrorLog->fieldByName(QStringLiteral("ERROR"))
            .setAsString(QStringLiteral("Failed to open table, Most likely because user has no permission"));
        cdsErrorLog->post();
        cdsErrorLog->applyUpdates(0);
    } catch (const AppError& error) {
        // The exception may come from opening or searching the log, before a row was begun, so the
        // cancel depends on the state.
        if (cdsErrorLog->state() == DataSetState::Insert)
            cdsErrorLog->cancel();
        ApplicData::LogClientError(QStringLiteral("The refused table %1 could not be logged: %2").arg(TableName, error.message()));
    }
    return false;
}

// ---- Dependents of a record ----

QString TdmMis::dependentRecordsText(ClientDataSet& rows, const QString& table, const QString& column) const
{
    // Describes each record by its first two columns. Records 5, A and 6, B of table T found by
    // column C give "Table name: T; and Field Name: C = 5 ; A = 6 ; B". The loop leaves rows at
    // its end.
    QString text = translated("Table name: ") + table + translated("; and Field Name: ") + column;
    for (rows.first(); !rows.eof(); rows.next()) {
        text += QStringLiteral(" = ") + rows.field(0).asString();
        if (rows.fieldCount() > 1)
            text += QStringLiteral(" ; ") + rows.field(1).asString();
    }
    return text;
}

// Walks the direct references to one key value and offers to delete the rows found, one
// referencing column at a time. The result lists what was kept, and DependentRecordsAllowDelete
// takes empty text as leave to delete. Rows that reference the dependents themselves are not
// searched for, and deletes already run are not undone here when the user later keeps other rows.
QString TdmMis::GetForignKeyConstraintOf(const QString& TableName, const QString& KeyField, const QVariant& KeyValue)
{
    const QList<Dependent> dependents = dependentsOf(sqlConn, TableName, KeyField);
    if (dependents.isEmpty())
        return {};
    RecordScreens& screens = RecordScreens::instance();
    ProgressScope progress(screens, int(dependents.size()));
    // Closes the shared cdsTemp on every way out, exceptions included, so that it is not left open
    // on these rows.
    struct CloseTemp {
        ClientDataSet* temp;
        ~CloseTemp() { temp->close(); }
    } closeTemp{cdsTemp};
    QStringList left;
    for (const Dependent& dependent : dependents) {
        screens.progressStep();
        // These names go into the SQL text and need quoting; the key value is bound as a
        // parameter.
        const QString table = quoteTableName(sqlConn, dependent.table);
        const QString column = quoteColumnName(sqlConn, dependent.table, dependent.column);
        cdsTemp->close();
        qTemp->setSql(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral(" = :KEY_VALUE"));
        cdsTemp->setParam(QStringLiteral("KEY_VALUE"), KeyValue);
        cdsTemp->open();
        if (cdsTemp->isEmpty())
            continue;
        screens.showGrid(*cdsTemp, {},
                         translated("Details of found dependent record: [Table name: ") + dependent.table
                             + translated("]; [Field: ") + dependent.column + u']',
                         cdsTemp->recordCount() > 5 ? 500 : 250);
        // No and Cancel are treated alike: the rows stay, are added to the result, and the next
        // reference is looked at.
        if (dialogs().askYesNoCancel({}, translated("Do you want to delete this dependent record?")) != DialogAnswer::Yes) {
            left.append(dependentRecordsText(*cdsTemp, dependent.table, dependent.column));
            continue;
        }
        // The condition is that of the query above, so one Yes removes all the rows shown, not
        // just the selected one.
        sqlConn.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral(" = :KEY_VALUE"),
                        {{QStringLiteral("KEY_VALUE"), KeyValue}});
        // Stopping adds a line to the result, which is then not empty, so the main record is
        // refused for deletion.
        if (!dialogs().askYesNo({}, translated("Do you want to continue deleting the rest of dependent records?"))) {
            left.append(translated("The other dependent records were not checked"));
            break;
        }
    }
    return left.join(u'\n');
}

// The main record itself is not deleted here; true leaves that to the caller.
bool TdmMis::DependentRecordsAllowDelete(const QString& TableName, const QString& KeyField, const QVariant& KeyValue)
{
    const QString left = GetForignKeyConstraintOf(TableName, KeyField, KeyValue);
    if (left.isEmpty())
        return true;
    showMessage(translated("Before deleting you have to visit the following records and ") + u'\n' + left);
    return false;
}

// ---- Clipboard import ----

namespace {
// A pasted value converted for its field.
struct PastedValue {
    // Points into the dataset being filled, whose fields must therefore stay in place from the
    // conversion until the rows are added.
    Field* field;
    QVariant value;
};

// The value as its field will hold it, nothing when an empty value leaves
// the field as the new record gave it. A value that does not fit the
// field's type or length stops the import, naming the column.
std::optional<QVariant> pastedValue(const Field& field, const QString& column, const QString& value, bool key, bool nullable)
{
    // Declared to return a QVariant so that it can stand in the conditional expression below; it
    // throws instead of returning.
    const auto refuse = [&column, &value]() -> QVariant {
        throw AppError(translated("Nothing was imported, a value does not fit its column: ") + column + QStringLiteral(" = ") + value);
    };
    // Keys are judged first, so an empty key stops the import even where the column may be null.
    // 12 passes, 12.5 does not.
    if (key) {
        bool isNumber = false;
        const qint64 number = value.toLongLong(&isNumber);
        if (!isNumber)
            throw AppError(translated("A key value is not a whole number: ") + value);
        return QVariant(qlonglong(number));
    }
    QString text = value;
    // A column that may not be null gets the text 0 for an empty value, which a numeric field
    // stores as zero.
    if (value.isEmpty()) {
        if (nullable)
            return std::nullopt;
        text = QStringLiteral("0");
    } else if (Globals::IsDateText(value)) {
        // Text recognised as a date is rewritten from the import format to the local one whatever
        // the field's type. Date and DateTime fields are then parsed with ShortDateFormat, so both
        // steps must agree on that format.
        text = ConvertDateToLocalFormat(value, ConfigRec.App.ImpDataDateFormat);
        if (field.dataType() == FieldType::Date || field.dataType() == FieldType::DateTime) {
            const QDate date = QDate::fromString(text, Globals::ShortDateFormat);
            return date.isValid() ? QVariant(date) : refuse();
        }
    }
    try {
        return FieldValue::fromText(text, field.dataType(), field.size(), field.scale(), column);
    } catch (const AppError&) {
        return refuse();
    }
}
}

void TdmMis::ImportFromClip(ClientDataSet& aCds, const QString& TblName, bool SkipKey)
{
    ImportPastedRows(sqlConn, aCds, TblName, SkipKey, {});
}

// Works in two passes: pasted lines become rows of field and value pairs, then the rows are added
// to aCds. SkipKey leaves primary key columns to the new record, and a non-empty Only limits the
// import to the columns it names. The questions come first, so declining to continue ends the
// import before the clipboard is read.
void ImportPastedRows(DbConnection& Connection, ClientDataSet& aCds, const QString& TblName, bool SkipKey,
                      const QStringList& Only)
{
    if (!dialogs().askYesNo({}, translated("You are about adding imported data to this table. Continue?")))
        return;
    if (!TfmAcceptDefault().SelectOrSetDefaultAction(
            translated("If data contains date field, you must set imported date format,")
                + translated(" also, data field separator is set to tab. continue anyhow?"),
            QStringLiteral("ImpDateFormatAndDataSep"), UserConfig))
        return;
    confirmImportFormat();
    QStringList columns;
    const QHash<QString, bool> nullable = nullableColumns(Connection, TblName, columns);
    RecordScreens& screens = RecordScreens::instance();
    const std::optional<QStringList> arranged =
        screens.arrangeList(columns, translated("According to the clipboard data structure, arrange the data fields"));
    if (!arranged)
        return;
    const QStringList keys = GetPrimaryKeyColumns(Connection, TblName).split(u';', Qt::SkipEmptyParts);
    const QChar separator = Globals::ImportFieldSeparator;
    // Every line is converted before the first row is added: a value that
    // does not fit leaves the dataset as it was.
    QList<QList<PastedValue>> rows;
    // Taken by copy, because takeValue eats the line from the front.
    for (QString line : screens.clipboardText().split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QList<PastedValue>& row = rows.emplace_back();
        // Fields past the last value of the line keep what the new record
        // gave them.
        for (const QString& column : *arranged) {
            if (line.isEmpty())
                break;
            // The value is taken off before the column is judged, so a skipped column still uses
            // up its place. With columns A, B, C and B skipped, the values 1, 2, 3 set A to 1 and
            // C to 3.
            const QString value = takeValue(line, separator);
            Field* field = aCds.findField(column);
            const bool key = keys.contains(column);
            if (!field || value.startsWith(u'[') || (SkipKey && key) || (!Only.isEmpty() && !Only.contains(column)))
                continue;
            if (const std::optional<QVariant> pasted = pastedValue(*field, column, value, key, nullable.value(column, true)))
                row.append({field, *pasted});
        }
    }
    for (const QList<PastedValue>& row : std::as_const(rows)) {
        aCds.append();
        try {
            for (const PastedValue& pasted : row)
                pasted.field->setValue(pasted.value);
            // Set after the pasted values, so that these two marks win over anything pasted into
            // their columns.
            if (Field* posted = aCds.findField(QStringLiteral("POSTED")))
                posted->setAsInteger(0);
            if (Field* imported = aCds.findField(QStringLiteral("IMPORTED")))
                imported->setAsInteger(1);
            aCds.post();
        } catch (const AppError&) {
            // Drops the unfinished row and passes the error on; rows posted before it remain in
            // the dataset.
            aCds.cancel();
            throw;
        }
        // Handles pending window events between rows, so that a long import does not freeze the
        // screen.
        QCoreApplication::processEvents();
    }
}

