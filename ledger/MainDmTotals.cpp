// Account totals and budgets from the period balances (GL_ACC_BALANCES):
// one account's period and year-to-date figures, the totals of a
// category's or class's accounts summed by the server, a branch's and the
// company's income before tax, and the year-end steps on the balance rows.

#include "ledger/MainDm.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <functional>

Money TdmMain::BalanceRowFigures(const std::function<QVariant(const QString&)>& column, int n, bool budget,
                                 Money& PeriodFigure)
{
    const QString suffix = budget ? QStringLiteral("_BUDGET") : QStringLiteral("_BALANCE");
    Money total = budget ? Money() : moneyOf(column(QStringLiteral("OPEN_BALANCE")));
    PeriodFigure = Money();
    for (int period = 1; period <= n; ++period) {
        PeriodFigure = moneyOf(column(QStringLiteral("PERIOD%1").arg(period) + suffix));
        total += PeriodFigure;
    }
    return total;
}

namespace {
// Runs the storing and summing of report accounts in the caller's
// transaction, or in one of its own committed at once. The stored accounts
// are the connection's own and last until the transaction ends, so a
// transaction of its own only reads the book: a read-only one, which the
// engine counts committed from its start.
template <class Work>
auto inTransaction(std::optional<int> caller, Work work)
{
    if (caller)
        return work(caller);
    DbTransactionScope scope(dmMis->sqlConn, std::nullopt, DbConnection::Isolation::ReadOnly);
    auto result = work(std::optional<int>(scope.id()));
    scope.commit();
    return result;
}

// The logged-in employee; 0 without one (a tool without a login).
int currentEmployee()
{
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    if (!employee.active() || employee.isEmpty())
        return 0;
    return employee.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
}
}

int TdmMain::TotalsPeriodNumber(const QDate& Period, int FiscalYear)
{
    // The period's own number in its year, the closing date 13, by the one
    // period mapping the balances are written with.
    return GetPeriodNumber(Period, FiscalYear);
}

Money TdmMain::AccountFigures(qint64 AccountId, int FiscalYear, const QDate& Period, bool Budget, Money& PeriodFigure)
{
    PeriodFigure = Money();
    const int n = TotalsPeriodNumber(Period, FiscalYear);
    DbQuery row(dmMis->sqlConn, QStringLiteral("SELECT * FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = :ACCOUNT_ID"
                                               " AND FISCAL_YEAR_START = :FISCAL_YEAR_START"));
    row.setTransaction(CallerTransaction());
    row.setParam(QStringLiteral("ACCOUNT_ID"), AccountId);
    row.setParam(QStringLiteral("FISCAL_YEAR_START"), FiscalYear);
    row.open();
    const auto close = qScopeGuard([&] { row.close(); });
    if (row.eof())
        return Money();
    return BalanceRowFigures([&](const QString& name) { return row.value(name); }, n, Budget, PeriodFigure);
}

Money TdmMain::GetAccountTotals(qint64 AccountId, int FiscalYear, const QDate& Period, Money& PeriodTotal)
{
    return AccountFigures(AccountId, FiscalYear, Period, false, PeriodTotal);
}

Money TdmMain::GetAccountTotalBudget(qint64 AccountId, int FiscalYear, const QDate& Period, Money& PeriodBudget)
{
    return AccountFigures(AccountId, FiscalYear, Period, true, PeriodBudget);
}

Money TdmMain::RowTotals(int PeriodNo, bool Budget, Money& PeriodFigure)
{
    ClientDataSet& totals = *cdsGlAccTotalsByYear;
    PeriodFigure = Money();
    if (!totals.active() || totals.isEmpty())
        return Money();
    return BalanceRowFigures([&](const QString& name) { return totals.fieldByName(name).value(); }, PeriodNo, Budget,
                      PeriodFigure);
}

Money TdmMain::GetAccountTotalsZZZ(const QDate& Period, Money& PeriodTotal, qint64 AccountId, int FiscalYear)
{
    Q_UNUSED(AccountId);
    return RowTotals(TotalsPeriodNumber(Period, FiscalYear), false, PeriodTotal);
}

