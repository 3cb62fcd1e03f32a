#include "sales/CustInvoicePosting.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacketFormats.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbColumn.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/DocumentVoucher.h"
#include "sales/InvoiceComposer.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

#include <QBuffer>
#include <QHash>
#include <QList>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace InvoiceVoucher {
// Columns of a row and the values a statement wrote in them.
using TWrittenColumns = std::vector<std::pair<QString, QVariant>>;

[[noreturn]] void refuse(const char* text)
{
    throw TPostingRefused{tr(text)};
}

// ---- Checks and currency set-up ----

TInvoice readInvoice()
{
    ClientDataSet& header = *dmSales->cdsCustInvoices;
    TInvoice inv;
    inv.Id = F(header, "INVOICE_ID").asLargeInt();
    inv.Customer = F(header, "CUSTOMER_ID").asInteger();
    inv.Currency = F(header, "CURRENCY_ID").asInteger();
    inv.CompanyCurrency = dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger();
    inv.OrderId = F(header, "ORDER_ID").asLargeInt();
    inv.ProjectId = F(header, "PROJECT_ID").asLargeInt();
    inv.RelatedRef = F(header, "RELEATED_REC_REF").asLargeInt();
    inv.Period = F(header, "PERIOD").asDate();
    inv.FiscalYear = F(header, "FISCAL_YEAR").asInteger();
    inv.Originator = F(header, "ORIGINATOR").asInteger();
    inv.Branch = F(header, "BRANCH_ID").asInteger();
    inv.BrDep = F(header, "BR_DEP_ID").asInteger();
    inv.BrDiv = F(header, "BR_DIV_ID").asInteger();
    inv.Cash = F(header, "CASH").asInteger() != 0;
    inv.PaymentMethod = F(header, "PAYMENT_METHOD").asInteger();
    inv.PayAccount = F(header, "PAY_ACC_ID").asLargeInt();
    inv.PaymentIso = F(header, "CC_CURRENCY").asInteger();
    inv.CardText = F(header, "PAYMENT_CARD_NO").asString();
    if (const Field* card = header.findField(QStringLiteral("CARD_ID")))
        inv.CardId = card->value();
    inv.Employee = CurEmpInt("EMPLOYEE_ID");
    return inv;
}

[[noreturn]] void refuseAsPosted()
{
    ClientDataSet& header = *dmSales->cdsCustInvoices;
    if (header.state() != DataSetState::Browse)
        header.cancel();
    refuse("Already posted");
}

void checkInvoice(TInvoice& inv)
{
    // The book's word on the period and the posted mark is read in the
    // posting's transaction (takeInvoice); the list's mark refuses at once.
    if (F(*dmSales->cdsCustInvoices, "POSTED").asInteger() == 1)
        refuseAsPosted();
    ConfirmDocumentFiscalYear(inv.FiscalYear);
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    if (years.active() && years.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger() != inv.FiscalYear)
        years.locate(QStringLiteral("FISCAL_YEAR_START"), inv.FiscalYear);
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active() || !customers.locate(QStringLiteral("CUSTOMER_ID"), inv.Customer))
        refuse("Customer was not found");
    if (inv.Currency == 0)
        refuse("The invoice has not currency");
    if (F(customers, "CURRENCY_ID").asInteger() != inv.Currency)
        refuse("The invoice currency is no the same as the customer currency");
    if (!dmMain->cdsCurrency->locate(QStringLiteral("CURRENCY_ID"), inv.Currency))
        refuse("The or currency is not specified, You have to reedit the or information");
    // The sale order or project marked by the posting must be there before
    // anything is written.
    if (inv.OrderId != 0) {
        const QVariant ref = SelectSingleValue(
            dmMis->sqlConn, QStringLiteral("SELECT COALESCE(RELEATED_REC_REF, 0) FROM SALE_ORDERS WHERE ORDER_ID = :ID"),
            {{QStringLiteral("ID"), inv.OrderId}});
        if (ref.isNull())
            refuse("Failed to locate sale order to insert related invoice id");
        inv.OrderRelatedRef = ref.toLongLong();
    } else if (inv.ProjectId != 0) {
        const QVariant ref = SelectSingleValue(
            dmMis->sqlConn, QStringLiteral("SELECT COALESCE(RELEATED_REC_REF, 0) FROM PROJECTS WHERE PROJECT_ID = :ID"),
            {{QStringLiteral("ID"), inv.ProjectId}});
        if (ref.isNull())
            refuse("Failed to locate project to insert related invoice id");
        inv.ProjectRelatedRef = ref.toLongLong();
    }
}

