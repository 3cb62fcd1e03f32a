/*
 * Fills the in-memory lists of dmMain that the general-ledger reports print from, then runs the
 * reports over them. The print functions tie the steps together: make sure the report connections
 * exist, fill the lists, select the report project, link detail rows to their master row, run the
 * report and clear the lists again, also when an exception passes through. Two pairs of lists are
 * used: accounts with voucher rows, and accounts with period rows. In both, the detail fill walks
 * the account list, so that list must be filled or filtered first. The lists are shared through
 * dmMain, so a fill replaces what an earlier one left there.
 */
#include "reports/GlReportLists.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/report/ReportDataConnection.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace {
Field& F(ClientDataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

// The connection the report definitions read a list through, made over the
// list when the data module has none of that name yet.
void EnsureConnection(const char* name, ClientDataSet* list)
{
    // An existing connection of that name is kept, so this can run before each report without
    // adding a second one.
    if (!ReportDataConnection::find(QString::fromLatin1(name)))
        new ReportDataConnection(QString::fromLatin1(name), list, false, dmMain);
}

// The connections of the general-ledger reports.
void EnsureConnections()
{
    EnsureConnection("rdcCompany", dmMis->cdsCompany);
    EnsureConnection("rdcAccVouchItems", dmMain->cdsAccVouchItems);
    EnsureConnection("rdcGlAccounts", dmMain->cdsGlAccounts);
    EnsureConnection("rdcRepAccTotalByPeriod", dmMain->cdsRepPeriodTotals);
}

// Leaves the list open with no rows whether or not it was open before, so a fill can simply
// append.
void OpenEmpty(ClientDataSet& list)
{
    if (!list.active())
        list.createDataSet();
    // Switched off before emptying, so neither the removed rows nor the ones appended later are
    // recorded as pending changes.
    list.setLogChanges(false);
    list.emptyDataSet();
}

// While a nested report runs, the detail list shows the rows of the
// master's current row only.
class DetailLink {
public:
    // The detail list is indexed on its link field first and attached to the master last, so the
    // link takes effect with both field names in place. Both lists must outlive this object, since
    // it keeps a reference to the detail and hands the master's address to it.
    DetailLink(ClientDataSet& detail, ClientDataSet& master, const char* detailField, const char* masterField)
        : m_detail(detail)
    {
        m_detail.setIndexFieldNames(QString::fromLatin1(detailField));
        m_detail.setDetailFields(QString::fromLatin1(detailField));
        m_detail.setMasterFields(QString::fromLatin1(masterField));
        m_detail.setMasterSource(&master);
    }
    // Undoes the constructor in reverse, detaching the master first. Afterwards the detail shows
    // its full contents again and has no index fields, so an index set before the link is not
    // restored.
    ~DetailLink()
    {
        m_detail.setMasterSource(nullptr);
        m_detail.setMasterFields({});
        m_detail.setDetailFields({});
        m_detail.setIndexFieldNames({});
    }
    // A copy would detach the same list a second time, possibly while the first link is still in
    // use.
    DetailLink(const DetailLink&) = delete;
    DetailLink& operator=(const DetailLink&) = delete;

private:
    ClientDataSet& m_detail;
};
}

// Walks the shared cdsFinancial list and moves its cursor, so a caller must not rely on the
// position there. Each matching category gets a parameter of its own: categories 4 and 7 give
// "(FI.FINANCIAL_ID = :FIN0 or FI.FINANCIAL_ID = :FIN1)" with FIN0 = 4 and FIN1 = 7. The outer
// brackets keep the "or" together when the condition is joined to others by AND.
SqlCondition BuildFinancialClassCondition(int ClassCode)
{
    ClientDataSet& categories = *dmMain->cdsFinancial;
    if (!categories.active())
        categories.open();
    SqlCondition condition;
    QStringList alternatives;
    for (categories.first(); !categories.eof(); categories.next()) {
        if (F(categories, "CLASS").asInteger() != ClassCode)
            continue;
        // The number of alternatives so far serves as the suffix, which keeps the parameter names
        // distinct and without gaps.
        const QString name = QStringLiteral("FIN%1").arg(alternatives.size());
        alternatives.append(QStringLiteral("FI.FINANCIAL_ID = :") + name);
        condition.Params.insert(name, F(categories, "FINANCIAL_ID").asInteger());
    }
    // No category: no account belongs to the class.
    condition.Text = u'(' + (alternatives.isEmpty() ? QStringLiteral("1 = 0") : alternatives.join(QStringLiteral(" or "))) + u')';
    return condition;
}