qint64 TdmMain::StoreAccounts(const char* Procedure, int Value)
{
    // The report screen's choice of branch, department and division (all
    // without one).
    std::array<qint16, 5> filter{-1, -1, -1, -1, -1};
    if (dmReport)
        filter = dmReport->SaveAccOnServerStoreProcParams16;
    return inTransaction(CallerTransaction(), [&](std::optional<int> transaction) {
        DbQuery store(dmMis->sqlConn, QStringLiteral("SELECT STORED_ACC_COUNT FROM %1(:EMPLOYEE, :VALUE, :BRANCH, :DEP, :DIV)")
                                          .arg(QString::fromLatin1(Procedure)));
        store.setTransaction(transaction);
        store.setParam(QStringLiteral("EMPLOYEE"), currentEmployee());
        store.setParam(QStringLiteral("VALUE"), Value);
        store.setParam(QStringLiteral("BRANCH"), filter[0]);
        store.setParam(QStringLiteral("DEP"), filter[1]);
        store.setParam(QStringLiteral("DIV"), filter[2]);
        store.open();
        const qint64 count = store.eof() ? 0 : store.value(0).toLongLong();
        store.close();
        return count;
    });
}

qint64 TdmMain::StoreOneFinancialCategoryAccounts(int FinanCatag)
{
    return StoreAccounts("STORE_FINAN_TYPE_ACCOUNTS", FinanCatag);
}

qint64 TdmMain::StoreOneFinancialClassAccounts(int FinanClass)
{
    // A class whose accounts cannot be stored is told and counts none.
    try {
        return StoreAccounts("STORE_FINAN_CLASS_ACCOUNTS", FinanClass);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        return 0;
    }
}

Money TdmMain::StoredAccountsTotal(Money& PeriodTotal, qint64 Count, int FiscalYear, const QDate& aPeriod)
{
    PeriodTotal = Money();
    if (Count <= 0)
        return Money();
    DbQuery sum(dmMis->sqlConn, QStringLiteral("SELECT PERIOD_TOTAL, PERIOD_TOTAL_SUM FROM GET_ACC_LIST_TOTAL_SUM(:EMPLOYEE,"
                                               " :PERIOD, :YEAR_START)"));
    sum.setTransaction(CallerTransaction());
    sum.setParam(QStringLiteral("EMPLOYEE"), currentEmployee());
    sum.setParam(QStringLiteral("PERIOD"), GetPeriodNumber(aPeriod, FiscalYear));
    sum.setParam(QStringLiteral("YEAR_START"), FiscalYear);
    sum.open();
    const auto close = qScopeGuard([&] { sum.close(); });
    PeriodTotal = moneyOf(sum.value(0));
    return moneyOf(sum.value(1));
}

// The accounts are stored and summed in one transaction: the caller's, or
// one of its own committed after the sum.
Money TdmMain::GetFinancialCatagGrandTotal(Money& PeriodTotal, int FinancialId, int FiscalYear, const QDate& aPeriod)
{
    PeriodTotal = Money();
    return inTransaction(CallerTransaction(), [&](std::optional<int>) {
        return StoredAccountsTotal(PeriodTotal, StoreOneFinancialCategoryAccounts(FinancialId), FiscalYear, aPeriod);
    });
}

