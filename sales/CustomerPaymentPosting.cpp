#include "sales/CustomerPaymentPosting.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "ledger/Shared.h"
#include "ledger/SharedPostings.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/InvoiceComposer.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <numeric>
#include <tuple>

namespace PaymentVoucher {
struct TLine {
    qint64 Invoice = 0;
    Money Payment;
    Money Discount;
    Money WriteOff;
    qint64 WriteOffAccount = 0;
};

struct TInvoiceRow {
    int Branch = 0;
    int BrDep = 0;
    int Originator = 0;
    // The credit note the invoice replaces a returned invoice for (0: none)
    // and that note's returned invoice (null: the note is missing).
    qint64 CreditNote = 0;
    QVariant ReturnedInvoice;
};

// A line of an invoice's voucher with its account's financial category;
// the sales lines are the base a payment line's discount, write-off and
// card fee are spread over.
struct TSalesLine {
    qint64 Account = 0;
    Money Amount;
    int Category = 0;
};

struct TPayment {
    qint64 Id = 0;
    int Customer = 0;
    QString CustomerName;
    int Currency = 0;
    QDate Period;
    int FiscalYear = 0;
    int Method = 0;
    qint64 PayAccount = 0;
    int Branch = 0;
    int BrDep = 0;
    qint64 RelatedRef = 0;
    int Employee = 0;
    QList<TLine> Lines;
    QHash<qint64, TInvoiceRow> Invoices;
    QHash<qint64, QList<TSalesLine>> SalesLines;
    // A foreign card payment: the currency's rate and gain/loss category.
    Money Rate = Money::fromInt(1);
    int GainLossCategory = 0;
    int FeeCategory = 0;
    Money FeeShare;
    int ReceivableCategory = 0;
    int DiscountCategory = 0;
    int WriteOffCategory = 0;
};

[[noreturn]] void refuse(const QString& text)
{
    throw TPostingRefused{text};
}

using InvoiceVoucher::refuse;

bool takesFee(const TPayment& payment, const TLine& line)
{
    return payment.FeeCategory != 0 && !payment.FeeShare.isZero() && !line.Payment.isZero();
}

// A line spread over its invoice's sales lines.
bool spreads(const TPayment& payment, const TLine& line)
{
    return !line.Discount.isZero() || !line.WriteOff.isZero() || takesFee(payment, line);
}

int companyValue(const char* column)
{
    return dmMis->cdsCompany->fieldByName(QString::fromLatin1(column)).asInteger();
}

// ---- Reading and checks, before the transaction ----

void readHeader(TPayment& payment, qint64 id)
{
    const QVariantMap row = ReadDocumentRow(
        QStringLiteral("SELECT P.*, C.NAME AS CUSTOMER_NAME, C.CURRENCY_ID AS CUSTOMER_CURRENCY, C.CUSTOMER_ID AS FOUND_CUSTOMER"
                       " FROM PAYMENTS P LEFT JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID WHERE P.PAYMENT_ID = :ID"),
        id);
    if (row.isEmpty())
        refuse("The payment was not found");
    if (row.value(QStringLiteral("POSTED")).toInt() == 1)
        refuse("Already posted");
    payment.Id = id;
    payment.Customer = row.value(QStringLiteral("CUSTOMER_ID")).toInt();
    payment.Period = row.value(QStringLiteral("PERIOD")).toDate();
    payment.FiscalYear = row.value(QStringLiteral("FISCAL_YEAR")).toInt();
    payment.Method = row.value(QStringLiteral("PAYMENT_METHOD")).toInt();
    payment.PayAccount = row.value(QStringLiteral("PAY_ACC_ID")).toLongLong();
    payment.Branch = row.value(QStringLiteral("BRANCH_ID")).toInt();
    payment.BrDep = row.value(QStringLiteral("BR_DEP_ID")).toInt();
    payment.RelatedRef = row.value(QStringLiteral("RELEATED_REC_REF")).toLongLong();
    payment.Employee = CurEmpInt("EMPLOYEE_ID");
    ConfirmDocumentFiscalYear(payment.FiscalYear);
    if (row.value(QStringLiteral("FOUND_CUSTOMER")).isNull())
        refuse("The check owner was not found, You have to enter it");
    payment.CustomerName = row.value(QStringLiteral("CUSTOMER_NAME")).toString();
    payment.Currency = row.value(QStringLiteral("CUSTOMER_CURRENCY")).toInt();
    if (payment.PayAccount <= 0)
        refuse("The cash or bank account of the payment is not set");
    // The card named by the payment, else the code an older payment kept.
    if (IsCardPaymentMethod(payment.Method)) {
        const QVariant card = row.value(QStringLiteral("CARD_ID"));
        if (card.isNull() || card.toInt() == 0) {
            ReadCardPaymentText(row.value(QStringLiteral("PAYMENT_CARD_NO")).toString(), payment.FeeCategory, payment.FeeShare);
        } else {
            const QVariantMap cardRow =
                ReadDocumentRow(QStringLiteral("SELECT ACCOUNT_ID, FEE_RATE FROM CREDIT_CARDS WHERE CARD_ID = :ID"), card.toInt());
            if (cardRow.isEmpty())
                refuse("The card of the payment was not found");
            const qint64 account = cardRow.value(QStringLiteral("ACCOUNT_ID")).toLongLong();
            payment.FeeCategory = account != 0 ? dmMain->GetAccFinanComp(account) : 0;
            payment.FeeShare = CardFeeShare(cardRow.value(QStringLiteral("FEE_RATE")));
        }
    }
}

// The lines with their invoices, in one read.
void readLines(TPayment& payment)
{
    DbQuery lines(dmMis->sqlConn,
                  QStringLiteral("SELECT P.INVOICE_ID, P.PAYMENT, P.DISCOUNT, P.WRITE_OFF_AMOUNT, P.WRITE_OFF_ACCOUNT, I.INVOICE_ID,"
                                 " I.BRANCH_ID, I.BR_DEP_ID, I.ORIGINATOR, I.CREDIT_NOTE_ID, N.INVOICE_ID, I.POSTED"
                                 " FROM PAYMENT_ITEMS P"
                                 " LEFT JOIN CUST_INVOICES I ON I.INVOICE_ID = P.INVOICE_ID"
                                 " LEFT JOIN CREDIT_NOTES N ON N.CREDIT_NOTE_ID = I.CREDIT_NOTE_ID"
                                 " WHERE P.PAYMENT_ID = :ID ORDER BY P.ITEM_NO"));
    lines.setParam(QStringLiteral("ID"), payment.Id);
    // Each invoice's branch and posted mark, read with its line.
    QList<std::optional<std::pair<int, int>>> invoices;
    for (lines.open(); !lines.eof(); lines.next()) {
        const qint64 invoice = lines.value(0).toLongLong();
        payment.Lines.append({invoice, moneyOf(lines.value(1)), moneyOf(lines.value(2)), moneyOf(lines.value(3)),
                              lines.value(4).toLongLong()});
        if (lines.value(5).isNull())
            refuse(tr("Invoice was not found") + QStringLiteral(": ") + QString::number(invoice));
        if (!payment.Invoices.contains(invoice)) {
            payment.Invoices.insert(invoice, {lines.value(6).toInt(), lines.value(7).toInt(), lines.value(8).toInt(),
                                              lines.value(9).toLongLong(), lines.value(10)});
            invoices.append(std::pair(lines.value(6).toInt(), lines.value(11).toInt()));
        }
    }
    if (payment.Lines.isEmpty())
        refuse("The payment has no lines");
    if (!CheckPaymentInvoiceRows(invoices, true))
        refuse("The branch and or the originator of invoices are not the same for all invoice");
}

void setUpCurrency(TPayment& payment)
{
    if (payment.Method != 1) {
        const QVariantMap bank =
            ReadDocumentRow(QStringLiteral("SELECT B.CURRENCY_ID FROM PAYMENTS P JOIN BANKS B ON B.BANK_ID = P.BANK_ID"
                                           " WHERE P.PAYMENT_ID = :ID"),
                            payment.Id);
        if (bank.isEmpty())
            refuse("Bank was not found");
        // A card's bank may keep another currency than the customer's.
        if ((payment.Method == 2 || payment.Method == 3) && bank.value(QStringLiteral("CURRENCY_ID")).toInt() != payment.Currency)
            refuse("Invoice currency is not the same as bank currency");
    }
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    const QVariant row = currencies.lookup(QStringLiteral("CURRENCY_ID"), payment.Currency,
                                           QStringLiteral("ACC_REC_ACCOUNT_ID;ACC_REC_DIS_ACC_ID;DEF_ACC_REC_WRITE_OFFS"));
    if (payment.Currency == 0 || row.isNull())
        refuse("The or currency is not specified, You have to reedit the or information");
    const QVariantList categories = row.toList();
    payment.ReceivableCategory = categories.value(0).toInt();
    payment.DiscountCategory = categories.value(1).toInt();
    payment.WriteOffCategory = categories.value(2).toInt() > 0 ? categories.value(2).toInt() : companyValue("DOUBTFUL_ACC_ALLOWANCE");
    if (IsCardPaymentMethod(payment.Method) && payment.Currency != companyValue("CURRENCY_ID")) {
        payment.Rate = GetRateAndGainLossAccount(payment.Currency, payment.GainLossCategory).rounded(4);
        if (payment.GainLossCategory == 0 || payment.Rate.isZero())
            refuse("The payment currency gain/loss account is not set");
    }
}

// A category the currency and company lack, picked by the user once for
// this posting; Refusal when he declines.
int askCategory(const char* question, const char* refusal, const char* title)
{
    if (!Dialogs::instance().askYesNo({}, tr(question)))
        refuse(refusal);
    const int category = dmMain->SelectFinancialCategory(tr(title));
    if (category <= 0)
        refuse(refusal);
    return category;
}

void askMissingCategories(TPayment& payment)
{
    const bool discounts = std::any_of(payment.Lines.begin(), payment.Lines.end(), [](const TLine& l) { return !l.Discount.isZero(); });
    const bool writeOffs = std::any_of(payment.Lines.begin(), payment.Lines.end(),
                                       [](const TLine& l) { return !l.WriteOff.isZero() && l.WriteOffAccount <= 0; });
    if (discounts && payment.DiscountCategory <= 0)
        payment.DiscountCategory =
            askCategory("Account receivable discount Account is missing. Do you want to select one?",
                        "Account receivable discount Account was not found, Order can not be posted",
                        "Select account receivable discount category");
    if (writeOffs && payment.WriteOffCategory <= 0)
        payment.WriteOffCategory =
            askCategory("Account receivable Write Off Account is missing. Do you want to select one?",
                        "Was not able to find the bad debt account. Set the payment record or the currency or the company.",
                        "Select account receivable write off category");
}

// The lines of the vouchers the links name, with their accounts'
// categories: of one record (:ID of kind :KIND), or of every invoice that
// the lines of the payment :ID name.
const QString VoucherItemsJoin =
    QStringLiteral(" JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = R.RELEATED_REC LEFT JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID");
const QString VoucherItemsOrder = QStringLiteral(" ORDER BY I.VOUCHER_ID, I.ITEM_NO");
const QString RecordVoucherLines =
    QStringLiteral("SELECT R.MY_REC_ID, I.ACCOUNT_ID, I.AMOUNT, A.FINANCIAL_ID FROM RECORDS_RELEATED_TO_ME R") + VoucherItemsJoin
    + QStringLiteral(" WHERE R.I_AM_TBL = :KIND AND R.MY_REC_ID = :ID AND R.RELEATED_TBL = :VOUCHER") + VoucherItemsOrder;
const QString PaymentInvoiceVoucherLines =
    QStringLiteral("SELECT R.MY_REC_ID, I.ACCOUNT_ID, I.AMOUNT, A.FINANCIAL_ID"
                   " FROM (SELECT DISTINCT INVOICE_ID FROM PAYMENT_ITEMS WHERE PAYMENT_ID = :ID) P"
                   " JOIN RECORDS_RELEATED_TO_ME R ON R.MY_REC_ID = P.INVOICE_ID AND R.I_AM_TBL = :KIND AND R.RELEATED_TBL = :VOUCHER")
    + VoucherItemsJoin + VoucherItemsOrder;

// The voucher lines by record: of the record (kind, key), or, for the kind
// of invoices and a payment's key with ofPayment, of the payment's invoices.
QHash<qint64, QList<TSalesLine>> voucherLines(qint16 kind, qint64 key, bool ofPayment = false)
{
    DbQuery items(dmMis->sqlConn, ofPayment ? PaymentInvoiceVoucherLines : RecordVoucherLines);
    items.setParam(QStringLiteral("KIND"), kind);
    items.setParam(QStringLiteral("ID"), key);
    items.setParam(QStringLiteral("VOUCHER"), RecordKind::Voucher);
    QHash<qint64, QList<TSalesLine>> lines;
    for (items.open(); !items.eof(); items.next())
        lines[items.value(0).toLongLong()].append({items.value(1).toLongLong(), moneyOf(items.value(2)), items.value(3).toInt()});
    return lines;
}

// The voucher lines an invoice stands on: its own; for an invoice that
// replaced a returned one, those of the returned invoice with the credit
// note's lines added to them by account, a return account's to the sale
// account of the same components.
QList<TSalesLine> replacementVoucherLines(const TInvoiceRow& invoice)
{
    if (invoice.ReturnedInvoice.isNull())
        fail("The void invoice was not found");
    const qint64 returnedInvoice = invoice.ReturnedInvoice.toLongLong();
    QList<TSalesLine> lines = voucherLines(RecordKind::CustomerInvoice, returnedInvoice).value(returnedInvoice);
    const QList<TSalesLine> returned = voucherLines(RecordKind::CreditNote, invoice.CreditNote).value(invoice.CreditNote);
    if (returned.isEmpty())
        fail("Was unable to find the journal voucher items");
    const std::pair<const char*, const char*> returnToSale[] = {{"VEND_PART_SALE_RETURN", "VEND_PART_SALE_ACC"},
                                                               {"PROD_PART_SALE_RETURN", "PROD_PART_SALE_ACC"},
                                                               {"SERVICE_SALE_RETURN", "SERVICE_SALE_ACC"}};
    const auto lineOf = [&lines](qint64 account) {
        return std::find_if(lines.begin(), lines.end(), [account](const TSalesLine& l) { return l.Account == account; });
    };
    for (const TSalesLine& back : returned) {
        auto target = lineOf(back.Account);
        // The first sale account found of a return category: a company may
        // return every kind of part on one category.
        for (const auto& [returnColumn, saleColumn] : returnToSale)
            if (target == lines.end() && back.Category != 0 && back.Category == companyValue(returnColumn))
                target = lineOf(dmMain->GetSimillarAccount(back.Account, companyValue(saleColumn)));
        if (target == lines.end())
            fail("Was unable to find the journal voucher items");
        target->Amount += back.Amount;
    }
    return lines;
}

// The sales lines of the invoices whose payment lines are spread; an
// invoice without sales lines, or whose sales lines sum to 0, gives no
// base and is refused by name.
void readSalesLines(TPayment& payment)
{
    if (std::none_of(payment.Lines.begin(), payment.Lines.end(), [&payment](const TLine& l) { return spreads(payment, l); }))
        return;
    const QList<int> saleCategories{companyValue("VEND_PART_SALE_ACC"), companyValue("PROD_PART_SALE_ACC"),
                                    companyValue("SERVICE_SALE_ACC")};
    const QHash<qint64, QList<TSalesLine>> ofInvoices = voucherLines(RecordKind::CustomerInvoice, payment.Id, true);
    for (const TLine& line : payment.Lines) {
        if (!spreads(payment, line) || payment.SalesLines.contains(line.Invoice))
            continue;
        const TInvoiceRow& invoice = payment.Invoices[line.Invoice];
        QList<TSalesLine> sales;
        Money total;
        for (const TSalesLine& voucherLine :
             invoice.CreditNote != 0 ? replacementVoucherLines(invoice) : ofInvoices.value(line.Invoice)) {
            if (voucherLine.Category != 0 && saleCategories.contains(voucherLine.Category)) {
                sales.append(voucherLine);
                total += voucherLine.Amount;
            }
        }
        if (total.isZero())
            refuse(tr("The invoice's journal voucher has no sales lines to carry the discount, write-off or card fee: invoice ")
                   + QString::number(line.Invoice));
        payment.SalesLines.insert(line.Invoice, sales);
    }
}

// ---- The transaction ----

class TStager {
public:
    TStager(const TPayment& payment, qint64 receivable, qint64 gainLoss)
        : m_payment(payment), m_receivable(receivable), m_gainLoss(gainLoss)
    {
    }