// Gathers the conditions and their parameters side by side, so the text names just those
// parameters that are bound. FiscalYear 0 means no balance cells: neither the join nor the
// FiscalYear parameter is added then.
SqlCondition AccountListStatement(const GlAccountSelection& Selection, int FiscalYear)
{
    SqlCondition statement;
    QStringList conditions;
    if (Selection.Branch) {
        conditions.append(QStringLiteral("(AC.BRANCH_ID = :BRANCH_ID)"));
        statement.Params.insert(QStringLiteral("BRANCH_ID"), *Selection.Branch);
    }
    switch (Selection.Which) {
    case GlAccountSelection::OneAccount:
        conditions.append(QStringLiteral("(AC.ACCOUNT_ID = :ACCOUNT_ID)"));
        statement.Params.insert(QStringLiteral("ACCOUNT_ID"), Selection.Key);
        break;
    case GlAccountSelection::Financial:
        conditions.append(QStringLiteral("(FI.FINANCIAL_ID = :FINANCIAL_ID)"));
        statement.Params.insert(QStringLiteral("FINANCIAL_ID"), Selection.Key);
        break;
    case GlAccountSelection::FinancialClass: {
        // Key is narrowed to int here because a class code, not an account id, is expected in it.
        const SqlCondition classes = BuildFinancialClassCondition(int(Selection.Key));
        conditions.append(classes.Text);
        statement.Params.insert(classes.Params);
        break;
    }
    case GlAccountSelection::All:
        break;
    }
    // Indexed by GlAccountSelection::Order, so the entries must stay in the order of that enum.
    // ACCOUNT_ID follows as a second key to give accounts of the same name or description a fixed
    // order.
    static const char* const orders[] = {"AC.ACCOUNT_ID", "AC.ACCOUNT_NAME", "FI.DESCRIPTION"};
    // FillAccountList reads these three columns by position (0 name, 1 id, 2 description). B.* has
    // to come after them, and it brings columns of its own that may repeat a name such as
    // ACCOUNT_ID.
    statement.Text = QStringLiteral("SELECT AC.ACCOUNT_NAME, AC.ACCOUNT_ID, FI.DESCRIPTION");
    if (FiscalYear) {
        statement.Text += QStringLiteral(", B.*");
        statement.Params.insert(QStringLiteral("FiscalYear"), FiscalYear);
    }
    statement.Text += QStringLiteral(" FROM ACCOUNTS AC JOIN FINANCIAL FI ON FI.FINANCIAL_ID = AC.FINANCIAL_ID");
    // The year is tested in the join and not in the WHERE part. There it would drop the accounts
    // without a balance row, which the left join is meant to keep.
    if (FiscalYear)
        statement.Text += QStringLiteral(" LEFT JOIN GL_ACC_BALANCES B ON B.ACCOUNT_ID = AC.ACCOUNT_ID"
                                         " AND B.FISCAL_YEAR_START = :FiscalYear");
    if (!conditions.isEmpty())
        statement.Text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    statement.Text += QStringLiteral(" ORDER BY ") + QString::fromLatin1(orders[Selection.ArrangeBy]) + QStringLiteral(", AC.ACCOUNT_ID");
    return statement;
}

namespace {
// The figures of the kind from an account's balance cells, up to period n.
struct AccountFigures {
    Money OpeningBalance, YtdBalance, Balance, YtdBudget, Budget;

