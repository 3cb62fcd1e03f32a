// A new employee holds the company's basic salary heads (those paying the
// days of his time sheet at his own pay, recurring) from his hiring, and
// no other head, whatever wrote him.

#include "platform/db/DbConnection.h"
#include "tests/ledger/LedgerBook.h"

#include <QDate>
#include <gtest/gtest.h>

TEST(EmployeeBasicHeads, ANewEmployeeHoldsTheBasicHeadsFromHisHiring)
{
    LedgerBook book;
    const struct {
        int head, source, recurring, basic;
    } heads[] = {
        {1, 1, 1, 1}, // the basic salary: held
        {2, 1, 0, 1}, // paid once: not held
        {3, 2, 1, 1}, // a flat amount: not held
        {4, 1, 1, 0}, // not basic: not held
        {5, 1, 1, 1}, // a second basic head: held
    };
    for (const auto& h : heads)
        book.conn().execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE,"
                                           " RECURRING, BASIC_COMPONENT) VALUES (:H, 'Head', 2, :S, :R, :B)"),
                            {{QStringLiteral("H"), h.head}, {QStringLiteral("S"), h.source}, {QStringLiteral("R"), h.recurring},
                             {QStringLiteral("B"), h.basic}});
    book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                       " HIRE_DATE) VALUES (31, 'Sami', 'Worker', 'SAMI', 1, 1, '2024-05-02')"));
    book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID)"
                                       " VALUES (32, 'Lina', 'Road', 'LINA', 1, 1)"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || HEAD_ID || ':' || STARTED_ON || ':' || AMOUNT_SOURCE, ' ')"
                                        " FROM (SELECT * FROM PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID > 30 ORDER BY EMPLOYEE_ID, HEAD_ID)"))
                  .toString()
                  .toStdString(),
              ("31:1:2024-05-02:0 31:5:2024-05-02:0 32:1:" + today + ":0 32:5:" + today + ":0").toStdString());
}
