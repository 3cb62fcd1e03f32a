#pragma once

#include <QtGlobal>
#include <optional>

// The one account of a financial category for a branch, department and
// division, resolved as TdmMain::ConvertFinancialToAnAccount resolves it
// without a requester, fund, job or cost, the category's accounts read by
// key from the book in the transaction given instead of from the open
// account list: for work that needs a few accounts of a chart it does not
// otherwise read. -1 or 0 when there is none, as there.
qint64 CategoryAccountInBook(int FinancialId, int BranchNo, int AccDepId, int AccDivId, std::optional<int> Transaction);
