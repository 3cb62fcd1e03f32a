#include "platform/dataset/DataSetSettingsGuard.h"

DataSetSettingsGuard::DataSetSettingsGuard(const QList<ClientDataSet*>& dataSets)
{
    m_saved.reserve(size_t(dataSets.size()));
    for (ClientDataSet* dataSet : dataSets) {
        if (!dataSet)
            continue;
        m_saved.push_back({dataSet, dataSet->filter(), dataSet->filtered(), dataSet->onFilterRecord,
                           dataSet->indexFieldNames(), dataSet->indexName(), dataSet->readOnly(), dataSet->afterScroll});
    }
}

DataSetSettingsGuard::~DataSetSettingsGuard()
{
    // Last saved first, as nested changes unwind.
    for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved)
        restore(*saved);
}

// The scroll handler of whoever changed the dataset is not called while the
// settings go back: it is out first and the saved one in last.
void DataSetSettingsGuard::restore(Saved& saved)
{
    ClientDataSet* dataSet = saved.dataSet.data();
    if (!dataSet)
        return;
    dataSet->afterScroll = nullptr;
    const bool filterChanged = dataSet->filtered() != saved.filtered || dataSet->filter() != saved.filter;
    const bool recordFilterChanged = bool(dataSet->onFilterRecord) != bool(saved.onFilterRecord);
    if (filterChanged || recordFilterChanged || dataSet->filtered()) {
        // Filtering off and on again runs the record filter put back.
        dataSet->setFiltered(false);
        dataSet->onFilterRecord = std::move(saved.onFilterRecord);
        if (dataSet->filter() != saved.filter)
            dataSet->setFilter(saved.filter);
        dataSet->setFiltered(saved.filtered);
    } else {
        dataSet->onFilterRecord = std::move(saved.onFilterRecord);
    }
    if (dataSet->indexName() != saved.indexName || dataSet->indexFieldNames() != saved.indexFieldNames) {
        if (saved.indexName.isEmpty())
            dataSet->setIndexFieldNames(saved.indexFieldNames);
        else
            dataSet->setIndexName(saved.indexName);
    }
    if (dataSet->readOnly() != saved.readOnly)
        dataSet->setReadOnly(saved.readOnly);
    dataSet->afterScroll = std::move(saved.afterScroll);
}
