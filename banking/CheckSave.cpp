/*
 * Keeps a vendor check in step with its vendor, bank and invoices while it is entered, then saves
 * or deletes it. The entry functions work on the current rows of shared datasets, and some of them
 * move the vendor list to another row. Saving and deleting hand the same two callbacks to the
 * master-detail helpers; these read the change logs in dmMis, number a new check and carry line
 * changes to the invoices. A number proposed during entry reserves nothing: the bank's counter
 * moves only in the header callback, so the number may still change at the save.
 */
#include "banking/CheckSave.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/SettlementSave.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QStringList>

namespace CheckSaveRules {
// Amounts that differ by at most this much are equal for a line.
const Money Tolerance = Money::fromRaw(90);

ClientDataSet& check()
{
    return *dmSales->cdsChecks;
}

ClientDataSet& lines()
{
    return *dmSales->cdsCheckItems;
}

// A row already in edit or insert is left as it is, so values entered but not yet stored stay
// pending.
void editRow(ClientDataSet& dataSet)
{
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
}

Money moneyValue(const QVariant& value)
{
    return value.isNull() ? Money() : moneyOf(value);
}

// A closed bank list gives null, and bankExists reads the key back through here, so every bank
// counts as missing while the list is closed.
QVariant bankValue(const QVariant& bank, const char* column)
{
    ClientDataSet& banks = *dmMain->cdsBanks;
    return banks.active() ? banks.lookup(QStringLiteral("BANK_ID"), bank, QString::fromLatin1(column)) : QVariant();
}

bool bankExists(const QVariant& bank)
{
    return !bank.isNull() && !bankValue(bank, "BANK_ID").isNull();
}

// The vendor's row in dmSales->cdsVendors, or false.
bool locateVendor(const QVariant& vendor)
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    // A hit moves the current row of the shared vendor list; vendorCurrency and vendorTerms read
    // that row and are right only after this returned true.
    return !vendor.isNull() && vendors.active() && vendors.locate(QStringLiteral("VENDOR_ID"), vendor);
}

int vendorCurrency()
{
    return F(*dmSales->cdsVendors, "CURRENCY_ID").asInteger();
}

// "2.00% 10, NET: 30 DELAY: 5".
QString vendorTerms()
{
    const ClientDataSet& vendor = *dmSales->cdsVendors;
    return F(vendor, "DISCOUNT").asMoney().toString(2) + QStringLiteral("% ") + F(vendor, "DISCOUNT_DAYS").asString()
           + QStringLiteral(", NET: ") + F(vendor, "NET_DAYS").asString() + QStringLiteral(" DELAY: ")
           + F(vendor, "DUE_DAYS").asString();
}

// The first bank of the currency, or null.
QVariant firstBankOf(int currency)
{
    ClientDataSet& banks = *dmMain->cdsBanks;
    if (!banks.active())
        return {};
    // The search walks a copy, so the current row of the shared bank list stays where it is.
    ClientDataSet all;
    all.setData(banks.data());
    for (all.first(); !all.eof(); all.next())
        if (F(all, "CURRENCY_ID").asInteger() == currency)
            return F(all, "BANK_ID").value();
    return {};
}

// The message must end with an open parenthesis, because the statement and the closing one are
// appended here.
[[noreturn]] void raiseWith(const char* message, const QString& statement)
{
    LastFailedSql = statement;
    throw AppError(tr(message) + statement + u')');
}

// The bank's numbering as the book holds it: read in the save's
// transaction during a save, else on its own.
struct Numbering {
    bool found = false;
    QString prefix;
    QString postfix;
    // Kept as read, null included, because takeNextNumber binds it as the old value of its guard.
    // A null counts as 0 in next(), so such a bank starts at 1.
    QVariant last;
    qint64 next() const { return last.toLongLong() + 1; }
    QString number(qint64 n, bool bare) const
    {
        return bare ? QString::number(n) : prefix + QString::number(n) + postfix;
    }
};

