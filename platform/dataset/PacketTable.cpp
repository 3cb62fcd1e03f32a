/*
 * Reads a data packet's rows alike whether they are held in columns or as row objects, and turns
 * the first form into the second. The PacketRows accessors look at packet.table on each call: when
 * set it is the source, otherwise packet.rows is. The packet is held by reference, so it must
 * outlive its reader.
 */
#include "platform/dataset/PacketTable.h"

#include <algorithm>

bool PacketTable::allUnmodified() const
{
    return std::all_of(states.begin(), states.end(), [](DataPacket::RowState s) { return s == DataPacket::RowState::Unmodified; });
}

std::vector<FieldType> fieldTypes(const QList<FieldDef>& fields)
{
    std::vector<FieldType> types;
    for (const FieldDef& def : fields)
        types.push_back(def.type);
    return types;
}

DataPacket::RowState PacketRows::state(int row) const
{
    return m_packet.table ? m_packet.table->states[size_t(row)] : m_packet.rows[size_t(row)].state;
}

int PacketRows::changeIndex(int row) const
{
    return m_packet.table ? m_packet.table->changeIndexes[size_t(row)] : m_packet.rows[size_t(row)].changeIndex;
}

QBitArray PacketRows::changed(int row) const
{
    if (!m_packet.table)
        return m_packet.rows[size_t(row)].changed;
    return m_packet.table->changed.empty() ? QBitArray() : m_packet.table->changed[size_t(row)];
}

bool PacketRows::isNull(int row, int column) const
{
    // Row form marks a null by an invalid QVariant.
    return m_packet.table ? m_packet.table->values.isNull(row, column) : !m_packet.rows[size_t(row)].values[size_t(column)].isValid();
}

QVariant PacketRows::value(int row, int column) const
{
    return m_packet.table ? m_packet.table->values.value(row, column) : m_packet.rows[size_t(row)].values[size_t(column)];
}

void toRowForm(DataPacket& packet)
{
    if (!packet.table)
        return;
    const PacketRows rows(packet);
    const int columns = int(packet.fields.size());
    std::vector<DataPacket::Row> out;
    out.reserve(size_t(rows.count()));
    for (int r = 0; r < rows.count(); ++r) {
        DataPacket::Row row{std::vector<QVariant>(size_t(columns)), rows.state(r), rows.changeIndex(r), rows.changed(r), -1};
        for (int c = 0; c < columns; ++c)
            row.values[size_t(c)] = rows.value(r, c);
        out.push_back(std::move(row));
    }
    // The table is dropped only after the loop: the reader goes through the packet and would turn
    // to packet.rows once the table is gone.
    packet.rows = std::move(out);
    packet.table.reset();
}
