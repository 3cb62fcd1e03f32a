#include "resources/tools/sample/SampleCompany.h"

#include "banking/BankReconcile.h"
#include "banking/CardStatementPosting.h"
#include "banking/TransferPosting.h"
#include "foundation/Translate.h"
#include "general_ledger/PeriodClosing.h"
#include "job_costing/JobAccounts.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "resources/tools/sample/SampleDialogs.h"
#include "resources/tools/sample/SampleDocuments.h"
#include "resources/tools/sample/SampleJournal.h"
#include "resources/tools/sample/SampleLanguage.h"
#include "resources/tools/sample/SampleModules.h"
#include "resources/tools/sample/SamplePayroll.h"
#include "sales/OwedAmounts.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>
#include <memory>

namespace {
// A branch: its manager, who enters its documents, its warehouse, its
// customers, how much of the head office's trade it does, and what it pays
// in (riyals).
struct Branch {
    int manager;
    int store;
    int firstCustomer;
    int lastCustomer;
    int salesPerMonth;
    int stockShare; // percent of the head office's stock
    int capital;
    int rent;       // a month
    int bank;       // the bank it pays its employees from
};

const Branch Branches[] = {{1, 1, 1, 14, 9, 100, 8000000, 25000, 1}, {7, 2, 15, 20, 5, 50, 3000000, 12000, 2}};

// The company trades in bulk: it buys, keeps and sells its goods by the
// carton of this many pieces.
constexpr int Carton = 30;

// The customer card of the seed (the company's card service, in riyals).
constexpr int SampleCustomerCard = 1;
// The company's own Visa card of the seed, and the US dollar (its currency
// key and its rate in riyals, as the exchange-rate list holds it).
constexpr int CompanyCard = 2;
constexpr int UsDollar = 16;
constexpr Money DollarRate = Money::fromRaw(37500);

// The categories of the sample's own vouchers (the seed's chart).
enum Category {
    Bank = 1005,
    Cash = 1010,
    Rent = 4300,
    Utilities = 4400,
    Capital = 5100,
};

// The half of an "English|عربي" text in the book's language (see
// SampleLanguage.h).
QString sampleText(const char* both)
{
    const QStringList halves = QString::fromUtf8(both).split(LanguageBar);
    return (LanguageName == QLatin1String("ARABIC") ? halves.last() : halves.first()).trimmed();
}

// A good the company trades: its usual vendor and that vendor's price.
struct Good {
    qint64 part;
    int vendor;
    Money cost;
};

QList<Good> goods()
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT P.PART_ID, P.BEST_VENDOR, V.COST FROM PARTS P JOIN PART_VENDORS V"
                                                 " ON V.PART_ID = P.PART_ID AND V.VENDOR_ID = P.BEST_VENDOR"
                                                 " WHERE P.PART_GROUP = 1 ORDER BY P.PART_ID"));
    QList<Good> found;
    for (query.open(); !query.eof(); query.next())
        found.append({query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).value<Money>()});
    if (found.isEmpty())
        throw AppError(QStringLiteral("The sample book has no goods"));
    return found;
}

// The quantity of a good a warehouse starts with, and below which it is
// ordered again, in whole cartons: fewer of the dear goods.
int stockLevel(const Good& good, int share)
{
    const qint64 units = good.cost.raw() / Money::Scale;
    const int level = units >= 1000 ? 12 : units >= 300 ? 20 : units >= 50 ? 40 : 150;
    return Carton * std::max(4, level * share / 100);
}

