/*
 * Holds rows of typed values column by column and turns them into QVariant and back. Each column
 * has a word and a null bit per row; a text column's words are offsets into a pool of characters,
 * and a binary column keeps an array of byte arrays beside the words. Setters store the value and
 * then clear the null bit, and a word means something only while that bit is clear. New text goes
 * to the end of the pool, replaced text is counted as garbage, and the pool is rewritten once
 * garbage prevails. Row and column numbers are not checked here, so callers must keep them in
 * range.
 */
#include "platform/dataset/ColumnTable.h"

#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/VectorRoom.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

namespace {

// The one hash of a null, used by hash() and hashOf() alike, so a null key finds the null rows.
constexpr size_t NullHash = 0x9e3779b97f4a7c15ULL;
// The days a word can count date-times for, in ten-thousandths of a second.
constexpr qint64 MaxTimestampDays = INT64_MAX / TimeOfDay::TicksPerDay - 1;

// Reads the variant's payload in place, without conversion. The caller must have checked the
// metatype first, because the cast would read a payload of another type as if it were a T.
template <typename T>
const T& held(const QVariant& v)
{
    return *static_cast<const T*>(v.constData());
}

// Unsigned 64-bit integers are not in the list, since a signed word cannot hold their upper half;
// setValue() sends them through FieldValue::convert().
bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::UChar: case QMetaType::SChar: case QMetaType::UInt: case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

// A text in the pool: its length in two units (low, high), then its characters.
void writeLength(char16_t* head, qsizetype length)
{
    head[0] = char16_t(length & 0xFFFF);
    head[1] = char16_t(quint64(length) >> 16);
}

// The offset is that of the length units, not of the first character. The view points into the
// pool, so it dies when the pool is reallocated or rewritten.
QStringView viewAt(const std::vector<char16_t>& pool, qint64 offset)
{
    const char16_t* p = pool.data() + offset;
    const qsizetype length = qsizetype(p[0]) | (qsizetype(p[1]) << 16);
    return QStringView(p + 2, length);
}

Qt::CaseSensitivity sensitivity(bool caseInsensitive)
{
    return caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// Folds the case before hashing, so that texts which compare equal without letter case also hash
// alike. Only that path makes a copy of the text.
size_t textHash(QStringView text, bool caseInsensitive)
{
    return caseInsensitive ? qHash(text.toString().toCaseFolded()) : qHash(text);
}

size_t realHash(double d)
{
    return qHash(d == 0 ? 0.0 : d); // -0 equals 0
}

} // namespace

ColumnTable::ColumnTable(const std::vector<FieldType>& types)
{
    for (FieldType type : types) {
        Column c;
        c.type = type;
        c.storage = storageOf(type);
        m_columns.push_back(std::move(c));
    }
}

void ColumnTable::addColumn(FieldType type)
{
    Column c;
    c.type = type;
    c.storage = storageOf(type);
    c.words.assign(size_t(m_rows), 0);
    // One bit per row, rounded up to whole words: 130 rows take 3. The bits past the last row are
    // set as well, because appendRow() counts on finding them set.
    c.nulls.assign(size_t(m_rows + 63) / 64, ~quint64(0));
    if (c.storage == Storage::Bytes)
        c.bytes.resize(size_t(m_rows));
    m_columns.push_back(std::move(c));
}

// Types not named here are kept as words, so a new field type held as text, floating point or
// bytes needs a case of its own.
ColumnTable::Storage ColumnTable::storageOf(FieldType type)
{
    switch (type) {
    case FieldType::Single:
    case FieldType::Float:
        return Storage::Real;
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        return Storage::Text;
    case FieldType::Blob:
        return Storage::Bytes;
    default:
        return Storage::Word;
    }
}

// Leaves the word alone and returns false when the variant is not of the type the field expects;
// the callers then convert the value or handle it another way. A date-time out of range throws, so
// compareTo() and hashOf() can throw as well as setValue().
bool ColumnTable::wordOf(const QVariant& v, FieldType type, qint64& word)
{
    const int id = v.metaType().id();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Byte:
    case FieldType::LargeInt:
        if (!isIntegerType(id))
            return false;
        // An int or a 64-bit integer, the usual kinds, read as it lies; others converted.
        word = id == QMetaType::LongLong ? held<qlonglong>(v) : id == QMetaType::Int ? held<int>(v) : v.toLongLong();
        return true;
    case FieldType::Money:
    case FieldType::Decimal:
        if (id != qMetaTypeId<Money>())
            return false;
        word = held<Money>(v).raw();
        return true;
    case FieldType::Boolean:
        if (id != QMetaType::Bool)
            return false;
        word = held<bool>(v) ? 1 : 0;
        return true;
    case FieldType::Date:
        if (id != QMetaType::QDate)
            return false;
        word = held<QDate>(v).toJulianDay();
        return true;
    case FieldType::Time:
        if (id != qMetaTypeId<TimeOfDay>())
            return false;
        word = held<TimeOfDay>(v).ticks();
        return true;
    case FieldType::DateTime: {
        if (id != qMetaTypeId<Timestamp>())
            return false;
        const Timestamp& t = held<Timestamp>(v);
        if (!t.isValid()) { // stands for null
            word = 0;
            return true;
        }
        // The day is checked before ticks() is called, so that the count of ten-thousandths of a
        // second fits the word. The limit is one day below the quotient, which leaves room for the
        // time of day.
        const qint64 day = t.date().toJulianDay();
        if (day > MaxTimestampDays || day < -MaxTimestampDays)
            throw AppError(QStringLiteral("The date and time %1 is out of range").arg(t.toString()));
        word = t.ticks();
        return true;
    }
    default:
        return false;
    }
}

