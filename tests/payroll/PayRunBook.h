#pragma once

#include "payroll/PayrollRunSink.h"
#include "tests/ledger/LedgerBook.h"

#include <QStringList>
#include <QVariantMap>
#include <optional>

// A company book ready for the salary run and the posting of March 2019
// (pay period 77 of branch 1 "Riyadh", monthly, in state 1): the payroll's
// company accounts (salaries and wages, salaries payable, deductions
// payable, the employer's contribution expense and payable, factory
// overhead, job-cost payroll), each with one account of branch 1; grades
// 1 "Staff" and 2 "Managers"; Sara (1) and Omar (2) of LedgerBook are
// salaried staff of the monthly pay period, hired in 2018, paid 3,000.
// Heads and the employees' heads are added by each test.
class PayRunBook : public LedgerBook {
public:
    static constexpr qint64 Period = 77;
    static constexpr int March1 = 43525;
    static constexpr int March31 = 43555;

    explicit PayRunBook(TestDatabase::Where where = TestDatabase::Where::Embedded);

    qint64 wages = 0, payable = 0, deductions = 0, employerExpense = 0, employerPayable = 0, overhead = 0, jobs = 0;

    void execute(const QString& sql, const QVariantMap& params = {});
    // Another employee of branch 1 with the SECURITY_PROFILE given (256:
    // the payroll approval bit).
    void addEmployee(int id, const char* name, int profile);
    // A head of flat AMOUNT (source 2, method 1) of the type; gross pay for
    // a type-2 head unless told otherwise. Deductions book on the deductions
    // payable category, the employer's heads on its two.
    void addFlatHead(int head, int type, const char* amount, bool gross = true, std::optional<const char*> limit = {});
    // The employee holds the head from 2018 (no end): amount source and
    // amount, a loan it repays.
    void holdHead(int employee, int head, int amountSource = 0, const char* amount = nullptr, std::optional<qint64> loan = {});
    void setPeriodState(int state);
    int periodState();
    Money amount(const QString& sql);
    // The voucher's items, account and amount, by account and number.
    QList<std::pair<qint64, Money>> items(qint64 voucher);
};

// Keeps what a run tells.
class RecordingSink : public PayrollRunSink {
public:
    void progress(const QString& text) override { Progress << text; }
    void refused(const QString& line) override { Refused << line; }
    QStringList Progress, Refused;
};