    // An amount of the payment's currency on an account: converted for a
    // foreign card payment, its difference on the gain/loss account, so
    // that each pair still sums to the amount. Qualified amounts are
    // offered for a department transfer against the receivable account.
    void stage(qint64 account, Money amount, bool qualified)
    {
        Money booked = amount;
        if (m_gainLoss != 0) {
            booked = TdmMain::ToCompanyCurrency(amount, m_payment.Rate);
            if (booked != amount) {
                dmMain->InsertIntDepJorRow(m_gainLoss, amount - booked, false);
                qualify(m_gainLoss, amount - booked);
            }
        }
        dmMain->InsertIntDepJorRow(account, booked, false);
        if (qualified)
            qualify(account, booked);
    }

private:
    void qualify(qint64 account, Money amount)
    {
        if (!amount.isZero())
            RequiredService(PostingLedgerServices().AddQualifiedAdminTranAmount, "AddQualifiedAdminTranAmount")(
                account, m_receivable, amount);
    }

    const TPayment& m_payment;
    qint64 m_receivable;
    qint64 m_gainLoss;
};

// The accounts a posting resolves from the chart, each once: the chart
// stays as it is while the posting runs, and the lines of a payment meet
// the same sales accounts and invoice units again and again.
class TPostingAccounts {
public:
    explicit TPostingAccounts(const TPayment& payment) : m_payment(payment) {}

