#pragma once

// Rows of typed values held by column, internal to platform/dataset: the
// rows of a client dataset's store and the images its change log keeps.
// Integers, amounts, dates, times, date-times and Booleans take one 64-bit
// word per row (amounts as ten-thousandths, dates as Julian days, times and
// date-times as ten-thousandths of a second); floating point numbers one
// word too; text lives in a pool of UTF-16 characters per column with the
// row's word giving its place; binary values are kept as byte arrays. A bit
// per row and column tells null. QVariant is only what goes in and comes
// out: a value put in is of its field type's value type (FieldValue::
// valueType) or converted to it.

#include "platform/dataset/DataSetTypes.h"

#include <QByteArray>
#include <QStringView>
#include <QVariant>
#include <vector>

class ColumnTable {
public:
    ColumnTable() = default;
    explicit ColumnTable(const std::vector<FieldType>& types);

    int columnCount() const { return int(m_columns.size()); }
    // A column more, null in every row.
    void addColumn(FieldType type);
    int rowCount() const { return m_rows; }
    FieldType type(int column) const { return m_columns[size_t(column)].type; }
    void reserve(int rows);
    // A new row at the end, every value null.
    int appendRow();
    // Takes the last row out again.
    void popRow();
    // Appends rows of a table of the same column types (for the columns
    // both have; the others null).
    void appendRows(const ColumnTable& from, int first, int count);
    // Appends the rows `rows` of another table (not this one), column by
    // column: `columns` gives, for each column here, the other table's
    // column of the same type, or -1 for a column left null.
    void appendRowsOf(const ColumnTable& from, const std::vector<int>& rows, const std::vector<int>& columns);
    void clear();

    bool isNull(int row, int column) const
    {
        const std::vector<quint64>& nulls = m_columns[size_t(column)].nulls;
        return (nulls[size_t(row) >> 6] >> (row & 63)) & 1;
    }
    QVariant value(int row, int column) const;
    // Throws AppError for a value the column cannot hold (a date-time
    // beyond the years a word can count).
    void setValue(int row, int column, const QVariant& value);
    void setNull(int row, int column);
    // The row takes the values of another table's row (of the same types,
    // for the columns both have).
    void copyRow(int row, const ColumnTable& from, int fromRow);
    // The value of another table's column (of the same type) into one
    // column of the row.
    void copyValue(int row, int column, const ColumnTable& from, int fromRow, int fromColumn);

    // Whether the column's values are whole words ordered as integers
    // (integers, amounts, dates, times, date-times, Booleans): word()
    // orders its non-null values as compare() does.
    bool ordersByWord(int column) const { return m_columns[size_t(column)].storage == Storage::Word; }

    // Typed values in and out, without QVariant (readers of the database
    // and of files; the encoding is said above).
    qint64 word(int row, int column) const { return m_columns[size_t(column)].words[size_t(row)]; }
    void setWord(int row, int column, qint64 word);
    void setReal(int row, int column, double value);
    QStringView text(int row, int column) const;
    void setText(int row, int column, QStringView text);
    // Room for a text of up to `length` characters written in place:
    // write them at the pointer returned, then call endText() with how many
    // were written.
    char16_t* beginText(int row, int column, qsizetype length);
    void endText(int row, int column, qsizetype written);
    void setBytes(int row, int column, const QByteArray& bytes);

    // Order of two values of a column (null first; text by character code
    // or without letter case), as FieldValue::compare orders them.
    int compare(int column, int rowA, int rowB, bool caseInsensitive) const;
    // The same against a value of the column's type (other types compare
    // as FieldValue::compare has them).
    int compareTo(int row, int column, const QVariant& value, bool caseInsensitive) const;
    bool sameValue(int row, int column, const ColumnTable& other, int otherRow) const;
    // Whether the text starts with the prefix (partial-key finds).
    bool startsWith(int row, int column, const QVariant& prefix, bool caseInsensitive) const;
    // Values that compare equal hash alike, here and through hashOf().
    size_t hash(int row, int column, bool caseInsensitive) const;
    static size_t hashOf(const QVariant& value, FieldType type, bool caseInsensitive);

private:
    enum class Storage : quint8 { Word, Real, Text, Bytes };
    struct Column {
        FieldType type = FieldType::String;
        Storage storage = Storage::Word;
        std::vector<qint64> words;     // the value, or the text's place in the pool
        std::vector<quint64> nulls;    // a bit per row
        std::vector<char16_t> pool;    // text: its length (two units), then its characters
        qint64 garbage = 0;            // pool units of texts no row holds any more
        std::vector<QByteArray> bytes; // binary values
    };
    static Storage storageOf(FieldType type);
    // The word a value of the type takes; false when it is of another kind.
    static bool wordOf(const QVariant& value, FieldType type, qint64& word);
    void setNullBit(Column& c, int row, bool null);
    // The column's values of those rows of another table's column after
    // its last row, the rows themselves already counted in the null bits.
    static void appendColumn(Column& c, int start, const Column& from, const std::vector<int>& rows);
    void dropText(Column& c, int row);
    void compactPool(Column& c);
    // Compacts the pool once most of it is garbage.
    void compactIfWasteful(Column& c);

    std::vector<Column> m_columns;
    int m_rows = 0;
};
