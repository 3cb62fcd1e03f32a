#include "tests/resources/PostingDriver.h"

#include "banking/CurrencyPurchase.h"
#include "banking/ExchangeRateUpdate.h"
#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobClosing.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "payroll/EmpJobHours.h"
#include "payroll/LeaveRun.h"
#include "payroll/PayrollRunSink.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/core/Money.h"
#include "platform/db/DbQuery.h"
#include "resources/tools/sample/SampleDocuments.h"
#include "resources/tools/sample/SampleJournal.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QList>
#include <QScopeGuard>
#include <QStringList>

namespace {
constexpr int HeadOfficeStore = 1;
constexpr int JeddahStore = 2;
// The sample's job that draws material, and its building materials.
constexpr qint64 SampleProject = 1;
constexpr qint64 SampleJob = 1;
constexpr qint64 BuildingMaterials = 1002;
// The sample's site labour, and Khalid who works on the site.
constexpr qint64 SiteLabour = 1001;
constexpr int Khalid = 1;

enum Kind {
    Voucher,
    CashSale,
    BankSale,
    CreditSale,
    Purchase,
    DebitMemo,
    CreditNote,
    CashPayment,
    CardPayment,
    Cheque,
    Transfer,
    Movement,
    Count,
    MaterialRequest,
    JobClosing,
    PayrollPeriod,
    DollarPurchase,
    RateUpdate,
    KindCount
};

const char* const KindNames[KindCount] = {"voucher",       "cash sale",    "bank sale",    "credit sale",  "purchase",
                                          "debit memo",    "credit note",  "cash payment", "card payment", "cheque",
                                          "transfer",      "movement",     "count",        "material request", "job closing",
                                          "payroll period", "currency purchase", "rate update"};

// A good in the head office's store: its usual vendor and that vendor's
// price.
struct Good {
    qint64 part;
    int vendor;
    Money cost;
};

// The goods the store holds at least `least` of.
QList<Good> goodsHeld(int least)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT P.PART_ID, P.BEST_VENDOR, V.COST FROM STORE_PARTS S"
                                                 " JOIN PARTS P ON P.PART_ID = S.PART_ID JOIN PART_VENDORS V"
                                                 " ON V.PART_ID = P.PART_ID AND V.VENDOR_ID = P.BEST_VENDOR"
                                                 " WHERE S.STORE_ID = :S AND P.PART_GROUP = 1 AND S.ON_HAND"
                                                 " - COALESCE(S.ALLOCATED, 0) >= :LEAST ORDER BY P.PART_ID"));
    query.setParams({{QStringLiteral("S"), HeadOfficeStore}, {QStringLiteral("LEAST"), least}});
    QList<Good> found;
    for (query.open(); !query.eof(); query.next())
        found.append({query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).value<Money>()});
    return found;
}

// The branch's open invoices on credit of a side (a customer's or a
// vendor's; open: the side's own condition), of owners from the third on
// (the sample's roads keep the first two's): the owner and the invoice,
// oldest first.
QList<std::pair<int, qint64>> openInvoices(const char* table, const char* owner, const QString& owed, const char* open)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT FIRST 20 %2, INVOICE_ID FROM %1 WHERE BRANCH_ID = :B AND POSTED = 1"
                                                 " AND CASH = 0 AND %2 > 2 AND %3 > 0.09 AND %4 ORDER BY INVOICE_ID")
                                      .arg(QString::fromLatin1(table), QString::fromLatin1(owner), owed, QString::fromLatin1(open)));
    query.setParam(QStringLiteral("B"), CurBranchId);
    QList<std::pair<int, qint64>> found;
    for (query.open(); !query.eof(); query.next())
        found.append({query.value(0).toInt(), query.value(1).toLongLong()});
    return found;
}

