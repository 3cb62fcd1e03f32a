/*
 * Carries the events of a dataset to the controls bound to it. A source observes one dataset at a
 * time; dispatch() calls the links first and the source's own callbacks after them, so a listener
 * runs once the controls have reacted. Source and link point at each other, and both ends change
 * together on rebinding and destruction. A field link looks its field up again when the dataset
 * opens, closes or is replaced, and keeps a flag for input not yet written, which a post writes
 * and a change of record drops.
 */
#include "platform/ui/DataSource.h"

#include "platform/dataset/ClientDataSet.h"

#include <algorithm>

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(ClientDataSet* dataSet, QObject* parent) : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (m_dataSet) {
        m_dataSet->removeObserver(this);
        disconnect(m_dataSetGone);
    }
    for (DataLink* link : std::vector<DataLink*>(m_links)) {
        // Cleared before the event, so that the link finds no dataset when it looks its field up,
        // and a rebind from its callback does not reach back into m_links.
        link->m_source = nullptr;
        link->dataEvent(DataSetEvent::LayoutChanged, nullptr);
    }
}

void DataSource::setDataSet(ClientDataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet) {
        m_dataSet->removeObserver(this);
        disconnect(m_dataSetGone);
    }
    m_dataSet = dataSet;
    if (m_dataSet) {
        m_dataSet->addObserver(this);
        m_dataSetGone = connect(m_dataSet, &QObject::destroyed, this, [this] { detachDataSet(); });
    }
    dispatch(DataSetEvent::LayoutChanged, nullptr);
    dispatch(DataSetEvent::StateChanged, nullptr);
}

// QObject::destroyed comes when the dataset's own destructor has already run, so only the pointer
// is dropped; removeObserver() would call into a dead object.
void DataSource::detachDataSet()
{
    m_dataSet = nullptr;
    dispatch(DataSetEvent::LayoutChanged, nullptr);
    dispatch(DataSetEvent::StateChanged, nullptr);
}

DataSetState DataSource::state() const
{
    return m_dataSet ? m_dataSet->state() : DataSetState::Inactive;
}

void DataSource::dataSetChanged(ClientDataSet&, DataSetEvent event, const Field* field)
{
    dispatch(event, field);
}

void DataSource::dispatch(DataSetEvent event, const Field* field)
{
    // A link may go (its control destroyed) while another is called.
    for (DataLink* link : std::vector<DataLink*>(m_links)) {
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->dataEvent(event, field);
    }
    switch (event) {
    case DataSetEvent::StateChanged:
    case DataSetEvent::Opened:
    case DataSetEvent::Closed:
        if (onStateChange)
            onStateChange(*this);
        break;
    case DataSetEvent::UpdateRecord:
        if (onUpdateData)
            onUpdateData(*this);
        break;
    default:
        break;
    }
    // Opened and Closed run both callbacks, the state one first. A relabelled field arrives as
    // LayoutChanged and is passed on as null, so a non-null field means that its value changed.
    if (event != DataSetEvent::StateChanged && event != DataSetEvent::UpdateRecord && onDataChange)
        onDataChange(*this, event == DataSetEvent::FieldChanged ? field : nullptr);
}

// ---------------------------------------------------------------------------

DataLink::~DataLink()
{
    // Not done through setDataSource(nullptr): that ends in dataEvent(), which is pure virtual
    // again once the derived part is gone.
    if (m_source)
        std::erase(m_source->m_links, this);
}

void DataLink::setDataSource(DataSource* source)
{
    if (source == m_source)
        return;
    if (m_source)
        std::erase(m_source->m_links, this);
    m_source = source;
    if (m_source)
        m_source->m_links.push_back(this);
    dataEvent(DataSetEvent::LayoutChanged, nullptr);
}

ClientDataSet* DataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

bool DataLink::active() const
{
    const ClientDataSet* ds = dataSet();
    return ds && ds->active();
}

bool DataLink::editing() const
{
    const ClientDataSet* ds = dataSet();
    return ds && ds->editing();
}

// ---------------------------------------------------------------------------

void FieldDataLink::setFieldName(const QString& name)
{
    // An unknown name raises here, before m_fieldName changes, so the old binding stays. With a
    // closed dataset the name is taken unchecked.
    if (active() && !name.isEmpty())
        dataSet()->fieldByName(name);
    m_fieldName = name;
    dataEvent(DataSetEvent::LayoutChanged, nullptr);
}

bool FieldDataLink::canModify() const
{
    const ClientDataSet* ds = dataSet();
    return !m_readOnly && m_field && m_field->isDataField() && !m_field->readOnly() && ds && !ds->readOnly();
}

bool FieldDataLink::edit()
{
    if (!canModify())
        return false;
    if (dataSource()->autoEdit() && dataSet()->state() == DataSetState::Browse)
        dataSet()->edit();
    return editing();
}

void FieldDataLink::reset()
{
    m_modified = false;
    call(onDataChange);
}

void FieldDataLink::updateRecord()
{
    if (!m_modified)
        return;
    if (m_field)
        call(onUpdateData);
    // Reached only when the callback returned: an exception from it skips this line.
    m_modified = false;
}

void FieldDataLink::call(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

void FieldDataLink::updateField()
{
    m_field = active() && !m_fieldName.isEmpty() ? dataSet()->findField(m_fieldName) : nullptr;
}

void FieldDataLink::dataEvent(DataSetEvent event, const Field* field)
{
    // A field relabelled, shown or hidden leaves the value and the typing alone.
    if (event == DataSetEvent::LayoutChanged && field)
        return;
    switch (event) {
    case DataSetEvent::Opened:
    case DataSetEvent::Closed:
    case DataSetEvent::LayoutChanged: {
        // Comes before the callbacks, which read field() and would otherwise follow a pointer into
        // a dataset now closed or replaced.
        updateField();
        m_modified = false;
        const bool wasActive = m_active;
        m_active = active();
        if (m_active != wasActive)
            call(onActiveChange);
        call(onDataChange);
        break;
    }
    case DataSetEvent::DataSetChanged:
    case DataSetEvent::RecordChanged:
    case DataSetEvent::Scrolled:
        m_modified = false;
        call(onDataChange);
        break;
    case DataSetEvent::FieldChanged:
        // A calculated or looked-up field is made of the others: any change
        // may change it.
        if (field && m_field && (field == m_field || m_field->fieldKind() != FieldKind::Data)) {
            m_modified = false;
            call(onDataChange);
        }
        break;
    case DataSetEvent::StateChanged:
        break;
    case DataSetEvent::UpdateRecord:
        updateRecord();
        break;
    }
    // Compared after each event that gets this far, not on StateChanged alone, so an edit ended by
    // closing or rebinding is told too.
    const bool wasEditing = m_editing;
    m_editing = editing();
    if (m_editing != wasEditing)
        call(onEditingChange);
}
