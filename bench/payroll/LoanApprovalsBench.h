#pragma once

class QString;
class QTextStream;

// 1,000 loan approvals (head, voucher, link), one transaction each, ours
// against the raw client API writing the same rows, their books made in
// `folder`; one line to `out`. Makes and frees its own data modules.
void BenchLoanApprovals(QTextStream& out, const QString& folder);
