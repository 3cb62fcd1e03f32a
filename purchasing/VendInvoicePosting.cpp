/*
 * Turns the vendor invoice on the current row of dmSales->cdsVendInvoice into a journal voucher,
 * the vendor's history and balance entries, and a row marked as posted. PostVendorInvoice gives
 * RunDocumentPosting two steps that share one TInvoice: the first reads, checks and asks the user,
 * the second writes inside a transaction. Currency and rate have to be settled before the payable
 * category is judged, and both before TComposer builds any rows. The journal rows are built one
 * account department at a time, and WriteDocumentVoucher runs only after the last group. The
 * invoice row is updated near the end because it needs the link to that voucher.
 */
#include "purchasing/VendInvoicePosting.h"
#include "purchasing/VendInvoiceComposer.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "ledger/AccountNumber.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/CustInvoicePosting.h"
#include "sales/DocumentVoucher.h"
#include "sales/InvoiceComposer.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

#include <QList>
#include <algorithm>
#include <optional>

using namespace VendInvoiceVoucher;
using InvoiceVoucher::refuse;

namespace {

// Methods 4 to 8 are paid through cardAccount, while the other methods a cash invoice may have use
// PAY_ACC_ID as it stands. askPayableCategory accepts 1 to 8, so the two ranges have to be changed
// together.
bool isCard(int method)
{
    return method >= 4 && method <= 8;
}

// Copies the header into a plain struct once, so the later steps do not depend on where the
// dataset's cursor stands or which state it is in.
TInvoice readInvoice()
{
    ClientDataSet& header = *dmSales->cdsVendInvoice;
    TInvoice inv;
    inv.Id = F(header, "INVOICE_ID").asLargeInt();
    inv.Vendor = F(header, "VENDOR_ID").asInteger();
    inv.Currency = F(header, "CURRENCY_ID").asInteger();
    // Comes from the company record, not the invoice: setUpCurrency uses it when the invoice has
    // no currency and to recognise the currency whose rate is 1.
    inv.CompanyCurrency = dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger();
    inv.OrderId = F(header, "ORDER_ID").asLargeInt();
    inv.RelatedRef = F(header, "RELEATED_REC_REF").asLargeInt();
    inv.Period = F(header, "PERIOD").asDate();
    inv.FiscalYear = F(header, "FISCAL_YEAR").asInteger();
    inv.Originator = F(header, "ORIGINATOR").asInteger();
    inv.Branch = F(header, "BRANCH_ID").asInteger();
    inv.Cash = F(header, "CASH").asInteger() != 0;
    inv.PaymentMethod = F(header, "PAYMENT_METHOD").asInteger();
    inv.PayAccount = F(header, "PAY_ACC_ID").asLargeInt();
    inv.PaymentIso = F(header, "CC_CURRENCY").asInteger();
    // This is the employee who posts, not the originator. It goes into the category to account
    // conversion and, when above 0, into the invoice's EMPLOYEE_ID.
    inv.Employee = CurEmpInt("EMPLOYEE_ID");
    return inv;
}

// Takes the invoice by non-const reference because, besides refusing, it fills VendorName for the
// voucher text and OrderRelatedRef for the link to the purchase order.
void checkInvoice(TInvoice& inv)
{
    ClientDataSet& header = *dmSales->cdsVendInvoice;
    // The loaded row may be older than the database, so POSTED is looked up there as well; the
    // query is skipped when the row already says 1.
    const bool postedHere = F(header, "POSTED").asInteger() == 1;
    if (postedHere
        || SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT POSTED FROM VENDOR_INVOICES WHERE INVOICE_ID = :ID"),
                             {{QStringLiteral("ID"), inv.Id}})
                   .toInt()
               == 1) {
        // Edits begun on an invoice that turns out to be posted are dropped, so that they can't be
        // saved after the refusal.
        if (header.state() != DataSetState::Browse)
            header.cancel();
        refuse("Already posted");
    }
    // The posting reads the invoice as saved: what the user still edits
    // is saved first, or not at all.
    if (header.hasPendingChanges() || dmSales->cdsVendInvItems->hasPendingChanges())
        refuse("Press update button first");
    if (!dmMain->PeriodIsNotClosed(inv.Period))
        refuse("The period is closed");
    ClientDataSet& curYear = *dmMain->cdsCurFiscalYear;
    // Asked only when the current fiscal year is loaded and differs. A no throws TPostingRefused
    // directly, without another text, since the user has just given the answer.
    if (curYear.active() && !curYear.isEmpty()
        && curYear.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger() != inv.FiscalYear
        && !Dialogs::instance().askYesNo(
            {}, tr("The Fiscal year chosen is not equal to current fiscal year, Do you want to continue?")))
        throw TPostingRefused{};
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    if (years.active() && years.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger() != inv.FiscalYear)
        years.locate(QStringLiteral("FISCAL_YEAR_START"), inv.FiscalYear);
    ClientDataSet& vendors = *dmSales->cdsVendors;
    // The name only serves the voucher's description, so an unloaded vendor list does not stop the
    // posting.
    if (vendors.active())
        inv.VendorName = vendors.lookup(QStringLiteral("VENDOR_ID"), inv.Vendor, QStringLiteral("NAME")).toString();
    if (inv.OrderId != 0) {
        DbQuery order(dmMis->sqlConn, QStringLiteral("SELECT COALESCE(RELEATED_REC_REF, 0), STORE_ID FROM PURCHASE_ORDERS"
                                                     " WHERE ORDER_ID = :ID"));
        order.setParam(QStringLiteral("ID"), inv.OrderId);
        order.open();
        if (order.eof())
            refuse("The purchase order was not find");
        // Only the size of the stored reference counts: -5 and 5 both give 5, and a missing one
        // gives 0 through the COALESCE.
        inv.OrderRelatedRef = qAbs(order.value(0).toLongLong());
        const QVariant store = order.value(1);
        ClientDataSet& stores = *dmMain->cdsStores;
        // An order without a store, a store list that isn't loaded and a store not in the list are
        // all refused alike.
        if (store.isNull() || !stores.active() || !stores.locate(QStringLiteral("STORE_ID"), store))
            refuse("The Store was not found");
    }
}

