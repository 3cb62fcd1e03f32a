// Rows appended at once with their values written as they lie: staged in a
// table of the data fields' types, checked row by row as appendRows checks
// them, then taken by the store whole (a store without a unique index) or
// through the key checks of appendRows.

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

// A value of a row under way, for a field of the dataset's data fields.
void checkCell(const ColumnTable& rows, int row, int field)
{
    if (row < 0)
        throw AppError(QStringLiteral("A value was given before its row was begun"));
    if (field < 0 || field >= rows.columnCount())
        throw AppError(QStringLiteral("No data field %1 among %2").arg(field).arg(rows.columnCount()));
}

} // namespace

ClientDataSet::RowAppender::RowAppender(ClientDataSet& dataSet) : m_dataSet(dataSet)
{
    ClientDataSetPrivate& d = *dataSet.d;
    d.checkCanModify();
    dataSet.checkBrowseMode();
    d.checkKeysOfDataFields();
    std::vector<FieldType> types;
    for (int c = 0; c < d.store->packetColumns; ++c)
        types.push_back(d.store->columns[size_t(c)].type);
    m_rows = std::make_unique<ColumnTable>(types);
}

ClientDataSet::RowAppender::~RowAppender() = default;

void ClientDataSet::RowAppender::beginRow()
{
    m_row = m_rows->appendRow();
    m_refusal.clear();
}

void ClientDataSet::RowAppender::setInteger(int field, qint64 value)
{
    checkCell(*m_rows, m_row, field);
    if (fitsAsItIs(m_rows->type(field), value))
        m_rows->setWord(m_row, field, value);
    else
        convertInto(field, QVariant(qlonglong(value)));
}

void ClientDataSet::RowAppender::setText(int field, QStringView text)
{
    checkCell(*m_rows, m_row, field);
    const FieldType type = m_rows->type(field);
    const int size = m_dataSet.d->store->columns[size_t(field)].size;
    if (type == FieldType::Memo || (type == FieldType::String && (size <= 0 || text.size() <= size)))
        m_rows->setText(m_row, field, text);
    else
        convertInto(field, text.toString());
}

void ClientDataSet::RowAppender::setBoolean(int field, bool value)
{
    checkCell(*m_rows, m_row, field);
    if (m_rows->type(field) == FieldType::Boolean)
        m_rows->setWord(m_row, field, value ? 1 : 0);
    else
        convertInto(field, QVariant(value));
}

void ClientDataSet::RowAppender::setValue(int field, const QVariant& value)
{
    convertInto(field, value);
}

void ClientDataSet::RowAppender::convertInto(int field, const QVariant& value)
{
    checkCell(*m_rows, m_row, field);
    const FieldDef& def = m_dataSet.d->store->columns[size_t(field)];
    try {
        m_rows->setValue(m_row, field, FieldValue::convert(value, def.type, def.size, def.scale, def.name));
    } catch (const AppError& error) {
        if (m_refusal.isEmpty())
            m_refusal = error.message();
    }
}

void ClientDataSet::RowAppender::endRow()
{
    if (m_refusal.isEmpty()) {
        try {
            m_dataSet.d->validateRequired(*m_rows, m_row);
        } catch (const AppError& error) {
            m_refusal = error.message();
        }
    }
    if (m_refusal.isEmpty()) {
        m_given.push_back(m_count);
    } else {
        m_rows->popRow();
        m_refused.push_back({m_count, m_refusal});
    }
    ++m_count;
    m_row = -1;
}

std::vector<ClientDataSet::RefusedRow> ClientDataSet::RowAppender::finish()
{
    ClientDataSetPrivate& d = *m_dataSet.d;
    DataStore& store = *d.store;
    if (!d.uniquelyIndexed()) {
        const RowId first = store.rowCount();
        if (m_rows->rowCount() == 0)
            return std::move(m_refused);
        if (first == 0)
            store.adoptRows(std::move(*m_rows));
        else
            store.appendBaseRows(*m_rows);
        d.showAppendedRows(first);
        return std::move(m_refused);
    }
    std::vector<DataPacket::Row> converted;
    converted.reserve(size_t(m_rows->rowCount()));
    for (int r = 0; r < m_rows->rowCount(); ++r) {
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
