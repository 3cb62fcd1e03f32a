#include "purchasing/DebitMemoPosting.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/DebitMemoSave.h"
#include "purchasing/VendInvoiceComposer.h"
#include "sales/InvoiceComposer.h"
#include "sales/DocumentVoucher.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <optional>
#include <tuple>

using namespace VendInvoiceVoucher;
using InvoiceVoucher::refuse;

namespace {

// One row of a table by its key, the columns by name; empty when missing.
struct TMemoItem {
    qint64 Part = 0;
    Money Quantity;
    Money Cost;
};

// A line of the money side: a category's account and its amount (positive,
// in the order's currency); Tax: a tax line of parts sold on.
struct TReturnLine {
    qint64 Account = 0;
    Money Amount;
    bool Tax = false;
};

enum class TPath { Order, UnpostedInvoice, PostedInvoice };

// The memo as the posting reads it, with what the checks worked out.
struct TMemo {
    qint64 Id = 0;
    qint64 OrderId = 0;
    QDate Period;
    int FiscalYear = 0;
    int Originator = 0;
    int Branch = 0;
    // The memo names its branch (the head office is branch 0).
    bool HasBranch = false;
    int BrDep = 0;
    int BrDiv = 0;
    qint64 RelatedRef = 0;
    int Employee = 0;
    // The order.
    int Vendor = 0;
    int VendorCurrency = 0;
    int OrderCurrency = 0;
    int OrderEmployee = 0;
    qint64 OrderRelatedRef = 0;
    // Who and where for the inventory accounts.
    int AccBranch = 0;
    int AccEmployee = 0;
    QList<TMemoItem> Items;
    TPath Path = TPath::Order;
    // The vendor invoice of an invoiced order.
    TInvoice Invoice;
    QList<TReturnLine> Lines;
    Money Goods;
    Money Taxes;
};

// ---- Checks and questions, before the transaction ----

// A row read in the reading transaction of the checks.
QVariantMap readRow(const QString& sql, qint64 key)
{
    return ReadDocumentRow(sql, key, dmMain->CallerTransaction());
}

TMemo readMemo()
{
    ClientDataSet& header = *dmSales->cdsDebitMemos;
    if (!header.active() || header.isEmpty())
        refuse("Debit memo was not found");
    TMemo memo;
    memo.Id = F(header, "MEMO_ID").asLargeInt();
    const QVariantMap row = readRow(QStringLiteral("SELECT * FROM DEBIT_MEMOS WHERE MEMO_ID = :ID"), memo.Id);
    if (row.value(QStringLiteral("POSTED")).toInt() == 1 || F(header, "POSTED").asInteger() == 1) {
        if (header.state() != DataSetState::Browse)
            header.cancel();
        refuse("Already posted");
    }
    // The posting reads the memo as saved.
    const auto pending = [](const ClientDataSet* set) {
        return set->active() && (set->state() != DataSetState::Browse || set->changeCount() != 0);
    };
    if (row.isEmpty() || pending(&header) || pending(dmSales->cdsDebitMemoItems))
        refuse("Press update button first");
    const auto value = [&row](const char* column) { return row.value(QString::fromLatin1(column)); };
    memo.OrderId = value("ORDER_ID").toLongLong();
    memo.Period = value("PERIOD").toDate();
    memo.FiscalYear = value("FISCAL_YEAR").toInt();
    memo.Originator = value("ORIGINATOR").toInt();
    memo.Branch = value("BRANCH_ID").toInt();
    memo.HasBranch = !value("BRANCH_ID").isNull();
    memo.BrDep = value("BR_DEP_ID").toInt();
    memo.BrDiv = value("BR_DIV_ID").toInt();
    memo.RelatedRef = value("RELEATED_REC_REF").toLongLong();
    memo.Employee = CurEmpInt("EMPLOYEE_ID");
    return memo;
}

void checkOrder(TMemo& memo)
{
    if (!dmMain->PeriodIsNotClosed(memo.Period))
        refuse("The period is closed");
    const QVariantMap order = readRow(QStringLiteral("SELECT O.VENDOR_ID, O.STORE_ID, O.CURRENCY_ID, O.EMPLOYEE_ID, O.INVOICED,"
                                                     " O.INVOICE_ID, O.RELEATED_REC_REF, V.VENDOR_ID AS FOUND_VENDOR,"
                                                     " V.CURRENCY_ID AS VENDOR_CURRENCY FROM PURCHASE_ORDERS O"
                                                     " LEFT JOIN VENDORS V ON V.VENDOR_ID = O.VENDOR_ID WHERE O.ORDER_ID = :ID"),
                                      memo.OrderId);
    if (memo.OrderId == 0 || order.isEmpty())
        refuse("Purchase order was not found");
    const auto value = [&order](const char* column) { return order.value(QString::fromLatin1(column)); };
    memo.Vendor = value("VENDOR_ID").toInt();
    memo.OrderCurrency = value("CURRENCY_ID").toInt();
    memo.OrderEmployee = value("EMPLOYEE_ID").toInt();
    memo.OrderRelatedRef = qAbs(value("RELEATED_REC_REF").toLongLong());
    memo.VendorCurrency = value("VENDOR_CURRENCY").toInt();
    if (value("FOUND_VENDOR").isNull())
        refuse("Vendor was not found, Order can not be posted");
    // The inventory accounts: of the memo's branch, or, without one, of the
    // branch of the order's store as the order's employee sees them.
    memo.AccBranch = memo.Branch;
    if (!memo.HasBranch) {
        const QVariantMap store = readRow(QStringLiteral("SELECT BRANCH_ID FROM STORES WHERE STORE_ID = :ID"), value("STORE_ID").toLongLong());
        if (store.value(QStringLiteral("BRANCH_ID")).isNull())
            refuse("Could not find the purchase order branch");
        memo.AccBranch = store.value(QStringLiteral("BRANCH_ID")).toInt();
        memo.AccEmployee = memo.OrderEmployee;
    }
    if (value("INVOICED").toInt() != 1)
        return;
    qint64 invoice = value("INVOICE_ID").toLongLong();
    if (invoice == 0) {
        DbQuery byOrder(dmMis->sqlConn, QStringLiteral("SELECT MAX(INVOICE_ID) FROM VENDOR_INVOICES WHERE ORDER_ID = :ID"));
        byOrder.setTransaction(dmMain->CallerTransaction());
        byOrder.setParam(QStringLiteral("ID"), memo.OrderId);
        byOrder.open();
        invoice = byOrder.value(0).toLongLong();
    }
    const QVariantMap inv = readRow(QStringLiteral("SELECT * FROM VENDOR_INVOICES WHERE INVOICE_ID = :ID"), invoice);
    if (inv.isEmpty())
        refuse("Invoice was not found");
    const auto column = [&inv](const char* name) { return inv.value(QString::fromLatin1(name)); };
    TInvoice& i = memo.Invoice;
    i.Id = invoice;
    i.Vendor = column("VENDOR_ID").toInt();
    i.Currency = memo.OrderCurrency;
    i.CompanyCurrency = dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger();
    i.OrderId = memo.OrderId;
    i.RelatedRef = qAbs(column("RELEATED_REC_REF").toLongLong());
    i.Period = memo.Period;
    i.FiscalYear = memo.FiscalYear;
    i.Originator = memo.Originator;
    i.Branch = column("BRANCH_ID").toInt();
    i.Cash = column("CASH").toInt() != 0;
    i.PaymentMethod = column("PAYMENT_METHOD").toInt();
    i.PayAccount = column("PAY_ACC_ID").toLongLong();
    i.PaymentIso = column("CC_CURRENCY").toInt();
    i.Employee = memo.Employee;
    i.Rate = moneyOf(column("XCHNG_RATE"));
    memo.Path = column("POSTED").toInt() == 1 ? TPath::PostedInvoice : TPath::UnpostedInvoice;
    if (!dmMis->cdsEmployees->active()
        || dmMis->cdsEmployees->lookup(QStringLiteral("EMPLOYEE_ID"), memo.OrderEmployee, QStringLiteral("EMPLOYEE_ID")).isNull())
        refuse("The employee who entered the purchase order was not found");
}

// The rate and gain/loss category of the order's currency: the company's
// currency 1 and none; another the rate the invoice was posted at.
void setUpRate(TMemo& memo)
{
    TInvoice& inv = memo.Invoice;
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    if (memo.OrderCurrency <= 0 || !currencies.locate(QStringLiteral("CURRENCY_ID"), memo.OrderCurrency))
        refuse("The currency is not specified, You have to reedit the or information");
    if (memo.VendorCurrency != memo.OrderCurrency)
        refuse("Vendor currency is not the same as purchase order currency");
    inv.PayableCategory = F(currencies, "ACC_PAY_ACCOUNT_ID").asInteger();
    if (memo.OrderCurrency == inv.CompanyCurrency) {
        inv.Rate = Money::fromInt(1);
        inv.GainLossCategory = 0;
        return;
    }
    const Money current = GetRateAndGainLossAccount(0, inv.GainLossCategory).rounded(4);
    if (inv.GainLossCategory == 0)
        refuse("Account was not found, Have the accounts set for this currency");
    if (inv.Rate.isZero())
        inv.Rate = current;
}

void readItems(TMemo& memo)
{
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, QUANTITY, COST FROM DEBIT_MEMO_ITEMS WHERE DEBIT_MEMO_ID = :ID"
                                                 " ORDER BY ITEM_NO"));
    items.setTransaction(dmMain->CallerTransaction());
    items.setParam(QStringLiteral("ID"), memo.Id);
    QHash<qint64, Money> returned;
    QList<qint64> parts;
    for (items.open(); !items.eof(); items.next()) {
        const TMemoItem item{items.value(0).toLongLong(), moneyOf(items.value(1)), moneyOf(items.value(2))};
        if (item.Quantity <= Money())
            continue;
        memo.Items.append(item);
        if (!returned.contains(item.Part))
            parts.append(item.Part);
        returned[item.Part] += item.Quantity;
    }
    if (memo.Items.isEmpty())
        refuse("The debit memo has no items");
    const QHash<qint64, Money> left = DebitMemoLeftToReturnByPart(memo.OrderId, memo.Id);
    for (qint64 part : parts)
        if (returned.value(part) > left.value(part))
            throw TPostingRefused{tr("The returned quantity is more than what is left to return of part no: ") + QString::number(part)};
}