Numbering readNumbering(const QVariant& bank)
{
    if (bank.isNull())
        return {};
    DbQuery read(dmMis->sqlConn,
                 QStringLiteral("SELECT CHECK_NMBR_PREFIX, LAST_CHECK_DIGIT, CHECK_NMBR_POSTFIX FROM BANKS WHERE BANK_ID = :ID"));
    read.setTransaction(dmMain->CallerTransaction());
    read.setParam(QStringLiteral("ID"), bank);
    read.open();
    if (read.eof())
        return {};
    // The columns come as prefix, counter, postfix but the struct wants the counter last, hence
    // the order 0, 2, 1. Only the prefix is trimmed.
    return {true, read.value(0).toString().trimmed(), read.value(2).toString(), read.value(1)};
}

Numbering existingNumbering(const QVariant& bank)
{
    Numbering numbering = readNumbering(bank);
    if (!numbering.found)
        fail("Bank record was not found");
    return numbering;
}

// Whether a number is the bank's proposal: empty, prefix + k + postfix or
// k alone (bare), for a k not above the number about to be given.
bool isProposal(const QString& number, const Numbering& numbering, qint64 next, bool& bare)
{
    bare = false;
    if (number.trimmed().isEmpty())
        return true;
    const auto counted = [next](const QString& digits) {
        bool ok = false;
        const qint64 k = digits.toLongLong(&ok);
        // The first character must be a digit because toLongLong would also take a sign or leading
        // blanks. With next = 120, "95" and "120" count as proposals, while "0" and "121" do not.
        return ok && !digits.isEmpty() && digits.front().isDigit() && k > 0 && k <= next;
    };
    if (counted(number)) {
        bare = true;
        return true;
    }
    // The length test demands at least one character between the two ends; without it a prefix and
    // postfix that overlap in a short number would both match.
    if (!number.startsWith(numbering.prefix) || !number.endsWith(numbering.postfix)
        || number.size() <= numbering.prefix.size() + numbering.postfix.size())
        return false;
    // With prefix "CK-", postfix "/A" and next = 120, "CK-118/A" leaves "118" and is a proposal;
    // "CK-X18/A" is a number of the user's own.
    return counted(number.mid(numbering.prefix.size(), number.size() - numbering.prefix.size() - numbering.postfix.size()));
}

// The bank's counter moved from the value read to n, guarded by that
// value; three tries, each reading again.
Numbering takeNextNumber(const QVariant& bank, const QString& number, bool& taken, bool& bare)
{
    // IS NOT DISTINCT FROM also matches null with null, so a counter that was never set can be
    // moved too; a plain equals sign would never find that row.
    DbQuery update(dmMis->sqlConn, QStringLiteral("UPDATE BANKS SET LAST_CHECK_DIGIT = :N WHERE BANK_ID = :ID"
                                                  " AND LAST_CHECK_DIGIT IS NOT DISTINCT FROM :OLD"));
    constexpr int Tries = 3;
    for (int tries = 0; tries < Tries; ++tries) {
        const Numbering numbering = existingNumbering(bank);
        taken = isProposal(number, numbering, numbering.next(), bare);
        // A number of the user's own leaves before the update, so the counter stays untouched.
        if (!taken)
            return numbering;
        update.setTransaction(dmMain->CallerTransaction());
        update.setParam(QStringLiteral("N"), numbering.next());
        update.setParam(QStringLiteral("ID"), bank);
        update.setParam(QStringLiteral("OLD"), numbering.last);
        update.execute();
        // No row changed means the counter no longer holds the value read, and the loop reads
        // again. On success the returned numbering still holds the old value: with 119 read, the
        // bank now has 120 and next() gives that same 120.
        if (update.rowsAffected() > 0)
            return numbering;
    }
    raiseWith("Tried 3 times to apply this SQL Statement with no success, (", update.sql());
}