void setUpCurrency(TInvoice& inv)
{
    if (inv.Currency == inv.CompanyCurrency) {
        inv.Ri = Money::fromInt(1);
        inv.Gi = 0;
    } else {
        inv.Ri = GetRateAndGainLossAccount(0, inv.Gi).rounded(4);
        if (inv.Gi == 0 || inv.Ri.isZero())
            refuse("The invoice currency gain/loss account is not set");
    }
    inv.Gp = inv.Gi;
    inv.Rp = inv.Ri;
    const int invoiceIso = GetCurrencyIsoId(inv.Currency);
    // An invoice with no payment currency is paid in its own.
    inv.PaysInInvoiceCurrency = inv.PaymentIso == 0 || inv.PaymentIso == invoiceIso;
    if (inv.PaysInInvoiceCurrency)
        return;
    ClientDataSet& rates = *dmMain->cdsXchngRates;
    const QVariant row = rates.lookup(QStringLiteral("ISO_CURR_ID"), inv.PaymentIso, QStringLiteral("CURRENCY_ID;XCHNG_RATE"));
    if (row.isNull())
        refuse("Payment Currency was not found");
    const QVariantList values = row.toList();
    const int rowCurrency = values.value(0).toInt();
    const QVariant gainLoss = dmMain->cdsCurrency->lookup(QStringLiteral("CURRENCY_ID"),
                                                          rowCurrency != 0 ? rowCurrency : inv.CompanyCurrency,
                                                          QStringLiteral("EXCHANGE_GAIN_LOSE_ACC_ID"));
    if (gainLoss.isNull() || gainLoss.toInt() == 0)
        refuse("The company currency gain/loss account is not set which is needed for credit card payment");
    inv.Gp = gainLoss.toInt();
    inv.Rp = moneyOf(values.value(1)).rounded(4);
    if (inv.Rp.isZero())
        refuse("Payment Currency was not found");
}

// A cash invoice paid in a way the posting does not know needs a
// receivable category: asked before the transaction starts.
void askCounterCategory(TInvoice& inv)
{
    if (!inv.Cash || (inv.PaymentMethod >= 1 && inv.PaymentMethod <= 8))
        return;
    if (!Dialogs::instance().askYesNo(
            {}, tr("customer account receivable Account is missing. Do you want to select one?")))
        refuse("customer account receivable Account was not found, Order can not be posted");
    inv.ChosenCategory = dmMain->SelectFinancialCategory(tr("Select customer account receivable category"));
    if (inv.ChosenCategory <= 0)
        refuse("customer account receivable Account was not found, Order can not be posted");
}

// ---- Journal rows ----

qint64 resolved(qint64 account)
{
    return account > 0 ? account : 0;
}

qint64 TComposer::customerCurrencyAccount(qint64 account)
{
    if (m_inv.Currency == m_inv.CompanyCurrency)
        return account;
    const int category = dmMain->GetAccFinanComp(account);
    const QVariant found = dmMain->cdsAccounts->lookup(QStringLiteral("FINANCIAL_ID;COST_ID"),
                                                       QVariantList{category, m_inv.PaymentIso},
                                                       QStringLiteral("ACCOUNT_ID"));
    if (found.isNull() || found.toLongLong() == 0)
        fail("Customer Account payable or Cash Account was not found");
    return found.toLongLong();
}

qint64 TComposer::counterAccount(int accDep)
{
    if (m_inv.ChosenCategory > 0)
        return resolved(dmMain->ConvertFinancialToAnAccount(m_inv.ChosenCategory, m_inv.Employee, m_inv.Branch, accDep, -1, -1,
                                                            -1, -1));
    if (m_inv.Cash)
        return IsCardPaymentMethod(m_inv.PaymentMethod) ? customerCurrencyAccount(m_inv.PayAccount) : m_inv.PayAccount;
    // A return of a credit invoice the customer paid owes him the refund.
    const bool refund = m_return && !m_inv.Payment.isZero();
    const int category = dmMain->cdsCurrency
                             ->lookup(QStringLiteral("CURRENCY_ID"), m_inv.Currency,
                                      refund ? QStringLiteral("ACC_PAY_ACCOUNT_ID") : QStringLiteral("ACC_REC_ACCOUNT_ID"))
                             .toInt();
    if (category <= 0)
        return 0;
    return resolved(dmMain->ConvertFinancialToAnAccount(category, m_inv.Employee, m_inv.Branch, accDep, -1, -1, -1, -1));
}