// The account of a category for the memo: by the memo's department (and
// division) when it has one, else as the current employee sees it. A
// missing category is asked for.
qint64 memoAccount(int category, const TMemo& memo, const char* question, const char* refusal)
{
    if (category < 1) {
        if (!Dialogs::instance().askYesNo({}, tr(question)))
            refuse(refusal);
        category = dmMain->SelectFinancialCategory(QString());
        if (category < 1)
            refuse(refusal);
    }
    qint64 account = 0;
    if (memo.BrDep != 0) {
        const int division = memo.BrDiv != 0 ? dmMain->ConvertBranchDivToAccountDiv(memo.BrDiv) : -1;
        account = dmMain->ConvertFinancialToAnAccount(category, 0, memo.Branch, dmMain->ConvertBranchDepToAccountDep(memo.BrDep),
                                                      division, -1, -1, -1);
    } else {
        account = dmMain->ConvertFinancialToAnAccount(category, memo.Employee, -1, -1, -1, -1, -1, -1);
    }
    if (account <= 0)
        refuse("There are no accounts for this financial category");
    return account;
}

// The money side of the returned goods, as the vendor invoice took them
// from the order: each stock part's QUANTITY x COST on its group's
// inventory category (vendor parts 1, produced parts 2); the taxes of a
// part sold on are lines of their own on their tax categories, any other
// part's taxes add to its goods.
void buildLines(TMemo& memo)
{
    const auto& taxesOf = RequiredService(PostingLedgerServices().CalcPartLineTaxes, "CalcPartLineTaxes");
    Money goods[3];
    Money taxes[3];
    int taxCategory[3] = {0, 0, 0};
    for (const TMemoItem& item : memo.Items) {
        const int group = dmMain->GetPartGroup(item.Part);
        if (group != 1 && group != 2)
            continue;
        const Money value = item.Quantity.multipliedBy(item.Cost).rounded(4);
        goods[group] += value;
        TLineTaxes line;
        line.Kind = 2;
        if (!taxesOf(line, item.Part, value)) {
            ShowTranslatedMessage(QStringLiteral("error calculating part tax"));
            continue;
        }
        const std::optional<TdmMain::TPostingPart> part = dmMain->PostingPart(item.Part);
        const bool sold = part && part->Sold;
        const Money amounts[3] = {line.Tax1Amount, line.Tax2Amount, line.Tax3Amount};
        const int categories[3] = {line.Tax1FinanId, line.Tax2FinanId, line.Tax3FinanId};
        for (int t = 0; t < 3; ++t) {
            if (!sold) {
                goods[group] += amounts[t];
                continue;
            }
            taxes[t] += amounts[t];
            if (categories[t] > 0)
                taxCategory[t] = categories[t];
        }
    }
    const char* question = memo.Path == TPath::PostedInvoice
                               ? "the ory financial for this company is missing. Do you want to select one?"
                               : "the inventory financial for this company is missing. Do you want to select one?";
    const char* refusal = memo.Path == TPath::PostedInvoice ? "the ory financial was not found, Order can not be posted"
                                                            : "the inventory financial was not found, Order can not be posted";
    const char* companyCategory[3] = {nullptr, "VEND_PART_INVENTORY_ACC", "PROD_PART_INVENTORY_ACC"};
    for (int group = 1; group <= 2; ++group) {
        if (goods[group].isZero())
            continue;
        const int category = dmMis->cdsCompany->fieldByName(QString::fromLatin1(companyCategory[group])).asInteger();
        memo.Lines.append({memoAccount(category, memo, question, refusal), goods[group], false});
        memo.Goods += goods[group];
    }
    for (int t = 0; t < 3; ++t) {
        if (taxes[t].isZero())
            continue;
        memo.Lines.append({memoAccount(taxCategory[t], memo, question, refusal), taxes[t], true});
        memo.Taxes += taxes[t];
    }
}

