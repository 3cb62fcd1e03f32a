#pragma once

#include "platform/core/Money.h"
#include "tests/startup/MisDmOnDatabase.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TdmMain;
class DbConnection;

// A company book with the ledger's data module over it, as after an
// employee's login: the company (account structure `structure`, separators
// "-----"), branches 0 "Head Office", 1 "Riyadh" and 2 "Jeddah", branch 1
// with departments 1 (kind 3) and 2 (kind 5) and divisions 1 (kind 1) and
// 2 (kind 2), and the employees 1 Sara (branch 1, level 4) and 2 Omar
// (branch 1, department 2, division 1, level 1). Employee 1 is logged in.
// The ledger's data module is made by createLedger(), after the rows a test
// needs; dmMain is that module while it lives.
class LedgerBook {
public:
    explicit LedgerBook(TestDatabase::Where where = TestDatabase::Where::Embedded,
                        const QString& structure = QStringLiteral("00000"));
    // Another workstation on a book that a LedgerBook of another test
    // process made on the test server: nothing is written, employee 1 is
    // logged in.
    explicit LedgerBook(const QString& serverFile);
    ~LedgerBook();

    TdmMis& mis() { return fixture.dm(); }
    TdmMain& dm() { return *m_main; }
    DbConnection& conn();

    // Makes employeeId the logged-in employee (cdsCurEmp and the current
    // branch), as the login does; before or after createLedger().
    void logIn(int employeeId);
    // Creates dmMain and runs its creation work; prepare (when given) runs
    // between the two, as the program's wiring does.
    void createLedger(const std::function<void(TdmMain&)>& prepare = {});

    // Rows written straight to the database (the datasets are refreshed by
    // the caller where it matters).
    void addCategory(int id, const QString& description, int cls);
    // Returns the account's key (given, or the next free one).
    qint64 addAccount(int financialId, int branch, QVariant department = {}, QVariant division = {}, QVariant fund = {},
                      QVariant job = {}, QVariant cost = {}, qint64 id = 0);
    // A calendar fiscal year with its twelve periods and the branch periods
    // of every branch, all open.
    void addCalendarYear(int year, int yearIsClosed = 0);
    // A fiscal year of twelve months from the first day `start`.
    void addYear(const QDate& start, int yearIsClosed = 0);
    // Shuts the branch's periods ending up to and including `upTo`.
    void shutPeriods(int branch, const QDate& upTo);
    // Reopens the ledger's fiscal-year and account datasets after rows were
    // written straight to the database.
    void reloadLedger();

    Money cell(qint64 account, int fiscalYear, int period);
    QVariant value(const QString& sql);
    // Every period balance cell of the accounts, customers and vendors
    // against what counts for it (BookChecks::balanceDifferences): one line
    // per cell that differs, none when the balances are the sums of their
    // items.
    QStringList balanceDifferences();

    MisDmOnDatabase fixture;

private:
    void open();

    std::unique_ptr<TdmMain> m_main;
    qint64 m_nextAccount = 1000;
};

// The applications list of the first data module as the login loads it:
// the codes given, each described "Application <code>".
void applicationsList(TdmMis& mis, std::initializer_list<int> codes);
// Rights to the applications for the employee (EMPLOYEE_AUTHORITY rows).
void giveAccess(LedgerBook& book, int employee, std::initializer_list<int> applications);

// The day number of 1 January 2019, the first day of the books' first fiscal year.
inline constexpr int Year2019 = 43466;

inline Money money(const char* text)
{
    Money value;
    Money::tryParse(QString::fromLatin1(text), value);
    return value;
}