TRevenueRows TComposer::revenueRows(Money amount) const
{
    if (m_exchange == 0)
        return {amount, -amount.abs(), {}, {}};
    Money difference;
    if (m_inv.PaysInInvoiceCurrency) {
        difference = (m_inv.Ri - Money::fromInt(1)).multipliedBy(amount);
    } else {
        const Money paid = m_inv.Ri.dividedBy(m_inv.Rp).multipliedBy(amount);
        difference = (m_inv.Rp - Money::fromInt(1)).multipliedBy(paid);
    }
    const Money company = TdmMain::ToCompanyCurrency(amount, m_inv.Ri);
    return {company, -company.abs(), difference, -difference.abs()};
}

TCrossed TComposer::stageRows(qint64 account, const TRevenueRows& rows, TCrossed ask)
{
    const auto& qualify = RequiredService(PostingLedgerServices().AddQualifiedAdminTranAmount, "AddQualifiedAdminTranAmount");
    TCrossed crossed{false, false};
    dmMain->InsertIntDepJorRow(account, -rows.Company, false);
    if (ask.Account)
        crossed.Account = qualify(account, m_counter, rows.CompanyQualified);
    if (m_exchange == 0)
        return crossed;
    dmMain->InsertIntDepJorRow(m_exchange, rows.Difference, false);
    if (ask.Difference)
        crossed.Difference = qualify(m_exchange, m_counter, rows.DifferenceQualified);
    return crossed;
}

Money TComposer::stageSale(qint64 account, const TRevenueRows& rows)
{
    const auto kept =
        std::find_if(m_sales.begin(), m_sales.end(), [account](const TSaleSums& sale) { return sale.Account == account; });
    if (kept == m_sales.end()) {
        m_sales.push_back({account, stageRows(account, rows), {}, false});
    } else {
        kept->Added += rows;
        kept->Any = true;
    }
    return rows.Company;
}

// An account that did not cross into the administrative department at its
// first line (the departments of the account and the counter decide) does
// not at the others.
void TComposer::stageSalesAdded()
{
    for (const TSaleSums& sale : m_sales)
        if (sale.Any)
            stageRows(sale.Account, sale.Added, sale.Crossed);
}

Money TComposer::stageRevenue(qint64 account, Money amount)
{
    const TRevenueRows rows = revenueRows(amount);
    stageRows(account, rows);
    return rows.Company;
}

// The card's financial category and fee rate: from the card row the
// invoice names; an older invoice without one keeps them in the text after
// the first "/" of its card number (category.fee, read locale-independently).
void TComposer::cardFee(int& category, Money& rate)
{
    category = 0;
    rate = {};
    if (!m_inv.CardId.isNull() && m_inv.CardId.toInt() != 0) {
        const QVariant card = dmMain->cdsCreditCards->lookup(QStringLiteral("CARD_ID"), m_inv.CardId,
                                                             QStringLiteral("ACCOUNT_ID;FEE_RATE"));
        if (card.isNull())
            fail("The card of the invoice was not found");
        const QVariantList values = card.toList();
        category = values.value(0).toLongLong() != 0 ? dmMain->GetAccFinanComp(values.value(0).toLongLong()) : 0;
        rate = CardFeeShare(values.value(1));
        return;
    }
    ReadCardPaymentText(m_inv.CardText, category, rate);
}