void askLedgerQuestions(TMemo& memo)
{
    ClientDataSet& curYear = *dmMain->cdsCurFiscalYear;
    if (curYear.active() && !curYear.isEmpty()
        && curYear.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger() != memo.FiscalYear
        && !Dialogs::instance().askYesNo(
            {}, tr("The Fiscal year chosen is not equal to current fiscal year, Do you want to continue?")))
        throw TPostingRefused{};
    askPayableCategory(memo.Invoice);
    fmWarning->ShowConfirmationAgain(tr("(only posted invoices will be listed for payment)"), QStringLiteral("wPostedInvWarningWasShown"),
                                     QStringLiteral("USER_CONFIG"));
}

TMemo prepare()
{
    // The rows are read in one transaction, ended before any question.
    TMemo memo;
    {
        DbTransactionScope reading(dmMis->sqlConn);
        memo = readMemo();
        checkOrder(memo);
        readItems(memo);
        reading.commit();
    }
    if (memo.Path == TPath::Order)
        return memo;
    setUpRate(memo);
    buildLines(memo);
    if (memo.Path == TPath::PostedInvoice)
        askLedgerQuestions(memo);
    return memo;
}

// Quantities taken out of the cost layers, the statements prepared once
// for all the items of a posting.
class TCostLayerReturn {
public:
    explicit TCostLayerReturn(std::optional<int> transaction)
        : transaction(transaction), average(dmMis->sqlConn, averageSql), read(dmMis->sqlConn, layersSql),
          lower(dmMis->sqlConn, QStringLiteral("UPDATE INVENTORY_PART_COSTS SET QUANTITY = :Q WHERE ENTRY_ID = :E AND QUANTITY = :OLD"))
    {
        average.setTransaction(transaction);
        read.setTransaction(transaction);
        lower.setTransaction(transaction);
    }