// The currency row of the invoice (or of the company when it has none),
// its rate and gain/loss category; a cash invoice takes those of the
// currency it was paid in.
void setUpCurrency(TInvoice& inv)
{
    // The replacement is written back into the TInvoice, so the voucher header later carries the
    // company's currency too, not 0.
    if (inv.Currency == 0) {
        if (inv.CompanyCurrency == 0)
            refuse("Currency of the company has to be select");
        inv.Currency = inv.CompanyCurrency;
    }
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    if (!currencies.locate(QStringLiteral("CURRENCY_ID"), inv.Currency))
        refuse("Currency financial accounts are not set");
    // Read while the cursor is on the invoice's currency, because further down it may move to the
    // currency of payment.
    inv.PayableCategory = F(currencies, "ACC_PAY_ACCOUNT_ID").asInteger();
    // A cash invoice without a payment currency was paid in its own.
    if (inv.Cash && inv.PaymentIso == 0)
        inv.PaymentIso = GetCurrencyIsoId(inv.Currency);
    // PaymentIso is an ISO number while the currency list is keyed by CURRENCY_ID, so it is
    // translated first. A credit invoice just uses its own currency.
    const int paid = inv.Cash ? GetCurrencyIdOfIso(inv.PaymentIso) : inv.Currency;
    if (inv.Cash && paid <= 0) {
        // A payment currency without a CURRENCY_ID has no row to locate, so the rate is fetched by
        // its ISO number. A rate that rounds to zero at four places is refused.
        inv.Rate = GetRateAndGainLossAccountByIso(inv.PaymentIso, inv.GainLossCategory).rounded(4);
        if (inv.Rate.isZero())
            refuse("Currency financial accounts are not set");
        return;
    }
    // Rate 1 and category 0 together mean that no exchange is involved: compose then writes no
    // exchange rows and cardAccount uses the chosen account itself.
    if (paid == inv.CompanyCurrency) {
        inv.Rate = Money::fromInt(1);
        inv.GainLossCategory = 0;
        return;
    }
    // The cursor is put on the currency of payment before the rate is fetched, and back on the
    // invoice's currency at the end.
    if (!currencies.locate(QStringLiteral("CURRENCY_ID"), paid))
        refuse("Currency financial accounts are not set");
    inv.Rate = GetRateAndGainLossAccount(0, inv.GainLossCategory).rounded(4);
    if (inv.GainLossCategory == 0 || inv.Rate.isZero())
        refuse("Account was not found, Have the accounts set for this currency");
    currencies.locate(QStringLiteral("CURRENCY_ID"), inv.Currency);
}

