#pragma once

#include <memory>

class TdmMain;
class TdmReport;
class TdmSales;

// The program's data modules over the sample company book, as the start-up
// leaves them after an employee's login: the first data module (dmMis,
// made and connected by the caller) with its administration and basic
// tables, the second module's set-up and lookup lists, the employee's
// login (his row, branch and rights), the applications list, and the
// ledger and sales modules with the tables of his applications. The
// connection stays the administrator's; the program's rules see the
// employee. dmReport, dmMain and dmSales point at the modules while they
// live.
class SampleModules {
public:
    explicit SampleModules(int employee);
    ~SampleModules();
    SampleModules(const SampleModules&) = delete;
    SampleModules& operator=(const SampleModules&) = delete;

    // Another employee logs in (his branch becomes the current one) and the
    // ledger and sales modules open his tables.
    void logIn(int employee);

private:
    std::unique_ptr<TdmReport> m_report;
    std::unique_ptr<TdmMain> m_main;
    std::unique_ptr<TdmSales> m_sales;
};
