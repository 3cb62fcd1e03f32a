#pragma once

#include "tests/ledger/LedgerBook.h"

#include <functional>
#include <memory>

class TdmExtra;
class TdmExtraSale;

// A company book with job costing, as after Sara's login (branch 1
// "Riyadh", level 4): the work-in-process, job-cost payroll and factory
// overhead categories with their accounts, the 2019 calendar year, branch 1
// without overhead and with the project prefix "PRJ", the applications
// payroll (8), job costing (9) and point of sale (10) in the applications
// list; project 1 "Tower" of branch 1 made by Sara (entered 1 March 2019,
// closing 30 June 2019), its job 10 "Wiring" (closing on 20 March 2019)
// on cost centre 1001 "Labour", and the pay periods of branch 1: February
// 2019 posted (76), March 2019 open (77). The payroll and job-costing
// modules are made by openModules(), "today" being 15 March 2019. On the
// test server when where says so. beforeLedger runs just before the
// ledger's module is made (where the program makes its report module).
class JobCostingBook {
public:
    explicit JobCostingBook(TestDatabase::Where where = TestDatabase::Where::Embedded,
                            const std::function<void()>& beforeLedger = {});
    ~JobCostingBook();

    void openModules();
    // The employee given that level and application access, then logged in.
    void logIn(int employee, int level, int access);
    TdmExtra& extra() { return *m_extra; }
    TdmExtraSale& module() { return *m_sale; }

    void execute(const QString& sql);
    QVariant value(const QString& sql) { return book.value(sql); }
    Money amount(const QString& sql);
    // An hour item of an employee's day on job 10 and cost centre 1001.
    void hours(const QDate& day, int employee, int itemNo, const char* worked, const char* rate, const char* factor = "1");

    LedgerBook book;
    qint64 wip = 0;
    qint64 payroll = 0;

private:
    std::unique_ptr<TdmExtra> m_extra;
    std::unique_ptr<TdmExtraSale> m_sale;
};