// ---- Journal rows ----

qint64 resolved(qint64 account)
{
    // Folds negative results into 0, so that callers have a single value to test for an account
    // that was not found.
    return account > 0 ? account : 0;
}
}

namespace VendInvoiceVoucher {

// A credit invoice whose currency has no payable category, or a cash
// invoice paid in a way the posting does not know, needs a category the
// user picks: asked before the transaction starts.
void askPayableCategory(TInvoice& inv)
{
    // A cash invoice is judged by its method alone and a credit invoice by its category alone. A
    // category chosen here takes precedence over both in payingAccount.
    const bool known = inv.Cash ? inv.PaymentMethod >= 1 && inv.PaymentMethod <= 8 : inv.PayableCategory > 0;
    if (known)
        return;
    if (!Dialogs::instance().askYesNo(
            {}, tr("Vendor Account payable or Cash Account category for this currency is missing. Do you want to select one?")))
        refuse("Vendor Account payable or Cash Account category  was not found, Order can not be posted");
    inv.ChosenCategory = dmMain->SelectFinancialCategory(tr("Vendor Account payable or Cash Account category"));
    // Picking nothing after saying yes is refused like a no, so on return the invoice is either
    // known or has a ChosenCategory above 0.
    if (inv.ChosenCategory <= 0)
        refuse("Vendor Account payable or Cash Account category  was not found, Order can not be posted");
}

// The card account's twin in the payment currency: found, or made once
// with its components, the currency as its cost and the currency's
// number after its name.
qint64 TComposer::cardAccount()

{
    // compose asks for the paying account once per department group; keeping the result spares the
    // later groups the search and the creation.
    if (m_card != 0)
        return m_card;
    // Without an exchange category the payment is in the company's currency, so no twin is needed.
    if (m_inv.GainLossCategory == 0 || m_inv.PaymentIso == 0) {
        m_card = m_inv.PayAccount;
        return m_card;
    }
    ClientDataSet& accounts = *dmMain->cdsAccounts;
    // The twin is recognised by having the same financial component as the card account and the
    // payment currency's ISO number as its COST_ID.
    const int category = dmMain->GetAccFinanComp(m_inv.PayAccount);
    const QVariant found =
        accounts.lookup(QStringLiteral("FINANCIAL_ID;COST_ID"), QVariantList{category, m_inv.PaymentIso}, QStringLiteral("ACCOUNT_ID"));
    if (!found.isNull() && found.toLongLong() != 0) {
        m_card = found.toLongLong();
        return m_card;
    }
    ClientDataSet& costs = *dmMain->cdsCardCosts;
    if (!costs.active())
        costs.open();
    // The cost row has to be there before the account refers to it. It is named by its number: a
    // PaymentIso of 978 gives COST_ID 978 with the description "978".
    if (!costs.locate(QStringLiteral("COST_ID"), m_inv.PaymentIso)) {
        dmMis->sqlConn.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (:ID, :NAME)"),
                               {{QStringLiteral("ID"), m_inv.PaymentIso}, {QStringLiteral("NAME"), QString::number(m_inv.PaymentIso)}},
                               m_transaction);
    }
    // The copy starts with the components of the card account. It must also be found in
    // cdsAccounts, since the cost and the name are set through that dataset.
    const qint64 made = dmMain->CreateExactAccount(m_inv.PayAccount);
    if (made == 0 || !accounts.locate(QStringLiteral("ACCOUNT_ID"), made))
        fail("I was not able to create a new account to handle this currency balance");
    accounts.edit();
    F(accounts, "COST_ID").setValue(m_inv.PaymentIso);
    F(accounts, "ACCOUNT_NAME")
        .setAsString(AccountNumber::WithCurrencySuffix(F(accounts, "ACCOUNT_NAME").asString(),
                                                       F(accounts, "ACCOUNT_SIGNATURE").asString(), QString::number(m_inv.PaymentIso)));
    accounts.post();
    // No error is tolerated: a single row that can't be saved ends the posting, and m_card is set
    // only once the account is stored.
    if (accounts.applyUpdates(0) > 0)
        fail("I was not able to create a new account to handle this currency balance");
    m_card = made;
    return m_card;
}

