/*
 * Keeps detail datasets in step with the current row of their master. follow() records a link and
 * makes the detail take its parameters from the master each time it opens or refreshes;
 * dataSetChanged() then reads an open detail again when those parameters differ from the ones it
 * was last opened with. The handlers point back to the Followers object, so it must outlive any
 * opening or refreshing of the details.
 */
#include "hr/ExtraDmFollowers.h"

#include "platform/dataset/ClientDataSet.h"

#include <algorithm>

QVariant currentValue(ClientDataSet* dataSet, const char* field)
{
    if (!dataSet || !dataSet->active() || dataSet->isEmpty())
        return {};
    return dataSet->fieldByName(QString::fromLatin1(field)).value();
}

TdmExtra::Followers::~Followers()
{
    for (const QPointer<ClientDataSet>& master : masters) {
        if (master)
            master->removeObserver(this);
    }
}

void TdmExtra::Followers::follow(ClientDataSet* master, ClientDataSet* detail, const QStringList& keys)
{
    follow(master, detail, [keys](ClientDataSet& row) {
        QVariantMap values;
        for (const QString& key : keys) {
            const QString param = key.section(u'=', 0, 0);
            const QString field = key.contains(u'=') ? key.section(u'=', 1) : param;
            values.insert(param, currentValue(&row, field.toLatin1().constData()));
        }
        return values;
    });
}

void TdmExtra::Followers::follow(ClientDataSet* master, ClientDataSet* detail, Params params)
{
    const std::size_t index = links.size();
    links.push_back({master, detail, std::move(params), {}});
    // Captures the index, not a reference, since later follow() calls may make the vector move its
    // links.
    detail->beforeOpen = [this, index](ClientDataSet& ds) {
        Link& link = links[index];
        link.opened = link.params(*link.master);
        for (auto it = link.opened.cbegin(); it != link.opened.cend(); ++it)
            ds.setParam(it.key(), it.value());
    };
    detail->beforeRefresh = detail->beforeOpen;
    if (std::find(masters.begin(), masters.end(), master) == masters.end()) {
        masters.emplace_back(master);
        master->addObserver(this);
    }
}

void TdmExtra::Followers::dataSetChanged(ClientDataSet& dataSet, DataSetEvent event, const Field*)
{
    if (event != DataSetEvent::Scrolled && event != DataSetEvent::DataSetChanged && event != DataSetEvent::RecordChanged &&
        event != DataSetEvent::Opened)
        return;
    for (Link& link : links) {
        // A detail with unapplied changes keeps its rows, so that a refresh cannot discard the
        // edits; it is considered again at the master's next event.
        if (link.master != &dataSet || !link.detail->active() || link.detail->hasPendingChanges())
            continue;
        if (closedToUser && closedToUser(*link.detail))
            link.detail->close();
        else if (link.params(dataSet) != link.opened)
            link.detail->refresh();
    }
}
