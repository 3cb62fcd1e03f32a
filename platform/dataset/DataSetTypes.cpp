/*
 * Builds and searches the column definitions that datasets and packets carry, splits field lists
 * and counts the rows of a packet; searches by name end in sameName(), which ignores letter case.
 */
#include "platform/dataset/DataSetTypes.h"

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/PacketTable.h"

FieldDef& FieldDefs::add(const QString& name, FieldType type, int size, bool required)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.required = required;
    m_defs.append(def);
    // The reference points into the list: a later add() or append() may move the definition away
    // from it.
    return m_defs.last();
}

int FieldDefs::indexOf(const QString& name) const
{
    return indexOfName(m_defs, name, [](const FieldDef& def) -> const QString& { return def.name; });
}

const FieldDef* FieldDefs::find(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_defs[i];
}

QStringList splitFieldNames(const QString& names)
{
    QStringList list;
    // Blank parts are dropped: "ID; ;DAY " gives "ID" and "DAY".
    for (const QString& part : names.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            list.append(name);
    }
    return list;
}

int DataPacket::rowCount() const
{
    // With a column table present, `rows` is not counted.
    return table ? table->values.rowCount() : int(rows.size());
}

int DataPacket::indexOf(const QString& fieldName) const
{
    return indexOfName(fields, fieldName, [](const FieldDef& def) -> const QString& { return def.name; });
}

bool sameName(const QString& a, const QString& b)
{
    // Case folds one code unit into one: names of other lengths never match,
    // and most searches name the field as it is spelt.
    return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}
