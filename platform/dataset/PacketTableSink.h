#pragma once

// Rows of a query read straight into a data packet's column form, internal
// to platform/dataset: each value goes from the database's message into
// its typed column, the text decoded from UTF-8 into the column's pool.

#include "platform/dataset/PacketTable.h"
#include "platform/db/DbValueSink.h"

#include <QStringDecoder>

class PacketTableSink final : public DbValueSink {
public:
    // The table's columns are of the field types the provider gave the
    // query's columns.
    explicit PacketTableSink(PacketTable& table) : m_table(table), m_values(table.values) {}

    // Starts the next row; readRow() then fills it.
    void beginRow() { m_row = m_table.appendRow(); }

    void null(int column) override;
    void integer(int column, qint64 value) override;
    void money(int column, qint64 tenThousandths) override;
    void real(int column, double value) override;
    void text(int column, const char* utf8, qsizetype size) override;
    void bytes(int column, const char* data, qsizetype size) override;
    void date(int column, qint64 julianDay) override;
    void time(int column, qint32 ticks) override;
    void timestamp(int column, qint64 julianDay, qint32 ticks) override;
    void boolean(int column, bool value) override;

private:
    // A value of another kind than its field's: converted as any value
    // written to the field is.
    void converted(int column, const QVariant& value);

    PacketTable& m_table;
    ColumnTable& m_values;
    int m_row = -1;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};
};
