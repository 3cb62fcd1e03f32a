#pragma once

#include "platform/dataset/DataPacket.h"

class ClientDataSet;

// The seam between a client dataset and where its rows come from and go to.
// A provider (an SQL dataset over a base table) implements it; a dataset
// without a provider lives on its own data (files, code, other datasets).
class DataProvider {
public:
    virtual ~DataProvider() = default;
    // All rows for the dataset, with its parameters (ClientDataSet::params()).
    virtual DataPacket fetch(ClientDataSet& target) = 0;
    // Applies the dataset's change log (ClientDataSet::delta()); the applied
    // rows leave the log once the transaction they were written in commits,
    // the refused rows go to the dataset's reconcile-error handler. Returns
    // the number of refused rows. maxErrors 0 stops at the first refused
    // row, -1 tolerates any.
    virtual int applyUpdates(ClientDataSet& source, int maxErrors) = 0;
};
