/*
 * Builds the books that payroll run tests start from, and gives them helpers to add data and read
 * results back. The constructor lays down accounts, company settings, two grades, pay data for the
 * employees already there and one monthly period for March 2019. Tests then add employees and
 * salary heads, tie the two together with holdHead, and set the period's state before a run.
 * Afterwards they read the state, single amounts and voucher items straight from the tables.
 * Everything goes through the connection inherited from LedgerBook.
 */
#include "tests/payroll/PayRunBook.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

PayRunBook::PayRunBook(TestDatabase::Where where) : LedgerBook(where)
{
    const std::pair<int, const char*> categories[] = {{4100, "Salaries and wages"},  {2100, "Salaries payable"},
                                                      {2150, "Deductions payable"},  {4200, "Employer contributions"},
                                                      {2160, "Contributions payable"}, {4300, "Factory overhead"},
                                                      {2400, "Job cost payroll"}};
    // Runs parallel to categories: the account made for the category at an index goes into the
    // member at the same index, so a change to one list needs the same change in the other.
    // Category 2150, third in the list, fills deductions.
    qint64* accounts[] = {&wages, &payable, &deductions, &employerExpense, &employerPayable, &overhead, &jobs};
    for (std::size_t i = 0; i < std::size(categories); ++i) {
        const int category = categories[i].first;
        // The last argument follows the number range: 4100, 4200 and 4300 pass 4, the 2xxx
        // categories pass 2.
        addCategory(category, QString::fromLatin1(categories[i].second), category >= 4000 ? 4 : 2);
        *accounts[i] = addAccount(category, 1);
    }
    execute(QStringLiteral("UPDATE COMPANY SET SALARIES_AND_WAGES_ACC = 4100, SALARIES_PAYABLE_ACC = 2100,"
                           " FACTORY_OVERHEAD_ACC = 4300, JOBCOST_PAYROLL_ACC = 2400"));
    // The update above went straight to the table, so the company dataset has to reread its row to
    // show the new account settings.
    mis().cdsCompany->refresh();
    execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')"));
    execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (2, 'Managers')"));
    // Without a WHERE clause this reaches every employee present now; those added later through
    // addEmployee don't get these values.
    execute(QStringLiteral("UPDATE EMPLOYEES SET PAY_PERIOD = 1, PAYROLL_WAGE_TYPE = 1, SALARY = 3000, GRADE_ID = 1,"
                           " HIRE_DATE = '2018-01-01', SALARY_EXPENSE_TYPE = 0"));
    // POSTED starts at 1, leaves processed, so a salary run is allowed at once but posting is not.
    execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD,"
                           " FISCAL_YEAR, AMOUNT, POSTED, PERIOD_CYCLE) VALUES (:ID, 1, 1, '2019-03-01', :LAST, '2019-03-31',"
                           " :YEAR, 0, 1, 1)"),
            {{QStringLiteral("ID"), Period}, {QStringLiteral("LAST"), March31}, {QStringLiteral("YEAR"), Year2019}});
    addCalendarYear(2019);
    createLedger();
}

void PayRunBook::execute(const QString& sql, const QVariantMap& params)
{
    conn().execute(sql, params);
}

// The id also serves as USER_ID. No salary, grade, pay period or wage type is set, so a test that
// needs them must write them itself.
void PayRunBook::addEmployee(int id, const char* name, int profile)
{
    execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED,"
                           " SECURITY_PROFILE) VALUES (:ID, :NAME, 'X', :ID, 1, 1, 1, 0, :PROFILE)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QString::fromLatin1(name)}, {QStringLiteral("PROFILE"), profile}});
}

// The type decides the accounts: 4 and 5 get liability 2160 and expense 4200, 2 gets neither, and
// any other type gets liability 2150 alone. The gross flag counts only for type 2, so type 3 with
// gross true still stores 0. An absent limit is stored as null.
void PayRunBook::addFlatHead(int head, int type, const char* amount, bool gross, std::optional<const char*> limit)
{
    const bool employer = type == 4 || type == 5;
    execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE,"
                           " CALCULATION_METHOD, AMOUNT, AMOUNT_LIMIT_TO, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT,"
                           " LIABILITY_FINAN_CATID, EXPENSE_FINAN_CATID) VALUES (:HEAD, :D, :TYPE, 2, 1, :AMOUNT, :LIMIT, 1, 0,"
                           " :GROSS, :LIABILITY, :EXPENSE)"),
            {{QStringLiteral("HEAD"), head},
             {QStringLiteral("D"), QStringLiteral("Head %1").arg(head)},
             {QStringLiteral("TYPE"), type},
             {QStringLiteral("AMOUNT"), QString::fromLatin1(amount)},
             {QStringLiteral("LIMIT"), limit ? QVariant(QString::fromLatin1(*limit)) : QVariant()},
             {QStringLiteral("GROSS"), type == 2 && gross ? 1 : 0},
             {QStringLiteral("LIABILITY"), employer ? 2160 : type == 2 ? QVariant() : QVariant(2150)},
             {QStringLiteral("EXPENSE"), employer ? QVariant(4200) : QVariant()}});
}

// A null amount or an absent loan is stored as null, not as 0. The start date lies before the
// March 2019 period.
void PayRunBook::holdHead(int employee, int head, int amountSource, const char* amount, std::optional<qint64> loan)
{
    execute(QStringLiteral("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, AMOUNT, AMOUNT_SOURCE, LOAN_ID)"
                           " VALUES (:E, :H, '2018-01-01', :AMOUNT, :SOURCE, :LOAN)"),
            {{QStringLiteral("E"), employee},
             {QStringLiteral("H"), head},
             {QStringLiteral("AMOUNT"), amount ? QVariant(QString::fromLatin1(amount)) : QVariant()},
             {QStringLiteral("SOURCE"), amountSource},
             {QStringLiteral("LOAN"), loan ? QVariant(*loan) : QVariant()}});
}

// Writes the state directly, without the checks of a run, so a test can put the period in
// whichever state it needs.
void PayRunBook::setPeriodState(int state)
{
    execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = :S WHERE PERIOD_ID = :ID"),
            {{QStringLiteral("S"), state}, {QStringLiteral("ID"), Period}});
}

int PayRunBook::periodState()
{
    // A null POSTED reads as 0, the open state.
    return value(QStringLiteral("SELECT COALESCE(POSTED, 0) FROM PA_PAY_PERIODS WHERE PERIOD_ID = %1").arg(Period)).toInt();
}

Money PayRunBook::amount(const QString& sql)
{
    const QVariant v = value(sql);
    // A null result, such as a SUM over no rows, becomes a default Money.
    return v.isNull() ? Money() : v.value<Money>();
}

QList<std::pair<qint64, Money>> PayRunBook::items(qint64 voucher)
{
    // The fixed order lets tests compare whole lists; items on the same account follow their item
    // number.
    DbQuery query(conn(), QStringLiteral("SELECT ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :V"
                                         " ORDER BY ACCOUNT_ID, ITEM_NO"));
    query.setParam(QStringLiteral("V"), voucher);
    QList<std::pair<qint64, Money>> rows;
    for (query.open(); !query.eof(); query.next())
        rows.append({query.value(0).toLongLong(), moneyOf(query.value(1))});
    return rows;
}
