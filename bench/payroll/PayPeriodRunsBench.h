#pragma once

class QString;
class QTextStream;

// The salary run and the posting with its closing for 200 and 2,000
// employees against the raw client API, their books made in `folder`; one
// line a figure to `out`.
void BenchSalaryRunAndPosting(QTextStream& out, const QString& folder);