    // No balance of the kind: the opening (1), the period's and to date (2).
    bool isZero(int Kind) const
    {
        // For kind 2 both figures must be zero. An account that opened at 50 and moved by -50 has
        // a balance to date of zero but is still not zero here, because the period's movement is
        // -50.
        return Kind == 1 ? OpeningBalance.isZero() : YtdBalance.isZero() && Balance.isZero();
    }
};

// The cells up to period n, found once in the statement's columns.
struct BalanceCells {
    int Open = -1;
    std::vector<int> Balances, Budgets;

    // The row must be an open query whose statement included the balance cells, since the
    // positions are looked up by column name. With n = 2 it finds OPEN_BALANCE and the balance and
    // budget columns of PERIOD1 and PERIOD2.
    BalanceCells(DbQuery& row, int n) : Open(row.columnIndex(QStringLiteral("OPEN_BALANCE")))
    {
        for (int period = 1; period <= n; ++period) {
            const QString stem = QStringLiteral("PERIOD%1").arg(period);
            Balances.push_back(row.columnIndex(stem + QStringLiteral("_BALANCE")));
            Budgets.push_back(row.columnIndex(stem + QStringLiteral("_BUDGET")));
        }
    }

    // The year to date from the first cell (none for budgets) and the
    // cells up to n; the last of them is the period's own figure.
    static Money Sum(const DbQuery& row, int first, const std::vector<int>& cells, Money& period)
    {
        // A negative first means there is no starting cell, so the total begins at zero.
        Money total = first >= 0 ? moneyOf(row.value(first)) : Money();
        // Reset first so that an empty cell list gives a zero period figure; in the loop each cell
        // overwrites it and the last one remains.
        period = Money();
        for (const int cell : cells) {
            period = moneyOf(row.value(cell));
            total += period;
        }
        return total;
    }

    // The opening balance is derived backwards: the balance through period n less that period's
    // own movement. With an opening cell of 100, period 1 of 20, period 2 of -5 and n = 2, the
    // balance to date is 115, the period's -5 and the opening before period 2 is 120.
    AccountFigures FiguresOf(const DbQuery& row) const
    {
        AccountFigures figures;
        figures.YtdBalance = Sum(row, Open, Balances, figures.Balance);
        figures.OpeningBalance = figures.YtdBalance - figures.Balance;
        figures.YtdBudget = Sum(row, -1, Budgets, figures.Budget);
        return figures;
    }
};
}

// Works in two passes: the statement is read completely into memory and closed, then the list is
// filled from those rows. That also gives Progress a known total from its first call.
void FillAccountList(const GlAccountSelection& Selection, const GlReportWindow& Window, int Kind, const GlProgress& Progress)
{
    // Kinds 1 and 2 read the balance cells of the year with the accounts.
    const bool figures = Kind == 1 || Kind == 2;
    const SqlCondition statement = AccountListStatement(Selection, figures ? Window.FiscalYear : 0);
    // Kind 1 needs the cells up to the from-period, since its result is the balance before that
    // period; kind 2 needs those up to the to-period.
    const int n = figures ? dmMain->GetPeriodNumber(Kind == 1 ? Window.FromPeriod : Window.ToPeriod, Window.FiscalYear) : 0;
    DbQuery accounts(dmMis->sqlConn, statement.Text);
    accounts.setParams(statement.Params);
    accounts.open();
    struct Row {
        QVariant id, name, description;
        AccountFigures figures;
    };
    std::vector<Row> rows;
    // The column positions are looked up once, after the statement is open, and reused for each
    // row. Without figures there are no such columns to look up, and the rows get default figures.
    const std::optional<BalanceCells> cells = figures ? std::optional<BalanceCells>(std::in_place, accounts, n) : std::nullopt;
    for (; !accounts.eof(); accounts.next())
        rows.push_back({accounts.value(1), accounts.value(0), accounts.value(2), cells ? cells->FiguresOf(accounts) : AccountFigures()});
    accounts.close();

    // The columns are set here from the cells: the list's own computed
    // columns stay idle while it fills.
    TdmMain::TAccountListReport& report = dmMain->AccountListReport;
    // Starts with mode 0 and takes the real kind only after the last row is posted, which is what
    // keeps the computed columns idle during the fill. The period and year are those the figures
    // were computed for.
    report = {0, Kind == 1 ? Window.FromPeriod : Window.ToPeriod, Window.FiscalYear, {}};
    ClientDataSet& list = *dmMain->cdsAccountList;
    OpenEmpty(list);
    int done = 0;
    // The fields are looked up by name once; each refers to whichever row is current, so they
    // serve all the appended rows.
    Field& id = F(list, "ACCOUNT_ID");
    Field& name = F(list, "ACCOUNT_NAME");
    Field& description = F(list, "DESCRIPTION");
    Field& opening = F(list, "OpeningBalance");
    Field& ytdBudget = F(list, "YtdBudget");
    Field& budget = F(list, "Budget");
    for (const Row& row : rows) {
        // Skipped accounts are counted as well, so the progress still ends at the total.
        if (Selection.OnlyWithFigures && row.figures.isZero(Kind)) {
            if (Progress)
                Progress(++done, int(rows.size()));
            continue;
        }
        list.append();
        id.setValue(row.id);
        name.setValue(row.name);
        description.setValue(row.description);
        if (Kind == 1) {
            opening.setAsMoney(row.figures.OpeningBalance);
        } else if (Kind == 2) {
            TdmMain::SetTrialBalanceColumns(list, row.figures.Balance, row.figures.YtdBalance);
            ytdBudget.setAsMoney(row.figures.YtdBudget);
            budget.setAsMoney(row.figures.Budget);
        }
        list.post();
        if (Progress)
            Progress(++done, int(rows.size()));
    }
    report.Mode = Kind;
    list.first();
}