// A new job of the sample's project on its site labour, as its manager adds
// it, a day of Khalid's hours recorded on it, then the job closed on the
// day: the hours become labour on the job's work in process, on a new day
// of his pay period or, when its days are all there, on his last working
// day. False when he has none, or no pay period is left before its runs.
bool closeJobWithHours(const QDate& day)
{
    // Hours are costed in a pay period not yet run; once it is, none is.
    DbQuery open(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS WHERE COALESCE(POSTED, 0) = 0"));
    open.open();
    if (open.value(0).toInt() == 0)
        return false;
    TdmExtra extra;
    dmExtra = &extra;
    TdmExtraSale module;
    dmExtraSale = &module;
    const auto gone = qScopeGuard([] {
        dmExtraSale = nullptr;
        dmExtra = nullptr;
    });
    extra.OpenCurUserTbls();
    module.SetToday(day);
    module.TimeSheets = extra.cdsTimeSheetsByPeriod;
    module.OpenCurUserTbls();
    ClientDataSet& jobs = *module.cdsJobsByProject;
    ClientDataSet& costs = *module.cdsJobCosts;
    if (!module.cdsProjects->locate(QStringLiteral("PROJECT_ID"), SampleProject))
        throw AppError(QStringLiteral("The sample book has no project %1").arg(SampleProject));
    jobs.append();
    F(jobs, "DESCRIPTION").setAsString(QStringLiteral("Site works"));
    jobs.post();
    costs.append();
    F(costs, "COST_ID").setAsLargeInt(SiteLabour);
    costs.post();
    if (!ApplyMasterAndDetail(jobs, costs))
        throw AppError(QStringLiteral("The job was not saved: %1").arg(LastErrorText));
    const qint64 job = F(jobs, "JOB_ID").asLargeInt();

    EmpJobHours::ChooseEmployee(Khalid, false);
    jobs.locate(QStringLiteral("JOB_ID"), job);
    if (EmpJobHours::NewDay() > F(*extra.cdsPayPeriods, "LAST_DATE").asInteger()) {
        // His time sheet of the period is complete: the hours go on his
        // last working day of it.
        EmpJobHours::Cancel();
        ClientDataSet& days = *extra.cdsTimeSheetsByPeriod;
        for (days.last(); !days.bof() && F(days, "PERIOD1_TYPE").asInteger() != 1;)
            days.prior();
        if (days.isEmpty() || F(days, "PERIOD1_TYPE").asInteger() != 1)
            return false;
        EmpJobHours::FollowDay();
        jobs.locate(QStringLiteral("JOB_ID"), job);
    }
    if (!EmpJobHours::AddHours(job, SiteLabour))
        throw AppError(QStringLiteral("Khalid's hours were not recorded on job %1").arg(job));
    EmpJobHours::Update();
    jobs.locate(QStringLiteral("JOB_ID"), job);
    CloseJob(module);
    if (F(jobs, "CLOSED").asInteger() != 1)
        throw AppError(QStringLiteral("Job %1 was not closed: no hours were costed").arg(job));
    return true;
}

// The next step of the head office's open pay period, as the payroll
// clerk takes them: the leave run, the salary run, then its posting and
// closing; false when no period is open.
bool runPayrollStep()
{
    DbQuery open(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 PERIOD_ID, POSTED FROM PA_PAY_PERIODS WHERE BRANCH_ID = 0"
                                                " AND COALESCE(POSTED, 0) < 3 ORDER BY START_DATE"));
    open.open();
    if (open.eof())
        return false;
    const qint64 period = open.value(0).toLongLong();
    const int state = open.value(1).toInt();
    PayrollRunSink sink;
    if (state == 0) {
        LeaveRunOptions options;
        options.EmployeeCount = 1 << 20;
        RunLeaveProcessing(dmMis->sqlConn, period, sink, options);
    } else if (state == 1) {
        ProcessSalaries(period, sink);
    } else {
        PostAndClosePeriod(period, sink);
    }
    return true;
}