    // The account like a sales account in a category.
    qint64 similar(qint64 salesAccount, int category)
    {
        const std::pair key(salesAccount, category);
        if (const auto found = m_similar.constFind(key); found != m_similar.cend())
            return *found;
        const qint64 account = dmMain->GetSimillarAccount(salesAccount, category);
        if (account <= 0)
            fail("No account was found. An account needs to be created!");
        return *m_similar.insert(key, account);
    }

    // The receivable account of an invoice's originator, branch and
    // department.
    qint64 receivable(const TInvoiceRow& invoice)
    {
        const std::tuple key(invoice.Originator, invoice.Branch, invoice.BrDep);
        if (const auto found = m_receivable.constFind(key); found != m_receivable.cend())
            return *found;
        const qint64 account =
            m_payment.ReceivableCategory > 0
                ? dmMain->ConvertFinancialToAnAccount(m_payment.ReceivableCategory, invoice.Originator, invoice.Branch,
                                                      dmMain->ConvertBranchDepToAccountDep(invoice.BrDep), -1, -1, -1, -1)
                : 0;
        if (account <= 0)
            fail("customer account receivable Account was not found, Order can not be posted");
        return *m_receivable.insert(key, account);
    }

private:
    const TPayment& m_payment;
    QMap<std::pair<qint64, int>, qint64> m_similar;
    QMap<std::tuple<int, int, int>, qint64> m_receivable;
};

// One line spread over its invoice's sales lines.
void stageSpread(const TPayment& payment, const TLine& line, TStager& stager, TPostingAccounts& accounts)
{
    const QList<TSalesLine>& sales = payment.SalesLines.value(line.Invoice);
    QList<Money> weights;
    for (const TSalesLine& sale : sales)
        weights.append(sale.Amount);
    const Money fee = takesFee(payment, line) ? line.Payment.multipliedBy(payment.FeeShare) : Money();
    const QList<Money> writeOffs = SpreadByLargestRemainder(line.WriteOff, weights);
    const QList<Money> discounts = SpreadByLargestRemainder(line.Discount, weights);
    const QList<Money> payments = SpreadByLargestRemainder(line.Payment, weights);
    const QList<Money> fees = SpreadByLargestRemainder(fee, weights);
    for (int i = 0; i < sales.size(); ++i) {
        const qint64 salesAccount = sales[i].Account;
        if (!writeOffs[i].isZero())
            stager.stage(line.WriteOffAccount > 0 ? line.WriteOffAccount : accounts.similar(salesAccount, payment.WriteOffCategory),
                         writeOffs[i], true);
        if (!discounts[i].isZero())
            stager.stage(accounts.similar(salesAccount, payment.DiscountCategory), discounts[i], true);
        if (!fees[i].isZero())
            stager.stage(accounts.similar(salesAccount, payment.FeeCategory), fees[i], true);
        if (!(payments[i] - fees[i]).isZero())
            stager.stage(payment.PayAccount, payments[i] - fees[i], false);
    }
}


// A history line for each payment, discount and write-off of the lines;
// the balance moves by their sum at once.
void writeHistory(const TPayment& payment, qint64 voucher)
{
    Money total;
    for (const TLine& line : payment.Lines) {
        for (const Money amount : {line.Payment, line.Discount, line.WriteOff}) {
            if (amount.isZero())
                continue;
            dmSales->InsertCustHistoryEntry(-amount, payment.Customer, RecordKind::CustomerPayment, payment.Id, voucher,
                                            payment.FiscalYear, payment.Period);
            total += amount;
        }
    }
    dmSales->UpdateArAccountBalance(payment.Customer, payment.FiscalYear, payment.Period, -total);
}

void post(const TPayment& payment, int transaction)
{
    // The payment is taken for this posting: another workstation's posting
    // of it waits, and finds it posted.
    TakeDocumentForPosting("PAYMENTS", "PAYMENT_ID", payment.Id, transaction);
    ClearPostingStaging();

    TPostingAccounts accounts(payment);
    const qint64 receivable = accounts.receivable(payment.Invoices.value(payment.Lines.first().Invoice));
    for (const TLine& line : payment.Lines)
        if (accounts.receivable(payment.Invoices.value(line.Invoice)) != receivable)
            fail("Different invoice Account Receivable accounts");
    qint64 gainLoss = 0;
    if (payment.GainLossCategory != 0) {
        gainLoss = dmMain->ConvertFinancialToAnAccount(payment.GainLossCategory, 0, payment.Branch,
                                                       dmMain->GetAccDepComp(receivable), -1, -1, -1, -1);
        if (gainLoss <= 0)
            fail("The payment currency gain/loss account is not set");
    }

    TStager stager(payment, receivable, gainLoss);
    Money total;
    for (const TLine& line : payment.Lines) {
        total += line.Payment + line.Discount + line.WriteOff;
        if (spreads(payment, line))
            stageSpread(payment, line, stager, accounts);
        else if (!line.Payment.isZero())
            stager.stage(payment.PayAccount, line.Payment, false);
    }
    dmMain->InsertIntDepJorRow(receivable, -total, true);
    StageDepartmentTransfers(receivable, payment.Rate);

    TDocumentVoucherHeader header;
    header.SourceKey = payment.Id;
    header.LedgerId = 3;
    header.SubLedger = 306;
    header.ClassId = RecordKind::CustomerPayment;
    header.Description = tr("AR PAYMENT (") + QString::number(payment.Id) + tr(") for ") + payment.CustomerName + u' ' + tr("Customer(")
                         + QString::number(payment.Customer) + u')';
    header.Period = payment.Period;
    header.FiscalYear = payment.FiscalYear;
    header.Originator = payment.Employee;
    header.AccDep = payment.BrDep > 0 ? dmMain->ConvertBranchDepToAccountDep(payment.BrDep) : 0;
    header.Exact = true;
    const qint64 voucher = WriteDocumentVoucher(header, transaction);

    const qint64 entry =
        dmMain->InsertRecordRelatedRecords(payment.RelatedRef, RecordKind::Voucher, voucher, payment.Id, RecordKind::CustomerPayment);
    MarkDocumentPosted("PAYMENTS", "PAYMENT_ID", payment.Id, entry, payment.Employee, transaction);
    writeHistory(payment, voucher);
}
}

