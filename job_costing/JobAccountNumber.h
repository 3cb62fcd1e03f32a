#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The accounts of a job are numbered by the one account builder: a job's
// own account by the structure "40000" (the job in the first position),
// a job and cost centre's by "45000" (the job, then the cost centre), in
// the company's separators; e.g. category 1510, branch 1, job 7, cost
// centre 1004: "1510-01-07-1004".
QString JobAccountNumber(int Category, int Branch, qint64 Job, qint64 Cost);

// The key of that account in ACCOUNTS (read in Transaction when given);
// 0 when the book has none.
qint64 JobAccountId(int Category, int Branch, qint64 Job, qint64 Cost, std::optional<int> Transaction = std::nullopt);
