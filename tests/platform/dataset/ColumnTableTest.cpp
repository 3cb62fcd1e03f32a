// Rows appended to a column table from another one at once, column by
// column, hold what copying them value by value gives.

#include "platform/dataset/ColumnTable.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace {

const std::vector<FieldType> Types = {FieldType::LargeInt, FieldType::String, FieldType::Blob, FieldType::Float,
                                      FieldType::SmallInt};

// Row r: every third value null, the others made of r; more than one word
// of null bits.
ColumnTable source(int rows)
{
    ColumnTable table(Types);
    for (int r = 0; r < rows; ++r) {
        const int row = table.appendRow();
        for (int c = 0; c < table.columnCount(); ++c) {
            if ((r + c) % 3 == 0)
                continue;
            switch (Types[size_t(c)]) {
            case FieldType::String: table.setText(row, c, QStringLiteral("حساب %1").arg(r)); break;
            case FieldType::Blob: table.setBytes(row, c, QByteArray(r % 5 + 1, char('a' + r % 26))); break;
            case FieldType::Float: table.setReal(row, c, r + 0.5); break;
            default: table.setWord(row, c, 1000 + r); break;
            }
        }
    }
    return table;
}

// A table that already holds `rows` rows with values in every column.
ColumnTable target(int rows)
{
    ColumnTable table(Types);
    for (int r = 0; r < rows; ++r) {
        const int row = table.appendRow();
        table.setWord(row, 0, -r);
        table.setText(row, 1, QStringLiteral("old %1").arg(r));
        table.setBytes(row, 2, QByteArray("old"));
        table.setReal(row, 3, -1.5);
        table.setWord(row, 4, 7);
    }
    return table;
}

// The same rows copied value by value.
ColumnTable copiedOneByOne(ColumnTable table, const ColumnTable& from, const std::vector<int>& rows,
                           const std::vector<int>& columns)
{
    for (const int r : rows) {
        const int row = table.appendRow();
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c] >= 0)
                table.copyValue(row, int(c), from, r, columns[c]);
    }
    return table;
}

void expectSameTables(const ColumnTable& got, const ColumnTable& expected)
{
    ASSERT_EQ(got.rowCount(), expected.rowCount());
    for (int r = 0; r < got.rowCount(); ++r)
        for (int c = 0; c < got.columnCount(); ++c) {
            ASSERT_EQ(got.isNull(r, c), expected.isNull(r, c)) << "row " << r << " column " << c;
            EXPECT_EQ(got.value(r, c), expected.value(r, c)) << "row " << r << " column " << c;
        }
}

struct AppendCase {
    const char* name;
    int targetRows;          // rows held before: on a word of null bits, or within one
    std::vector<int> rows;   // the source's rows taken, in that order
    std::vector<int> columns; // the source's column of each column; -1 left null
};

TEST(ColumnTable, RowsAppendedAtOnceHoldWhatCopyingThemOneByOneGives)
{
    const ColumnTable from = source(140);
    const AppendCase cases[] = {
        {"every row and column, into an empty table", 0, {}, {0, 1, 2, 3, 4}},
        {"rows out of order across words of null bits, after 3 rows", 3, {5, 64, 0, 139, 63, 65, 128}, {0, 1, 2, 3, 4}},
        {"after exactly one word of rows", 64, {1, 2, 3, 70}, {0, 1, 2, 3, 4}},
        {"a column left null and a column taken twice", 61, {7, 8, 9, 10, 11}, {0, -1, 2, 3, 0}},
        {"no rows", 5, {}, {0, 1, 2, 3, 4}},
    };
    for (const AppendCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<int> rows = test.rows;
        if (rows.empty() && test.targetRows == 0)
            for (int r = 0; r < from.rowCount(); ++r)
                rows.push_back(r);
        ColumnTable got = target(test.targetRows);
        got.appendRowsOf(from, rows, test.columns);
        expectSameTables(got, copiedOneByOne(target(test.targetRows), from, rows, test.columns));
        // A row appended afterwards starts null in every column.
        const int next = got.appendRow();
        for (int c = 0; c < got.columnCount(); ++c)
            EXPECT_TRUE(got.isNull(next, c));
        got.setText(next, 1, QStringLiteral("after"));
        EXPECT_EQ(got.text(next, 1), QStringLiteral("after"));
    }
}

TEST(ColumnTable, ATableAppendsItsOwnRows)
{
    ColumnTable table = source(70);
    const ColumnTable before = table;
    table.appendRows(table, 60, 10);
    ASSERT_EQ(table.rowCount(), 80);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            EXPECT_EQ(table.value(70 + r, c), before.value(60 + r, c)) << "row " << r << " column " << c;
}

}