Money TComposer::compose(const TGroup& group, bool firstGroup)
{
    TPostingLedgerServices& services = PostingLedgerServices();
    m_counter = counterAccount(group.AccDep);
    const int exchangeCategory = m_inv.PaysInInvoiceCurrency ? m_inv.Gi : m_inv.Gp;
    m_exchange = 0;
    if (exchangeCategory != 0) {
        const int counterDep = m_counter != 0 ? dmMain->GetAccDepComp(m_counter) : group.AccDep;
        m_exchange = resolved(dmMain->ConvertFinancialToAnAccount(exchangeCategory, 0, m_inv.Branch, counterDep, -1, -1, -1, -1));
        if (m_exchange == 0)
            fail("The invoice currency gain/loss account is not set");
    }
    if (m_counter == 0)
        fail("Sales counter account was not found");

    Money total;
    Money taxes[2];
    int taxCategories[2] = {0, 0};
    qint64 revenueSale = 0;
    qint64 otherSale = 0;
    m_sales.clear();
    // The class of each sale account, asked once: the group's parts share
    // a few.
    QHash<qint64, int> saleClasses;
    for (qsizetype n = 0; n < group.Parts.size(); ++n) {
        const qint64 part = group.Parts[n];
        if (!dmMain->PostingPart(part))
            fail("Part was not found");
        const qint64 sale = group.SaleAccounts[n];
        // A return goes to the account of the part's return category
        // beside its sale account.
        qint64 booked = sale;
        if (m_return) {
            const qint64 returns = dmMain->GetPartSaleReturnAccount(part, m_inv.Originator, m_inv.Branch, m_inv.BrDep, m_inv.BrDiv);
            booked = returns > 0 ? resolved(dmMain->GetSimillarAccount(sale, dmMain->GetAccFinanComp(returns))) : 0;
            if (booked == 0)
                fail("No account was found. An account   needs to be created!");
        }
        Money gross;
        Money discount;
        for (const TItem& item : m_items) {
            if (item.Part != part)
                continue;
            gross += item.Price.multipliedBy(item.Quantity);
            discount += item.Discount;
        }
        const Money net = gross - discount;
        TLineTaxes lineTaxes;
        lineTaxes.Kind = 1;
        if (!RequiredService(services.CalcPartLineTaxes, "CalcPartLineTaxes")(lineTaxes, part, net))
            fail("Tax 1 financial category id was found");
        taxes[0] += lineTaxes.Tax1Amount;
        taxes[1] += lineTaxes.Tax2Amount;
        if (lineTaxes.Tax1FinanId > 0)
            taxCategories[0] = lineTaxes.Tax1FinanId;
        if (lineTaxes.Tax2FinanId > 0)
            taxCategories[1] = lineTaxes.Tax2FinanId;
        total += stageSale(booked, revenueRows(m_return ? -net : net));
        auto saleClass = saleClasses.constFind(sale);
        if (saleClass == saleClasses.cend())
            saleClass = saleClasses.insert(sale, dmMain->GetAccountClass(sale));
        if (*saleClass == 3) {
            revenueSale = sale;
        } else {
            otherSale = sale;
            revenueSale = 0;
        }
    }
    stageSalesAdded();
    for (int t = 0; t < 2; ++t) {
        if (taxes[t].isZero())
            continue;
        if (taxCategories[t] <= 0)
            fail(t == 0 ? "Tax 1 financial category id was found" : "Tax 2 financial category id was found");
        const qint64 account = resolved(
            dmMain->ConvertFinancialToAnAccount(taxCategories[t], m_inv.Employee, m_inv.Branch, group.AccDep, -1, -1, -1, -1));
        if (account == 0)
            fail(t == 0 ? "Tax 1 financial category id was found" : "Tax 2 financial category id was found");
        total += stageRevenue(account, m_return ? -taxes[t] : taxes[t]);
    }
    // The on-time payment discount a return takes back, once.
    if (m_return && firstGroup && !m_discount.Amount.isZero()) {
        const qint64 saleAccount = revenueSale != 0 ? revenueSale : otherSale;
        const qint64 account = saleAccount != 0 ? resolved(dmMain->GetSimillarAccount(saleAccount, m_discount.Category)) : 0;
        if (account == 0)
            fail("No account was found. An account   needs to be created!");
        total += stageRevenue(account, m_discount.Amount);
    }

    const Money counterRate = m_inv.PaysInInvoiceCurrency ? m_inv.Ri : m_inv.Rp;
    if (m_inv.Cash && IsCardPaymentMethod(m_inv.PaymentMethod)) {
        int category = 0;
        Money rate;
        cardFee(category, rate);
        if (category != 0 && !rate.isZero()) {
            const Money fee = rate.multipliedBy(total);
            const qint64 saleAccount = revenueSale != 0 ? revenueSale : otherSale;
            const qint64 feeAccount = dmMain->GetSimillarAccount(saleAccount, category);
            if (m_exchange != 0)
                dmMain->InsertIntDepJorRow(m_exchange, -(fee - TdmMain::ToClientCurrency(fee, counterRate)), false);
            dmMain->InsertIntDepJorRow(feeAccount, fee, false);
            RequiredService(services.AddQualifiedAdminTranAmount, "AddQualifiedAdminTranAmount")(saleAccount, m_counter,
                                                                                                 fee.abs());
            total -= fee;
        }
    }
    dmMain->InsertIntDepJorRow(m_counter, TdmMain::ToClientCurrency(total, counterRate), true);

    // Cost of sale of the group's sale accounts (a hand-over row without a
    // sale account goes with the first group).
    ClientDataSet& costs = *dmMain->cdsSoldPartCostInfo;
    if (costs.active()) {
        for (costs.first(); !costs.eof(); costs.next()) {
            const qint64 saleAcc = costs.fieldByName(QStringLiteral("SaleAcc")).asLargeInt();
            const qint64 costAcc = costs.fieldByName(QStringLiteral("InventCostAcc")).asLargeInt();
            if (costAcc == 0)
                continue;
            if (saleAcc != 0 ? dmMain->GetAccDepComp(saleAcc) != group.AccDep : !firstGroup)
                continue;
            // A return moves the cost back from the cost of sale.
            const Money cost = m_return ? -costs.fieldByName(QStringLiteral("Cost")).asMoney()
                                        : costs.fieldByName(QStringLiteral("Cost")).asMoney();
            dmMain->InsertIntDepJorRow(costAcc, cost, false);
            dmMain->InsertIntDepJorRow(costs.fieldByName(QStringLiteral("InventAcc")).asLargeInt(), -cost, true);
        }
    }

    StageDepartmentTransfers(m_counter, m_inv.Ri);
    return total;
}

