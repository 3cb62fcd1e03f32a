/*
 * Keeps an electronic payment consistent while it is edited, and saves or deletes it as long as it
 * is unposted. The functions work on the current rows of two shared datasets of dmSales, the
 * payment and its lines, so the caller must have the right row current. Choosing a method, card or
 * bank clears the fields of the other choice, and the line checks correct amounts against what the
 * invoice still owes. Saving posts the pending line, computes the totals and then writes both
 * datasets, with headerSaved and linesSaved looking for a posting made meanwhile.
 */
#include "banking/TransferSave.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "sales/CustomerPaymentSave.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/SettlementSave.h"
#include "startup/MisDm.h"

#include <QStringList>

namespace TransferSaveRules {
// A discount is taken on a line that leaves at most this much owing.
const Money DiscountTolerance = Money::fromRaw(900);

ClientDataSet& transferRow()
{
    return *dmSales->cdsBankTrans;
}

ClientDataSet& transferLines()
{
    return *dmSales->cdsBankTransItems;
}

// A row already being edited or inserted is left in its state; only a browsed one is switched. It
// serves the lines as well as the payment.
void editTransferRow(ClientDataSet& dataSet)
{
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
}

bool isCardPayment()
{
    return F(transferRow(), "CARD_PAID").asInteger() == 1;
}

// Several columns, separated by semicolons, come back as a list, a single one as a plain value. A
// null bank gives a null result without a search.
QVariant bankColumns(const QVariant& bank, const char* columns)
{
    ClientDataSet& banks = dmMain->cdsBanks->opened();
    return bank.isNull() ? QVariant() : banks.lookup(QStringLiteral("BANK_ID"), bank, QString::fromLatin1(columns));
}

// An empty delta means the payment's own row did not change, which leaves the check to linesSaved.
void headerSaved()
{
    ClientDataSet& delta = *dmMis->cdsParentDelta;
    if (!delta.active() || delta.isEmpty())
        return;
    delta.first();
    // A newly inserted payment has no earlier stored row that someone else could have posted.
    if (delta.updateStatus() != UpdateStatus::Inserted)
        RefusePostedMeanwhile(QStringLiteral("BANK_TRANSFERS"), QStringLiteral("TRANSFER_ID"), F(delta, "TRANSFER_ID").asLargeInt());
}

// Covers a save in which only lines changed. There is no exception for inserted lines, since a new
// line can belong to a payment stored long before.
void linesSaved()
{
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    if (!delta.active() || delta.isEmpty())
        return;
    delta.first();
    RefusePostedMeanwhile(QStringLiteral("BANK_TRANSFERS"), QStringLiteral("TRANSFER_ID"), F(delta, "TRANSFER_ID").asLargeInt());
    // Looks through the full set of lines, not the delta, so a new line that repeats an unchanged
    // one is found too.
    RefuseRepeatedInvoices(transferLines());
}
}

using namespace TransferSaveRules;

QString MaskedCardNumber(const QString& CardNumber)
{
    const QString tail = CardNumberTail(CardNumber);
    // With no tail the result is empty rather than bare asterisks; a tail of 1111 gives "****
    // 1111".
    return tail.isEmpty() ? QString() : QStringLiteral("**** ") + tail;
}

void TransferMethodChosen()
{
    ClientDataSet& t = transferRow();
    editTransferRow(t);
    if (isCardPayment()) {
        F(t, "BANK_ID").clear();
        return;
    }
    // TRANSFER_NO goes with the card because TransferCardChosen filled it with the masked card
    // number.
    F(t, "CARD_ID").clear();
    F(t, "TRANSFER_NO").setAsString(QString());
}

void TransferCardChosen()
{
    ClientDataSet& t = transferRow();
    ClientDataSet& cards = dmMain->cdsCreditCards->opened();
    const QVariant card = F(t, "CARD_ID").value();
    const QVariant row = card.isNull() ? QVariant()
                                       : cards.lookup(QStringLiteral("CARD_ID"), card, QStringLiteral("CARD_TYPE;CARD_NO"));
    // An empty choice, an unknown card and a card of a type other than 1 are refused alike, before
    // the row is touched.
    if (row.isNull() || row.toList().value(0).toInt() != 1)
        fail("Credit card was not found");
    editTransferRow(t);
    F(t, "BANK_ID").clear();
    F(t, "TRANSFER_NO").setAsString(MaskedCardNumber(row.toList().value(1).toString()));
}