// The number is the total of rows to make room for, not the number to add. Text pools are not
// covered, as their size depends on the texts.
void ColumnTable::reserve(int rows)
{
    for (Column& c : m_columns) {
        makeRoom(c.words, size_t(rows));
        makeRoom(c.nulls, size_t(rows + 63) / 64);
        if (c.storage == Storage::Bytes)
            makeRoom(c.bytes, size_t(rows));
    }
}

int ColumnTable::appendRow()
{
    for (Column& c : m_columns) {
        c.words.push_back(0);
        // A new word of null bits is needed only at rows 0, 64, 128 and so on. The rows between
        // find their bit already set, which is what makes a new row null.
        if (m_rows % 64 == 0)
            c.nulls.push_back(~quint64(0));
        if (c.storage == Storage::Bytes)
            c.bytes.emplace_back();
    }
    return m_rows++;
}

// Needs at least one row. Each value is set to null first, which counts its text as garbage and
// sets its null bit again; without that, the next row appended in the same word of bits would
// start out as not null.
void ColumnTable::popRow()
{
    const int row = m_rows - 1;
    for (int column = 0; column < columnCount(); ++column)
        setNull(row, column);
    for (Column& c : m_columns) {
        c.words.pop_back();
        if (row % 64 == 0)
            c.nulls.pop_back();
        if (c.storage == Storage::Bytes)
            c.bytes.pop_back();
    }
    --m_rows;
}

void ColumnTable::appendRows(const ColumnTable& from, int first, int count)
{
    if (&from == this) { // a text of the pool itself may move as the pool grows
        reserve(m_rows + count);
        for (int r = first; r < first + count; ++r)
            copyRow(appendRow(), from, r);
        return;
    }
    std::vector<int> rows(static_cast<size_t>(count));
    std::iota(rows.begin(), rows.end(), first);
    // Pairs the columns by position. With 5 columns here and 3 in the other table the list becomes
    // 0, 1, 2, -1, -1, and the last two stay null in the new rows.
    std::vector<int> columns(m_columns.size(), -1);
    std::iota(columns.begin(), columns.begin() + std::min(columnCount(), from.columnCount()), 0);
    appendRowsOf(from, rows, columns);
}

// Every column is first grown to the final size, with the new rows null, and then filled by index.
// The source rows may come in any order and may repeat. The row count is raised last, so the start
// of the new rows is handed to appendColumn() separately.
void ColumnTable::appendRowsOf(const ColumnTable& from, const std::vector<int>& rows, const std::vector<int>& columns)
{
    const int start = m_rows;
    const size_t end = size_t(start) + rows.size();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column& c = m_columns[i];
        c.words.resize(end, 0);
        c.nulls.resize((end + 63) / 64, ~quint64(0)); // the bits past the last row stay set
        if (c.storage == Storage::Bytes)
            c.bytes.resize(end);
        if (columns[i] >= 0)
            appendColumn(c, start, from.m_columns[size_t(columns[i])], rows);
    }
    m_rows = int(end);
}