// The sample year's days: the months of the book's fiscal year (a calendar
// year) up to the build's day; a day after the build's day is the build's
// day. A book of a year gone by gets that whole year.
class Calendar {
public:
    Calendar() : m_first(yearStart()), m_last(std::min(QDate::currentDate(), m_first.addMonths(12).addDays(-1))) {}
    int lastMonth() const { return m_last.month(); }
    QDate day(int month, int dayOfMonth) const
    {
        const QDate first(m_first.year(), month, 1);
        return std::min(first.addDays(std::min(dayOfMonth, first.daysInMonth()) - 1), m_last);
    }
    QDate monthEnd(int month) const
    {
        const QDate first(m_first.year(), month, 1);
        return first.addDays(first.daysInMonth() - 1);
    }

private:
    static QDate yearStart()
    {
        DbQuery year(dmMis->sqlConn, QStringLiteral("SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS"));
        year.open();
        if (year.value(0).isNull())
            throw AppError(QStringLiteral("The sample book has no fiscal year"));
        return fromDayNumber(year.value(0).toInt());
    }

    QDate m_first;
    QDate m_last;
};

// The year's business, month by month and branch by branch in the order of
// its days; what each warehouse holds is followed so that no sale asks for
// more than is there.
class SampleYear {
public:
    SampleYear() : m_goods(goods()), m_random(20240101) {}

    void run()
    {
        SampleModules modules(Branches[0].manager);
        m_modules = &modules;
        SamplePayroll payroll;
        m_payroll = &payroll;
        linkCompanyCurrency();
        makeJobAccounts();
        try {
            runYear();
            reconcileFirstMonth();
            postFirstCardStatement();
        } catch (const AppError& error) {
            throw AppError(QStringLiteral("%1 (in month %2 of branch %3)").arg(error.message()).arg(m_month).arg(CurBranchId));
        }
        m_payroll = nullptr;
        m_modules = nullptr;
    }

private:
    void runYear()
    {
        for (int month = 1; month <= m_days.lastMonth(); ++month) {
            m_month = month;
            for (const Branch& branch : Branches)
                runMonth(branch, month);
            // Each month before the build's paid through the payroll; the
            // build's month stays open for its pay period.
            for (const Branch& branch : Branches)
                endMonth(branch, month);
            // Every month but the build's is closed, the branch before the
            // head office.
            if (month < m_days.lastMonth())
                for (int n = std::size(Branches) - 1; n >= 0; --n)
                    closeMonth(Branches[n], month);
        }
        for (const Branch& branch : Branches)
            closeYear(branch);
    }

    // The head office bank's entries of the first month reconciled with the
    // bank's statement of that month, as the accountant ticks them on the
    // reconciliation screen; the later ones stay outstanding.
    void reconcileFirstMonth()
    {
        logIn(Branches[0]);
        constexpr int HeadOfficeBank = 1;
        const QDate statementDay = m_days.monthEnd(1);
        DbQuery entries(dmMis->sqlConn, QStringLiteral("SELECT R.ENTRY_ID FROM BANK_RECONCILE R JOIN JOURNAL_VOUCHERS V"
                                                       " ON V.VOUCHER_ID = R.VOUCHER_ID WHERE R.BANK_ID = :B AND V.PERIOD = :P"
                                                       " ORDER BY R.ENTRY_ID"));
        entries.setParams({{QStringLiteral("B"), HeadOfficeBank}, {QStringLiteral("P"), statementDay}});
        QList<BankReconcile::TTicked> ticked;
        for (entries.open(); !entries.eof(); entries.next())
            ticked.append({entries.value(0).toLongLong(), statementDay});
        entries.close();
        if (ticked.isEmpty())
            throw AppError(QStringLiteral("The head office bank has no entries in the first month"));
        BankReconcile::ReconcileSelected(HeadOfficeBank, ticked);
    }