// The class's accounts, chosen as STORE_FINAN_CLASS_ACCOUNTS chooses them
// (the report screen's branch, department and division; from category
// 8000 on the branch alone), summed as GET_ACC_LIST_TOTAL_SUM sums them, in
// one read: nothing is stored for it.
Money TdmMain::GetFinancialClassGrandTotal(Money& PeriodTotal, int ClassId, int FiscalYear, const QDate& aPeriod)
{
    PeriodTotal = Money();
    std::array<qint16, 5> filter{-1, -1, -1, -1, -1};
    if (dmReport)
        filter = dmReport->SaveAccOnServerStoreProcParams16;
    const int n = GetPeriodNumber(aPeriod, FiscalYear);
    QString upToPeriod = QStringLiteral("COALESCE(B.OPEN_BALANCE, 0)");
    for (int k = 1; k <= std::min(n, 13); ++k)
        upToPeriod += QStringLiteral(" + COALESCE(B.PERIOD%1_BALANCE, 0)").arg(k);
    const QString period = n >= 1 && n <= 13 ? QStringLiteral("SUM(B.PERIOD%1_BALANCE)").arg(n) : QStringLiteral("NULL");
    DbQuery sum(dmMis->sqlConn,
                QStringLiteral("SELECT COALESCE(%1, 0), COALESCE(SUM(%2), 0) FROM ACCOUNTS A"
                               " JOIN FINANCIAL F ON F.FINANCIAL_ID = A.FINANCIAL_ID"
                               " JOIN GL_ACC_BALANCES B ON B.ACCOUNT_ID = A.ACCOUNT_ID AND B.FISCAL_YEAR_START = :YEAR_START"
                               " WHERE F.CLASS = :CLASS AND (:BRANCH = -1 OR A.BRANCH_ID = :BRANCH)"
                               " AND (A.FINANCIAL_ID >= 8000 OR ((:DEP = -1 OR COALESCE(A.DEPARTMENT_ID, -1) = :DEP)"
                               " AND (:DIV = -1 OR COALESCE(A.DIVISION_ID, -1) = :DIV)))")
                    .arg(period, upToPeriod));
    sum.setParams({{QStringLiteral("YEAR_START"), FiscalYear}, {QStringLiteral("CLASS"), ClassId},
                   {QStringLiteral("BRANCH"), filter[0]}, {QStringLiteral("DEP"), filter[1]}, {QStringLiteral("DIV"), filter[2]}});
    return inTransaction(CallerTransaction(), [&](std::optional<int> transaction) {
        sum.setTransaction(transaction);
        sum.open();
        const auto close = qScopeGuard([&] { sum.close(); });
        PeriodTotal = moneyOf(sum.value(0));
        return moneyOf(sum.value(1));
    });
}

namespace {
Money income(const QString& sql, const QVariantMap& params, std::optional<int> transaction, Money& PeriodIncome)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.setTransaction(transaction);
    query.setParams(params);
    query.open();
    const auto close = qScopeGuard([&] { query.close(); });
    PeriodIncome = moneyOf(query.value(0));
    return moneyOf(query.value(1));
}
}

Money TdmMain::GetBranchIncome(Money& PeriodIncome, int Branch, int Period, int FiscalYear)
{
    return income(QStringLiteral("SELECT INCOME, INCOME_SUM FROM GET_BRANCH_INCOME(:BRANCH, :PERIOD, :YEAR_START)"),
                  {{QStringLiteral("BRANCH"), Branch}, {QStringLiteral("PERIOD"), Period}, {QStringLiteral("YEAR_START"), FiscalYear}},
                  CallerTransaction(), PeriodIncome);
}

Money TdmMain::GetCompanyIncome(Money& PeriodIncome, int Period, int FY)
{
    return income(QStringLiteral("SELECT INCOME, INCOME_SUM FROM GET_COMP_INCOME(:PERIOD, :YEAR_START)"),
                  {{QStringLiteral("PERIOD"), Period}, {QStringLiteral("YEAR_START"), FY}}, CallerTransaction(), PeriodIncome);
}

void TdmMain::CreateResetNewYearGlAccBalance(int FiscalYear, int NewFiscalYear)
{
    dmMis->sqlConn.execute(QStringLiteral("EXECUTE PROCEDURE CREATE_NEW_YEAR_BALANCES(:OLD_YEAR, :NEW_YEAR)"),
                           {{QStringLiteral("OLD_YEAR"), FiscalYear}, {QStringLiteral("NEW_YEAR"), NewFiscalYear}},
                           CallerTransaction());
}

void TdmMain::SetActiveBranchCds(int Branch, SqlDataSet& aQry)
{
    aQry.close();
    aQry.setSql(QStringLiteral("SELECT * FROM BRANCHES WHERE BRANCH_ID = :BRANCH_ID"));
    aQry.setParam(QStringLiteral("BRANCH_ID"), Branch);
    aQry.open();
    if (aQry.eof()) {
        aQry.close();
        throw AppError(TranslateMessageText(QStringLiteral("record was not found")));
    }
}