QString TransferBankAddress()
{
    if (!transferRow().hasRows() || isCardPayment())
        return {};
    const QVariant row = bankColumns(F(transferRow(), "BANK_ID").value(), "ADRESS1;PHONE;FAX");
    if (row.isNull())
        return {};
    QStringList text;
    // An empty column still adds its line, so the phone and fax keep their places.
    for (const QVariant& value : row.toList())
        text << value.toString();
    return text.join(u'\n');
}

QString TransferBankChosen()
{
    ClientDataSet& t = transferRow();
    // Tested before the edit begins, so a refusal leaves the card choice as it was.
    if (bankColumns(F(t, "BANK_ID").value(), "BANK_ID").isNull())
        fail("bank was not found");
    editTransferRow(t);
    F(t, "CARD_ID").clear();
    return TransferBankAddress();
}

bool TransferEditingAllowed()
{
    const ClientDataSet& t = transferRow();
    // With no payment loaded there is nothing to protect, and a new one may be started.
    if (!t.active() || t.isEmpty())
        return true;
    if (F(t, "POSTED").asInteger() == 1)
        return false;
    // Users of level 1 or below are held to their own department; from level 2 the department does
    // not matter.
    return !(CurEmpInt("SECURITY_LEVEL") <= 1 && OutsideOwnDepartment(F(t, "BR_DEP_ID").asInteger()));
}

int TransferCardVendor()
{
    if (!transferRow().hasRows() || !isCardPayment())
        return 0;
    ClientDataSet all;
    // The search runs on a copy, so the current line and any edit in progress on it are not
    // disturbed.
    all.setData(transferLines().data());
    for (all.first(); !all.eof(); all.next())
        if (const int vendor = F(all, "VENDOR_ID").asInteger(); vendor != 0)
            return vendor;
    return 0;
}

// Gives a new line of a card payment the vendor the other lines already have. The first line, and
// any line of a bank transfer, keeps its vendor open.
void TransferLineInserted()
{
    if (const int vendor = TransferCardVendor(); vendor != 0)
        F(transferLines(), "VENDOR_ID").setAsInteger(vendor);
}

bool LoadTransferLineInvoices()
{
    // Loads the vendor's open invoices first; the rest only narrows that list. Lines with invoices
    // 12 and 15 give the filter "INVOICE_ID <> 12 AND INVOICE_ID <> 15".
    dmSales->GetOutStandingVendInv(F(transferLines(), "VENDOR_ID").asInteger());
    ClientDataSet& open = *dmSales->cdsOutStandingInvoices;
    QStringList taken;
    ClientDataSet all;
    all.setData(transferLines().data());
    for (all.first(); !all.eof(); all.next())
        if (const qint64 invoice = F(all, "INVOICE_ID").asLargeInt(); invoice != 0)
            taken << QStringLiteral("INVOICE_ID <> %1").arg(invoice);
    // The current line's invoice as being edited, not yet among the rows.
    if (const qint64 current = F(transferLines(), "INVOICE_ID").asLargeInt(); current != 0)
        taken << QStringLiteral("INVOICE_ID <> %1").arg(current);
    // A payment pays the invoices of its own branch.
    DbQuery elsewhere(dmMis->sqlConn, QStringLiteral("SELECT INVOICE_ID FROM VENDOR_INVOICES WHERE VENDOR_ID = :V AND POSTED = 1"
                                                     " AND BRANCH_ID IS DISTINCT FROM :B"));
    elsewhere.setParam(QStringLiteral("V"), F(transferLines(), "VENDOR_ID").asInteger());
    // IS DISTINCT FROM treats null as a value: an invoice without a branch is left out when the
    // payment has one, and stays when both have none.
    elsewhere.setParam(QStringLiteral("B"), F(transferRow(), "BRANCH_ID").value());
    for (elsewhere.open(); !elsewhere.eof(); elsewhere.next())
        taken << QStringLiteral("INVOICE_ID <> %1").arg(elsewhere.value(0).toLongLong());
    open.setFilter(taken.join(QStringLiteral(" AND ")));
    // With nothing to leave out, the filter is switched off, which also ends one left from an
    // earlier line.
    open.setFiltered(!taken.isEmpty());
    open.first();
    return !open.isEmpty();
}

