/*
 * Gives pay grades their leave types, using the first grade of the list as the template. Its rows
 * are read, or made from the built-in table when it has none, and the database then copies them to
 * each later grade that has no row. The helpers run in the caller's transaction, so the template
 * rows just inserted can be read back and copied before anything is committed.
 */
#include "hr/PayrollLeaves.h"

#include "foundation/Translate.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"

#include <QStringList>

namespace PayrollLeaves {

namespace {
// Must stay above Defaults: objects of one source file are initialized in the order they are
// defined, and Defaults copies this one.
const QVariant None;

// The order is part of the contract: the first GridLeaveCount rows are the ones a grid shows, so a
// row added before ZF would move into that range and push another out.
const DefaultLeave Defaults[] = {
    {"VL", "Vacation Leave", 1, 1.0, 0, 0, 1, 1, 0},
    {"SK", "Sick Leave", 1, 12.0, 12, 1, 1, 0, 0},
    {"MT", "Maternity Leave", 1, 70.0, 70, 1, 1, 0, 0},
    {"PL", "Paid leave", 1, 70.0, 70, 1, 1, 0, 0},
    {"UL", "Unpaid leave", 1, 70.0, 70, 1, 1, 0, 0},
    {"HJ", "Pilgrimage leave", 1, 1.0, 0, 0, 1, 1, 0},
    {"SR", "Reward leave", 2, 1.0, 0, 0, 1, 1, 0},
    {"IA", "Industrial Accident", 1, 120.0, 120, 1, 1, 0, 0},
    {"ZF", "Family sickness", 1, None, None, None, None, None, None},
    {"ZS", "Study Leave", 1, None, None, None, None, None, None},
};

// The columns a copy takes from its source row, besides its keys.
const char* const CopiedColumns = "DESCRIPTION, SHORT_KEY, REPEATEION_NO, ALLOTED_DAYS_PER_PERIOD, DURATION_PERIOD,"
                                  " NEW_DURATION_DAYS, FIXED_LEAVE, CARRY_TO_NEXT_MONTH, WORKED_MONTH_LIMIT, EARNED_DAYS,"
                                  " GENDER_LIMIT, DEFFERED_DYAS, LEFT_OVER_TREATMENT";

QList<qint64> leaveIdsOf(DbConnection& connection, qint64 grade, int transaction)
{
    DbQuery rows(connection, QStringLiteral("SELECT LEAVE_ID FROM PAYROLL_LEAVES WHERE GRADE_ID = :GRADE_ID ORDER BY LEAVE_ID"));
    rows.setTransaction(transaction);
    rows.setParam(QStringLiteral("GRADE_ID"), grade);
    QList<qint64> ids;
    for (rows.open(); !rows.eof(); rows.next())
        ids << rows.value(0).toLongLong();
    return ids;
}

// Runs one statement once per default row, taking a fresh LEAVE_ID each time. The description is
// stored already translated, and later copies take that stored text instead of translating again.
void insertDefaultSet(DbConnection& connection, qint64 grade, const std::function<qint64()>& nextLeaveId, int transaction)
{
    DbQuery insert(connection,
                   QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, DESCRIPTION, SHORT_KEY, GENDER_LIMIT,"
                                  " ALLOTED_DAYS_PER_PERIOD, DURATION_PERIOD, FIXED_LEAVE, CARRY_TO_NEXT_MONTH,"
                                  " LEFT_OVER_TREATMENT, EARNED_DAYS) VALUES (:LEAVE_ID, :GRADE_ID, :DESCRIPTION, :SHORT_KEY,"
                                  " :GENDER_LIMIT, :ALLOTED, :DURATION, :FIXED, :CARRY, :LEFT_OVER, :EARNED)"));
    insert.setTransaction(transaction);
    for (const DefaultLeave& leave : Defaults) {
        insert.setParams({{QStringLiteral("LEAVE_ID"), nextLeaveId()},
                          {QStringLiteral("GRADE_ID"), grade},
                          {QStringLiteral("DESCRIPTION"), TranslateMessageText(QString::fromLatin1(leave.description))},
                          {QStringLiteral("SHORT_KEY"), QString::fromLatin1(leave.code)},
                          {QStringLiteral("GENDER_LIMIT"), leave.genderLimit},
                          {QStringLiteral("ALLOTED"), leave.allottedDays},
                          {QStringLiteral("DURATION"), leave.durationPeriod},
                          {QStringLiteral("FIXED"), leave.fixedLeave},
                          {QStringLiteral("CARRY"), leave.carryToNextMonth},
                          {QStringLiteral("LEFT_OVER"), leave.leftOverTreatment},
                          {QStringLiteral("EARNED"), leave.earnedDays}});
        insert.execute();
    }
}
}

std::span<const DefaultLeave> DefaultSet()
{
    return Defaults;
}

// With grades 5, 6 and 7, where only 6 has rows, grade 5 gets the ten defaults, 6 is left alone, 7
// gets ten copies and the result is 20. An empty list returns 0 without opening a transaction.
int CompleteLeaveSets(DbConnection& connection, const QList<qint64>& grades, const std::function<qint64()>& nextLeaveId)
{
    if (grades.isEmpty())
        return 0;
    DbTransactionScope scope(connection);
    int written = 0;
    const qint64 first = grades.first();
    QList<qint64> sources = leaveIdsOf(connection, first, scope.id());
    if (sources.isEmpty()) {
        insertDefaultSet(connection, first, nextLeaveId, scope.id());
        written += int(std::size(Defaults));
        // Read back because the copies need the LEAVE_ID values of the new rows, which the insert
        // does not return.
        sources = leaveIdsOf(connection, first, scope.id());
    }
    // Both %1 markers take the same column list, so the inserted and the selected columns cannot
    // drift apart.
    DbQuery copy(connection, QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, %1) SELECT :NEW_ID, :GRADE_ID, %1"
                                            " FROM PAYROLL_LEAVES WHERE LEAVE_ID = :SOURCE_ID")
                                 .arg(QString::fromLatin1(CopiedColumns)));
    copy.setTransaction(scope.id());
    for (const qint64 grade : grades.mid(1)) {
        // One existing row is enough to leave a grade as it is. The look runs inside the
        // transaction, so a grade listed twice has its rows by the second time and is not filled
        // again.
        if (!leaveIdsOf(connection, grade, scope.id()).isEmpty())
            continue;
        for (const qint64 source : sources) {
            copy.setParams({{QStringLiteral("NEW_ID"), nextLeaveId()},
                            {QStringLiteral("GRADE_ID"), grade},
                            {QStringLiteral("SOURCE_ID"), source}});
            copy.execute();
            ++written;
        }
    }
    // Reached only when each insert succeeded; an exception before this line leaves the whole set
    // uncommitted.
    scope.commit();
    return written;
}

}