    // Reads at once the layers of the inventory account of every part the
    // memo returns, for the removals that follow (first in first out).
    void preload(qint64 InventAcc, qint64 MemoId);
    void remove(qint64 InventAcc, qint64 Part, Money Quantity, Money UnitCost, int CurrencyId);

private:
    struct Layer {
        qint64 entry;
        Money cost;
        Money quantity;
    };
    // The layers of the part, newest first: as preloaded (and lowered since)
    // unless fresh ones are asked for.
    QList<Layer>& layersOf(qint64 InventAcc, qint64 Part, bool fresh);

    static inline const QString averageSql = QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_AVRG_COSTS"
                                                            " WHERE PART_ID = :P AND INVENTORY_ID = :A");
    static inline const QString layersSql = QStringLiteral("SELECT ENTRY_ID, COST, QUANTITY FROM INVENTORY_PART_COSTS"
                                                           " WHERE PART_ID = :P AND INVENTORY_ID = :A ORDER BY ENTRY_ID DESC");
    std::optional<int> transaction;
    DbQuery average;
    DbQuery read;
    DbQuery lower;
    QHash<std::pair<qint64, qint64>, QList<Layer>> loaded; // by account and part
};

void TCostLayerReturn::preload(qint64 InventAcc, qint64 MemoId)
{
    const int method = dmMis->cdsCompany->fieldByName(QStringLiteral("COST_CALC_METHOD")).asInteger();
    if (method != 2 && method != 3)
        return;
    DbQuery all(dmMis->sqlConn, QStringLiteral("SELECT C.PART_ID, C.ENTRY_ID, C.COST, C.QUANTITY FROM DEBIT_MEMO_ITEMS I"
                                               " JOIN INVENTORY_PART_COSTS C ON C.PART_ID = I.PART_ID AND C.INVENTORY_ID = :A"
                                               " WHERE I.DEBIT_MEMO_ID = :M ORDER BY C.PART_ID, C.ENTRY_ID DESC"));
    all.setTransaction(transaction);
    all.setParams({{QStringLiteral("A"), InventAcc}, {QStringLiteral("M"), MemoId}});
    QSet<qint64> seen;
    for (all.open(); !all.eof(); all.next()) {
        const qint64 entry = all.value(1).toLongLong();
        if (seen.contains(entry))
            continue; // a part on two lines
        seen.insert(entry);
        loaded[{InventAcc, all.value(0).toLongLong()}].append({entry, moneyOf(all.value(2)), moneyOf(all.value(3))});
    }
    // Parts without layers are known to have none.
    DbQuery parts(dmMis->sqlConn, QStringLiteral("SELECT DISTINCT PART_ID FROM DEBIT_MEMO_ITEMS WHERE DEBIT_MEMO_ID = :M"));
    parts.setTransaction(transaction);
    parts.setParam(QStringLiteral("M"), MemoId);
    for (parts.open(); !parts.eof(); parts.next()) {
        const std::pair<qint64, qint64> key{InventAcc, parts.value(0).toLongLong()};
        if (!loaded.contains(key))
            loaded.insert(key, {});
    }
}

