// The subsidiary ledgers of customers and vendors: history lines, period
// balances and their totals and budgets, outstanding invoices and address
// blocks.

#include "sales/SalesDm.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"
#include "ledger/PartyBalances.h"
#include "sales/OwedAmounts.h"
#include "sales/PartyHistory.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

#include <QScopeGuard>

namespace {
// The fiscal year must be one of the ledger's years.
void checkFiscalYear(int FiscalYear)
{
    // The years list belongs to dmMain and is shared. If this check has to open it, it stays open,
    // so later checks reuse the loaded rows.
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    if (!years.active())
        years.open();
    // The year is looked up by its key and the key itself is asked back, so a null result means
    // that no row has this year and never that a found row has an empty column.
    if (years.lookup(QStringLiteral("FISCAL_YEAR_START"), FiscalYear, QStringLiteral("FISCAL_YEAR_START")).isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Fiscal year was not found")));
}

// "A; B", "A" or "B" of two parts, empty when both are.
QString joined(const QString& first, const QString& second)
{
    // With one part empty the other comes back alone, so no separator is left hanging: "Boston"
    // and "MA" give "Boston; MA", while "Boston" with no state gives just "Boston".
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + QStringLiteral("; ") + second;
}

void addLine(QStringList& lines, const QString& line)
{
    // Empty lines are dropped, so an address block closes up instead of showing gaps.
    if (!line.isEmpty())
        lines << line;
}
}

// A history line through the side's procedure, its call prepared once.
void TdmSales::InsertHistoryEntry(std::unique_ptr<DbQuery>& Call, const char* Procedure, const char* PartyParam,
                                  int Party, Money Amount, qint16 TransSource, qint64 TransSourceKey, qint64 JorVouchId,
                                  int FY, const QDate& Period)
{
    // The statement is built on the first call and kept in the caller's Call, so the procedure and
    // party parameter of that first call hold for good. Customers and vendors must therefore each
    // pass a query of their own. For customers the text begins EXECUTE PROCEDURE
    // INSERT_CUST_HISTORY(:CUSTOMER_ID, :AMOUNT.
    if (!Call)
        Call = std::make_unique<DbQuery>(dmMis->sqlConn, QStringLiteral("EXECUTE PROCEDURE %1(:%2, :AMOUNT, :SOURCE_TYPE,"
                                                                        " :SOURCE_ID, :FISCAL_YEAR_S, :PERIOD, :JOR_VOUCH_ID)")
                                                             .arg(QLatin1String(Procedure), QLatin1String(PartyParam)));
    // The prepared query outlives a single posting, so the transaction is asked for anew at each
    // call and not kept with the statement.
    Call->setTransaction(dmMain->CallerTransaction());
    // The names here must match the placeholders in the statement above, the party's name being
    // the one that varies.
    Call->setParams({{QString::fromLatin1(PartyParam), Party}, {QStringLiteral("AMOUNT"), QVariant::fromValue(Amount)},
                     {QStringLiteral("SOURCE_TYPE"), TransSource}, {QStringLiteral("SOURCE_ID"), TransSourceKey},
                     {QStringLiteral("FISCAL_YEAR_S"), FY}, {QStringLiteral("PERIOD"), Period},
                     {QStringLiteral("JOR_VOUCH_ID"), JorVouchId}});
    Call->execute();
}

// Amount comes before the party here but after it in InsertVendHistoryEntry, so take care when
// copying a call from one side to the other.
void TdmSales::InsertCustHistoryEntry(Money Amount, int CustId, qint16 TransSource, qint64 TransSourceKey,
                                      qint64 JorVouchId, int FY, const QDate& Period)
{
    InsertHistoryEntry(m_custHistory, "INSERT_CUST_HISTORY", "CUSTOMER_ID", CustId, Amount, TransSource, TransSourceKey,
                       JorVouchId, FY, Period);
}

void TdmSales::InsertVendHistoryEntry(int VendId, Money Amount, qint16 TransSource, qint64 TransSourceKey,
                                      qint64 JorVouchId, int FY, const QDate& Period)
{
    InsertHistoryEntry(m_vendHistory, "INSERT_VEND_HISTORY", "VENDOR_ID", VendId, Amount, TransSource, TransSourceKey,
                       JorVouchId, FY, Period);
}

// The period's number in its fiscal year (the period of a date in a
// year's second calendar year included).
void TdmSales::UpdateArAccountBalance(int CustomerId, int FiscalYearStart, const QDate& Period, Money Amount)
{
    // Party 0 means that there is no customer, so a posting without one leaves the balances alone.
    if (CustomerId == 0)
        return;
    // Balances are kept by period number, not by date, so the date is converted first. The change
    // runs in the transaction that InsertHistoryEntry also asks for, which lets a history line and
    // its balance stand or fall together.
    m_customerBalances->add(CustomerId, FiscalYearStart, dmMain->GetPeriodNumber(Period, FiscalYearStart), Amount,
                             dmMain->CallerTransaction());
}

void TdmSales::UpdateApAccountBalance(int VendorId, int FiscalYearStart, const QDate& Period, Money Amount)
{
    // As on the customer side, 0 is no vendor and nothing is added.
    if (VendorId == 0)
        return;
    m_vendorBalances->add(VendorId, FiscalYearStart, dmMain->GetPeriodNumber(Period, FiscalYearStart), Amount,
                             dmMain->CallerTransaction());
}

Money TdmSales::GetCustAccountTotals(Money& PeriodTotal, int CustId, int FiscalYear, const QDate& Period)
{
    // There are two results, the returned total and PeriodTotal, both coming from PartySum. The
    // false asks for balances; the budget methods pass true over the same store.
    return PartySum(*m_customerBalances, CustId, FiscalYear, Period, false, PeriodTotal);
}

Money TdmSales::GetVendAccountTotals(Money& PeriodTotal, int VendId, int FiscalYear, const QDate& Period)
{
    return PartySum(*m_vendorBalances, VendId, FiscalYear, Period, false, PeriodTotal);
}

Money TdmSales::GetCustBudgetAmounts(Money& PeriodBudget, int CustId, int FiscalYear, const QDate& Period)
{
    return PartySum(*m_customerBalances, CustId, FiscalYear, Period, true, PeriodBudget);
}

Money TdmSales::GetVendBudgetAmounts(Money& PeriodBudget, int VendId, int FiscalYear, const QDate& Period)
{
    return PartySum(*m_vendorBalances, VendId, FiscalYear, Period, true, PeriodBudget);
}

// The totals up to Period's period, its number in the fiscal year (a
// period in the year's second calendar year included).
Money TdmSales::PartySum(TPartyBalances& Balances, int Party, int FiscalYear, const QDate& Period, bool Budgets,
                         Money& PeriodValue)
{
    // The year is checked before the period number is worked out, so an unknown year ends in an
    // AppError with PeriodValue untouched, not in a sum that looks like a real zero.
    checkFiscalYear(FiscalYear);
    return Balances.sum(Party, FiscalYear, dmMain->GetPeriodNumber(Period, FiscalYear), Budgets, PeriodValue,
                        dmMain->CallerTransaction());
}

// Filters the party list down to one group, walks it and adds up what the single-party methods
// return. Parties, PartyKey and Vendors must agree: cdsVendors goes with VENDOR_ID and true,
// cdsCustomers with CUSTOMER_ID and false.
Money TdmSales::PartyGroupTotals(ClientDataSet& Parties, const char* PartyKey, const char* GroupField, int GroupValue,
                                 Money& PeriodTotal, int FiscalYear, const QDate& Period, bool Vendors)
{
    const bool wasActive = Parties.active();
    if (!wasActive)
        Parties.open();
    const QString previousFilter = Parties.filter();
    const bool wasFiltered = Parties.filtered();
    const Bookmark position = Parties.bookmark();
    // The guard also runs when a total throws in the middle of the walk, for example on an unknown
    // fiscal year, so the shared list gets its filter and row back on any way out.
    const auto restore = qScopeGuard([&] {
        Parties.setFilter(previousFilter);
        Parties.setFiltered(wasFiltered);
        // The filter is put back before the row, since the bookmarked party may lie outside the
        // group just walked. The bookmark is tested because there may be no row to return to.
        if (Parties.bookmarkValid(position))
            Parties.gotoBookmark(position);
    });
    // This replaces a filter already set on the list and does not add to it, so the total covers
    // the whole group and not just the parties that were showing.
    Parties.setFilter(FilterBuilder::equals(QString::fromLatin1(GroupField), GroupValue).text());
    Parties.setFiltered(true);
    Money total;
    // PeriodTotal is added to below, so whatever the caller left in it must be cleared. An empty
    // group gives zero for both results.
    PeriodTotal = Money();
    for (Parties.first(); !Parties.eof(); Parties.next()) {
        Money period;
        const int party = F(Parties, PartyKey).asInteger();
        // Two customers with totals 100 and 250 and period figures 40 and 60 return 350 and leave
        // 100 in PeriodTotal.
        total += Vendors ? GetVendAccountTotals(period, party, FiscalYear, Period)
                         : GetCustAccountTotals(period, party, FiscalYear, Period);
        PeriodTotal += period;
    }
    return total;
}

Money TdmSales::GetBranchCustTotals(Money& PeriodTotal, int FiscalYear, const QDate& Period, int BranchId)
{
    return PartyGroupTotals(*cdsCustomers, "CUSTOMER_ID", "BRANCH_ID", BranchId, PeriodTotal, FiscalYear, Period, false);
}

Money TdmSales::GetCurrencyCustTotals(Money& PeriodTotal, int FiscalYear, const QDate& Period, int CurrencyId)
{
    return PartyGroupTotals(*cdsCustomers, "CUSTOMER_ID", "CURRENCY_ID", CurrencyId, PeriodTotal, FiscalYear, Period, false);
}

Money TdmSales::GetBranchVendTotals(Money& PeriodTotal, int FiscalYear, const QDate& Period, int BranchId)
{
    return PartyGroupTotals(*cdsVendors, "VENDOR_ID", "BRANCH_ID", BranchId, PeriodTotal, FiscalYear, Period, true);
}

Money TdmSales::GetCurrencyVendTotals(Money& PeriodTotal, int FiscalYear, const QDate& Period, int CurrencyId)
{
    return PartyGroupTotals(*cdsVendors, "VENDOR_ID", "CURRENCY_ID", CurrencyId, PeriodTotal, FiscalYear, Period, true);
}

void TdmSales::OpenOutstanding(const QString& Sql, int PartyId)
{
    // The dataset is closed before its query gets new SQL. One dataset serves both sides, so
    // opening the vendors' invoices replaces the customers' rows. Both statements must name their
    // parameter PARTY.
    cdsOutStandingInvoices->close();
    qLu->close();
    qLu->setSql(Sql);
    cdsOutStandingInvoices->setProvider(dspLu);
    cdsOutStandingInvoices->setParam(QStringLiteral("PARTY"), PartyId);
    cdsOutStandingInvoices->open();
}

void TdmSales::GetOutStandingCustInv(int CustId)
{
    // The owed expression stands twice because a WHERE clause cannot use the alias OWED; arg fills
    // both places, so the amount shown and the amount tested are the same. A remainder of 0.005 is
    // left out and 0.01 is kept. A null VOID counts as not void.
    OpenOutstanding(QStringLiteral("SELECT INVOICE_ID, DESCRIPTION, %1 AS OWED FROM CUST_INVOICES WHERE CUSTOMER_ID = :PARTY"
                                   " AND POSTED = 1 AND COALESCE(VOID, 0) = 0 AND %1 > 0.009")
                        .arg(OwedAmount::CustomerInvoiceSql()),
                    CustId);
}

void TdmSales::GetOutStandingVendInv(int VendorId)
{
    // The columns are the same three as for customers, so a reader of cdsOutStandingInvoices need
    // not know which side filled it.
    OpenOutstanding(QStringLiteral("SELECT INVOICE_ID, DESCRIPTION, %1 AS OWED FROM VENDOR_INVOICES WHERE VENDOR_ID = :PARTY"
                                   " AND POSTED = 1 AND %1 > 0.009")
                        .arg(OwedAmount::VendorInvoiceSql()),
                    VendorId);
}

namespace {
// ADDRESS1, ADDRESS2, "CITY; STATE", "country; ZIP" of a party's row.
QStringList partyAddress(ClientDataSet& party)
{
    QStringList lines;
    if (!party.active() || party.isEmpty())
        return lines;
    // ADDRESS1 is added even when it is blank, so a party that exists has at least one line; the
    // later lines appear only when they hold something.
    lines << F(party, "ADDRESS1").asString();
    addLine(lines, F(party, "ADDRESS2").asString());
    addLine(lines, joined(F(party, "CITY").asString(), F(party, "STATE").asString()));
    // Country is a lookup field that is left out when its list is missing, so it is searched for
    // and the ZIP then stands alone.
    const Field* country = party.findField(QStringLiteral("Country"));
    addLine(lines, joined(country ? country->asString() : QString(), F(party, "ZIP").asString()));
    return lines;
}
}

QStringList TdmSales::CustomerAddressLines()
{
    return partyAddress(*cdsCustomers);
}

QStringList TdmSales::CustomerAddressLines(const QVariant& CustomerId)
{
    ClientDataSet& customers = *cdsCustomers;
    // A successful locate moves the shared customer list to that customer and leaves it there. A
    // null id, a closed list or an unknown customer gives no lines.
    if (CustomerId.isNull() || !customers.active() || !customers.locate(QStringLiteral("CUSTOMER_ID"), CustomerId))
        return {};
    return partyAddress(customers);
}

QStringList TdmSales::VendorAddressLines()
{
    return partyAddress(*cdsVendors);
}

QStringList TdmSales::SiteAddressLines(int SiteId)
{
    ClientDataSet& sites = *cdsSitesByCust;
    // The site is searched among the rows cdsSitesByCust has loaded, which are one customer's
    // sites. When it is not found, two dotted lines take the place of the name and street.
    if (!sites.active() || !sites.locate(QStringLiteral("SITE_ID"), SiteId))
        return {QStringLiteral("....."), QStringLiteral(".....")};
    // Name and first address line are kept even when blank, so the block has at least two lines,
    // as the dotted one does.
    QStringList lines{F(sites, "NAME").asString(), F(sites, "SHIP_TO_ADDR1").asString()};
    addLine(lines, F(sites, "SHIP_TO_ADDR2").asString());
    addLine(lines, joined(F(sites, "SHIP_TO_CITY").asString(), F(sites, "SHIP_TO_STATE").asString()));
    const Field* country = sites.findField(QStringLiteral("SHIP_TO_COUNTRY"));
    addLine(lines, joined(country ? country->asString() : QString(), F(sites, "SHIP_TO_ZIP").asString()));
    return lines;
}

bool TdmSales::ReadCustomerBalances()
{
    // The new result replaces the old one even when it is empty, so after a failed read the
    // earlier balances are gone and false is returned.
    m_customersShown = PartyBalances(true);
    return m_customersShown.has_value();
}