TInvoicePostOutcome PostCustomerPayment(qint64 PaymentId)
{
    namespace P = PaymentVoucher;
    P::TPayment payment;
    const TInvoicePostOutcome outcome = RunDocumentPosting(
        [&] {
            P::readHeader(payment, PaymentId);
            P::readLines(payment);
            P::setUpCurrency(payment);
            P::askMissingCategories(payment);
            P::readSalesLines(payment);
        },
        [&](int transaction) { P::post(payment, transaction); });
    // The payment list shows the posted mark the book now holds.
    if (outcome == TInvoicePostOutcome::Posted && dmSales && dmSales->cdsPayments->active())
        refreshRecordOf(*dmSales->cdsPayments, QStringLiteral("PAYMENT_ID"), PaymentId);
    return outcome;
}

QList<Money> SpreadByLargestRemainder(Money Amount, const QList<Money>& Weights)
{
    const __int128 sum = std::accumulate(Weights.begin(), Weights.end(), __int128(0),
                                         [](__int128 s, Money w) { return s + w.raw(); });
    if (sum == 0)
        return {};
    // Each exact share as a floor and a remainder over |sum|.
    const __int128 divisor = sum < 0 ? -sum : sum;
    struct Share {
        __int128 floor;
        __int128 rest;
    };
    QList<Share> shares;
    __int128 given = 0;
    for (const Money weight : Weights) {
        __int128 numerator = __int128(Amount.raw()) * weight.raw();
        if (sum < 0)
            numerator = -numerator;
        __int128 floor = numerator / divisor;
        __int128 rest = numerator % divisor;
        if (rest < 0) {
            floor -= 1;
            rest += divisor;
        }
        shares.append({floor, rest});
        given += floor;
    }
    // The units left go to the largest remainders, the later of equal ones
    // first.
    QList<int> order(shares.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&shares](int a, int b) {
        return shares[a].rest != shares[b].rest ? shares[a].rest > shares[b].rest : a > b;
    });
    for (__int128 left = Amount.raw() - given, i = 0; left > 0; --left, ++i)
        shares[order[int(i)]].floor += 1;
    QList<Money> result;
    for (const Share& share : shares)
        result.append(Money::fromRaw(std::int64_t(share.floor)));
    return result;
}