// ---- The transaction ----

// The invoice's lines in their order, read once in the posting's
// transaction with their parts' groups, accounting units, own category, tax
// code and costing as the book holds them now (whatever this workstation's
// parts list still shows) and, for an invoice the posting costs, the
// layers its costing draws from.
QList<TItem> readItems(const TInvoice& inv)
{
    QList<TItem> items;
    for (const TdmMain::TSoldLine& line :
         dmMain->ReadSoldLines(QStringLiteral("CUST_INV_ITEMS"), QStringLiteral("INVOICE_ID"), inv.Id, inv.OrderId == 0))
        items.append({line.Part, line.Quantity, line.Price, line.Discount});
    return items;
}

Money composeGroups(TComposer composer, const TInvoice& inv, const QList<TItem>& items, int& firstDep)
{
    Money total;
    bool first = true;
    for (const TGroup& group : groupItems(inv, items)) {
        if (first)
            firstDep = group.AccDep;
        total += composer.compose(group, first);
        first = false;
    }
    return total;
}

// The items grouped by the account department of their parts' sale
// accounts, in the order first met; each part once. The sale accounts'
// rows are read together.
QList<TGroup> groupItems(const TInvoice& inv, const QList<TItem>& items)
{
    TPostingLedgerServices& services = PostingLedgerServices();
    QList<std::pair<qint64, qint64>> partSales;
    QList<qint64> sales;
    for (const TItem& item : items) {
        if (std::any_of(partSales.cbegin(), partSales.cend(), [&](const auto& seen) { return seen.first == item.Part; }))
            continue;
        const qint64 sale = RequiredService(services.PartSaleAccount, "GetPartSaleAccount")(item.Part, inv.Originator, inv.Branch,
                                                                                              inv.BrDep, inv.BrDiv);
        partSales.append({item.Part, sale});
        if (sale != 0)
            sales.append(sale);
    }
    dmMain->ReadAccounts(sales);
    QList<TGroup> groups;
    for (const auto& [part, sale] : partSales) {
        const int dep = sale != 0 ? dmMain->GetAccDepComp(sale) : 0;
        auto group = std::find_if(groups.begin(), groups.end(), [dep](const TGroup& g) { return g.AccDep == dep; });
        if (group == groups.end()) {
            groups.append(TGroup{dep, {}, {}});
            group = groups.end() - 1;
        }
        group->Parts.append(part);
        group->SaleAccounts.append(sale);
    }
    return groups;
}

QString voucherDescription(const TInvoice& inv)
{
    const QString start = tr("AR INVOICE ( ") + QString::number(inv.Id);
    const QString customer = tr("; for customer id: ") + QString::number(inv.Customer);
    if (inv.ProjectId != 0)
        return start + tr("); WO project: ") + QString::number(inv.ProjectId) + customer;
    if (inv.OrderId != 0)
        return start + tr("); Order: ") + QString::number(inv.OrderId) + customer;
    return start + QLatin1Char(')') + customer;
}