QList<TCostLayerReturn::Layer>& TCostLayerReturn::layersOf(qint64 InventAcc, qint64 Part, bool fresh)
{
    const std::pair<qint64, qint64> key{InventAcc, Part};
    auto found = loaded.find(key);
    if (found != loaded.end() && !fresh)
        return *found;
    QList<Layer>& layers = loaded[key];
    layers.clear();
    read.setParams({{QStringLiteral("P"), Part}, {QStringLiteral("A"), InventAcc}});
    for (read.open(); !read.eof(); read.next())
        layers.append({read.value(0).toLongLong(), moneyOf(read.value(1)), moneyOf(read.value(2))});
    read.close();
    return layers;
}

void TCostLayerReturn::remove(qint64 InventAcc, qint64 Part, Money Quantity, Money UnitCost, int CurrencyId)
{
    // Layers are kept in the company currency.
    const QVariant company = CompanyCurrencyId();
    Money rate = Money::fromInt(1);
    if (CurrencyId > 0 && !(company.isValid() && company.toInt() == CurrencyId)) {
        rate = GetExchangeRate(CurrencyId);
        if (rate.isZero())
            fail("The exchange rate of the currency was not found");
    }
    const Money cost = TdmMain::ToCompanyCurrency(UnitCost, rate).rounded(4);
    const int method = dmMis->cdsCompany->fieldByName(QStringLiteral("COST_CALC_METHOD")).asInteger();
    if (method != 2 && method != 3) {
        average.setParams({{QStringLiteral("P"), Part}, {QStringLiteral("A"), InventAcc}});
        average.open();
        const bool found = !average.eof();
        const Money held = found ? moneyOf(average.value(0)) : Money();
        average.close();
        if (!found)
            throw AppError(tr("Part inventory record was not found, (") + averageSql + u')');
        if (held < Quantity)
            throw AppError(tr("Part inventory quantity is less then the drawn quantity, (") + averageSql + u')');
        // The average of what remains; a row emptied keeps its last cost.
        dmMain->AddPartToCostLayers(cost, -Quantity, Part, InventAcc);
        return;
    }
    // The layers near the cost, newest first, each lowered with the
    // quantity read in its condition; a layer changed meanwhile by another
    // workstation is read again.
    Money rest = Quantity;
    QSet<qint64> done;
    for (int attempt = 0; rest > Money(); ++attempt) {
        if (attempt == 3)
            throw AppError(tr("Tried 3 times to apply this SQL Statement with no success, (") + lower.sql() + u')');
        QList<Layer>& layers = layersOf(InventAcc, Part, attempt > 0);
        if (layers.isEmpty())
            throw AppError(tr("Part inventory record was not found, (") + layersSql + u')');
        bool missed = false;
        for (Layer& layer : layers) {
            if (rest <= Money())
                break;
            if ((layer.cost - cost).abs() > Money::fromRaw(5000) || done.contains(layer.entry))
                continue;
            const Money taken = layer.quantity < rest ? layer.quantity : rest;
            if (taken <= Money())
                continue;
            lower.setParams({{QStringLiteral("Q"), QVariant::fromValue(layer.quantity - taken)},
                             {QStringLiteral("E"), layer.entry},
                             {QStringLiteral("OLD"), QVariant::fromValue(layer.quantity)}});
            lower.execute();
            if (lower.rowsAffected() == 0) {
                missed = true;
                break;
            }
            layer.quantity -= taken;
            done.insert(layer.entry);
            rest -= taken;
        }
        if (!missed)
            break;
    }
    if (rest > Money())
        throw AppError(tr("The cost layers near the returned cost hold less than is returned of part no: ") + QString::number(Part));
}

