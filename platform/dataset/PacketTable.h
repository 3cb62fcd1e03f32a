#pragma once

// A data packet's rows in column form (DataPacket::table), internal to
// platform/dataset: as providers read them from the database and binary
// packet files are read and written, without a QVariant per value.

#include "platform/dataset/ColumnTable.h"
#include "platform/dataset/DataPacket.h"

#include <QBitArray>
#include <vector>

struct PacketTable {
    explicit PacketTable(const std::vector<FieldType>& types) : values(types) {}

    ColumnTable values;
    std::vector<DataPacket::RowState> states; // one per row
    std::vector<int> changeIndexes;           // one per row
    std::vector<QBitArray> changed;           // one per row in a delta, else none

    int appendRow(DataPacket::RowState state = DataPacket::RowState::Unmodified, int changeIndex = -1)
    {
        states.push_back(state);
        changeIndexes.push_back(changeIndex);
        return values.appendRow();
    }
    // Whether every row is base data (no change state).
    bool allUnmodified() const;
};

std::vector<FieldType> fieldTypes(const QList<FieldDef>& fields);

// The rows of a packet in either form, read alike.
class PacketRows {
public:
    explicit PacketRows(const DataPacket& packet) : m_packet(packet) {}
    int count() const { return m_packet.rowCount(); }
    DataPacket::RowState state(int row) const;
    int changeIndex(int row) const;
    QBitArray changed(int row) const;
    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;
    // The column form, or null.
    const ColumnTable* table() const { return m_packet.table ? &m_packet.table->values : nullptr; }

private:
    const DataPacket& m_packet;
};

// Moves the rows of the column form into `rows`.
void toRowForm(DataPacket& packet);
