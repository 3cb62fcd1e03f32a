// The grades' leave types as the leave-type frame makes them: the default
// set of the first grade and its copies, written all or not at all.

#include "hr/PayrollLeaves.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
void addGrades(DbConnection& db, std::initializer_list<int> grades)
{
    for (const int grade : grades)
        db.execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (:G, :D)"),
                   {{QStringLiteral("G"), grade}, {QStringLiteral("D"), QStringLiteral("Grade %1").arg(grade)}});
}

qint64 count(DbConnection& db, const QString& sql)
{
    return readValue(db, sql).toLongLong();
}

int complete(LedgerBook& book, const QList<qint64>& grades)
{
    return PayrollLeaves::CompleteLeaveSets(book.conn(), grades,
                                            [&] { return book.mis().GetNextTableKey(QStringLiteral("PAYROLL_LEAVES")); });
}
}

// Three grades, none with leave types: the first gets the ten default
// leave types, the others a copy each, all with leave numbers of their own;
// a grade that has its set keeps it.
TEST(PayrollLeaves, TheFirstGradesDefaultSetIsCopiedToEveryGradeWithoutOne)
{
    LedgerBook book;
    DbConnection& db = book.conn();
    addGrades(db, {5, 2, 9});
    EXPECT_EQ(complete(book, {5, 2, 9}), 30);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(DISTINCT LEAVE_ID) FROM PAYROLL_LEAVES")), 30);
    const QString codes = QStringLiteral("SELECT LIST(TRIM(SHORT_KEY), ' ') FROM (SELECT SHORT_KEY FROM PAYROLL_LEAVES"
                                         " WHERE GRADE_ID = %1 ORDER BY LEAVE_ID)");
    for (const int grade : {5, 2, 9})
        EXPECT_EQ(readValue(db, codes.arg(grade)).toString(), QStringLiteral("VL SK MT PL UL HJ SR IA ZF ZS")) << grade;
    // The copies carry the first grade's settings, the sixth is the pilgrimage.
    const QString settings = QStringLiteral("SELECT LIST(DESCRIPTION || ':' || COALESCE(DURATION_PERIOD, -1) || ':' ||"
                                            " COALESCE(LEFT_OVER_TREATMENT, -1), ',') FROM (SELECT * FROM PAYROLL_LEAVES"
                                            " WHERE GRADE_ID = %1 ORDER BY LEAVE_ID)");
    EXPECT_EQ(readValue(db, settings.arg(2)), readValue(db, settings.arg(5)));
    EXPECT_EQ(readValue(db, QStringLiteral("SELECT DESCRIPTION FROM PAYROLL_LEAVES WHERE GRADE_ID = 9 AND SHORT_KEY = 'HJ'"))
                  .toString(),
              QStringLiteral("Pilgrimage leave"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM PAYROLL_LEAVES WHERE SHORT_KEY IN ('ZF', 'ZS')"
                                       " AND ALLOTED_DAYS_PER_PERIOD IS NULL AND DURATION_PERIOD IS NULL")),
              6);

    // A grade added later takes the first grade's set as it is now.
    db.execute(QStringLiteral("UPDATE PAYROLL_LEAVES SET ALLOTED_DAYS_PER_PERIOD = 2.5 WHERE GRADE_ID = 5 AND SHORT_KEY = 'VL'"));
    addGrades(db, {11});
    EXPECT_EQ(complete(book, {5, 2, 9, 11}), 10);
    EXPECT_EQ(readValue(db, QStringLiteral("SELECT ALLOTED_DAYS_PER_PERIOD FROM PAYROLL_LEAVES WHERE GRADE_ID = 11"
                                           " AND SHORT_KEY = 'VL'"))
                  .toDouble(),
              2.5);
    EXPECT_EQ(complete(book, {5, 2, 9, 11}), 0);
}

// A failure at the third grade's copy: no leave type is left in the book.
TEST(PayrollLeaves, AFailedCopyLeavesNoLeaveType)
{
    LedgerBook book;
    DbConnection& db = book.conn();
    addGrades(db, {1, 2, 3});
    db.executeDirect(QStringLiteral("CREATE EXCEPTION NO_THIRD 'The third grade takes no leave'"));
    db.executeDirect(QStringLiteral("CREATE TRIGGER NO_THIRD_LEAVES FOR PAYROLL_LEAVES BEFORE INSERT AS BEGIN"
                                    " IF (NEW.GRADE_ID = 3) THEN EXCEPTION NO_THIRD; END"));
    EXPECT_THROW(complete(book, {1, 2, 3}), DbError);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM PAYROLL_LEAVES")), 0);
}
