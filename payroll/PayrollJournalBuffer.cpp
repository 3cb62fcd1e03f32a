/*
 * Moves journal rows between datasets and the blob columns of PA_PAY_PERIOD_JOURNAL_DATA, one
 * table row per period and grade. The save functions turn a dataset into XML bytes and upsert
 * them; the clear functions set the columns to NULL and keep the row. ReadPeriodJournalBuffers
 * hands the bytes back by grade, and AppendJournalBuffer parses them and adds them to a dataset
 * that may already hold other grades' lines. The SQL runs on the transaction id passed in, and
 * nothing is committed here.
 */
#include "payroll/PayrollJournalBuffer.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacketFormats.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"

#include <QBuffer>

namespace {

QVariantMap keys(qint64 periodId, int gradeId)
{
    return {{QStringLiteral("PERIOD_ID"), periodId}, {QStringLiteral("GRADE_ID"), gradeId}};
}

// A cleared column comes back as empty bytes, which AppendJournalBuffer takes as nothing to add.
QByteArray blobOf(const QVariant& value)
{
    return value.isNull() ? QByteArray() : value.toByteArray();
}

}

QByteArray JournalBufferBytes(const ClientDataSet& buffer)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    DataPacketXml::write(buffer.data(), device);
    return bytes;
}

void AppendJournalBuffer(ClientDataSet& buffer, const QByteArray& bytes, bool journalLinesOnly)
{
    if (bytes.isEmpty())
        return;
    QByteArray packetBytes = bytes;
    QBuffer device(&packetBytes);
    device.open(QIODevice::ReadOnly);
    ClientDataSet stored;
    try {
        stored.setData(DataPacketXml::read(device));
    } catch (const PacketFormatError& error) {
        throw AppError(tr("The journal lines of the pay period are damaged: ") + error.reason);
    }
    // The field pointers are looked up once and follow the current row of `stored` in the loop
    // below. A packet that parses but lacks one of the three fields counts as damaged too.
    const Field* account = stored.findField(QStringLiteral("AccId"));
    const Field* counter = stored.findField(QStringLiteral("ContAccId"));
    const Field* amount = stored.findField(QStringLiteral("Amount"));
    if (!account || !counter || !amount)
        throw AppError(tr("The journal lines of the pay period are damaged: ") + QStringLiteral("AccId, ContAccId, Amount"));
    struct Line {
        qint64 account, counter;
        Money amount;
    };
    // The lines are collected completely before `buffer` is touched, so an error in reading the
    // packet cannot leave it half filled.
    std::vector<Line> lines;
    for (stored.first(); !stored.eof(); stored.next()) {
        // With the flag set, a row with ContAccId -1 is skipped, while one with 0 or 512 is kept.
        if (journalLinesOnly && counter->asLargeInt() < 0)
            continue;
        lines.push_back({account->asLargeInt(), counter->asLargeInt(), moneyOf(amount->value())});
    }
    // An open buffer is not reopened or emptied, so calls for several grades add up in it.
    if (!buffer.active())
        buffer.open();
    // The values go in by position: AccId, ContAccId, Amount, Total. A change to the buffer's
    // column order has to be followed here.
    for (const Line& line : lines)
        buffer.appendRecord({line.account, line.counter, QVariant::fromValue(line.amount), QVariant::fromValue(line.amount)});
}

void SaveGradeJournalBuffers(DbConnection& connection, int transaction, qint64 periodId, int gradeId,
                             const ClientDataSet& employeeBuffer, const ClientDataSet& companyBuffer)
{
    QVariantMap params = keys(periodId, gradeId);
    params.insert(QStringLiteral("EMP_VOUCH_FILE"), JournalBufferBytes(employeeBuffer));
    params.insert(QStringLiteral("COMP_JOUR_VOUCH_FILE"), JournalBufferBytes(companyBuffer));
    // Only the two voucher columns are named, so a job-cost list already stored in the same row
    // survives the update.
    connection.execute(QStringLiteral("UPDATE OR INSERT INTO PA_PAY_PERIOD_JOURNAL_DATA"
                                      " (PERIOD_ID, GRADE_ID, EMP_VOUCH_FILE, COMP_JOUR_VOUCH_FILE)"
                                      " VALUES (:PERIOD_ID, :GRADE_ID, :EMP_VOUCH_FILE, :COMP_JOUR_VOUCH_FILE)"
                                      " MATCHING (PERIOD_ID, GRADE_ID)"),
                       params, transaction);
}

void ClearGradeJournalBuffers(DbConnection& connection, int transaction, qint64 periodId, int gradeId)
{
    // A plain update: when the grade has no row, nothing is changed and none is made.
    connection.execute(QStringLiteral("UPDATE PA_PAY_PERIOD_JOURNAL_DATA SET EMP_VOUCH_FILE = NULL, COMP_JOUR_VOUCH_FILE = NULL"
                                      " WHERE PERIOD_ID = :PERIOD_ID AND GRADE_ID = :GRADE_ID"),
                       keys(periodId, gradeId), transaction);
}

void SaveGradeJobCostList(DbConnection& connection, int transaction, qint64 periodId, int gradeId,
                          const ClientDataSet& jobCostList)
{
    // An empty list must not be stored as a packet without rows, since the column would then no
    // longer be NULL. A closed dataset is treated the same way.
    if (!jobCostList.active() || jobCostList.isEmpty()) {
        ClearGradeJobCostList(connection, transaction, periodId, gradeId);
        return;
    }
    QVariantMap params = keys(periodId, gradeId);
    params.insert(QStringLiteral("JOBCOST_JV_FILE"), JournalBufferBytes(jobCostList));
    connection.execute(QStringLiteral("UPDATE OR INSERT INTO PA_PAY_PERIOD_JOURNAL_DATA (PERIOD_ID, GRADE_ID, JOBCOST_JV_FILE)"
                                      " VALUES (:PERIOD_ID, :GRADE_ID, :JOBCOST_JV_FILE) MATCHING (PERIOD_ID, GRADE_ID)"),
                       params, transaction);
}

void ClearGradeJobCostList(DbConnection& connection, int transaction, qint64 periodId, int gradeId)
{
    // The last condition leaves a row alone when it has no list to clear.
    connection.execute(QStringLiteral("UPDATE PA_PAY_PERIOD_JOURNAL_DATA SET JOBCOST_JV_FILE = NULL"
                                      " WHERE PERIOD_ID = :PERIOD_ID AND GRADE_ID = :GRADE_ID AND JOBCOST_JV_FILE IS NOT NULL"),
                       keys(periodId, gradeId), transaction);
}

std::vector<GradeJournalBuffers> ReadPeriodJournalBuffers(DbConnection& connection, int transaction, qint64 periodId)
{
    DbQuery query(connection, QStringLiteral("SELECT GRADE_ID, EMP_VOUCH_FILE, COMP_JOUR_VOUCH_FILE, JOBCOST_JV_FILE"
                                             " FROM PA_PAY_PERIOD_JOURNAL_DATA WHERE PERIOD_ID = :PERIOD_ID ORDER BY GRADE_ID"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("PERIOD_ID"), periodId);
    std::vector<GradeJournalBuffers> grades;
    for (query.open(); !query.eof(); query.next())
        grades.push_back({query.value(0).toInt(), blobOf(query.value(1)), blobOf(query.value(2)), blobOf(query.value(3))});
    return grades;
}