// Both columns must have the same storage, since only this column's is looked at and nothing is
// converted.
void ColumnTable::appendColumn(Column& c, int start, const Column& from, const std::vector<int>& rows)
{
    const auto isNull = [&](int row) { return (from.nulls[size_t(row) >> 6] >> (row & 63)) & 1; };
    if (c.storage == Storage::Text) {
        // A first pass adds up the units the texts will take, two for the length and then the
        // characters, so that room for all of them is made at once.
        size_t room = c.pool.size();
        for (const int row : rows)
            if (!isNull(row))
                room += 2 + size_t(viewAt(from.pool, from.words[size_t(row)]).size());
        makeRoom(c.pool, room);
    }
    int to = start;
    for (const int row : rows) {
        if (!isNull(row)) {
            switch (c.storage) {
            case Storage::Text: {
                // Length and characters are copied as one stretch, so only the offset differs from
                // the source row's.
                const qint64 offset = from.words[size_t(row)];
                const auto text = from.pool.begin() + offset;
                c.words[size_t(to)] = qint64(c.pool.size());
                c.pool.insert(c.pool.end(), text, text + 2 + viewAt(from.pool, offset).size());
                break;
            }
            case Storage::Bytes:
                c.bytes[size_t(to)] = from.bytes[size_t(row)];
                break;
            default:
                c.words[size_t(to)] = from.words[size_t(row)];
                break;
            }
            // Bits are only ever cleared here; a null source row relies on the caller having set
            // the bit beforehand.
            c.nulls[size_t(to) >> 6] &= ~(quint64(1) << (to & 63));
        }
        // Moves on for null rows too, which keeps the target rows in step with the list.
        ++to;
    }
}

// The columns and their types stay, and the vectors keep their capacity for the next fill.
void ColumnTable::clear()
{
    for (Column& c : m_columns) {
        c.words.clear();
        c.nulls.clear();
        c.pool.clear();
        c.bytes.clear();
        c.garbage = 0;
    }
    m_rows = 0;
}

void ColumnTable::setNullBit(Column& c, int row, bool null)
{
    // Row 70 is bit 6 of word 1: 70 >> 6 is 1 and 70 & 63 is 6.
    quint64& bits = c.nulls[size_t(row) >> 6];
    const quint64 bit = quint64(1) << (row & 63);
    bits = null ? bits | bit : bits & ~bit;
}

QVariant ColumnTable::value(int row, int column) const
{
    if (isNull(row, column))
        return {};
    const Column& c = m_columns[size_t(column)];
    const qint64 w = c.words[size_t(row)];
    // Goes by field type and not by storage, since the same word reads differently: 12500 is the
    // number 12500 in an integer column and 1.25 in an amount column.
    switch (c.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Byte:
        return QVariant(int(w));
    case FieldType::LargeInt:
        return QVariant(qlonglong(w));
    case FieldType::Money:
    case FieldType::Decimal:
        return QVariant::fromValue(Money::fromRaw(w));
    case FieldType::Boolean:
        return QVariant(w != 0);
    case FieldType::Date:
        return QVariant(QDate::fromJulianDay(w));
    case FieldType::Time:
        return QVariant::fromValue(TimeOfDay::fromTicks(w));
    case FieldType::DateTime:
        return QVariant::fromValue(Timestamp::fromTicks(w));
    case FieldType::Single:
    case FieldType::Float:
        return QVariant(std::bit_cast<double>(w));
    case FieldType::Blob:
        return QVariant(c.bytes[size_t(row)]);
    default:
        return QVariant(viewAt(c.pool, w).toString());
    }
}

