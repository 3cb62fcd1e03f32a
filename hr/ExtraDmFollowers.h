#pragma once

#include "hr/ExtraDm.h"
#include "platform/dataset/DataSetObserver.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <vector>

// The datasets whose parameters come from the current row of another
// dataset (of this module or of the first data module): each is read again
// when another row becomes current there, unless it holds changes not yet
// applied. Observing the master keeps its own handlers free for screens.
struct TdmExtra::Followers : DataSetObserver {
    using Params = std::function<QVariantMap(ClientDataSet& master)>;
    struct Link {
        ClientDataSet* master;
        ClientDataSet* detail;
        Params params;
        QVariantMap opened;
    };

    ~Followers() override;
    // detail's parameters from master's current row; keys "PARAM=FIELD" or
    // "NAME" (the parameter and field of that name).
    void follow(ClientDataSet* master, ClientDataSet* detail, const QStringList& keys);
    void follow(ClientDataSet* master, ClientDataSet* detail, Params params);
    void dataSetChanged(ClientDataSet& dataSet, DataSetEvent event, const Field* field) override;

    std::vector<Link> links;
    // A detail the user may not read is closed instead of read again.
    std::function<bool(const ClientDataSet&)> closedToUser;
    // Masters of another module may go first.
    std::vector<QPointer<ClientDataSet>> masters;
};

// A field's value in the dataset's current row; null while it is closed or
// empty.
QVariant currentValue(ClientDataSet* dataSet, const char* field);