// The category the user chose comes first, then the payable category of a credit invoice, then the
// card, then PAY_ACC_ID. The first two are resolved with accDep, so each department group can get
// its own account, while the last two are the same for all groups.
qint64 TComposer::payingAccount(int accDep)
{
    qint64 account = 0;
    if (m_inv.ChosenCategory > 0)
        account = dmMain->ConvertFinancialToAnAccount(m_inv.ChosenCategory, m_inv.Employee, m_inv.Branch, accDep, -1, -1, -1, -1);
    else if (!m_inv.Cash)
        account = dmMain->ConvertFinancialToAnAccount(m_inv.PayableCategory, m_inv.Employee, m_inv.Branch, accDep, -1, -1, -1, -1);
    else if (isCard(m_inv.PaymentMethod))
        account = cardAccount();
    else
        account = m_inv.PayAccount;
    if (resolved(account) == 0)
        fail("Vendor Account payable or Cash Account was not found");
    return account;
}

// Writes the rows of one department group and returns its sum in the invoice's currency. At rate
// 1.2 a line of 100 is written as 120, with -20 on the exchange account and -100 on the paying
// account, which adds up to 0.
Money TComposer::compose(int accDep, const QList<TItem>& items)
{
    TPostingLedgerServices& services = PostingLedgerServices();
    const auto& qualify = RequiredService(services.AddQualifiedAdminTranAmount, "AddQualifiedAdminTranAmount");
    const qint64 paying = payingAccount(accDep);
    qint64 exchange = 0;
    if (m_inv.GainLossCategory != 0) {
        // Looked up in the paying account's department, so exchange rows need a transfer only when
        // the conversion gives an account of another department.
        exchange = resolved(dmMain->ConvertFinancialToAnAccount(m_inv.GainLossCategory, 0, m_inv.Branch,
                                                                dmMain->GetAccDepComp(paying), -1, -1, -1, -1));
        if (exchange == 0)
            fail("Account was not found, Have the accounts set for this currency");
    }
    // A line of the paying account's department needs no transfer through
    // the admin department: the service is asked only for the others.
    const int payingDep = dmMain->GetAccDepComp(paying);
    const bool itemsCross = accDep != payingDep;
    const bool exchangeCrosses = exchange != 0 && dmMain->GetAccDepComp(exchange) != payingDep;
    // Goods sent back turn every row round.
    const auto sign = [this](Money amount) { return m_returning ? -amount : amount; };
    Money total;
    for (const TItem& item : items) {
        // Summed before the sign is applied, so the returned total does not depend on m_returning.
        total += item.Amount;
        if (exchange == 0) {
            dmMain->InsertIntDepJorRow(item.Account, sign(item.Amount), false);
            if (itemsCross)
                qualify(item.Account, paying, sign(item.Amount));
            continue;
        }
        // Below rate 1 the difference is negative and the exchange row changes side: 100 at 0.8
        // gives a line of 80, a difference of -20 and an exchange row of +20.
        const Money difference = (m_inv.Rate - Money::fromInt(1)).multipliedBy(item.Amount);
        const Money line = TdmMain::ToCompanyCurrency(item.Amount, m_inv.Rate);
        dmMain->InsertIntDepJorRow(item.Account, sign(line), false);
        if (itemsCross)
            qualify(item.Account, paying, sign(line));
        dmMain->InsertIntDepJorRow(exchange, sign(-difference), false);
        if (exchangeCrosses)
            qualify(exchange, paying, sign(-difference));
    }
    // One row balances the whole group, in the invoice's currency; the exchange rows have already
    // taken up the rest of the company value.
    dmMain->InsertIntDepJorRow(paying, sign(-total), true);

    ClientDataSet& crossing = *dmMain->cdsJvAccData;
    if (crossing.active() && !crossing.isEmpty()) {
        for (crossing.first(); !crossing.eof(); crossing.next()) {
            const Money amount = crossing.fieldByName(QStringLiteral("Amount")).asMoney();
            if (!amount.isZero())
                dmMain->GetDepTransferEntries(amount, dmMain->GetAccDepComp(crossing.fieldByName(QStringLiteral("AccId")).asLargeInt()),
                                              CurBranchAdminClass, m_inv.Rate);
        }
        // The next group's compose walks the same dataset, so rows left here would be transferred
        // a second time.
        crossing.emptyDataSet();
    }
    return total;
}