// ---- In the transaction ----

// The settlement procedures answer one value: a part missing from the
// order, or whether the invoice was the one expected.
qint64 settle(const QString& sql, const QVariantMap& params, int transaction)
{
    DbQuery call(dmMis->sqlConn, sql);
    call.setTransaction(transaction);
    call.setParams(params);
    call.execute();
    return call.value(0).toLongLong();
}

// The order lines of each returned part lose the returned quantity from
// what was received and ordered, line by line; the order's total follows.
void reduceOrderByReturn(const TMemo& memo, int transaction)
{
    const qint64 missing = settle(QStringLiteral("EXECUTE PROCEDURE RETURN_TO_PURCHASE_ORDER(:M)"), {{QStringLiteral("M"), memo.Id}},
                                  transaction);
    if (missing != 0)
        throw AppError(tr("Purchase order item of part no: ") + QString::number(missing) + tr(" was not found"));
}

// The unposted vendor invoice takes the return as negative lines; AMOUNT
// loses the goods and TOTAL_TAX the taxes.
void adjustUnpostedVendorInvoice(const TMemo& memo, int transaction)
{
    if (settle(QStringLiteral("EXECUTE PROCEDURE RETURN_TO_VENDOR_INVOICE(:M, :ID, :G, :T)"),
               {{QStringLiteral("M"), memo.Id},
                {QStringLiteral("ID"), memo.Invoice.Id},
                {QStringLiteral("G"), QVariant::fromValue(memo.Goods)},
                {QStringLiteral("T"), QVariant::fromValue(memo.Taxes)}},
               transaction)
        == 0)
        fail("The vendor invoice was posted meanwhile, post the debit memo again");
    DbQuery insert(dmMis->sqlConn, QStringLiteral("EXECUTE PROCEDURE ADD_VENDOR_INVOICE_RETURN_LINE(:M, :ID, :ACC, :AMOUNT)"));
    insert.setTransaction(transaction);
    for (const TReturnLine& line : memo.Lines) {
        insert.setParams({{QStringLiteral("M"), memo.Id},
                          {QStringLiteral("ID"), memo.Invoice.Id},
                          {QStringLiteral("ACC"), line.Account},
                          {QStringLiteral("AMOUNT"), QVariant::fromValue(-line.Amount)}});
        insert.execute();
    }
}