// Needs cdsAccountList filled beforehand, as its rows decide which accounts get voucher rows and
// in what order. The vouchers of the window are read whatever the account selection was; sums for
// accounts outside the list are simply not picked up.
void FillAccountVoucherItems(const GlReportWindow& Window, const GlProgress& Progress)
{
    // The window's vouchers and their items are read as they lie, each in a
    // statement of its own, and summed and ordered here: the server sorting
    // every item, or every voucher with its wide text, grows faster than the
    // book. Both reads see one state of the book.
    QString window = QStringLiteral(" WHERE V.FISCAL_YEAR = :FiscalYear AND ");
    QDate from = Window.FromDate, to = Window.ToDate;
    if (Window.DateMode) {
        // The cast drops the time of day, so vouchers entered late on the last date still fall
        // inside the window.
        window += QStringLiteral("CAST(V.ENTERED_ON AS DATE) BETWEEN :FromDate AND :ToDate");
    } else {
        window += QStringLiteral("V.PERIOD BETWEEN :FromDate AND :ToDate");
        // The from-period is given by its end date, so the window starts at the first of that
        // month: 2024-03-31 becomes 2024-03-01.
        from = QDate(Window.FromPeriod.year(), Window.FromPeriod.month(), 1);
        to = Window.ToPeriod;
    }
    // Both queries are attached to this one read-only transaction, by its id, before they are
    // opened.
    DbTransactionScope read(dmMis->sqlConn, std::nullopt, DbConnection::Isolation::ReadOnly);
    const auto open = [&](DbQuery& query) {
        query.setTransaction(read.id());
        query.setParam(QStringLiteral("FiscalYear"), Window.FiscalYear);
        query.setParam(QStringLiteral("FromDate"), from);
        query.setParam(QStringLiteral("ToDate"), to);
        query.open();
    };
    struct Voucher {
        qint64 id;
        Timestamp enteredOn;
        QVariant description;
        std::vector<std::pair<qint64, Money>> sums; // per account
    };
    std::vector<Voucher> vouchers;
    // Maps a voucher id to its index in vouchers. The indexes hold only until the sort below moves
    // the elements, so the map must not be used after it.
    QHash<qint64, qsizetype> voucherAt;
    DbQuery heads(dmMis->sqlConn, QStringLiteral("SELECT V.VOUCHER_ID, V.ENTERED_ON, V.DESCRIPTION FROM JOURNAL_VOUCHERS V") + window);
    open(heads);
    for (; !heads.eof(); heads.next()) {
        voucherAt.insert(heads.value(0).toLongLong(), qsizetype(vouchers.size()));
        vouchers.push_back({heads.value(0).toLongLong(), heads.value(1).value<Timestamp>(), heads.value(2), {}});
    }
    heads.close();
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT I.VOUCHER_ID, I.ACCOUNT_ID, I.AMOUNT FROM JOURNAL_VOUCHERS V"
                                                 " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID")
                                      + window);
    open(items);
    for (; !items.eof(); items.next()) {
        const auto at = voucherAt.constFind(items.value(0).toLongLong());
        if (at == voucherAt.cend())
            continue; // a voucher the first read did not see
        std::vector<std::pair<qint64, Money>>& sums = vouchers[*at].sums;
        const qint64 account = items.value(1).toLongLong();
        // Adds items on the same account into one sum per voucher: items of 30 and -10 on one
        // account leave a single entry of 20. The items may arrive in any order, as both the
        // voucher and the account are looked up for each.
        const auto on = std::find_if(sums.begin(), sums.end(), [&](const auto& sum) { return sum.first == account; });
        if (on == sums.end())
            sums.emplace_back(account, moneyOf(items.value(2)));
        else
            on->second += moneyOf(items.value(2));
    }
    items.close();
    read.commit();

    // Each account's vouchers in the order they were entered.
    std::sort(vouchers.begin(), vouchers.end(), [](const Voucher& a, const Voucher& b) {
        // The id settles the order of vouchers with the same timestamp, so repeated runs list them
        // alike.
        return std::tie(a.enteredOn, a.id) < std::tie(b.enteredOn, b.id);
    });
    // Points into vouchers, so it may be built only after the sort, and the vector must not be
    // changed or resized from then on.
    struct VoucherSum {
        const Voucher* voucher;
        Money amount;
    };
    // Filled by walking the vouchers in sorted order, which leaves each account's entries already
    // in order of entry without another sort.
    QHash<qint64, std::vector<VoucherSum>> byAccount;
    for (const Voucher& voucher : vouchers)
        for (const auto& [account, amount] : voucher.sums)
            byAccount[account].push_back({&voucher, amount});

    // Stands in for accounts without vouchers. Being a named const vector of the same type as the
    // map's values, it lets the loop below refer to either one without copying it.
    const std::vector<VoucherSum> none;
    ClientDataSet& rows = *dmMain->cdsAccVouchItems;
    OpenEmpty(rows);
    ClientDataSet& accounts = *dmMain->cdsAccountList;
    const int total = accounts.recordCount();
    int done = 0;
    const Field& accountId = F(accounts, "ACCOUNT_ID");
    Field& rowAccount = F(rows, "AccountId");
    Field& rowVoucher = F(rows, "JvId");
    Field& rowDate = F(rows, "EntryDate");
    Field& rowText = F(rows, "Description");
    // A sum above zero goes to Debit; zero and negative sums go to Credit with their sign
    // unchanged, so a sum of -40 is stored as -40. Only one of the two fields is set in a row.
    Field& debit = F(rows, "Debit");
    Field& credit = F(rows, "Credit");
    for (accounts.first(); !accounts.eof(); accounts.next()) {
        const qint64 account = accountId.asLargeInt();
        const auto found = byAccount.constFind(account);
        for (const VoucherSum& voucher : found == byAccount.cend() ? none : *found) {
            rows.append();
            rowAccount.setAsLargeInt(account);
            rowVoucher.setAsLargeInt(voucher.voucher->id);
            rowDate.setValue(voucher.voucher->enteredOn.date());
            rowText.setValue(voucher.voucher->description);
            (voucher.amount > Money() ? debit : credit).setAsMoney(voucher.amount);
            rows.post();
        }
        if (Progress)
            Progress(++done, total);
    }
    // Both lists go back to their first row, since the loop leaves the accounts at the end and the
    // voucher rows at the last one appended.
    accounts.first();
    rows.first();
}