Money composeGroups(TComposer& composer, const QList<TItem>& items, int& VoucherDep)
{
    // The lines grouped by the account department of their accounts, in
    // the order first met; the voucher's department is the last line's.
    QList<int> departments;
    // groups runs parallel to departments, both growing together. Lines in departments 3, 5, 3
    // give group 3 with the first and third line, group 5 with the second, and VoucherDep 3.
    QList<QList<TItem>> groups;
    for (const TItem& item : items) {
        VoucherDep = item.AccDep;
        const qsizetype at = departments.indexOf(VoucherDep);
        if (at < 0) {
            departments.append(VoucherDep);
            groups.append({item});
        } else {
            groups[at].append(item);
        }
    }
    Money total;
    for (qsizetype g = 0; g < groups.size(); ++g)
        total += composer.compose(departments.at(g), groups.at(g));
    return total;
}
}

namespace {
// ---- The transaction ----

// The lines with the departments of their accounts, read together.
QList<TItem> readItems(qint64 invoiceId, int transaction)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT I.ACCOUNT_ID, I.AMOUNT, A.ACCOUNT_ID, A.DEPARTMENT_ID"
                                                 " FROM VENDOR_INVOICE_ITEMS I LEFT JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                                                 " WHERE I.INVOICE_ID = :ID ORDER BY I.ITEM_NO"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ID"), invoiceId);
    QList<TItem> items;
    for (query.open(); !query.eof(); query.next()) {
        const QVariant amount = query.value(1);
        // Column 2 is null only when the join found no account, which gives department -1; an
        // account that exists but has no department gives 0. The line is kept in both cases.
        const int accDep = query.value(2).isNull() ? -1 : query.value(3).toInt();
        items.append({query.value(0).toLongLong(), amount.isNull() ? Money() : amount.value<Money>(), accDep});
    }
    return items;
}

// "AP INVOICE FOR: Gulf Supplies for vendor (1) Invoice (702)": the parts
// apart by a blank, each fixed text in the interface language.

QString voucherDescription(const TInvoice& inv)
{
    return tr("AP INVOICE FOR: ") + inv.VendorName + u' ' + tr("for vendor (") + QString::number(inv.Vendor)

           + QStringLiteral(") ") + tr("Invoice (") + QString::number(inv.Id) + u')';
}