// Dollars bought from the head office bank into the Jeddah branch bank at
// a rate near the stored one.
void buyDollars(QRandomGenerator& random)
{
    CurrencyPurchase::TPurchase purchase;
    purchase.CurrencyId = 16;
    purchase.SourceBank = 1;
    purchase.DestinationBank = 2;
    purchase.NewAmount = Money::fromInt(100 + int(random.bounded(900)));
    const Money rate = Money::fromRaw(37000 + qint64(random.bounded(1000)));
    purchase.Amount = purchase.NewAmount.multipliedBy(rate).rounded(2);
    purchase.RateText = rate.toString();
    CurrencyPurchase::WriteCurrencyPurchaseVoucher(purchase);
}

// The rates of the day's document (riyals and euros per dollar, moving a
// little each day) applied as the rate table does.
void updateRates(QRandomGenerator& random, const QDate& day)
{
    const QStringList document{QStringLiteral("Saudi Riyal SAR3.7%1").arg(int(random.bounded(100)), 2, 10, QLatin1Char('0')),
                               QStringLiteral("Euro EUR0.9%1").arg(int(random.bounded(100)), 2, 10, QLatin1Char('0'))};
    ExchangeRateUpdate::ApplyRates(ExchangeRateUpdate::ProposeRates(ExchangeRateUpdate::ParseExchangeRateFeed(document)), day);
}

// The day the driver posts on: today, in the book's last fiscal year.
QDate postingDay()
{
    DbQuery year(dmMis->sqlConn, QStringLiteral("SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS"));
    year.open();
    return std::min(QDate::currentDate(), fromDayNumber(year.value(0).toInt()).addYears(1).addDays(-1));
}
}

PostingDriver::PostingDriver(quint32 seed, std::function<void(const QString&)> before,
                             std::function<void(const QString&)> after)
    : m_random(seed), m_day(postingDay()), m_before(std::move(before)), m_after(std::move(after))
{
}

QStringList PostingDriver::kinds()
{
    QStringList names;
    for (const char* name : KindNames)
        names << QString::fromLatin1(name);
    return names;
}

int PostingDriver::finishPayPeriodClosings()
{
    QList<qint64> pending;
    DbQuery periods(dmMis->sqlConn, QStringLiteral("SELECT PERIOD_ID FROM PA_PAY_PERIODS WHERE CLOSING_PENDING = 1"));
    for (periods.open(); !periods.eof(); periods.next())
        pending << periods.value(0).toLongLong();
    PayrollRunSink sink;
    for (const qint64 period : pending)
        FinishClosing(period, sink);
    return int(pending.size());
}

void PostingDriver::cancelPending()
{
    for (QObject* module : {static_cast<QObject*>(dmMis), static_cast<QObject*>(dmReport), static_cast<QObject*>(dmMain),
                            static_cast<QObject*>(dmSales)}) {
        if (!module)
            continue;
        for (ClientDataSet* dataSet : module->findChildren<ClientDataSet*>()) {
            if (!dataSet->active())
                continue;
            if (dataSet->state() != DataSetState::Browse)
                dataSet->cancel();
            if (dataSet->changeCount() > 0)
                dataSet->cancelUpdates();
        }
    }
}

void PostingDriver::postOne()
{
    const int kind = int(m_random.bounded(int(KindCount)));
    const QString name = QString::fromLatin1(KindNames[kind]);
    m_before(name);
    if (post(kind))
        m_after(name);
}

