#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <vector>

// Keeps what a window or frame may change on datasets that others share, and
// puts it back when the guard ends, also when an exception leaves the scope:
// the filter text, the filtered flag, the record filter (onFilterRecord), the
// order (index fields or named index), the read-only flag and the after-scroll
// handler. A dataset
// destroyed meanwhile is skipped.
//   DataSetSettingsGuard keep({dmMis->cdsEmployees, dmExtra->cdsPayGrades});
class DataSetSettingsGuard {
public:
    explicit DataSetSettingsGuard(const QList<ClientDataSet*>& dataSets);
    ~DataSetSettingsGuard();
    DataSetSettingsGuard(const DataSetSettingsGuard&) = delete;
    DataSetSettingsGuard& operator=(const DataSetSettingsGuard&) = delete;

private:
    struct Saved {
        QPointer<ClientDataSet> dataSet;
        QString filter;
        bool filtered = false;
        std::function<bool(ClientDataSet&)> onFilterRecord;
        QString indexFieldNames;
        QString indexName;
        bool readOnly = false;
        ClientDataSet::Notify afterScroll;
    };
    static void restore(Saved& saved);

    std::vector<Saved> m_saved;
};