// The voucher of a return against a posted invoice and the vendor's
// history and balance; answers the link entry and the voucher's total.
std::pair<qint64, Money> postDebitMemoToLedger(const TMemo& memo, int transaction)
{
    ClearPostingStaging();
    QList<TItem> items;
    for (const TReturnLine& line : memo.Lines)
        items.append({line.Account, line.Amount, dmMain->GetAccDepComp(line.Account)});
    if (items.isEmpty())
        fail("Error: getting accounts");
    TComposer composer(memo.Invoice, transaction, true);
    int voucherDep = 0;
    const Money total = composeGroups(composer, items, voucherDep);

    TDocumentVoucherHeader header;
    header.SourceKey = memo.Id;
    header.LedgerId = 2;
    header.SubLedger = 203;
    header.ClassId = RecordKind::DebitMemo;
    header.Description = tr("AP DEBIT MEMO ( ") + QString::number(memo.Id) + tr("); For Material Receipt: ") + QString::number(memo.OrderId);
    header.Period = memo.Period;
    header.FiscalYear = memo.FiscalYear;
    header.Originator = memo.Originator;
    header.AccDep = voucherDep;
    header.CurrencyId = memo.Invoice.Currency;
    header.DifferenceBranch = memo.Invoice.Branch;
    header.DifferenceAccDep = voucherDep;
    const qint64 voucher = WriteDocumentVoucher(header, transaction);
    const qint64 entry =
        dmMain->InsertRecordRelatedRecords(memo.OrderRelatedRef, RecordKind::Voucher, voucher, memo.Id, RecordKind::DebitMemo);

    // The vendor is owed less; a cash invoice's money comes back at once,
    // so its balance is left as it was.
    const int vendor = memo.Invoice.Vendor;
    dmSales->InsertVendHistoryEntry(vendor, total, RecordKind::DebitMemo, memo.Id, voucher, memo.FiscalYear, memo.Period);
    dmSales->UpdateApAccountBalance(vendor, memo.FiscalYear, memo.Period, total);
    if (memo.Invoice.Cash) {
        dmSales->InsertVendHistoryEntry(vendor, -total, RecordKind::DebitMemo, memo.Id, voucher, memo.FiscalYear, memo.Period);
        dmSales->UpdateApAccountBalance(vendor, memo.FiscalYear, memo.Period, -total);
    }
    dmMain->InsertRecordRelatedRecords(memo.Invoice.RelatedRef, RecordKind::DebitMemo, memo.Id, memo.Invoice.Id,
                                       RecordKind::VendorInvoice);
    return {entry, total};
}

