#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QBitArray>
#include <QVariant>
#include <memory>
#include <vector>

class QIODevice;
struct PacketTable;

// The whole data of a client dataset as a value: field definitions, rows and
// their change state. It is what `data()` gives and `setData()` takes, what
// files hold, and the form a provider fills from a query (field definitions
// from the query's columns, one row per record, every row Unmodified).
//
// Two shapes share the type:
// - data (isDelta false): the rows in their order with their change state.
//   A Modified row follows an Original row holding its values before the
//   change; Deleted rows hold their original values. changeIndex orders the
//   changed rows as the change log had them, so that a saved change log
//   comes back as it was.
// - delta (isDelta true): only the changed rows, in change-log order. A
//   modified row is two rows: its original values (state Original), then a
//   row with the changed fields set and the others null (state Modified,
//   `changed` marking which fields changed, so that a change to null reads
//   apart from no change). Inserted and deleted rows are one row each.
//
// Values are the field type's value type (see FieldType) or a null QVariant.
//
// Providers reading the database and readers of binary packet files give
// the rows in column form instead (`table`, then `rows` is empty), with no
// QVariant per value: client datasets take them as they are (setData,
// opening), and DataPacketIO writes them. rowCount() counts either form.
struct DataPacket {
    enum class RowState : quint8 { Unmodified = 0, Original = 1, Deleted = 2, Inserted = 4, Modified = 8 };
    struct Row {
        std::vector<QVariant> values;
        RowState state = RowState::Unmodified;
        int changeIndex = -1;
        QBitArray changed; // delta Modified rows only
        RowId sourceRow = -1; // delta: the row of the dataset it came from (not saved in files)
    };

    QList<FieldDef> fields;
    std::vector<Row> rows;
    bool isDelta = false;
    std::shared_ptr<PacketTable> table;

    int indexOf(const QString& fieldName) const;
    int rowCount() const;
};

// Files and streams of data packets. Reading fails with AppError naming the
// source when the text is damaged or not a data packet; nothing is half read.
namespace DataPacketIO {
void write(const DataPacket& packet, QIODevice& device, DataFormat format);
DataPacket read(QIODevice& device, const QString& sourceName);
void saveToFile(const DataPacket& packet, const QString& fileName, DataFormat format);
DataPacket loadFromFile(const QString& fileName);
}