bool PostingDriver::post(int kind)
{
    const QList<Good> goods = goodsHeld(5);
    const auto anyGood = [&] { return goods.at(int(m_random.bounded(goods.size()))); };
    const int customer = 3 + int(m_random.bounded(12));
    switch (kind) {
    case Voucher: {
        const Money amount = Money::fromInt(100 + int(m_random.bounded(900)));
        SampleJournal::enterVoucher(m_day, QStringLiteral("Office supplies"),
                                    {{SampleJournal::branchAccount(4400), amount}, {SampleJournal::branchAccount(1005), -amount}});
        return true;
    }
    case CashSale:
    case BankSale:
    case CreditSale: {
        if (goods.isEmpty())
            return false;
        const SamplePayment payment = kind == CashSale ? SamplePayment::Cash
                                      : kind == BankSale ? SamplePayment::Bank
                                                         : SamplePayment::Credit;
        SampleDocuments::sellOnInvoice(customer, HeadOfficeStore, m_day, {{anyGood().part, 1, {}}}, payment);
        return true;
    }
    case Purchase:
    case DebitMemo: {
        if (goods.isEmpty())
            return false;
        const Good good = anyGood();
        const qint64 order = SampleDocuments::placePurchaseOrder(good.vendor, HeadOfficeStore, m_day, {{good.part, 4, good.cost}});
        SampleDocuments::receivePurchaseOrder(order, m_day);
        if (kind == DebitMemo)
            SampleDocuments::returnToVendor(order, m_day, {{good.part, 1, {}}});
        SampleDocuments::invoicePurchaseOrder(order, m_day, m_random.bounded(2) ? SamplePayment::Bank : SamplePayment::Credit);
        return true;
    }
    case CreditNote: {
        if (goods.isEmpty())
            return false;
        const Good good = anyGood();
        const qint64 invoice = SampleDocuments::sellOnInvoice(customer, HeadOfficeStore, m_day, {{good.part, 2, {}}},
                                                              SamplePayment::Credit);
        SampleDocuments::creditReturnedGoods(invoice, m_day, {{good.part, 1, {}}});
        return true;
    }
    case CashPayment:
    case CardPayment: {
        const auto open = openInvoices("CUST_INVOICES", "CUSTOMER_ID", OwedAmount::CustomerInvoiceSql(), "COALESCE(VOID, 0) = 0");
        if (open.isEmpty())
            return false;
        const auto [payer, invoice] = open.at(int(m_random.bounded(open.size())));
        // Another workstation may have paid it since it was read.
        return SampleDocuments::receivePaymentIfOpen(payer, m_day, {invoice}, kind == CardPayment ? 1 : 0) != 0;
    }
    case Cheque: {
        const auto open = openInvoices("VENDOR_INVOICES", "VENDOR_ID", OwedAmount::VendorInvoiceSql(), "1 = 1");
        if (open.isEmpty())
            return false;
        SampleDocuments::payByCheck(open.first().first, m_day, {open.first().second});
        return true;
    }
    case Transfer: {
        QList<std::pair<int, qint64>> paid;
        for (const auto& invoice : openInvoices("VENDOR_INVOICES", "VENDOR_ID", OwedAmount::VendorInvoiceSql(), "1 = 1"))
            if (paid.size() < 2 && (paid.isEmpty() || paid.first().first != invoice.first))
                paid.append(invoice);
        if (paid.isEmpty())
            return false;
        SampleDocuments::payByTransfer(m_day, paid);
        return true;
    }
    case Movement:
        if (goods.isEmpty())
            return false;
        SampleDocuments::moveStock(HeadOfficeStore, JeddahStore, m_day, {{anyGood().part, 1, {}}});
        return true;
    case Count:
        if (goods.size() < 2)
            return false;
        SampleDocuments::adjustStock(HeadOfficeStore, m_day, QStringLiteral("Stock count"),
                                     {{goods.first().part, -1, {}}, {goods.last().part, 1, {}}});
        return true;
    case MaterialRequest:
        if (goods.isEmpty())
            return false;
        SampleDocuments::requestMaterialForJob(SampleProject, SampleJob, HeadOfficeStore, m_day, QStringLiteral("Material"),
                                               {{anyGood().part, BuildingMaterials, 2, 1}});
        return true;
    case JobClosing:
        return closeJobWithHours(m_day);
    case PayrollPeriod:
        return runPayrollStep();
    case DollarPurchase:
        buyDollars(m_random);
        return true;
    case RateUpdate:
        updateRates(m_random, m_day);
        return true;
    default:
        return false;
    }
}
