#pragma once

#include "platform/dataset/DataPacket.h"

#include <memory>

class ClientDataSet;

// The seam between a client dataset and where its rows come from and go to.
// A provider (an SQL dataset over a base table) implements it; a dataset
// without a provider lives on its own data (files, code, other datasets).
class DataProvider {
public:
    DataProvider() = default;
    // A copy is another provider, with a lifetime of its own.
    DataProvider(const DataProvider&) {}
    DataProvider& operator=(const DataProvider&) { return *this; }
    virtual ~DataProvider() = default;
    // Expires when the provider is destroyed: a client dataset holds it to
    // find out that its provider has gone.
    std::weak_ptr<const int> lifetime() const { return m_lifetime; }

    // All rows for the dataset, with its parameters (ClientDataSet::params()),
    // in either form of DataPacket.
    virtual DataPacket fetch(ClientDataSet& target) = 0;
    // Rows in packets (ClientDataSet::setPacketRecords): `restart` begins a
    // new reading and gives the field definitions and the first `count`
    // rows; each later call gives the next `count` rows (count -1: all that
    // are left). A packet with fewer rows than asked is the last. A provider
    // that cannot read in packets gives every row at the start, as here.
    virtual DataPacket fetchPacket(ClientDataSet& target, int count, bool restart)
    {
        Q_UNUSED(count);
        return restart ? fetch(target) : DataPacket();
    }
    // The dataset wants no more packets (it closed): what was kept open
    // for its next packets can go.
    virtual void endFetch(ClientDataSet& target) { Q_UNUSED(target); }
    // Applies the dataset's change log (ClientDataSet::delta()); the applied
    // rows leave the log once the transaction they were written in commits,
    // the refused rows go to the dataset's reconcile-error handler. Returns
    // the number of refused rows. maxErrors 0 stops at the first refused
    // row, -1 tolerates any.
    virtual int applyUpdates(ClientDataSet& source, int maxErrors) = 0;

private:
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};
