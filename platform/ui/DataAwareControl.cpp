#include "platform/ui/DataAwareControl.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/UserAction.h"

DataAwareControl::DataAwareControl() : m_link(std::make_unique<FieldDataLink>()) {}

DataAwareControl::~DataAwareControl() = default;

DataSource* DataAwareControl::dataSource() const
{
    return m_link->dataSource();
}

void DataAwareControl::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
}

QString DataAwareControl::dataField() const
{
    return m_link->fieldName();
}

void DataAwareControl::setDataField(const QString& fieldName)
{
    m_link->setFieldName(fieldName);
}

Field* DataAwareControl::field() const
{
    return m_link->field();
}

bool DataAwareControl::beginTyping()
{
    if (m_link->modified())
        return true;
    bool editing = false;
    runUserAction([&] { editing = m_link->edit(); });
    if (editing)
        m_link->setModified();
    else
        m_link->reset();
    return editing;
}

void DataAwareControl::commitChange()
{
    bool editing = false;
    const bool written = runUserAction([&] {
        editing = m_link->edit();
        if (editing) {
            m_link->setModified();
            m_link->updateRecord();
        }
    });
    if (!written || !editing)
        m_link->reset();
}

bool DataAwareControl::leave()
{
    return runUserAction([&] { link().updateRecord(); });
}
