#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

class ClientDataSet;
class DbConnection;

// The journal buffers of the pay runs (dmMain's cdsJournalRows and
// cdsJournalRowsTwo: AccId, ContAccId, Amount, Total) and the job-cost list
// (cdsJvAccData) kept per pay period and grade in PA_PAY_PERIOD_JOURNAL_DATA
// between the runs. A buffer goes to its blob and back as the XML data
// packet of the dataset, in memory. Every write runs in the caller's
// transaction.

// The dataset's rows as an XML data packet.
QByteArray JournalBufferBytes(const ClientDataSet& buffer);
// Adds the journal lines of a stored buffer to `buffer` (AccId, ContAccId
// and Amount as stored, Total = Amount); with `journalLinesOnly` the rows
// whose ContAccId is negative, which are no journal lines, are left out.
// Empty bytes add nothing; a damaged packet raises "The journal lines of the
// pay period are damaged: " and the reason, `buffer` unchanged.
void AppendJournalBuffer(ClientDataSet& buffer, const QByteArray& bytes, bool journalLinesOnly = false);

// The grade's stored buffers, as the salary run left them.
struct GradeJournalBuffers {
    int GradeId = 0;
    QByteArray Employee;  // EMP_VOUCH_FILE
    QByteArray Company;   // COMP_JOUR_VOUCH_FILE
    QByteArray JobCost;   // JOBCOST_JV_FILE
};

// Stores the employee and company buffers of the grade (the row made when
// missing), replacing what an earlier run stored; other grades keep theirs.
void SaveGradeJournalBuffers(DbConnection& connection, int transaction, qint64 periodId, int gradeId,
                             const ClientDataSet& employeeBuffer, const ClientDataSet& companyBuffer);
// Clears the grade's employee and company buffers.
void ClearGradeJournalBuffers(DbConnection& connection, int transaction, qint64 periodId, int gradeId);
// Stores the grade's job-cost list when it holds rows (the row made when
// missing); clears a stored one otherwise.
void SaveGradeJobCostList(DbConnection& connection, int transaction, qint64 periodId, int gradeId,
                          const ClientDataSet& jobCostList);
// Clears the grade's stored job-cost list.
void ClearGradeJobCostList(DbConnection& connection, int transaction, qint64 periodId, int gradeId);
// The stored buffers of every grade of the period, by grade.
std::vector<GradeJournalBuffers> ReadPeriodJournalBuffers(DbConnection& connection, int transaction, qint64 periodId);