// The invoice marked posted in one statement: its link entry, the employee
// who posted it (kept when none), its rate, the drawing of its cost layers
// (kept when none was drawn), and, without a due date, the customer's
// terms: its date plus the net days, on the date itself when the customer
// has none. Answers the columns it set as the row now holds them.
TWrittenColumns markPosted(const TInvoice& inv, qint64 entry, qint64 drawing, int transaction)
{
    const QVariantMap values{{QStringLiteral("ENTRY"), entry},
                             {QStringLiteral("EMP"), inv.Employee > 0 ? QVariant(inv.Employee) : QVariant()},
                             {QStringLiteral("RATE"), QVariant::fromValue(inv.Ri)},
                             {QStringLiteral("COST"), drawing != 0 ? QVariant(drawing) : QVariant()},
                             {QStringLiteral("ID"), inv.Id}};
    DbQuery mark(dmMis->sqlConn, QStringLiteral("UPDATE CUST_INVOICES I SET I.POSTED = 1, I.RELEATED_REC_REF = :ENTRY,"
                                                " I.EMPLOYEE_ID = COALESCE(CAST(:EMP AS INTEGER), I.EMPLOYEE_ID), I.XCHNG_RATE = :RATE,"
                                                " I.COST_ID = COALESCE(CAST(:COST AS BIGINT), I.COST_ID),"
                                                " I.DUE_DATE = COALESCE(I.DUE_DATE, I.ENTRY_DATE + COALESCE((SELECT C.NET_DAYS"
                                                " FROM CUSTOMERS C WHERE C.CUSTOMER_ID = I.CUSTOMER_ID), 0))"
                                                " WHERE I.INVOICE_ID = :ID"
                                                " RETURNING POSTED, RELEATED_REC_REF, EMPLOYEE_ID, XCHNG_RATE, COST_ID, DUE_DATE"));
    mark.setTransaction(transaction);
    mark.setParams(values);
    ExecuteChangingARow(mark);
    TWrittenColumns written;
    const QList<DbColumn>& columns = mark.columns();
    for (int i = 0; i < columns.size(); ++i)
        written.emplace_back(columns[i].name, mark.value(i));
    return written;
}

// The checks the book answers, first in the posting's transaction and
// before it writes: the period still open, and the invoice row taken for
// this posting (another workstation's posting of it waits or fails), a
// posted or vanished one refused.
void takeInvoice(const TInvoice& inv, int transaction)
{
    if (!dmMain->PeriodIsNotClosed(inv.Period))
        refuse("The period is closed");
    if (!TryTakeDocumentForPosting("CUST_INVOICES", "INVOICE_ID", inv.Id, transaction))
        refuseAsPosted();
}

// The voucher's key and, for an invoice not linked yet, its link's number,
// in one request to the keys: the link's number 0 when it has one.
std::pair<qint64, qint64> takeVoucherKeys(const TInvoice& inv)
{
    if (inv.RelatedRef != 0)
        return {0, 0};
    const TdmMain::TRelatedCounter links = dmMain->RelatedRecordsCounter(RecordKind::Voucher);
    const std::vector<qint64> keys =
        dmMis->GetNextTableKeys({{QStringLiteral("JOURNAL_VOUCHERS"), 1}, {links.Name, links.Start}});
    return {keys[0], keys[1]};
}

// The costs the posting gave the invoice's items (item number and cost),
// read in its transaction when the items open hold this invoice's lines.
using TItemCosts = std::optional<std::vector<std::pair<qint64, QVariant>>>;

bool itemsHoldInvoice(qint64 invoiceId)
{
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    return items.active() && !items.isEmpty() && items.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt() == invoiceId;
}

TItemCosts readItemCosts(qint64 invoiceId, int transaction)
{
    if (!itemsHoldInvoice(invoiceId))
        return std::nullopt;
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT ITEM_NO, COST FROM CUST_INV_ITEMS WHERE INVOICE_ID = :ID"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ID"), invoiceId);
    std::vector<std::pair<qint64, QVariant>> costs;
    for (query.open(); !query.eof(); query.next())
        costs.emplace_back(query.value(0).toLongLong(), query.value(1));
    return costs;
}

struct TPosted {
    TWrittenColumns header;
    TItemCosts itemCosts;
};