namespace {
// Runs after failures too, so it cannot assume that the voucher list was ever opened and checks
// before emptying it. That list stays open while the other two are closed. The progress callback
// is dropped so that nothing of a finished run is kept in dmMain.
void CloseAccountLists()
{
    TdmMain& dm = *dmMain;
    if (dm.cdsAccVouchItems->active())
        dm.cdsAccVouchItems->emptyDataSet();
    dm.cdsAccountList->close();
    dm.cdsJorVochSelectedSet->close();
    dm.AccountListReport.Progress = nullptr;
}

// Runs the callable and closes the lists on either way out, passing an exception on unchanged.
// Objects local to the callable, such as a DetailLink, are already destroyed by then, so the lists
// are no longer linked when they are emptied.
template <typename Run>
void WithAccountLists(Run run)
{
    try {
        run();
    } catch (...) {
        CloseAccountLists();
        throw;
    }
    CloseAccountLists();
}
}

// The accounts come first because the voucher fill walks them. Progress is handed to both fills,
// so a caller sees it count up twice, each time to that fill's own total.
void PrintAccountBalance(const GlAccountSelection& Selection, const GlReportWindow& Window, const QString& BranchText,
                         const QString& FileName, const GlProgress& Progress)
{
    EnsureConnections();
    WithAccountLists([&] {
        FillAccountList(Selection, Window, 1, Progress);
        FillAccountVoucherItems(Window, Progress);
        SelectReportProject(0);
        SetReportParam("Branch", BranchText);
        SetReportParam("Period", Window.DateMode ? ReportDateRangeText(Window.FromDate, Window.ToDate)
                                                 : ReportPeriodText(Window.FromPeriod, Window.ToPeriod, Window.FiscalYear));
        // Made only after both fills: while linked, the voucher list is restricted to the current
        // account, which would get in the way of filling it.
        const DetailLink link(*dmMain->cdsAccVouchItems, *dmMain->cdsAccountList, "AccountId", "ACCOUNT_ID");
        RunReportWithEnglishResources(QStringLiteral("ACCOUNT BALANCE"), FileName);
    });
}