    // The company card's statement of the first month, as the accountant
    // enters it on the card statement screen: the month's software
    // subscription put on it, its local total the riyals the bank charged
    // (the dollars at its own rate with its 2.75% fee), posted. The card's
    // later purchases wait for their statements.
    void postFirstCardStatement()
    {
        logIn(Branches[0]);
        ClientDataSet& cards = dmMain->cdsCreditCards->opened();
        if (!cards.locate(QStringLiteral("CARD_ID"), CompanyCard))
            throw AppError(QStringLiteral("The sample book has no company card %1").arg(CompanyCard));
        ClientDataSet& statements = dmMain->cdsCardStatements->opened();
        statements.refresh();
        statements.insert();
        statements.fieldByName(QStringLiteral("CARD_ID")).setAsInteger(CompanyCard);
        statements.fieldByName(QStringLiteral("ST_DATE")).setAsDate(m_days.day(1, 15));
        statements.fieldByName(QStringLiteral("DUE_DATE")).setAsDate(m_days.day(2, 10));
        statements.post();
        if (statements.applyUpdates(0) > 0)
            throw AppError(QStringLiteral("The sample card statement was not saved"));
        const qint64 statement = statements.fieldByName(QStringLiteral("STATEMENT_ID")).asLargeInt();
        DbQuery first(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 ENTRY_ID FROM CARD_BOOK WHERE CARD_ID = :C"
                                                     " AND STATEMENT_ID IS NULL ORDER BY TRANS_DATE, ENTRY_ID"));
        first.setParam(QStringLiteral("C"), CompanyCard);
        first.open();
        if (first.eof())
            throw AppError(QStringLiteral("The sample company card has no purchase"));
        const qint64 entry = first.value(0).toLongLong();
        first.close();
        CardStatementPosting::AddItemsToStatement(statement, {entry});
        ClientDataSet& items = dmMain->cdsStatementItems->opened();
        items.refresh();
        Money charged;
        for (items.first(); !items.eof(); items.next()) {
            const Money local = (-items.fieldByName(QStringLiteral("AMOUNT")).asMoney()).multipliedBy(Money::fromRaw(10275)).rounded(2);
            items.edit();
            items.fieldByName(QStringLiteral("TOTAL_AMOUNT")).setAsMoney(local);
            items.post();
            charged += local;
        }
        if (items.applyUpdates(0) > 0)
            throw AppError(QStringLiteral("The sample card statement's local totals were not saved"));
        statements.edit();
        statements.fieldByName(QStringLiteral("TOTAL")).setAsMoney(charged);
        statements.post();
        if (statements.applyUpdates(0) > 0)
            throw AppError(QStringLiteral("The sample card statement was not saved"));
        CardStatementPosting::PostCardStatement(statement);
    }

    // The company card in use abroad: each month the head office's software
    // subscription of 120 US dollars, in the first month also its web
    // hosting of 40, each a voucher at the dollar's rate on the card's
    // dollar account, whose posting writes the purchase into the card's
    // book.
    void buyOnTheCompanyCard(int month)
    {
        const qint64 dollars = companyCardDollarAccount();
        const auto buy = [&](int day, const char* what, int usd) {
            const Money riyals = Money::fromInt(usd).multipliedBy(DollarRate);
            SampleJournal::enterVoucher(m_days.day(month, day), sampleText(what).arg(monthName(month)),
                                        {{SampleJournal::branchAccount(Utilities), riyals}, {dollars, -riyals}});
        };
        buy(6, "Software subscription for %1, 120 US dollars on the company card"
               "|اشتراك البرمجيات لشهر %1، 120 دولارا أمريكيا ببطاقة الشركة", 120);
        if (month == 1)
            buy(20, "Web hosting for %1, 40 US dollars on the company card"
                    "|استضافة الموقع لشهر %1، 40 دولارا أمريكيا ببطاقة الشركة", 40);
    }

    // The company card's dollar account, made by its first use as a card
    // payment in dollars makes it.
    static qint64 companyCardDollarAccount()
    {
        DbQuery card(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID FROM CREDIT_CARDS WHERE CARD_ID = :C"));
        card.setParam(QStringLiteral("C"), CompanyCard);
        card.open();
        if (card.eof())
            throw AppError(QStringLiteral("The sample book has no company card %1").arg(CompanyCard));
        const qint64 cardAccount = card.value(0).toLongLong();
        card.close();
        DbTransactionScope scope(dmMis->sqlConn);
        bool made = false;
        const qint64 account = GetCardCurrencyAccount(cardAccount, UsDollar, scope.id(), &made);
        scope.commit();
        if (made) {
            // The voucher screen's account lists take it in.
            if (dmMain->cdsGlAccounts->active())
                dmMain->cdsGlAccounts->refresh();
            if (dmReport->cdsAccNameLu && dmReport->cdsAccNameLu->active())
                dmReport->UpdateGlAccountLookup(account);
        }
        return account;
    }

    void logIn(const Branch& branch)
    {
        if (m_loggedIn != branch.manager)
            m_modules->logIn(branch.manager);
        m_loggedIn = branch.manager;
    }

    // The branch's period closed through its closing check list: started,
    // every voucher posted, shut.
    void closeMonth(const Branch& branch, int month)
    {
        logIn(branch);
        TPerCloseCheckList checkList;
        checkList.UnpostedRecordsExists = BeginPeriodClosing(CurBranchId, m_days.monthEnd(month));
        checkList.Show();
        if (!checkList.Start())
            throw AppError(QStringLiteral("The period of month %1 of branch %2 has unposted vouchers").arg(month).arg(CurBranchId));
        checkList.Finish();
    }

    // The exchange-rate list, which the program fills with the world's
    // currencies, names the company's currencies at their rates, as the
    // accountant sets them in that list: the company currency (the riyal,
    // 682) at 1 and the US dollar (840) at 3.75 riyals.
    static void linkCompanyCurrency()
    {
        const struct {
            int iso;
            Money rate;
        } currencies[] = {{682, Money::fromInt(1)}, {840, DollarRate}};
        ClientDataSet& rates = *dmMain->cdsXchngRates;
        for (const auto& c : currencies) {
            const QVariant currency = dmMain->cdsCurrency->lookup(QStringLiteral("CONT_CODE"), c.iso, QStringLiteral("CURRENCY_ID"));
            if (currency.isNull() || !rates.locate(QStringLiteral("ISO_CURR_ID"), c.iso))
                throw AppError(QStringLiteral("The exchange-rate list has no currency %1").arg(c.iso));
            rates.edit();
            rates.fieldByName(QStringLiteral("CURRENCY_ID")).setValue(currency);
            rates.fieldByName(QStringLiteral("XCHNG_RATE")).setAsMoney(c.rate);
            rates.post();
        }
        if (rates.applyUpdates(0) > 0)
            throw AppError(QStringLiteral("The company currencies' rates were not saved"));
    }

    // The sample jobs' accounts, as "Create general job accounts" makes them
    // on their project: each job's work-in-process, sale and cost-of-sale
    // accounts and its work in process per cost centre, in the project's
    // branch.
    static void makeJobAccounts()
    {
        QList<qint64> jobs;
        DbQuery rows(dmMis->sqlConn, QStringLiteral("SELECT JOB_ID FROM JOBS ORDER BY JOB_ID"));
        for (rows.open(); !rows.eof(); rows.next())
            jobs.append(rows.value(0).toLongLong());
        JobAccounts::Generate({-1, jobs, {}, true});
        JobAccounts::Save();
        // The steel frame survey charged to the frame's site labour, as its
        // job / cost account button picks it.
        dmMis->sqlConn.execute(QStringLiteral("UPDATE TASKS SET SERVICE_EXPENSE_ACC = (SELECT ACCOUNT_ID FROM ACCOUNTS"
                                              " WHERE JOB_ID = 2 AND COST_ID = 1001) WHERE TASK_ID = 1"));
    }

    int& held(const Branch& branch, qint64 part) { return m_stock[branch.store][part]; }

    void runMonth(const Branch& branch, int month)
    {
        logIn(branch);
        if (month == 1)
            payInCapital(branch);
        payRent(branch, month);
        if (branch.store == Branches[0].store)
            buyOnTheCompanyCard(month);
        buyWhatRunsLow(branch, month);
        sell(branch, month);
        payExpenses(branch, month);
        SampleJournal::postPeriodVouchers(m_days.monthEnd(month));
    }

    // The month's end: the branch's employees paid (but in the build's
    // month), what the counter took in cash beyond their cash wages carried
    // to the bank, the month's vouchers posted.
    void endMonth(const Branch& branch, int month)
    {
        logIn(branch);
        if (month < m_days.lastMonth())
            m_payroll->payMonth(m_days.day(month, 1), branch.bank);
        depositCash(month);
        SampleJournal::postPeriodVouchers(m_days.monthEnd(month));
    }

    // The owner's capital paid into the branch's bank on the year's first
    // day.
    void payInCapital(const Branch& branch)
    {
        const Money capital = Money::fromInt(branch.capital);
        SampleJournal::enterVoucher(m_days.day(1, 1), sampleText("Owner's capital paid in|إيداع رأس مال المالك"),
                                    {{SampleJournal::branchAccount(Bank), capital}, {SampleJournal::branchAccount(Capital), -capital}});
    }

    void payRent(const Branch& branch, int month)
    {
        const Money rent = Money::fromInt(branch.rent);
        SampleJournal::enterVoucher(m_days.day(month, 1), sampleText("Office and warehouse rent for %1|إيجار المكتب والمستودع لشهر %1")
                                                               .arg(monthName(month)),
                                    {{SampleJournal::branchAccount(Rent), rent}, {SampleJournal::branchAccount(Bank), -rent}});
    }

    // The month's bills.
    void payExpenses(const Branch& branch, int month)
    {
        const Money utilities = Money::fromInt(branch.rent / 8 + 40 * int(m_random.bounded(20)));
        SampleJournal::enterVoucher(m_days.day(month, 20), sampleText("Electricity, water and telephone for %1|الكهرباء والماء والهاتف لشهر %1")
                                                               .arg(monthName(month)),
                                    {{SampleJournal::branchAccount(Utilities), utilities},
                                     {SampleJournal::branchAccount(Bank), -utilities}});
    }

    // The cash in the branch's till at the month's end (what its customers
    // paid at the counter, less the wages its payroll paid in cash)
    // carried to the bank.
    void depositCash(int month)
    {
        const qint64 till = SampleJournal::branchAccount(Cash);
        DbQuery held(dmMis->sqlConn, QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE ACCOUNT_ID = :A"));
        held.setParam(QStringLiteral("A"), till);
        held.open();
        const Money cash = held.value(0).isNull() ? Money() : held.value(0).value<Money>();
        held.close();
        if (cash > Money())
            SampleJournal::enterVoucher(m_days.day(month, 28), sampleText("Cash sales of %1 deposited|إيداع المبيعات النقدية لشهر %1")
                                                                   .arg(monthName(month)),
                                        {{SampleJournal::branchAccount(Bank), cash}, {till, -cash}});
    }

    static QString monthName(int month)
    {
        return (LanguageName == QLatin1String("ARABIC") ? QLocale(QLocale::Arabic, QLocale::SaudiArabia) : QLocale::c())
            .monthName(month, QLocale::LongFormat);
    }

    // The goods below their level ordered from their vendors, one order a
    // vendor, received two days later and invoiced two days after that;
    // each month's prices a little above the last.
    void buyWhatRunsLow(const Branch& branch, int month)
    {
        QMap<int, QList<SampleLine>> byVendor;
        for (const Good& good : m_goods) {
            const int level = stockLevel(good, branch.stockShare);
            if (held(branch, good.part) * 2 >= level)
                continue;
            const Money cost = good.cost.multipliedBy(Money::fromDouble(1 + 0.01 * (month - 1))).rounded(2);
            byVendor[good.vendor].append({good.part, level - held(branch, good.part), cost});
        }
        for (auto it = byVendor.begin(); it != byVendor.end(); ++it) {
            const qint64 order = SampleDocuments::placePurchaseOrder(it.key(), branch.store, m_days.day(month, 1), it.value());
            SampleDocuments::receivePurchaseOrder(order, m_days.day(month, 3));
            for (const SampleLine& line : it.value())
                held(branch, line.part) += line.quantity;
            const SamplePayment payment = m_vendorInvoices++ % 3 == 0 ? SamplePayment::Bank : SamplePayment::Credit;
            SampleDocuments::invoicePurchaseOrder(order, m_days.day(month, 5), payment);
        }
    }

    // The month's customer invoices: one to three goods each, a carton or
    // more of each (a service now and then), two of five paid at once in
    // cash and one through the bank.
    void sell(const Branch& branch, int month)
    {
        for (int n = 0; n < branch.salesPerMonth; ++n) {
            const int customer = branch.firstCustomer + int(m_random.bounded(branch.lastCustomer - branch.firstCustomer + 1));
            QList<SampleLine> lines;
            for (int count = 1 + int(m_random.bounded(3)); count > 0; --count) {
                const Good& good = m_goods.at(int(m_random.bounded(m_goods.size())));
                const int wanted = Carton * (1 + int(m_random.bounded(std::max(1, stockLevel(good, branch.stockShare) / Carton / 6))));
                if (held(branch, good.part) < wanted
                    || std::any_of(lines.begin(), lines.end(), [&](const SampleLine& l) { return l.part == good.part; }))
                    continue;
                held(branch, good.part) -= wanted;
                lines.append({good.part, wanted, {}});
            }
            if (m_random.bounded(4) == 0)
                lines.append({46 + qint64(m_random.bounded(5)), 1, {}});
            const int kind = int(m_random.bounded(5));
            const SamplePayment payment = kind < 2 ? SamplePayment::Cash : kind == 2 ? SamplePayment::Bank : SamplePayment::Credit;
            const QDate day = m_days.day(month, 6 + n * 21 / branch.salesPerMonth);
            const qint64 invoice = SampleDocuments::sellOnInvoice(customer, branch.store, day, lines, payment);
            if (payment == SamplePayment::Credit && !lines.isEmpty() && lines.first().part < 46)
                m_creditSales[branch.store] = {invoice, lines.first()};
        }
    }

    // The year's end: an order placed with a vendor and not yet received, a
    // customer's order reserved in the warehouse; at the head office a
    // customer returns a good from a credit invoice, and a delivery comes
    // with a damaged piece, which goes back to the vendor before the rest is
    // invoiced.
    void closeYear(const Branch& branch)
    {
        logIn(branch);
        const int month = m_days.lastMonth();
        if (branch.store == Branches[0].store) {
            const Good& delivered = m_goods.at(20);
            const qint64 order = SampleDocuments::placePurchaseOrder(delivered.vendor, branch.store, m_days.day(month, 15),
                                                                     {{delivered.part, 10, delivered.cost}});
            SampleDocuments::receivePurchaseOrder(order, m_days.day(month, 17));
            SampleDocuments::returnToVendor(order, m_days.day(month, 18), {{delivered.part, 1, {}}});
            SampleDocuments::invoicePurchaseOrder(order, m_days.day(month, 19), SamplePayment::Credit);
            returnAfterInvoicing(branch, month);
            const auto [invoice, sold] = m_creditSales.value(branch.store);
            if (invoice != 0)
                SampleDocuments::creditReturnedGoods(invoice, m_days.day(month, 19), {{sold.part, 1, {}}});
            moveAndCount(branch, month);
            drawMaterialForTheFoundations(branch, month);
            buyMaterialForTheFoundations(branch, month);
            finishWorkshopDesks(branch, month);
            collectPayments(branch, month);
            payVendorByCheck(month);
            payVendorsByTransfer(month);
        }
        const Good& next = m_goods.at(branch.store);
        SampleDocuments::placePurchaseOrder(next.vendor, branch.store, m_days.day(month, 20), {{next.part, 6, next.cost}});
        const Good& ordered = m_goods.at(10 + branch.store);
        SampleDocuments::takeSaleOrder(branch.firstCustomer + 1, branch.store, m_days.day(month, 21), {{ordered.part, 2, {}}});
    }

    // A delivery invoiced on credit holds a piece found damaged only after
    // the invoice: it goes back to the vendor (a debit memo on the posted
    // invoice), and a cheque pays what the invoice still owes.
    void returnAfterInvoicing(const Branch& branch, int month)
    {
        const Good& delivered = m_goods.at(21);
        const qint64 order = SampleDocuments::placePurchaseOrder(delivered.vendor, branch.store, m_days.day(month, 8),
                                                                 {{delivered.part, 6, delivered.cost}});
        SampleDocuments::receivePurchaseOrder(order, m_days.day(month, 9));
        const qint64 invoice = SampleDocuments::invoicePurchaseOrder(order, m_days.day(month, 10), SamplePayment::Credit);
        SampleDocuments::returnToVendor(order, m_days.day(month, 12), {{delivered.part, 1, {}}});
        held(branch, delivered.part) += 5;
        SampleDocuments::payByCheck(delivered.vendor, m_days.day(month, 22), {invoice});
    }

    // Two customers settle an open invoice each, one in cash and one with
    // the customer card; the roads' customers keep theirs open.
    void collectPayments(const Branch& branch, int month)
    {
        DbQuery open(dmMis->sqlConn, QStringLiteral("SELECT INVOICE_ID, CUSTOMER_ID FROM CUST_INVOICES WHERE BRANCH_ID = :B"
                                                    " AND POSTED = 1 AND CASH = 0 AND VOID = 0 AND CUSTOMER_ID > :ROADS AND %1 > 0.09"
                                                    " ORDER BY INVOICE_ID")
                                         .arg(OwedAmount::CustomerInvoiceSql()));
        open.setParams({{QStringLiteral("B"), CurBranchId}, {QStringLiteral("ROADS"), branch.firstCustomer + 1}});
        QList<std::pair<int, qint64>> payers;
        for (open.open(); !open.eof() && payers.size() < 2; open.next())
            if (payers.isEmpty() || payers.first().first != open.value(1).toInt())
                payers.append({open.value(1).toInt(), open.value(0).toLongLong()});
        if (payers.size() < 2)
            throw AppError(QStringLiteral("The sample branch %1 has no two customers owing").arg(CurBranchId));
        SampleDocuments::receivePayment(payers[0].first, m_days.day(month, 24), {payers[0].second});
        SampleDocuments::receivePayment(payers[1].first, m_days.day(month, 25), {payers[1].second}, SampleCustomerCard);
    }

    // The oldest open invoice of a vendor other than the roads' vendor 1
    // paid by a cheque on the head office's bank; the others stay open.
    void payVendorByCheck(int month)
    {
        DbQuery open(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 INVOICE_ID, VENDOR_ID FROM VENDOR_INVOICES WHERE BRANCH_ID = :B"
                                                    " AND POSTED = 1 AND CASH = 0 AND VENDOR_ID > 1 AND %1 > 0.09"
                                                    " ORDER BY INVOICE_ID")
                                         .arg(OwedAmount::VendorInvoiceSql()));
        open.setParam(QStringLiteral("B"), CurBranchId);
        open.open();
        if (open.eof())
            throw AppError(QStringLiteral("The sample branch %1 has no vendor owed").arg(CurBranchId));
        SampleDocuments::payByCheck(open.value(1).toInt(), m_days.day(month, 26), {open.value(0).toLongLong()});
    }

    // The oldest open invoices of two vendors other than the roads' vendor 1
    // paid by one transfer from the head office's bank.
    void payVendorsByTransfer(int month)
    {
        DbQuery open(dmMis->sqlConn, QStringLiteral("SELECT INVOICE_ID, VENDOR_ID FROM VENDOR_INVOICES WHERE BRANCH_ID = :B"
                                                    " AND POSTED = 1 AND CASH = 0 AND VENDOR_ID > 1 AND %1 > 0.09"
                                                    " ORDER BY INVOICE_ID")
                                         .arg(OwedAmount::VendorInvoiceSql()));
        open.setParam(QStringLiteral("B"), CurBranchId);
        QList<std::pair<int, qint64>> paid;
        for (open.open(); !open.eof() && paid.size() < 2; open.next())
            if (paid.isEmpty() || paid.first().first != open.value(1).toInt())
                paid.append({open.value(1).toInt(), open.value(0).toLongLong()});
        if (paid.size() < 2)
            throw AppError(QStringLiteral("The sample branch %1 has no two vendors owed").arg(CurBranchId));
        SampleDocuments::payByTransfer(m_days.day(month, 27), paid);
    }

    // At the head office: two pieces of a good it holds sent to the Jeddah
    // warehouse, and the count's findings, one piece of another good lost
    // and one of a third found.
    void moveAndCount(const Branch& branch, int month)
    {
        QList<qint64> held3;
        for (const Good& good : m_goods)
            if (held(branch, good.part) >= 3)
                held3.append(good.part);
        if (held3.size() < 3)
            return;
        SampleDocuments::moveStock(branch.store, Branches[1].store, m_days.day(month, 22), {{held3[0], 2, {}}});
        held(branch, held3[0]) -= 2;
        held(Branches[1], held3[0]) += 2;
        SampleDocuments::adjustStock(branch.store, m_days.day(month, 23),
                                     sampleText("Year-end stock count|جرد المخزون في نهاية السنة"),
                                     {{held3[1], -1, {}}, {held3[2], 1, {}}});
        held(branch, held3[1]) -= 1;
        held(branch, held3[2]) += 1;
    }

    // The head office's warehouse hands out material for the warehouse
    // extension's foundations, charged to building materials: two pieces
    // of a good it holds (the last one that is not the roads' laptop or
    // mouse), a third still to come.
    void drawMaterialForTheFoundations(const Branch& branch, int month)
    {
        for (auto it = m_goods.crbegin(); it != m_goods.crend(); ++it) {
            const Good& good = *it;
            if (held(branch, good.part) < 3 || good.part == 1 || good.part == 7)
                continue;
            SampleDocuments::requestMaterialForJob(1, 1, branch.store, m_days.day(month, 23),
                                                   sampleText("Material for the foundations|مواد الأساسات"),
                                                   {{good.part, 1002, 3, 2}});
            held(branch, good.part) -= 2;
            // The project billed once, with the labour and the material
            // collected so far.
            if (!m_projectInvoiced)
                SampleDocuments::invoiceProject(1, m_days.day(month, 24));
            m_projectInvoiced = true;
            return;
        }
    }

    // Parts of its vendor's list bought for the jobs into the head office's
    // warehouse and received at once: four of a good the roads leave alone.
    void buyMaterialForTheFoundations(const Branch& branch, int month)
    {
        const Good& bought = m_goods.at(12);
        SampleDocuments::buyMaterialForJobs(bought.vendor, branch.store, m_days.day(month, 24), {{bought.part, 4, bought.cost}});
        held(branch, bought.part) += 4;
    }

    // The head office's workshop: the desks project's work in process
    // becomes 20 desks in the warehouse; a vendor brings two pieces of a
    // good straight to the foundations, charged to building materials.
    void finishWorkshopDesks(const Branch& branch, int month)
    {
        SampleDocuments::finishProducts(2, branch.store, m_days.day(month, 24), 51, 20, 1);
        const Good& brought = m_goods.at(30);
        SampleDocuments::requestFromVendor(1, 1, brought.vendor, m_days.day(month, 24),
                                           sampleText("Material brought by the vendor|مواد أحضرها المورد"),
                                           {{brought.part, 1002, 2, brought.cost}});
    }

    QList<Good> m_goods;
    QRandomGenerator m_random;
    Calendar m_days;
    SampleModules* m_modules = nullptr;
    SamplePayroll* m_payroll = nullptr;
    int m_loggedIn = 0;
    int m_month = 0;
    int m_vendorInvoices = 0;
    bool m_projectInvoiced = false;
    QHash<int, QHash<qint64, int>> m_stock;
    // A store's last credit sale of a good, and that good.
    QHash<int, std::pair<qint64, SampleLine>> m_creditSales;
};
}

void buildSampleCompany()
{
    Dialogs::install(std::make_unique<SampleDialogs>());
    SampleYear().run();
}