// The order follows the keys: the voucher is needed for the link record, and the link record's key
// for the update of the invoice row.
void post(const TInvoice& inv, int transaction)
{
    // The invoice row is taken for this posting: another workstation's
    // posting of it waits or fails, and one posted meanwhile is refused.
    TakeDocumentForPosting("VENDOR_INVOICES", "INVOICE_ID", inv.Id, transaction);
    // Must come before composing, or rows left over from an earlier attempt would be mixed with
    // those of this invoice.
    ClearPostingStaging();
    const QList<TItem> items = readItems(inv.Id, transaction);
    // Without lines there would be neither rows for a voucher nor a department for its header.
    if (items.isEmpty())
        fail("Error: getting accounts");

    TComposer composer(inv, transaction);
    int voucherDep = 0;
    const Money total = composeGroups(composer, items, voucherDep);

    TDocumentVoucherHeader header;
    header.SourceKey = inv.Id;
    header.LedgerId = 2;
    header.SubLedger = 201;
    header.ClassId = RecordKind::VendorInvoice;
    header.Description = voucherDescription(inv);
    header.Period = inv.Period;
    header.FiscalYear = inv.FiscalYear;
    header.Originator = inv.Originator;
    // Known only after composeGroups has gone through all lines, so the header can't be filled any
    // earlier.
    header.AccDep = voucherDep;
    header.CurrencyId = inv.Currency;
    header.DifferenceBranch = inv.Branch;
    header.DifferenceAccDep = voucherDep;
    const qint64 voucher = WriteDocumentVoucher(header, transaction);

    const qint64 entry =
        dmMain->InsertRecordRelatedRecords(inv.RelatedRef, RecordKind::Voucher, voucher, inv.Id, RecordKind::VendorInvoice);
    // What is owed to the vendor is negative: an invoice of 500 adds -500 here and to the period
    // balance below. A cash invoice then adds +500 to both, leaving 0.
    dmSales->InsertVendHistoryEntry(inv.Vendor, -total, RecordKind::VendorInvoice, inv.Id, voucher, inv.FiscalYear, inv.Period);
    dmSales->UpdateApAccountBalance(inv.Vendor, inv.FiscalYear, inv.Period, -total);
    if (inv.Cash) {
        // Paid at once: the payment's line and its effect on the balance,
        // so that the balance stays the sum of the history.
        dmSales->InsertVendHistoryEntry(inv.Vendor, total, RecordKind::VendorInvoice, inv.Id, voucher, inv.FiscalYear,
                                        inv.Period);
        dmSales->UpdateApAccountBalance(inv.Vendor, inv.FiscalYear, inv.Period, total);
    }
    // The invoice posted, linked to its voucher, with the rate used and a
    // cash invoice's payment, in one write of the row taken above.
    QString marked = QStringLiteral("UPDATE VENDOR_INVOICES SET POSTED = 1, RELEATED_REC_REF = :REF, XCHNG_RATE = :RATE");
    QVariantMap values{{QStringLiteral("REF"), entry}, {QStringLiteral("RATE"), QVariant::fromValue(inv.Rate)},
                       {QStringLiteral("ID"), inv.Id}};
    // Without a known employee the column is left out, so the value already saved stays.
    if (inv.Employee > 0) {
        marked += QStringLiteral(", EMPLOYEE_ID = :EMP");
        values.insert(QStringLiteral("EMP"), inv.Employee);
    }
    // Worked out by the database from the saved columns, a null counting as 0: AMOUNT 100,
    // TOTAL_TAX 15 and DISCOUNT 5 give 110. CompletePayment applies the same formula while the
    // invoice is edited.
    if (inv.Cash)
        marked += QStringLiteral(", PAYMENT = COALESCE(AMOUNT, 0) + COALESCE(TOTAL_TAX, 0) - COALESCE(DISCOUNT, 0)");
    // Exactly one row has to change; any other count ends the posting inside the transaction,
    // after the voucher was written.
    if (dmMis->sqlConn.execute(marked + QStringLiteral(" WHERE INVOICE_ID = :ID"), values, transaction) != 1)
        fail("Already posted");

    // The purchase order learns of its invoice in the same transaction,
    // through a procedure that may change only that.
    if (inv.OrderId != 0) {
        const qint64 orderEntry = dmMain->InsertRecordRelatedRecords(inv.OrderRelatedRef, RecordKind::VendorInvoice, inv.Id,
                                                                     inv.OrderId, RecordKind::PurchaseOrder);
        // The procedure is given the invoice's key and the new link entry; the order's own key
        // goes only into the link record.
        dmMis->sqlConn.execute(QStringLiteral("EXECUTE PROCEDURE MARK_PURCHASE_ORDER_INVOICED(:ID, :ENTRY)"),
                               {{QStringLiteral("ID"), inv.Id}, {QStringLiteral("ENTRY"), orderEntry}}, transaction);
    }
}
}

// The first lambda fills inv and the second reads it, so it has to outlive both. The questions to
// the user all belong in the first, so that no transaction stays open while a dialog waits.
TInvoicePostOutcome PostVendorInvoice()
{
    TInvoice inv;
    const TInvoicePostOutcome outcome = RunDocumentPosting(
        [&] {
            inv = readInvoice();
            checkInvoice(inv);
            setUpCurrency(inv);
            // Has to follow setUpCurrency, which fills the PayableCategory judged here.
            askPayableCategory(inv);
            fmWarning->ShowConfirmationAgain(tr("(only posted invoices will be listed for payment)"),
                                             QStringLiteral("wPostedInvWarningWasShown"), QStringLiteral("USER_CONFIG"));
        },
        [&](int transaction) { post(inv, transaction); });
    // The update went to the database past the dataset, so the row is read again to show POSTED
    // and the voucher link. Any other outcome leaves it alone.
    if (outcome == TInvoicePostOutcome::Posted)
        refreshRecordOf(*dmSales->cdsVendInvoice, QStringLiteral("INVOICE_ID"), inv.Id);
    return outcome;
}