// Stores the value directly when it already has the column's own kind. Otherwise it is converted
// and the method calls itself with the result.
void ColumnTable::setValue(int row, int column, const QVariant& value)
{
    Column& c = m_columns[size_t(column)];
    if (!value.isValid()) {
        setNull(row, column);
        return;
    }
    const int id = value.metaType().id();
    switch (c.storage) {
    case Storage::Word: {
        qint64 word = 0;
        // The validity tests that follow read the payload unchecked, which is allowed only because
        // wordOf() has just confirmed its type.
        if (wordOf(value, c.type, word)) {
            // Invalid dates and times stand for null.
            const bool invalid = (c.type == FieldType::Date && !held<QDate>(value).isValid())
                || (c.type == FieldType::Time && !held<TimeOfDay>(value).isValid())
                || (c.type == FieldType::DateTime && !held<Timestamp>(value).isValid());
            if (invalid)
                setNull(row, column);
            else
                setWord(row, column, word);
            return;
        }
        break;
    }
    case Storage::Real:
        if (id == QMetaType::Double) {
            setReal(row, column, held<double>(value));
            return;
        }
        break;
    case Storage::Text:
        if (id == QMetaType::QString) {
            setText(row, column, held<QString>(value));
            return;
        }
        break;
    case Storage::Bytes:
        if (id == QMetaType::QByteArray) {
            setBytes(row, column, held<QByteArray>(value));
            return;
        }
        break;
    }
    // A conversion that gives back the same type would bring the call round again without end, so
    // that case throws. One that gives an invalid variant ends as null in the second call.
    const QVariant converted = FieldValue::convert(value, c.type, 0, Money::Decimals, QString());
    if (converted.metaType() != value.metaType() || !converted.isValid())
        setValue(row, column, converted);
    else
        throw AppError(QStringLiteral("A value of type %1 cannot be kept as a %2").arg(QLatin1String(value.typeName())).arg(int(c.type)));
}

// The text must be dropped before the bit is set: dropText() skips null rows, so in the other
// order the text would never be counted as garbage. Setting a null twice therefore counts it once.
void ColumnTable::setNull(int row, int column)
{
    Column& c = m_columns[size_t(column)];
    if (c.storage == Storage::Text)
        dropText(c, row);
    else if (c.storage == Storage::Bytes)
        c.bytes[size_t(row)] = QByteArray();
    setNullBit(c, row, true);
}

// For columns kept as words or floating point numbers. In a text column the word would be taken
// for an offset into the pool.
void ColumnTable::setWord(int row, int column, qint64 word)
{
    Column& c = m_columns[size_t(column)];
    c.words[size_t(row)] = word;
    setNullBit(c, row, false);
}

// Keeps the bits of the double, not its whole part, so 0.5 comes back as 0.5 through the opposite
// cast.
void ColumnTable::setReal(int row, int column, double value)
{
    setWord(row, column, std::bit_cast<qint64>(value));
}

// Ask isNull() first, because the word of a null row need not point at a text. The view holds only
// until the column's pool next changes.
QStringView ColumnTable::text(int row, int column) const
{
    const Column& c = m_columns[size_t(column)];
    return viewAt(c.pool, c.words[size_t(row)]);
}

// Counts the row's text as garbage, "abc" as 5 units with its length. It finds the text through
// the row's word, so it must run before that word is overwritten.
void ColumnTable::dropText(Column& c, int row)
{
    if (!((c.nulls[size_t(row) >> 6] >> (row & 63)) & 1))
        c.garbage += 2 + viewAt(c.pool, c.words[size_t(row)]).size();
}

void ColumnTable::setText(int row, int column, QStringView text)
{
    const Column& c = m_columns[size_t(column)];
    const char16_t* chars = text.utf16();
    if (!c.pool.empty() && chars >= c.pool.data() && chars < c.pool.data() + c.pool.size()) {
        // One further call is enough, as the copy lies outside the pool.
        setText(row, column, text.toString()); // a text of the pool itself may move as the pool grows
        return;
    }
    Column& to = m_columns[size_t(column)];
    dropText(to, row);
    const size_t offset = to.pool.size();
    const qsizetype length = text.size();
    to.pool.resize(offset + 2 + size_t(length));
    char16_t* head = to.pool.data() + offset;
    writeLength(head, length);
    std::copy_n(chars, length, head + 2);
    to.words[size_t(row)] = qint64(offset);
    // The bit has to be cleared before compacting, because compactPool() skips null rows and would
    // leave the new text out.
    setNullBit(to, row, false);
    compactIfWasteful(to);
}

// The row is null until endText(), so a text that is begun and not finished is not seen. The
// pointer returned is good only while the pool does not grow.
char16_t* ColumnTable::beginText(int row, int column, qsizetype length)
{
    Column& c = m_columns[size_t(column)];
    dropText(c, row);
    setNullBit(c, row, true);
    const size_t offset = c.pool.size();
    c.pool.resize(offset + 2 + size_t(length));
    c.words[size_t(row)] = qint64(offset);
    return c.pool.data() + offset + 2;
}