// The new check's number from its bank's counter (see CheckHeaderCallback).
void allocateNumber(const ClientDataSet& delta)
{
    const QVariant bank = F(delta, "BANK_ID").value();
    bool taken = false;
    bool bare = false;
    const Numbering numbering = takeNextNumber(bank, F(delta, "CHECK_NO").asString(), taken, bare);
    if (!taken)
        return;
    // The form of the proposal is kept: with prefix "CK-", no postfix and 119 used last, "118"
    // becomes "120" and "CK-118" becomes "CK-120".
    const QString number = numbering.number(numbering.next(), bare);
    if (number == F(delta, "CHECK_NO").asString())
        return;
    ClientDataSet& c = check();
    // The number goes into the check's own dataset, not into the change log, so that dataset must
    // stand on the same check first.
    if (F(c, "CHECK_ID").asLargeInt() != F(delta, "CHECK_ID").asLargeInt()
        && !c.locate(QStringLiteral("CHECK_ID"), F(delta, "CHECK_ID").value()))
        fail("Bank record was not found");
    editRow(c);
    F(c, "CHECK_NO").setAsString(number);
    c.post();
}

// The bank's row of dmMain->cdsBanks read again once a save moved its
// counter, so that its screens show the number last used.
void rereadBank(const QVariant& bank)
{
    if (!bank.isNull() && dmMain->cdsBanks->active())
        refreshRecordOf(*dmMain->cdsBanks, QStringLiteral("BANK_ID"), bank.toLongLong());
}

// A check not saved yet: its number is still a proposal.
bool isNewCheck(const ClientDataSet& c)
{
    // A new check that was posted to the dataset but not yet saved is back in browse state; only
    // its update status still shows that it is new.
    return c.state() == DataSetState::Insert || (c.hasRows() && c.updateStatus() == UpdateStatus::Inserted);
}
}

using namespace CheckSaveRules;

QString CheckNumberProposal(int BankId)
{
    const Numbering numbering = readNumbering(BankId);
    return numbering.found ? numbering.number(numbering.next(), false) : QString();
}

// Proposes the next number again for a check not saved yet, here without prefix and postfix: 119
// used last gives "120". Whatever CHECK_NO held is replaced, and allocateNumber later keeps the
// bare form. A saved check or an empty bank changes nothing; a bank that is not found raises.
void CheckBankLeft()
{
    ClientDataSet& c = check();
    if (!c.active() || !isNewCheck(c) || F(c, "BANK_ID").isNull())
        return;
    const Numbering numbering = existingNumbering(F(c, "BANK_ID").value());
    editRow(c);
    F(c, "CHECK_NO").setAsString(numbering.number(numbering.next(), true));
}

bool CheckVendorChosen()
{
    ClientDataSet& c = check();
    if (!locateVendor(F(c, "VENDOR_ID").value())) {
        tell("The check owner was not found, You have to enter it");
        return false;
    }
    editRow(c);
    const QVariant bank = F(c, "BANK_ID").value();
    const int currency = vendorCurrency();
    if (!bank.isNull() && bankExists(bank) && bankValue(bank, "CURRENCY_ID").toInt() != currency) {
        tell("The selected bank currency is not the same as the vendor's. Vendor currency will be used");
        const QVariant other = firstBankOf(currency);
        if (other.isNull()) {
            // Cleared before the raise, so that the check does not keep a bank in the wrong
            // currency.
            F(c, "BANK_ID").clear();
            fail("The check owner currency is not specified, You have to reedit the vendor information");
        }
        F(c, "BANK_ID").setValue(other);
        F(c, "CHECK_NO").setAsString(CheckNumberProposal(other.toInt()));
    } else if (bank.isNull() || !bankExists(bank)) {
        const QVariant first = firstBankOf(currency);
        // Without a bank in that currency this stores null and the number stays as it was; no
        // message is told. A bank that already matches the vendor reaches neither branch and keeps
        // its number.
        F(c, "BANK_ID").setValue(first);
        if (!first.isNull())
            F(c, "CHECK_NO").setAsString(CheckNumberProposal(first.toInt()));
    }
    F(c, "TERMS").setAsString(vendorTerms());
    return true;
}