TPosted post(const TInvoice& inv, int transaction)
{
    takeInvoice(inv, transaction);
    const QList<TItem> items = readItems(inv);
    ClearPostingStaging();
    ClientDataSet& costs = *dmMain->cdsSoldPartCostInfo;
    if (!costs.active())
        costs.createDataSet();
    costs.emptyDataSet();
    qint64 drawing = 0;
    if (inv.OrderId != 0) {
        if (!LoadShipmentCostOfSale(inv.OrderId, transaction))
            fail("Error updating inventory quantity tables");
    } else {
        // The drawing's number goes into COST_ID with the posted mark.
        RequiredService(PostingLedgerServices().DrawSoldPartsFromCostLayers, "DrawSoldPartsFromCostLayers")(
            QStringLiteral("CUST_INVOICES"), QStringLiteral("CUST_INV_ITEMS"), *dmSales->cdsCustInvoices,
            QStringLiteral("QUANTITY"), &drawing);
    }

    int firstDep = 0;
    const Money total = composeGroups(TComposer(inv, items), inv, items, firstDep);

    TDocumentVoucherHeader header;
    header.SourceKey = inv.Id;
    header.LedgerId = 3;
    header.SubLedger = 301;
    header.ClassId = RecordKind::CustomerInvoice;
    header.Description = voucherDescription(inv);
    header.Period = inv.Period;
    header.FiscalYear = inv.FiscalYear;
    header.Originator = inv.Originator;
    header.AccDep = 0;
    header.CurrencyId = inv.Currency;
    header.DifferenceBranch = inv.Branch;
    header.DifferenceAccDep = firstDep;
    const auto [voucherKey, link] = takeVoucherKeys(inv);
    header.VoucherId = voucherKey;
    const qint64 voucher = WriteDocumentVoucher(header, transaction);
    costs.emptyDataSet();

    const qint64 entry = dmMain->InsertRecordRelatedRecords(inv.RelatedRef != 0 ? inv.RelatedRef : link, RecordKind::Voucher,
                                                            voucher, inv.Id, RecordKind::CustomerInvoice);
    const Money amount = TdmMain::ToClientCurrency(total, inv.Ri);
    dmSales->InsertCustHistoryEntry(amount, inv.Customer, RecordKind::CustomerInvoice, inv.Id, voucher, inv.FiscalYear,
                                    inv.Period);
    dmSales->UpdateArAccountBalance(inv.Customer, inv.FiscalYear, inv.Period, amount);
    if (inv.Cash) {
        // Paid at once: the payment's line and its effect on the balance,
        // so that the balance stays the sum of the history.
        dmSales->InsertCustHistoryEntry(-amount, inv.Customer, RecordKind::CustomerInvoice, inv.Id, voucher, inv.FiscalYear,
                                        inv.Period);
        dmSales->UpdateArAccountBalance(inv.Customer, inv.FiscalYear, inv.Period, -amount);
    }
    const TWrittenColumns written = markPosted(inv, entry, drawing, transaction);

    // The order or project learns of its invoice in the same transaction,
    // through procedures that may change only that.
    if (inv.OrderId != 0) {
        dmMain->InsertRecordRelatedRecords(inv.OrderRelatedRef, RecordKind::CustomerInvoice, inv.Id, inv.OrderId,
                                           RecordKind::SaleOrder);
        dmMis->sqlConn.execute(QStringLiteral("EXECUTE PROCEDURE MARK_SALE_ORDER_INVOICED(:ID)"), {{QStringLiteral("ID"), inv.Id}},
                               transaction);
    } else if (inv.ProjectId != 0) {
        dmMain->InsertRecordRelatedRecords(inv.ProjectRelatedRef, RecordKind::CustomerInvoice, inv.Id, inv.ProjectId,
                                           RecordKind::Project);
        dmMis->sqlConn.execute(QStringLiteral("EXECUTE PROCEDURE MARK_PROJECT_INVOICED(:ID)"), {{QStringLiteral("ID"), inv.Id}},
                               transaction);
    }
    return {written, readItemCosts(inv.Id, transaction)};
}

// The costs the posting gave the invoice's items, the one item column it
// writes, taken into the items by their numbers when they held this
// invoice's lines (read again when they no longer match). Items open for
// another invoice are left as they are: a frame that goes to the posted
// invoice reads its items itself.
void takeItemCosts(const TItemCosts& costs)
{
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    if (!costs || !items.active())
        return;
    if (items.recordCount() != int(costs->size())
        || !items.refreshValuesByKey(QStringLiteral("ITEM_NO"), QStringLiteral("COST"), *costs))
        items.refresh();
}