// Cuts the pool off right behind the characters written: with room for 100 and 3 written, 97 units
// are given back. The text must therefore still be the last in the pool; another text put into
// this column since beginText() would be cut away. The number written must not exceed the length
// asked for.
void ColumnTable::endText(int row, int column, qsizetype written)
{
    Column& c = m_columns[size_t(column)];
    const size_t offset = size_t(c.words[size_t(row)]);
    c.pool.resize(offset + 2 + size_t(written));
    writeLength(c.pool.data() + offset, written);
    setNullBit(c, row, false);
    compactIfWasteful(c);
}

void ColumnTable::compactIfWasteful(Column& c)
{
    // Up to 4096 units of garbage are left alone. Beyond that more than half the pool must be
    // garbage: in a pool of 10002 units 5001 is not enough, 5002 is. The texts copied are then
    // fewer units than the garbage freed.
    if (c.garbage > 4096 && size_t(c.garbage) * 2 > c.pool.size())
        compactPool(c);
}

// Writes the texts the rows hold into a new pool, leaving out the garbage.
void ColumnTable::compactPool(Column& c)
{
    std::vector<char16_t> pool;
    pool.reserve(c.pool.size() - size_t(c.garbage));
    for (int row = 0; row < m_rows; ++row) {
        // The word of a null row is not adjusted and may point past the end of the new pool.
        if ((c.nulls[size_t(row) >> 6] >> (row & 63)) & 1)
            continue;
        const qint64 offset = c.words[size_t(row)];
        const QStringView text = viewAt(c.pool, offset);
        // The old offset is kept in a local, since the copy below still reads from the old pool
        // after the word has been changed.
        c.words[size_t(row)] = qint64(pool.size());
        pool.insert(pool.end(), c.pool.begin() + offset, c.pool.begin() + offset + 2 + text.size());
    }
    c.pool = std::move(pool);
    c.garbage = 0;
}

// QByteArray shares its data on assignment, so the bytes themselves are not copied until one side
// changes.
void ColumnTable::setBytes(int row, int column, const QByteArray& bytes)
{
    Column& c = m_columns[size_t(column)];
    c.bytes[size_t(row)] = bytes;
    setNullBit(c, row, false);
}

// Columns the other table does not have keep the values they held.
void ColumnTable::copyRow(int row, const ColumnTable& from, int fromRow)
{
    const int columns = std::min(columnCount(), from.columnCount());
    for (int column = 0; column < columns; ++column)
        copyValue(row, column, from, fromRow, column);
}

// Converts nothing: this column's storage decides how the source is read, so both columns must be
// of the same type. A row of the same table works too, since setText() copes with a text from its
// own pool.
void ColumnTable::copyValue(int row, int column, const ColumnTable& from, int fromRow, int fromColumn)
{
    if (from.isNull(fromRow, fromColumn)) {
        setNull(row, column);
        return;
    }
    switch (m_columns[size_t(column)].storage) {
    case Storage::Text:
        setText(row, column, from.text(fromRow, fromColumn));
        break;
    case Storage::Bytes:
        setBytes(row, column, from.m_columns[size_t(fromColumn)].bytes[size_t(fromRow)]);
        break;
    // Words and floating point numbers both travel as the raw 64 bits.
    default:
        setWord(row, column, from.word(fromRow, fromColumn));
        break;
    }
}

int ColumnTable::compare(int column, int rowA, int rowB, bool caseInsensitive) const
{
    const bool an = isNull(rowA, column);
    const bool bn = isNull(rowB, column);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const Column& c = m_columns[size_t(column)];
    const qint64 a = c.words[size_t(rowA)];
    const qint64 b = c.words[size_t(rowB)];
    switch (c.storage) {
    case Storage::Word:
        return threeWay(a, b);
    case Storage::Real:
        // Compared as doubles, because the bits taken as signed integers would put -2.0 after
        // -1.0.
        return threeWay(std::bit_cast<double>(a), std::bit_cast<double>(b));
    case Storage::Text: {
        const int r = viewAt(c.pool, a).compare(viewAt(c.pool, b), sensitivity(caseInsensitive));
        // Brings the result down to -1, 0 or 1, whatever its size: 7 gives 1 - 0, -3 gives 0 - 1.
        return (r > 0) - (r < 0);
    }
    case Storage::Bytes:
        return threeWay(c.bytes[size_t(rowA)], c.bytes[size_t(rowB)]);
    }
    return 0;
}

