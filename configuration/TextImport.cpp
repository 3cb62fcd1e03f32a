/*
 * Turns separated text into new rows of one open table, storing all lines or none. Import reads
 * the table's columns afresh, Parse cuts each line into values by column, and insertLine checks
 * them against the column types and writes them through a prepared INSERT. A column's position in
 * TTable::columns also indexes the parsed values and the statement's column list, so all three
 * must come from the same table description. A refusal is kept per line and the work goes on, so
 * the user gets the reasons of all refused lines at once; a single one leaves the transaction
 * uncommitted.
 */
#include "configuration/TextImport.h"

#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <map>
#include <memory>

namespace TextImport {
namespace {

using namespace Globals;

// The lookup tables of the database page, then the master tables.
const char* const OpenTables[] = {
    "CUSTOMER_FIELDS", "CUSTOMER_TYPES", "VENDOR_FIELDS", "VENDOR_TYPES", "PART_TYPES",
    "PART_UNITS", "TITLES", "TERMS", "PAYMENT_TERMS", "PRICING_PERCENTAGES",
    "SHIPING_CARE", "SHIPING_METHODS", "SHIFTS", "PART_FIELDS",
    "CUSTOMERS", "VENDORS", "CONTACTS", "PARTS", "PART_VENDORS", "STORES",
};

// The gate for both the list offered and ReadTable, so a table missing from OpenTables can be
// neither chosen nor imported into by name.
bool isOpenTable(const QString& name)
{
    for (const char* table : OpenTables)
        if (name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The next value of the working text up to the separator (consumed), or
// the whole text; a value opened by a double quote runs to the next one.
QString takeValue(QString& rest, QChar sep)
{
    if (rest.startsWith(u'"')) {
        const qsizetype close = rest.indexOf(u'"', 1);
        // Without a closing quote the value takes the rest of the line, and the columns after it
        // find an empty text.
        if (close < 0) {
            const QString value = rest.mid(1);
            rest.clear();
            return value;
        }
        // With a comma as separator, "Smith, J",12 gives the value Smith, J without its quotes and
        // leaves 12.
        const QString value = rest.mid(1, close - 1);
        rest.remove(0, close + 1);
        if (rest.startsWith(sep))
            rest.remove(0, 1);
        return value;
    }
    const qsizetype at = rest.indexOf(sep);
    const QString value = at < 0 ? rest : rest.left(at);
    rest = at < 0 ? QString() : rest.mid(at + 1);
    return value;
}

void skipValue(QString& rest, QChar sep)
{
    const qsizetype at = rest.indexOf(sep);
    rest = at < 0 ? QString() : rest.mid(at + 1);
}

// A date with a month name, read with the import date format and written in
// the program's; any other text (numeric dates too) as it is.
QString monthNameDate(const QString& value)
{
    if (IsDateText(value))
        return value;
    QString text = value;
    if (!ConvertMonthNameDate(text))
        return value;
    return ConvertDateToLocalFormat(text, ConfigRec.App.ImpDataDateFormat);
}

// The format text of the settings ("DD/MM/YYYY") as a date pattern.
QString datePattern(QString format)
{
    // Qt's date patterns want d and y in lower case and M in upper, so M stays: "DD/MM/YYYY"
    // becomes "dd/MM/yyyy". The text must come in upper case, as the caller sees to.
    return format.replace(u'D', u'd').replace(u'Y', u'y');
}

// QDate also holds years before 1 and after 9999, so validity alone is not enough.
bool storableDate(const QDate& date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

std::optional<QDate> readDate(const QString& text)
{
    const QString t = text.trimmed();
    // The first pattern that fits wins: with a ShortDateFormat of dd/MM/yyyy, 03/04/2024 is 3
    // April even if the import format puts the month first.
    for (const QString& pattern : {ShortDateFormat, QStringLiteral("yyyy-MM-dd"), datePattern(ConfigRec.App.ImpDataDateFormat.toUpper())}) {
        const QDate date = QDate::fromString(t, pattern);
        if (storableDate(date))
            return date;
    }
    return std::nullopt;
}

// A date as readDate reads it, or a date and time "yyyy-MM-dd hh:mm:ss".
std::optional<QVariant> readDateTime(const QString& text)
{
    // A text with a date alone gives a QDate, one with a time a Timestamp, so the variant's type
    // depends on the text.
    if (const std::optional<QDate> date = readDate(text))
        return QVariant(*date);
    const Timestamp stamp = Timestamp::fromString(text.trimmed());
    if (stamp.isValid() && storableDate(stamp.date()))
        return QVariant::fromValue(stamp);
    return std::nullopt;
}

bool holdsControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Plain decimal digits: a sign, digits with at most one point, no exponent,
// no name of a number ("NaN", "inf"); the digits before the point.
std::optional<int> plainDecimalDigits(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = !t.isEmpty() && (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    int before = 0;
    int after = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] == u'.' && !point) {
            point = true;
        } else if (t[i] >= u'0' && t[i] <= u'9') {
            ++(point ? after : before);
        } else {
            return std::nullopt;
        }
    }
    if (before + after == 0)
        return std::nullopt;
    return before;
}

// The digits before the point without the leading zeros.
int significantDigits(const QString& text, int before)
{
    const QString t = text.trimmed();
    const qsizetype start = !t.isEmpty() && (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    int zeros = 0;
    while (zeros < before && t[start + zeros] == u'0')
        ++zeros;
    return before - zeros;
}

QString translated(const char* text)
{
    return TranslateMessageText(QString::fromLatin1(text));
}

// A value of the text inside a refusal: its first 40 characters, in an
// Arabic message isolated in a direction of its own, so that "0000-00-00"
// reads as typed and not with its parts turned around.
QString shownValue(const QString& text)
{
    const QString value = text.left(40);
    return ArabicMode ? QChar(0x2068) + value + QChar(0x2069) : value;
}

// The field names set the order in which values are taken, the table the position where they are
// stored. A column no name refers to keeps no value and stays out of the INSERT, and values beyond
// the last name are ignored. The first refusal ends the line.
void parseLine(const TTable& table, const QStringList& names, const QString& text, QChar sep, qint64 offset,
               TParsedLine& out)
{
    QString rest = text;
    const bool offsetApplies = offset != 0 && OffsetApplies(table);
    for (const QString& name : names) {
        const int column = table.indexOf(name);
        if (column < 0) {
            // A name the table does not have still uses up its value, so that the following names
            // stay in step with the text.
            skipValue(rest, sep);
            continue;
        }
        QString value = takeValue(rest, sep);
        // Covers a tab inside a quoted value or a carriage return in mid-line, which splitting
        // leaves in the value.
        if (holdsControlCharacter(value)) {
            out.refusal = translated("The value of the column %1 holds a control character").arg(table.columns.at(column).name);
            return;
        }
        if (value.startsWith(u'[')) {
            // A value opening with a bracket leaves the column out of the INSERT, so the
            // database's own default applies, unlike an empty value, which is written.
            out.values[column].reset();
            continue;
        }
        const TColumn& col = table.columns.at(column);
        if (value.isEmpty()) {
            // An empty text is bound as null later, which a required column would refuse, so that
            // one gets "0". A line shorter than the field names comes here for each column it
            // lacks.
            out.values[column] = col.required ? QStringLiteral("0") : QString();
            continue;
        }
        // offsetApplies already means a single key column, so first() has an element to return.
        // With an offset of 1000 the key 17 is stored as 1017.
        if (offsetApplies && col.name.compare(table.keyColumns.first(), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 key = value.trimmed().toLongLong(&ok);
            if (!ok) {
                out.refusal = translated("'%1' is not a valid whole number").arg(shownValue(value));
                return;
            }
            value = QString::number(key + offset);
        }
        try {
            // The conversion may raise; caught here, it refuses this line only and the others are
            // still parsed.
            value = monthNameDate(value);
        } catch (const AppError& e) {
            out.refusal = QString::fromUtf8(e.what());
            return;
        }
        out.values[column] = value;
    }
}

QStringList dataLines(const QString& data)
{
    QStringList lines = data.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // Only empty lines at the end go. One in the middle stays and is parsed like any other, so
    // that the line numbers in refusals match the text.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The parameter value of a column's text: a date as a date, an empty text
// as null, anything else as text for the column to convert. A text that
// does not fit its column is refused naming the column.
QVariant boundValue(const TColumn& column, const QString& text, QString& refusal)
{
    using Kind = TColumn::Kind;
    // The caller must look at refusal before using the result: a refused date returns null, but a
    // refused number or text still returns the text itself.
    if (text.isEmpty())
        return {};
    bool ok = true;
    switch (column.kind) {
    case Kind::Date:
        if (const std::optional<QDate> date = readDate(text))
            return *date;
        refusal = translated("The value '%1' of the column %2 is not a date").arg(shownValue(text), column.name);
        return {};
    case Kind::DateTime:
        if (const std::optional<QVariant> stamp = readDateTime(text))
            return *stamp;
        refusal = translated("The value '%1' of the column %2 is not a date").arg(shownValue(text), column.name);
        return {};
    case Kind::WholeNumber: {
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok)
            refusal = translated("The value '%1' of the column %2 is not a whole number").arg(shownValue(text), column.name);
        else if (column.limit > 0 && (number > column.limit || number < -column.limit - 1))
            refusal = translated("The value '%1' of the column %2 is too large").arg(shownValue(text), column.name);
        break;
    }
    case Kind::Number:
        if (const std::optional<int> before = plainDecimalDigits(text); !before)
            refusal = translated("The value '%1' of the column %2 is not a number").arg(shownValue(text), column.name);
        else if (column.limit > 0 && significantDigits(text, *before) > column.limit)
            refusal = translated("The value '%1' of the column %2 is too large").arg(shownValue(text), column.name);
        break;
    case Kind::Text:
        if (column.limit > 0 && text.size() > column.limit)
            refusal = translated("The field %1 is longer than %2 characters").arg(column.name).arg(column.limit);
        break;
    case Kind::Other:
        break;
    }
    return text;
}

// The refusal of a value of the table's single whole-number key column: a
// negative key, or one that leaves its column no room for the next key the
// table's counter hands out (the counter moves past the imported keys).
QString keyRefusal(const TTable& table, const TColumn& column, const QVariant& value)
{
    // Tables with several key columns, other columns and null keys are not judged here.
    if (!OffsetApplies(table) || column.kind != TColumn::Kind::WholeNumber
        || column.name.compare(table.keyColumns.first(), Qt::CaseInsensitive) != 0 || value.isNull())
        return {};
    // boundValue has already accepted the text as a whole number, so this conversion cannot fail;
    // insertLine must keep that order.
    const qint64 key = value.toString().trimmed().toLongLong();
    const qint64 largest = column.limit > 0 ? column.limit : std::numeric_limits<qint64>::max();
    if (key < 0)
        return translated("The key %1 of the column %2 is negative").arg(key).arg(column.name);
    // The largest value itself is refused too: in a column with limit 32767, the key 32766 passes
    // and 32767 does not.
    if (key >= largest)
        return translated("The key %1 of the column %2 leaves no room for the next keys: it must be below %3")
            .arg(key)
            .arg(column.name)
            .arg(largest);
    return {};
}

// One prepared INSERT per set of written columns, in the import's transaction.
class Inserts {
public:
    // Keeps references to the connection and the table, so both must outlive this object.
    Inserts(DbConnection& conn, const TTable& table, int transaction)
        : m_conn(conn), m_table(quoteTableName(conn, table.name)), m_source(table), m_transaction(transaction)
    {
    }

    // Lines that fill the same columns share a statement; a line that leaves one out by a bracket
    // gets another. The caller lists columns in table order, so equal sets give equal map keys.
    DbQuery& statement(const QList<int>& columns)
    {
        auto found = m_statements.find(columns);
        if (found != m_statements.end())
            return *found->second;
        QStringList names, params;
        for (int i = 0; i < columns.size(); ++i) {
            names << quoteColumnName(m_conn, m_source.name, m_source.columns.at(columns.at(i)).name);
            // Parameters are numbered by their place in the list, not by table column: columns 0
            // and 2 get :P0 and :P1, which is how insertLine sets them.
            params << QStringLiteral(":P%1").arg(i);
        }
        // A line that fills no column needs its own form, as SQL does not take an empty column
        // list.
        const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(m_table, names.join(u','), params.join(u','));
        auto query = std::make_unique<DbQuery>(m_conn, sql);
        query->setTransaction(m_transaction);
        // Prepared before it enters the map, so a statement that fails to prepare is not kept for
        // later lines.
        query->prepare();
        return *m_statements.emplace(columns, std::move(query)).first->second;
    }

private:
    DbConnection& m_conn;
    QString m_table;
    const TTable& m_source;
    int m_transaction;
    std::map<QList<int>, std::unique_ptr<DbQuery>> m_statements;
};

// Writes one line; the reason of a refusal, empty when it was written.
QString insertLine(Inserts& inserts, const TTable& table, const TParsedLine& line)
{
    QList<int> columns;
    QVariantList values;
    for (int i = 0; i < line.values.size(); ++i) {
        if (!line.values.at(i))
            continue;
        QString refusal;
        values << boundValue(table.columns.at(i), *line.values.at(i), refusal);
        if (refusal.isEmpty())
            refusal = keyRefusal(table, table.columns.at(i), values.last());
        if (!refusal.isEmpty())
            return refusal;
        columns << i;
    }
    try {
        DbQuery& query = inserts.statement(columns);
        for (int i = 0; i < values.size(); ++i)
            query.setParamAt(i, values.at(i));
        query.execute();
    } catch (const AppError& e) {
        // The database's refusal becomes the line's reason instead of ending the import, so later
        // lines are tried too.
        return QString::fromUtf8(e.what());
    }
    return {};
}

}

// Item 2 and any unknown item give the tab.
Separator SeparatorOfItem(int Item)
{
    switch (Item) {
    case 0: return Separator::Comma;
    case 1: return Separator::Semicolon;
    case 3: return Separator::Blank;
    default: return Separator::Tab;
    }
}

QChar SeparatorChar(Separator Sep)
{
    switch (Sep) {
    case Separator::Comma: return u',';
    case Separator::Semicolon: return u';';
    case Separator::Blank: return u' ';
    case Separator::Tab: break;
    }
    return u'\t';
}

bool MayImport(int SecurityLevel, bool IsDbAdmin)
{
    return IsDbAdmin || SecurityLevel >= 3;
}

// Without an open employee row the level is 0, so only the administrator flag can grant the
// import.
bool CurrentUserMayImport(TdmMis& Mis)
{
    ClientDataSet& user = *Mis.cdsCurEmp;
    const int level = user.active() && !user.isEmpty() ? user.fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() : 0;
    return MayImport(level, CurUserIsDbAdmin);
}

// Offers only the open tables this database really has, in the order its metadata lists them.
QStringList ImportTables(DbConnection& Conn)
{
    QStringList tables;
    for (const QString& table : DbMetadata::tables(Conn))
        if (isOpenTable(table))
            tables << table;
    return tables;
}

// Ignores case and outer blanks, so field names typed as " code " find CODE; -1 tells parseLine to
// skip the value.
int TTable::indexOf(const QString& Column) const
{
    const QString wanted = Column.trimmed();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {
TColumn columnOf(const DbColumn& column)
{
    using Kind = TColumn::Kind;
    // Starts as a kind that boundValue passes on unchecked, with limit 0 for no limit; types not
    // named below stay so.
    TColumn imported{column.name, !column.nullable, Kind::Other, 0};
    switch (column.type) {
    case DbFieldType::SmallInt:
        imported.kind = column.scale == 0 ? Kind::WholeNumber : Kind::Number;
        // The value range holds for scale 0 only; with decimals the kind is Number and the limit
        // is replaced by a digit count below.
        imported.limit = 32767;
        break;
    case DbFieldType::Integer:
        imported.kind = column.scale == 0 ? Kind::WholeNumber : Kind::Number;
        imported.limit = 2147483647;
        break;
    case DbFieldType::BigInt:
        imported.kind = column.scale == 0 ? Kind::WholeNumber : Kind::Number;
        break;
    case DbFieldType::Numeric:
        imported.kind = Kind::Number;
        break;
    case DbFieldType::Float:
    case DbFieldType::Double:
        imported.kind = Kind::Number;
        imported.limit = 15; // the digits a double keeps exactly
        break;
    case DbFieldType::Char:
    case DbFieldType::VarChar:
        imported.kind = Kind::Text;
        imported.limit = column.size;
        break;
    case DbFieldType::Date:
        imported.kind = Kind::Date;
        break;
    case DbFieldType::Timestamp:
        imported.kind = Kind::DateTime;
        break;
    default:
        break;
    }
    // A decimal number keeps its precision less its decimals before the
    // point; an integer column with decimals, those of its storage.
    if (imported.kind == Kind::Number && column.type != DbFieldType::Float && column.type != DbFieldType::Double) {
        // A size of 10 with 2 decimals leaves 8 digits before the point. Where the database
        // reports no size, 18 digits are assumed, so 2 decimals leave 16.
        const int precision = column.size > 0 ? column.size : 18;
        imported.limit = std::max(precision - column.scale, 0);
    }
    return imported;
}
}

TTable ReadTable(DbConnection& Conn, const QString& Name)
{
    // The metadata is not asked about a table that is not open, and one without columns ends in
    // the same refusal.
    const QList<DbColumn> columns = isOpenTable(Name) ? DbMetadata::tableColumns(Conn, Name.toUpper()) : QList<DbColumn>();
    if (columns.isEmpty())
        throw AppError(translated("The table \"%1\" is not open to the import").arg(Name));
    TTable table{Name.toUpper(), {}, {}};
    for (const DbColumn& column : columns) {
        // The database fills computed columns itself and takes no value for them. Left out here,
        // they are unknown names to parseLine, which skips their values in the text.
        if (column.computed)
            continue;
        table.columns << columnOf(column);
        if (column.inPrimaryKey)
            table.keyColumns << column.name;
    }
    return table;
}

QList<TParsedLine> Parse(const TTable& Table, const TRequest& Request)
{
    const QChar sep = SeparatorChar(Request.separator);
    const QStringList names = Request.fieldNames.trimmed().split(sep);
    QList<TParsedLine> parsed;
    const QStringList lines = dataLines(Request.data);
    for (int i = 0; i < lines.size(); ++i) {
        TParsedLine line;
        line.line = i + 1;
        // Gives each column an unset value; parseLine writes by column position and relies on this
        // size.
        line.values.resize(Table.columns.size());
        parseLine(Table, names, lines.at(i), sep, Request.keyOffset, line);
        parsed << line;
    }
    return parsed;
}

// Sets one column to the same value in each data line. Nothing is returned when the field names do
// not include the column, which differs from an empty text for no data.
std::optional<QString> ReplaceColumnValue(const TRequest& Request, const QString& Column, const QString& Value)
{
    const QChar sep = SeparatorChar(Request.separator);
    const QStringList names = Request.fieldNames.split(u'\n').first().trimmed().split(sep);
    qsizetype at = -1;
    for (qsizetype i = 0; i < names.size() && at < 0; ++i)
        if (names.at(i).trimmed().compare(Column.trimmed(), Qt::CaseInsensitive) == 0)
            at = i;
    if (at < 0 || Column.trimmed().isEmpty())
        return std::nullopt;
    QStringList lines = dataLines(Request.data);
    for (QString& line : lines) {
        QStringList values = line.split(sep);
        // Lines too short are filled up to the column: for the third column, the line "1" becomes
        // "1,,X" with a comma and the value X.
        while (values.size() <= at)
            values << QString();
        values[at] = Value;
        line = values.join(sep);
    }
    return lines.join(u'\n');
}

// A key of several columns has no single number to shift, so the offset, the key check and
// HighestKey all depend on this test.
bool OffsetApplies(const TTable& Table)
{
    return Table.keyColumns.size() == 1;
}

QVariant HighestKey(DbConnection& Conn, const TTable& Table)
{
    if (!OffsetApplies(Table))
        return {};
    DbQuery query(Conn, QStringLiteral("SELECT MAX(%1) FROM %2")
                            .arg(quoteColumnName(Conn, Table.name, Table.keyColumns.first()), quoteTableName(Conn, Table.name)));
    query.open();
    // MAX over an empty table still yields a row, holding null, so a null result means either no
    // rows or no single key column.
    return query.eof() ? QVariant() : query.value(0);
}

TResult Import(DbConnection& Conn, const TTable& Table, const TRequest& Request, bool Allowed)
{
    if (!Allowed)
        throw AppError(translated("Only the database administrator or a user of security level 3 may import data"));
    // Only the name is taken from the caller's table; the columns are read again, so the import
    // works with those the database has now.
    const TTable checked = ReadTable(Conn, Table.name);
    const QList<TParsedLine> lines = Parse(checked, Request);
    TResult result;
    DbTransactionScope scope(Conn);
    // Declared after the scope, so its prepared statements are destroyed before the scope ends and
    // rolls back.
    Inserts inserts(Conn, checked, scope.id());
    for (const TParsedLine& line : lines) {
        // A line refused while parsing does not reach the database, but the loop goes on to
        // collect the remaining reasons.
        const QString reason = line.refusal.isEmpty() ? insertLine(inserts, checked, line) : line.refusal;
        if (!reason.isEmpty())
            result.refused << TRefusal{line.line, reason};
    }
    if (!result.refused.isEmpty())
        return result;  // the scope rolls every line back
    // The book moves the table's key counter past the imported keys itself.
    scope.commit();
    // No line was refused at this point, so the line count is the number of rows written; empty
    // data commits nothing and gives 0.
    result.stored = int(lines.size());
    return result;
}

}