// The posted invoice shown again: the header list's row takes the columns
// the posting set, as the database holds them (the row is read again only
// when the list cannot take them so), and its items the posting's costs;
// then the list goes to it as a locate does, the frames hearing of the
// move. The invoice posted is mostly the one the list stands on: it is gone
// back to by its bookmark, without reading the rest of the list and
// searching every invoice.
void showPosted(qint64 invoiceId, const TPosted& posted)
{
    const TWrittenColumns& written = posted.header;
    ClientDataSet& header = *dmSales->cdsCustInvoices;
    if (!header.active())
        return;
    if (header.filtered()) {
        header.setFiltered(false);
        header.setFilter({});
    }
    const auto takeWritten = [&] {
        if (header.changeCount() == 0 && !header.refreshCurrentValues(written))
            refreshRecord(header);
    };
    if (header.isEmpty() || header.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt() != invoiceId) {
        if (header.locate(QStringLiteral("INVOICE_ID"), invoiceId))
            takeWritten();
        return;
    }
    takeWritten();
    takeItemCosts(posted.itemCosts);
    header.gotoBookmark(header.bookmark());
}
}
using namespace InvoiceVoucher;

TInvoicePostOutcome PostCustomerInvoice()
{
    TInvoice inv;
    TPosted written;
    const TInvoicePostOutcome outcome = RunDocumentPosting(
        [&] {
            inv = readInvoice();
            checkInvoice(inv);
            setUpCurrency(inv);
            askCounterCategory(inv);
        },
        [&](int transaction) { written = post(inv, transaction); },
        [] {
            if (dmMain->cdsSoldPartCostInfo->active())
                dmMain->cdsSoldPartCostInfo->emptyDataSet();
        });
    if (outcome == TInvoicePostOutcome::Posted)
        showPosted(inv.Id, written);
    return outcome;
}

bool LoadShipmentCostOfSale(qint64 OrderId, int Transaction)
{
    ClientDataSet& costs = *dmMain->cdsSoldPartCostInfo;
    if (!costs.active())
        costs.createDataSet();
    DbQuery shipments(dmMis->sqlConn, QStringLiteral("SELECT SALE_COST_INVOICE_DATA FROM SHIPMENTS WHERE ORDER_ID = :ID"
                                                     " ORDER BY SHIPMENT_ID"));
    shipments.setTransaction(Transaction);
    shipments.setParam(QStringLiteral("ID"), OrderId);
    for (shipments.open(); !shipments.eof(); shipments.next()) {
        const QByteArray handOver = shipments.value(0).toByteArray();
        if (!handOver.isEmpty())
            AddShipmentCostOfSale(costs, handOver);
    }
    return true;
}

void AddShipmentCostOfSale(ClientDataSet& CostInfo, const QByteArray& HandOver)
{
    QByteArray bytes = HandOver;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DataPacket packet;
    try {
        packet = DataPacketXml::read(buffer);
    } catch (const PacketFormatError& error) {
        throw AppError(tr("The cost of sale of a shipment is damaged: ") + error.reason);
    }
    ClientDataSet rows;
    rows.setData(std::move(packet));
    const Field* cost = rows.findField(QStringLiteral("Cost"));
    const Field* invent = rows.findField(QStringLiteral("InventAcc"));
    const Field* inventCost = rows.findField(QStringLiteral("InventCostAcc"));
    const Field* sale = rows.findField(QStringLiteral("SaleAcc"));
    if (!cost || !invent || !inventCost)
        throw AppError(tr("The cost of sale of a shipment is damaged: ") + QStringLiteral("Cost, InventAcc, InventCostAcc"));
    for (rows.first(); !rows.eof(); rows.next()) {
        const QVariantList triple{invent->asLargeInt(), inventCost->asLargeInt(), sale ? sale->asLargeInt() : 0};
        const Money amount = moneyOf(cost->value());
        if (CostInfo.locate(QStringLiteral("InventAcc;InventCostAcc;SaleAcc"), triple)) {
            CostInfo.edit();
            Field& field = CostInfo.fieldByName(QStringLiteral("Cost"));
            field.setAsMoney(field.asMoney() + amount);
            CostInfo.post();
        } else {
            CostInfo.appendRecord({QVariant::fromValue(amount), triple[0], triple[1], triple[2]});
        }
    }
}

QByteArray ShipmentCostOfSaleHandOver(const ClientDataSet& CostInfo)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    DataPacketXml::write(CostInfo.data(), buffer);
    return bytes;
}