// Works on a copy of the selection in which the caller's ArrangeBy and OnlyWithFigures are
// overridden: the order is by ACCOUNT_NAME. The date mode of the window plays no part; the periods
// are used in either case.
void PrintTrialBalance(const GlAccountSelection& Selection, const GlReportWindow& Window, const QString& FileName,
                       const GlProgress& Progress)
{
    GlAccountSelection byNumber = Selection;
    byNumber.ArrangeBy = GlAccountSelection::ByAccountName;
    // A single chosen account is listed even when its figures are zero; otherwise accounts without
    // figures are left out.
    byNumber.OnlyWithFigures = Selection.Which != GlAccountSelection::OneAccount;
    EnsureConnections();
    WithAccountLists([&] {
        FillAccountList(byNumber, Window, 2, Progress);
        SelectReportProject(0);
        SetReportParam("Period", ReportPeriodText(Window.FromPeriod, Window.ToPeriod, Window.FiscalYear));
        RunReportWithEnglishResources(QStringLiteral("Trail Balance"), FileName);
    });
}

// Reads the ids at the time of the call into a fixed list, so items added to the voucher later do
// not change a filter already built.
FilterBuilder BuildVoucherAccountsFilter(qint64 VoucherId)
{
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT DISTINCT ACCOUNT_ID FROM JOURNAL_VOUCHER_ITEMS"
                                                 " WHERE VOUCHER_ID = :VOUCHER_ID ORDER BY ACCOUNT_ID"));
    items.setParam(QStringLiteral("VOUCHER_ID"), VoucherId);
    items.open();
    QVariantList accounts;
    for (; !items.eof(); items.next())
        accounts.append(items.value(0).toLongLong());
    return FilterBuilder::in(QStringLiteral("ACCOUNT_ID"), accounts);
}