// A value of the column's own kind is compared without building a QVariant for the row. Others
// fall through to FieldValue::compare(), so a double held against an integer column is not cut to
// a whole number first.
int ColumnTable::compareTo(int row, int column, const QVariant& value, bool caseInsensitive) const
{
    const bool an = isNull(row, column);
    const bool bn = !value.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const Column& c = m_columns[size_t(column)];
    const int id = value.metaType().id();
    switch (c.storage) {
    case Storage::Word: {
        qint64 word = 0;
        if (wordOf(value, c.type, word))
            return threeWay(c.words[size_t(row)], word);
        break;
    }
    case Storage::Real:
        if (id == QMetaType::Double)
            return threeWay(std::bit_cast<double>(c.words[size_t(row)]), held<double>(value));
        break;
    case Storage::Text:
        if (id == QMetaType::QString) {
            const int r = text(row, column).compare(QStringView(held<QString>(value)), sensitivity(caseInsensitive));
            return (r > 0) - (r < 0);
        }
        break;
    case Storage::Bytes:
        if (id == QMetaType::QByteArray)
            return threeWay(c.bytes[size_t(row)], held<QByteArray>(value));
        break;
    }
    return FieldValue::compare(this->value(row, column), value, c.type, caseInsensitive);
}

// Uses the same column number in both tables, so their columns must match in type. Two nulls are
// the same, a null and a value are not, and text is compared with letter case.
bool ColumnTable::sameValue(int row, int column, const ColumnTable& other, int otherRow) const
{
    const bool an = isNull(row, column);
    const bool bn = other.isNull(otherRow, column);
    if (an || bn)
        return an == bn;
    const Column& c = m_columns[size_t(column)];
    switch (c.storage) {
    case Storage::Word:
        return c.words[size_t(row)] == other.word(otherRow, column);
    case Storage::Real:
        // Compared as doubles, not as bits, so 0 and -0 are the same value.
        return std::bit_cast<double>(c.words[size_t(row)]) == std::bit_cast<double>(other.word(otherRow, column));
    case Storage::Text:
        return text(row, column) == other.text(otherRow, column);
    case Storage::Bytes:
        return c.bytes[size_t(row)] == other.m_columns[size_t(column)].bytes[size_t(otherRow)];
    }
    return false;
}

// A null never matches, not even with an empty prefix.
bool ColumnTable::startsWith(int row, int column, const QVariant& prefix, bool caseInsensitive) const
{
    if (isNull(row, column))
        return false;
    if (m_columns[size_t(column)].storage == Storage::Text)
        return text(row, column).startsWith(FieldValue::toText(prefix), sensitivity(caseInsensitive));
    return FieldValue::startsWith(value(row, column), prefix, caseInsensitive);
}

// Has to agree with compare(): texts are folded when letter case is ignored, so "ABC" and "abc"
// then hash alike, and -0 hashes as 0. Use the same case setting for the rows and for the key
// looked up.
size_t ColumnTable::hash(int row, int column, bool caseInsensitive) const
{
    if (isNull(row, column))
        return NullHash;
    const Column& c = m_columns[size_t(column)];
    switch (c.storage) {
    case Storage::Word:
        return qHash(c.words[size_t(row)]);
    case Storage::Real:
        return realHash(std::bit_cast<double>(c.words[size_t(row)]));
    case Storage::Text:
        return textHash(text(row, column), caseInsensitive);
    case Storage::Bytes:
        return qHash(c.bytes[size_t(row)]);
    }
    return 0;
}

// Hashes a key that is in no table. The branch is picked by storageOf(), just as for a stored
// column, so a key of the column's own kind gets the hash of an equal row.
size_t ColumnTable::hashOf(const QVariant& value, FieldType type, bool caseInsensitive)
{
    if (!value.isValid())
        return NullHash;
    switch (storageOf(type)) {
    case Storage::Word: {
        qint64 word = 0;
        return wordOf(value, type, word) ? qHash(word) : qHash(FieldValue::toText(value));
    }
    case Storage::Real:
        return realHash(FieldValue::toDouble(value, QString()));
    case Storage::Text:
        return textHash(FieldValue::toText(value), caseInsensitive);
    case Storage::Bytes:
        return qHash(FieldValue::toBytes(value));
    }
    return 0;
}