void CheckBankChosen()
{
    ClientDataSet& c = check();
    const QVariant bank = F(c, "BANK_ID").value();
    if (!bankExists(bank))
        fail("Bank record was not found");
    editRow(c);
    const QVariant vendor = F(c, "VENDOR_ID").value();
    // A vendor of 0 counts as none; the currencies are then compared when CheckVendorChosen runs.
    if (!vendor.isNull() && vendor.toInt() != 0) {
        if (!locateVendor(vendor)) {
            tell("The check owner was not found, You have to enter it");
            return;
        }
        if (bankValue(bank, "CURRENCY_ID").toInt() != vendorCurrency()) {
            F(c, "BANK_ID").clear();
            fail("Vendor and Bank currency have to be the same");
        }
    }
    F(c, "CHECK_NO").setAsString(CheckNumberProposal(bank.toInt()));
}

bool CheckEditingAllowed()
{
    const ClientDataSet& c = check();
    // With no check at hand there is nothing to protect, so the answer is yes.
    if (!c.active() || c.isEmpty())
        return true;
    if (F(c, "POSTED").asInteger() == 1)
        return false;
    return !(CurEmpInt("SECURITY_LEVEL") <= 1 && OutsideOwnDepartment(F(c, "BR_DEP_ID").asInteger()));
}

QString CheckLineInvoiceFilter()
{
    QString filter = QStringLiteral("((VENDOR_ID = %1) AND (POSTED = 1) AND (%2 > 0.009))")
                         .arg(F(check(), "VENDOR_ID").asInteger())
                         .arg(OwedAmount::VendorInvoiceFilter());
    // A copy is walked so that the user's current line does not move.
    ClientDataSet all;
    all.setData(lines().data());
    // An invoice this check has paid in full owes nothing any more and would drop out of the first
    // condition, leaving its own line without a match. Lines on invoices 15 and 18 add " OR
    // (INVOICE_ID = 15) OR (INVOICE_ID = 18)".
    for (all.first(); !all.eof(); all.next())
        if (const qint64 invoice = F(all, "INVOICE_ID").asLargeInt(); invoice != 0)
            filter += QStringLiteral(" OR (INVOICE_ID = %1)").arg(invoice);
    return filter;
}

Money CheckLineOwing()
{
    const ClientDataSet& items = lines();
    const Field& invoice = F(items, "INVOICE_ID");
    if (invoice.asLargeInt() == 0)
        return {};
    DbQuery owed(dmMis->sqlConn,
                 QStringLiteral("SELECT %1 FROM VENDOR_INVOICES WHERE INVOICE_ID = :ID").arg(OwedAmount::VendorInvoiceSql()));
    owed.setParam(QStringLiteral("ID"), invoice.asLargeInt());
    owed.open();
    // An invoice of 100 on which this line saved a payment of 60 owes 40 in the database, and 40 +
    // 60 gives 100 again. When the line has been moved to another invoice, its old amounts belong
    // to the former one and are not added.
    Money owing = owed.eof() ? Money() : moneyValue(owed.value(0));
    // What this line applied when it was saved was owed before the check.
    if (invoice.oldValue().toLongLong() == invoice.asLargeInt())
        for (const char* column : {"PAYMENT_AMOUNT", "CASH_DISCOUNT"})
            owing += moneyValue(F(items, column).oldValue());
    return owing;
}

void CheckLineInvoiceChosen(qint64 InvoiceId)
{
    ClientDataSet& items = lines();
    editRow(items);
    // Must be set before CheckLineOwing is called, which reads the invoice from the current line.
    F(items, "INVOICE_ID").setAsLargeInt(InvoiceId);
    // An amount already entered stays. A discount already entered is taken off: 100 owed with a
    // discount of 2 proposes 98.
    if (F(items, "PAYMENT_AMOUNT").asMoney().isZero())
        F(items, "PAYMENT_AMOUNT").setAsMoney(CheckLineOwing() - F(items, "CASH_DISCOUNT").asMoney());
}

