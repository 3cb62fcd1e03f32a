#include "platform/dataset/DataSetTypes.h"

#include "platform/dataset/DataPacket.h"

FieldDef& FieldDefs::add(const QString& name, FieldType type, int size, bool required)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.required = required;
    m_defs.append(def);
    return m_defs.last();
}

int FieldDefs::indexOf(const QString& name) const
{
    for (int i = 0; i < m_defs.size(); ++i) {
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const FieldDef* FieldDefs::find(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_defs[i];
}

QStringList splitFieldNames(const QString& names)
{
    QStringList list;
    for (const QString& part : names.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            list.append(name);
    }
    return list;
}

int DataPacket::indexOf(const QString& fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