void TransferLineInvoiceChosen(qint64 InvoiceId, Money Owed)
{
    ClientDataSet& items = transferLines();
    editTransferRow(items);
    F(items, "INVOICE_ID").setAsLargeInt(InvoiceId);
    F(items, "PAYMENT_AMOUNT").setAsMoney(Owed);
}

// Asks the database rather than the line, so amounts typed but not saved do not lower it. No
// invoice, or one not found, counts as zero.
Money TransferLineOwing()
{
    const qint64 invoice = F(transferLines(), "INVOICE_ID").asLargeInt();
    if (invoice == 0)
        return {};
    DbQuery owed(dmMis->sqlConn,
                 QStringLiteral("SELECT %1 FROM VENDOR_INVOICES WHERE INVOICE_ID = :ID").arg(OwedAmount::VendorInvoiceSql()));
    owed.setParam(QStringLiteral("ID"), invoice);
    owed.open();
    return owed.eof() || owed.value(0).isNull() ? Money() : moneyOf(owed.value(0));
}

// The sum may equal what is owed but not pass it. With 100 owing, a payment of 98 and a discount
// of 5 make 103, so the line becomes 100 and 0.
bool TransferLineAmountsAccepted()
{
    ClientDataSet& items = transferLines();
    if (!items.hasRows() || F(items, "INVOICE_ID").asLargeInt() == 0)
        return true;
    const Money owing = TransferLineOwing();
    if (F(items, "PAYMENT_AMOUNT").asMoney() + F(items, "CASH_DISCOUNT").asMoney() <= owing)
        return true;
    editTransferRow(items);
    F(items, "PAYMENT_AMOUNT").setAsMoney(owing);
    F(items, "CASH_DISCOUNT").setAsMoney(Money());
    tell("Amount was not accepted. It was changed.");
    return false;
}

// Lets a discount stand only when it closes the invoice, apart from the tolerance. With 100 owing,
// a payment of 50 and a discount of 2 fall short, so the line becomes 100 and 0. It sets the
// fields directly and expects the line to be in edit already.
bool TransferLineAccepted()
{
    ClientDataSet& items = transferLines();
    if (F(items, "INVOICE_ID").asLargeInt() == 0 || F(items, "CASH_DISCOUNT").asMoney().isZero())
        return true;
    const Money owing = TransferLineOwing();
    if (F(items, "PAYMENT_AMOUNT").asMoney() + F(items, "CASH_DISCOUNT").asMoney() + DiscountTolerance >= owing)
        return true;
    F(items, "CASH_DISCOUNT").setAsMoney(Money());
    F(items, "PAYMENT_AMOUNT").setAsMoney(owing);
    tell("Amount was not accepted. If payment is correct, make sure discount is entered only in the final payment.");
    return false;
}

void CalcTransferTotals()
{
    SetSettlementTotals(transferRow(), transferLines());
}

void SaveTransfer()
{
    ClientDataSet& t = transferRow();
    if (F(t, "POSTED").asInteger() == 1)
        fail("Already posted");
    // Posts the line still being edited, so that the totals and the save include it.
    transferLines().checkBrowseMode();
    CalcTransferTotals();
    SaveMasterDetailOrRaise(t, transferLines(), headerSaved, linesSaved);
}

// Uses the same two checks as saving, so a payment posted elsewhere since it was loaded is refused
// here too.
void DeleteTransfer()
{
    DeleteUnpostedDocument(transferRow(), transferLines(), headerSaved, linesSaved);
}
