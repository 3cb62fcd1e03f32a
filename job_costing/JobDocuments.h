#pragma once

#include "platform/core/Money.h"

#include <initializer_list>

class ClientDataSet;

// What the job-costing documents' services share about their header and
// items datasets.
namespace JobDocuments {
// A money column of the current row, 0 when null.
Money amountOf(const ClientDataSet& set, const char* name);
// Posts a pending edit or insert of an open dataset.
void postPending(ClientDataSet& set);
// The open dataset is being edited or holds changes not yet applied.
bool hasPendingChanges(const ClientDataSet& set);
// Whether an item of the open dataset holds a negative value in one of the
// columns (read without moving the current row).
bool AnyNegative(ClientDataSet& items, std::initializer_list<const char*> columns);
// Cancels the edits and drops the unapplied changes of items and header.
void dropChanges(ClientDataSet& header, ClientDataSet& items);
// The company's category of the column (COMPANY) for a posting; when it has
// none, question is asked: Yes lets the user pick one for this posting
// (none picked refuses the posting, TPostingRefused), No fails with
// refusal.
int PostingCategory(const char* column, const char* question, const char* refusal);
}