void post(const TMemo& memo, int transaction)
{
    // The memo is taken for this posting: another workstation's posting of
    // it waits or fails, and one posted meanwhile is refused.
    TakeDocumentForPosting("DEBIT_MEMOS", "MEMO_ID", memo.Id, transaction);
    dmMain->KeepDocumentParts(QStringLiteral("DEBIT_MEMO_ITEMS"), QStringLiteral("DEBIT_MEMO_ID"), memo.Id);
    TCostLayerReturn costLayers(transaction);
    QList<std::pair<const TMemoItem*, qint64>> stocked; // with their inventory accounts
    QSet<qint64> accounts;
    for (const TMemoItem& item : memo.Items) {
        if (dmMain->GetPartGroup(item.Part) > 2)
            continue;
        const qint64 account = dmMain->GetPartInventoryAccount(item.Part, memo.AccEmployee, memo.AccBranch, memo.BrDep, memo.BrDiv);
        if (account <= 0)
            fail("Could not locate an inventory account");
        stocked.append({&item, account});
        if (!accounts.contains(account)) {
            accounts.insert(account);
            costLayers.preload(account, memo.Id);
        }
    }
    for (const auto& [item, account] : stocked)
        costLayers.remove(account, item->Part, item->Quantity, item->Cost, memo.OrderCurrency);
    qint64 entry = memo.RelatedRef;
    Money returned;
    if (memo.Path == TPath::PostedInvoice)
        std::tie(entry, returned) = postDebitMemoToLedger(memo, transaction);
    if (memo.Path != TPath::Order)
        entry =
            dmMain->InsertRecordRelatedRecords(entry, RecordKind::VendorInvoice, memo.Invoice.Id, memo.Id, RecordKind::DebitMemo);
    dmMain->SetRecordAsPosted(QStringLiteral("DEBIT_MEMOS"), QStringLiteral("MEMO_ID"), entry, memo.Id, memo.Employee);

    // The order and the invoice are changed through procedures that may
    // change only what the memo posted in this transaction returns; each
    // also makes the order name the memo (DBT_MEMO_ID).
    switch (memo.Path) {
    case TPath::Order:
        reduceOrderByReturn(memo, transaction);
        break;
    case TPath::UnpostedInvoice:
        adjustUnpostedVendorInvoice(memo, transaction);
        break;
    case TPath::PostedInvoice:
        if (settle(QStringLiteral("EXECUTE PROCEDURE RETURN_TO_POSTED_VENDOR_INVOICE(:M, :ID, :A)"),
                   {{QStringLiteral("M"), memo.Id}, {QStringLiteral("ID"), memo.Invoice.Id}, {QStringLiteral("A"), QVariant::fromValue(returned)}},
                   transaction)
            == 0)
            fail("Invoice was not found");
        break;
    }
}
}

TInvoicePostOutcome PostDebitMemo()
{
    TMemo memo;
    const TInvoicePostOutcome outcome =
        RunDocumentPosting([&] { memo = prepare(); }, [&](int transaction) { post(memo, transaction); });
    if (outcome != TInvoicePostOutcome::Posted)
        return outcome;
    // The screens' rows of what changed: the memo, and the order lines or
    // the invoice.
    refreshRecordOf(*dmSales->cdsDebitMemos, QStringLiteral("MEMO_ID"), memo.Id);
    if (memo.Path == TPath::Order)
        refreshRecordOf(*dmSales->cdsPurOrders, QStringLiteral("ORDER_ID"), memo.OrderId);
    else
        refreshRecordOf(*dmSales->cdsVendInvoice, QStringLiteral("INVOICE_ID"), memo.Invoice.Id);
    if (memo.Path == TPath::UnpostedInvoice)
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        tr("Invoice no: ") + QString::number(memo.Invoice.Id)
                                            + tr(" has been modified to adjust its amounts...."));
    return outcome;
}

void RemovePartFromCostLayers(qint64 InventAcc, qint64 Part, Money Quantity, Money UnitCost, int CurrencyId)
{
    TCostLayerReturn(dmMain->CallerTransaction()).remove(InventAcc, Part, Quantity, UnitCost, CurrencyId);
}