// Builds the account part and the branch part separately, each absent when not chosen, and then
// joins what there is. For a voucher selection this runs a query.
QString AccountTotalsFilter(const GlAccountTotalsSelection& Selection)
{
    std::optional<FilterBuilder> account;
    switch (Selection.Which) {
    case GlAccountTotalsSelection::OneAccount:
        account = FilterBuilder::equals(QStringLiteral("ACCOUNT_ID"), Selection.Key);
        break;
    case GlAccountTotalsSelection::Financial:
        account = FilterBuilder::equals(QStringLiteral("FINANCIAL_ID"), Selection.Key);
        break;
    case GlAccountTotalsSelection::JournalVoucher:
        account = BuildVoucherAccountsFilter(Selection.Key);
        break;
    case GlAccountTotalsSelection::All:
        break;
    }
    std::optional<FilterBuilder> branch;
    if (Selection.Branch)
        branch = FilterBuilder::equals(QStringLiteral("BRANCH_ID"), *Selection.Branch);
    if (branch && account)
        return (*branch && *account).text();
    // Exactly one part is present here, as the case of both has returned above. It is bracketed by
    // hand so that it can be combined with further conditions.
    if (branch || account)
        return u'(' + (branch ? *branch : *account).text() + u')';
    return {};
}

namespace {
// Appends and posts one row. A null budget or balance is stored as 0, so the numeric columns are
// filled even where the year's totals have empty cells.
void AddPeriodRow(ClientDataSet& rows, qint64 account, const QVariant& end, const QVariant& description,
                  const QVariant& budget, const QVariant& balance)
{
    rows.append();
    F(rows, "ID").setAsLargeInt(account);
    F(rows, "PeriodEnd").setValue(end);
    F(rows, "Description").setValue(description);
    F(rows, "Budjet").setValue(budget.isNull() ? QVariant(0) : budget);
    F(rows, "Balance").setValue(balance.isNull() ? QVariant(0) : balance);
    rows.post();
}

// The opening row (when asked) and one row per period of the fiscal year
// for the account on which cdsGlAccounts stands, from its located totals.
void AddAccountPeriodRows(qint64 account, int FiscalYear, bool OpeningRow)
{
    // Expects cdsGlAccTotalsByYear to stand on the account's row and cdsPeriods to hold the
    // periods of the year; both are arranged by FillAccountPeriodTotals.
    TdmMain& dm = *dmMain;
    ClientDataSet& rows = *dm.cdsRepPeriodTotals;
    ClientDataSet& totals = *dm.cdsGlAccTotalsByYear;
    if (OpeningRow) {
        const QVariant open = F(totals, "OPEN_BALANCE").value();
        // FiscalYear is a day number counted from 1899-12-30, so 45292 gives 2024-01-01. The
        // opening row is thus dated at the start of the year, and it carries the opening balance
        // as both budget and balance.
        AddPeriodRow(rows, account, QDate(1899, 12, 30).addDays(FiscalYear),
                     TranslateMessageText(QStringLiteral("Opening Balance")), open, open);
    }
    ClientDataSet& periods = *dm.cdsPeriods;
    // k pairs the k-th row of the period list with the columns PERIODk_BUDGET and PERIODk_BALANCE,
    // so the list must be in period order. Rows beyond the thirteenth are ignored.
    int k = 1;
    for (periods.first(); !periods.eof() && k <= 13; periods.next(), ++k)
        AddPeriodRow(rows, account, F(periods, "END_DATE").value(), F(periods, "DESCRIPTION").value(),
                     totals.fieldByName(QStringLiteral("PERIOD%1_BUDGET").arg(k)).value(),
                     totals.fieldByName(QStringLiteral("PERIOD%1_BALANCE").arg(k)).value());
}
}

