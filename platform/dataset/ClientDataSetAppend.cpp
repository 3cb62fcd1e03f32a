// Rows appended at once with their values written as they lie, checked row
// by row as appendRows checks them: into a store without a unique index
// straight after its rows (its room used again, announced at the end), into
// one with a unique index through a table of the data fields' types and the
// key checks of appendRows.

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSetPrivate.h"
#include "platform/dataset/ColumnTable.h"
#include "platform/dataset/FieldValue.h"

namespace {

// Whether a whole number goes into a column of the type as it is, without
// the range check of its conversion failing.
bool fitsAsItIs(FieldType type, qint64 value)
{
    switch (type) {
    case FieldType::SmallInt: return value >= -32768 && value <= 32767;
    case FieldType::Integer: return value >= INT32_MIN && value <= INT32_MAX;
    case FieldType::Byte: return value >= 0 && value <= 255;
    case FieldType::LargeInt: return true;
    default: return false;
    }
}

// A value of a row under way, for one of the dataset's data fields.
void checkCell(int row, int field, int fields)
{
    if (row < 0)
        throw AppError(QStringLiteral("A value was given before its row was begun"));
    if (field < 0 || field >= fields)
        throw AppError(QStringLiteral("No data field %1 among %2").arg(field).arg(fields));
}

// Takes out the store's last row, appended and not yet announced.
void dropLastRow(DataStore& store)
{
    store.table.popRow();
    store.rows.pop_back();
}

} // namespace

// m_rows: the staged rows of a store with a unique index; none while the
// rows go straight into the store (the last m_given.size() of its rows).
// m_count below 0: finished.
ClientDataSet::RowAppender::RowAppender(ClientDataSet& dataSet) : m_dataSet(dataSet)
{
    ClientDataSetPrivate& d = *dataSet.d;
    d.checkCanModify();
    dataSet.checkBrowseMode();
    d.checkKeysOfDataFields();
    if (!d.uniquelyIndexed())
        return;
    std::vector<FieldType> types;
    for (int c = 0; c < d.store->packetColumns; ++c)
        types.push_back(d.store->columns[size_t(c)].type);
    m_rows = std::make_unique<ColumnTable>(types);
}

ClientDataSet::RowAppender::~RowAppender()
{
    // Rows written straight into the store but not finished are taken out again.
    if (m_rows || m_count < 0)
        return;
    DataStore& store = *m_dataSet.d->store;
    for (size_t n = m_given.size() + (m_row >= 0 ? 1 : 0); n > 0; --n)
        dropLastRow(store);
}

void ClientDataSet::RowAppender::beginRow()
{
    m_row = m_rows ? m_rows->appendRow() : m_dataSet.d->store->appendBaseRow();
    m_refusal.clear();
}

void ClientDataSet::RowAppender::setInteger(int field, qint64 value)
{
    checkCell(m_row, field, m_dataSet.d->store->packetColumns);
    ColumnTable& table = m_rows ? *m_rows : m_dataSet.d->store->table;
    if (fitsAsItIs(table.type(field), value))
        table.setWord(m_row, field, value);
    else
        convertInto(field, QVariant(qlonglong(value)));
}

void ClientDataSet::RowAppender::setText(int field, QStringView text)
{
    checkCell(m_row, field, m_dataSet.d->store->packetColumns);
    ColumnTable& table = m_rows ? *m_rows : m_dataSet.d->store->table;
    const FieldType type = table.type(field);
    const int size = m_dataSet.d->store->columns[size_t(field)].size;
    if (type == FieldType::Memo || (type == FieldType::String && (size <= 0 || text.size() <= size)))
        table.setText(m_row, field, text);
    else
        convertInto(field, text.toString());
}

void ClientDataSet::RowAppender::setBoolean(int field, bool value)
{
    checkCell(m_row, field, m_dataSet.d->store->packetColumns);
    ColumnTable& table = m_rows ? *m_rows : m_dataSet.d->store->table;
    if (table.type(field) == FieldType::Boolean)
        table.setWord(m_row, field, value ? 1 : 0);
    else
        convertInto(field, QVariant(value));
}

void ClientDataSet::RowAppender::setValue(int field, const QVariant& value)
{
    convertInto(field, value);
}

void ClientDataSet::RowAppender::convertInto(int field, const QVariant& value)
{
    checkCell(m_row, field, m_dataSet.d->store->packetColumns);
    ColumnTable& table = m_rows ? *m_rows : m_dataSet.d->store->table;
    const FieldDef& def = m_dataSet.d->store->columns[size_t(field)];
    try {
        table.setValue(m_row, field, FieldValue::convert(value, def.type, def.size, def.scale, def.name));
    } catch (const AppError& error) {
        if (m_refusal.isEmpty())
            m_refusal = error.message();
    }
}

void ClientDataSet::RowAppender::endRow()
{
    if (m_refusal.isEmpty()) {
        try {
            m_dataSet.d->validateRequired(m_rows ? *m_rows : m_dataSet.d->store->table, m_row);
        } catch (const AppError& error) {
            m_refusal = error.message();
        }
    }
    if (m_refusal.isEmpty()) {
        m_given.push_back(m_count);
    } else {
        if (m_rows)
            m_rows->popRow();
        else
            dropLastRow(*m_dataSet.d->store);
        m_refused.push_back({m_count, m_refusal});
    }
    ++m_count;
    m_row = -1;
}

std::vector<ClientDataSet::RefusedRow> ClientDataSet::RowAppender::finish()
{
    ClientDataSetPrivate& d = *m_dataSet.d;
    const int taken = int(m_given.size());
    m_count = -1;
    if (!m_rows) {
        if (taken > 0)
            d.showAppendedRows(d.store->rowCount() - taken);
        return std::move(m_refused);
    }
    std::vector<DataPacket::Row> converted;
    converted.reserve(size_t(taken));
    for (int r = 0; r < taken; ++r) {
        std::vector<QVariant> cells(size_t(m_rows->columnCount()));
        for (int c = 0; c < m_rows->columnCount(); ++c)
            cells[size_t(c)] = m_rows->value(r, c);
        converted.push_back({std::move(cells), DataPacket::RowState::Unmodified, -1, {}, -1});
    }
    DataPacket kept;
    kept.fields = d.packetFields();
    kept.rows = d.keptRows(std::move(converted), m_given, m_refused);
    d.appendPacket(std::move(kept), true);
    return std::move(m_refused);
}