bool CheckLineAmountsAccepted()
{
    ClientDataSet& items = lines();
    if (!items.hasRows() || F(items, "INVOICE_ID").asLargeInt() == 0)
        return true;
    const Money owing = CheckLineOwing();
    // Compared exactly, without the tolerance: with 100 owed, 98 + 2 passes, while 99 + 2 becomes
    // a payment of 100 and no discount.
    if (F(items, "PAYMENT_AMOUNT").asMoney() + F(items, "CASH_DISCOUNT").asMoney() <= owing)
        return true;
    editRow(items);
    F(items, "PAYMENT_AMOUNT").setAsMoney(owing);
    F(items, "CASH_DISCOUNT").setAsMoney(Money());
    tell("Amount was not accepted. It was changed.");
    return false;
}

bool CheckLineAccepted()
{
    const ClientDataSet& items = lines();
    if (F(items, "INVOICE_ID").asLargeInt() == 0)
        return true;
    const Money payment = F(items, "PAYMENT_AMOUNT").asMoney();
    const Money discount = F(items, "CASH_DISCOUNT").asMoney();
    const Money owing = CheckLineOwing();
    // With 100 owed, 98 + 2 closes the invoice and passes; 50 + 2 fails for its discount, 50 alone
    // passes as a partial payment and 101 alone is refused. An excess within the tolerance still
    // passes.
    if ((payment + discount - owing).abs() <= Tolerance)
        return true;
    if (!discount.isZero()) {
        tell("Discount amounts should be entered when closing the invoice");
        return false;
    }
    if (payment > owing) {
        tell("Make sure numbers are conforming to invoice amounts...");
        return false;
    }
    return true;
}

void CalcCheckTotals()
{
    SetSettlementTotals(check(), lines());
}

void CheckHeaderCallback()
{
    ClientDataSet& delta = *dmMis->cdsParentDelta;
    if (!delta.active())
        return;
    delta.first();
    // Both a changed and a deleted check take the other branch, as DeleteCheck passes this
    // callback too; neither touches the counter.
    if (delta.updateStatus() == UpdateStatus::Inserted)
        allocateNumber(delta);
    else
        RefusePostedMeanwhile(QStringLiteral("CHECKS"), QStringLiteral("CHECK_ID"), F(delta, "CHECK_ID").asLargeInt());
}

void CheckItemsCallback()
{
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    if (!delta.active())
        return;
    delta.first();
    RefusePostedMeanwhile(QStringLiteral("CHECKS"), QStringLiteral("CHECK_ID"), F(delta, "CHECK_ID").asLargeInt());
    // Looks at all lines rather than the change log, since a changed line may repeat the invoice
    // of an unchanged one. This and the posted check stand before the first write to an invoice.
    RefuseRepeatedInvoices(lines());
    TGuardedAddition payments(QStringLiteral("VENDOR_INVOICES"), QStringLiteral("INVOICE_ID"),
                              {QStringLiteral("PAYMENT"), QStringLiteral("DISCOUNT")},
                              "Could not find the record in vendor Invoice Items Table, (");
    // The line columns pair by position with PAYMENT and DISCOUNT above, so both lists must keep
    // the same order.
    SettleLineChanges(delta, {QStringLiteral("PAYMENT_AMOUNT"), QStringLiteral("CASH_DISCOUNT")}, payments);
}

void SaveCheck()
{
    ClientDataSet& c = check();
    if (F(c, "POSTED").asInteger() == 1)
        fail("Already posted");
    // A line still being edited is stored first; otherwise the totals calculated next could miss
    // its amounts.
    lines().checkBrowseMode();
    CalcCheckTotals();
    const QVariant bank = F(c, "BANK_ID").value();
    SaveMasterDetailOrRaise(c, lines(), CheckHeaderCallback, CheckItemsCallback);
    // Reached only when the save did not raise.
    rereadBank(bank);
}

void DeleteCheck()
{
    DeleteUnpostedDocument(check(), lines(), CheckHeaderCallback, CheckItemsCallback);
}