// Filters cdsGlAccounts twice: first by the selection, to walk the candidates, then also by the
// accounts that turned out to have totals. With accounts 5, 7 and 9 selected and no totals for 7,
// rows are made for 5 and 9, the final filter keeps those two and the result is 2.
int FillAccountPeriodTotals(const GlAccountTotalsSelection& Selection, int FiscalYear, bool OpeningRow)
{
    TdmMain& dm = *dmMain;
    ClientDataSet& years = *dm.cdsFiscalYears;
    if (!years.active())
        years.open();
    // Moving the years list reloads the period list and the year's totals.
    years.locate(QStringLiteral("FISCAL_YEAR_START"), FiscalYear);
    ClientDataSet& totals = *dm.cdsGlAccTotalsByYear;
    if (!totals.active())
        totals.open();
    // A filter left on the totals could hide an account's row, and the locate below would then
    // leave that account out of the report.
    totals.setFiltered(false);
    ClientDataSet& accounts = *dm.cdsGlAccounts;
    if (!accounts.active())
        accounts.open();
    const QString filter = AccountTotalsFilter(Selection);
    accounts.setFilter(filter);
    accounts.setFiltered(!filter.isEmpty());
    // ByDescription has no index of its own here and falls back to ACCOUNT_ID.
    accounts.setIndexFieldNames(Selection.ArrangeBy == GlAccountSelection::ByAccountName ? QStringLiteral("ACCOUNT_NAME")
                                                                                         : QStringLiteral("ACCOUNT_ID"));
    ClientDataSet& rows = *dm.cdsRepPeriodTotals;
    OpenEmpty(rows);
    // Collected during the walk and applied after it, because changing the filter inside the loop
    // would disturb the list being walked.
    QVariantList kept;
    for (accounts.first(); !accounts.eof(); accounts.next()) {
        const qint64 account = F(accounts, "ACCOUNT_ID").asLargeInt();
        if (!totals.locate(QStringLiteral("ACCOUNT_ID"), account))
            continue; // no totals in the year: left out of the report
        AddAccountPeriodRows(account, FiscalYear, OpeningRow);
        kept.append(account);
    }
    const QString only = FilterBuilder::in(QStringLiteral("ACCOUNT_ID"), kept).text();
    // The selection's filter is bracketed as a whole, so that the added AND applies to all of it.
    accounts.setFilter(filter.isEmpty() ? only : u'(' + filter + QStringLiteral(") AND (") + only + u')');
    accounts.setFiltered(true);
    accounts.first();
    rows.first();
    return int(kept.size());
}

// Also puts the account list back in ACCOUNT_ID order. It checks what is open first, so it can be
// called after a fill that failed early; the current fiscal year stays as the fill set it.
void ReleaseAccountPeriodTotals()
{
    TdmMain& dm = *dmMain;
    if (dm.cdsGlAccounts->active()) {
        dm.cdsGlAccounts->setFiltered(false);
        dm.cdsGlAccounts->setFilter({});
        dm.cdsGlAccounts->setIndexFieldNames(QStringLiteral("ACCOUNT_ID"));
    }
    ClientDataSet& rows = *dm.cdsRepPeriodTotals;
    if (rows.active()) {
        // An exception between append and post leaves a half-made row, which is discarded before
        // the list is emptied.
        if (rows.state() == DataSetState::Insert || rows.state() == DataSetState::Edit)
            rows.cancel();
        rows.emptyDataSet();
    }
}

// Clears the abort flag before starting, so a cancelled earlier print does not carry over into
// this one.
void PrintAccountTotalList(const GlAccountTotalsSelection& Selection, int FiscalYear, bool OpeningRow, int Family,
                           const QString& FileName)
{
    EnsureConnections();
    PrintingAborted = false;
    try {
        FillAccountPeriodTotals(Selection, FiscalYear, OpeningRow);
        SelectReportProject(Family);
        // Declared inside the try block so that the link is gone before the lists are released, on
        // the normal path as well as on an error.
        const DetailLink link(*dmMain->cdsRepPeriodTotals, *dmMain->cdsGlAccounts, "ID", "ACCOUNT_ID");
        RunReportWithEnglishResources(QStringLiteral("Account Total List"), FileName);
    } catch (...) {
        ReleaseAccountPeriodTotals();
        throw;
    }
    ReleaseAccountPeriodTotals();
}
