#include "sales/CustInvoiceEntry.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "ledger/Shared.h"
#include "sales/PartyRules.h"
#include "sales/SalesDmShared.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

namespace {
// The item's discount rate (percent): the part's and the invoice's extra.
Money discountRate(qint64 part)
{
    const QVariant partRate = dmMain->cdsInvParts->lookup(QStringLiteral("PART_ID"), part, QStringLiteral("DISCOUNT"));
    const Money rate = partRate.isNull() ? Money() : Money::fromDouble(partRate.toDouble()).rounded(4);
    return rate + F(*dmSales->cdsCustInvoices, "EXTRA_DISCOUNT_RATE").asMoney();
}

void setDiscount(ClientDataSet& items)
{
    const Money gross = F(items, "QUANTITY").asMoney().multipliedBy(F(items, "PRICE").asMoney());
    F(items, "DISCOUNT").setAsMoney(gross.multipliedBy(discountRate(F(items, "PART_ID").asLargeInt())).dividedBy(Money::fromInt(100)));
}

void inEdit(ClientDataSet& items)
{
    if (items.state() == DataSetState::Browse)
        items.edit();
}
}

void CustInvItemPartChanged()
{
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active() || !parts.locate(QStringLiteral("PART_ID"), F(items, "PART_ID").value()))
        throw AppError(TranslateMessageText(QStringLiteral("Part was not found")));
    inEdit(items);
    if (F(parts, "PART_GROUP").asInteger() < 3)
        F(items, "PRICE").setAsMoney(dmMain->GetPriceNormalizedToCustTypeAndCurrency(
            F(parts, "LIST_PRICE").asMoney(), F(*dmSales->cdsCustInvoices, "CURRENCY_ID").asInteger()));
    setDiscount(items);
}

void CustInvItemQuantityChanged()
{
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    inEdit(items);
    setDiscount(items);
}

QString CardPaymentText(const QString& CardNumber, int Category, double FeeRate)
{
    QString digits;
    for (const QChar c : CardNumber)
        if (c.isDigit())
            digits += c;
    const Money tail = Money::fromInt(Category) + Money::fromDouble(FeeRate / 1000000.0).rounded(4);
    return digits.right(4) + u'/' + tail.toString(4);
}

void CustInvCustomerChosen()
{
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active() || !customers.locate(QStringLiteral("CUSTOMER_ID"), F(invoice, "CUSTOMER_ID").value()))
        throw AppError(TranslateMessageText(QStringLiteral("Customer was not found")));
    if (F(customers, "CURRENCY_ID").isNull() || F(customers, "CURRENCY_ID").asInteger() == 0) {
        if (!PartyRules::PartyEditingIsAllowed(F(customers, "BRANCH_ID").asInteger()))
            throw AppError(TranslateMessageText(
                QStringLiteral("You are not allowed to change this customer, its currency is not set")));
        customers.edit();
        F(customers, "CURRENCY_ID").setValue(F(*dmMis->cdsBranches, "CURRENCY_ID").value());
        customers.post();
        if (customers.applyUpdates(0) > 0)
            throw AppError(LastErrorText.isEmpty() ? TranslateMessageText(QStringLiteral("Customer was not found")) : LastErrorText);
    }
    const int currency = F(customers, "CURRENCY_ID").asInteger();
    if (!dmMain->cdsCurrency->locate(QStringLiteral("CURRENCY_ID"), currency))
        throw AppError(TranslateMessageText(QStringLiteral("The or currency is not specified, You have to reedit the or information")));
    inEdit(invoice);
    F(invoice, "CURRENCY_ID").setAsInteger(currency);
    const int iso = GetCurrencyIsoId(currency);
    if (iso != 0)
        F(invoice, "CC_CURRENCY").setAsInteger(iso);
    else
        F(invoice, "CC_CURRENCY").clear();
}

int FindCustomerByPhone(const QString& Mobile)
{
    const QVariant id = dmSales->cdsCustomers->lookup(QStringLiteral("MOBILE"), Mobile.trimmed(), QStringLiteral("CUSTOMER_ID"));
    return id.toInt();
}

int InsertCustomerByPhone(const QString& Mobile)
{
    const int branch = CurEmpInt("BRANCH_ID");
    if (!PartyRules::PartyEditingIsAllowed(branch))
        throw AppError(TranslateMessageText(QStringLiteral("You are not allowed to add customers")));
    ClientDataSet& customers = *dmSales->cdsCustomers;
    customers.append();
    F(customers, "MOBILE").setAsString(Mobile.trimmed());
    F(customers, "CURRENCY_ID").setValue(dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).value());
    if (F(customers, "NAME").isNull())
        F(customers, "NAME").setAsString(Mobile.trimmed());
    customers.post();
    const int id = F(customers, "CUSTOMER_ID").asInteger();
    if (customers.applyUpdates(0) > 0) {
        customers.cancelUpdates();
        throw AppError(LastErrorText);
    }
    return id;
}

void CustInvCashAccountChosen()
{
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    const QVariant category = dmMain->cdsCurrency->lookup(QStringLiteral("CURRENCY_ID"), F(invoice, "CURRENCY_ID").value(),
                                                          QStringLiteral("CASH_ACCOUNT_ID"));
    inEdit(invoice);
    if (category.isNull() || category.toInt() <= 0) {
        if (!Dialogs::instance().askYesNo(
                {}, TranslateMessageText(QStringLiteral(
                        "The invoice currency Cash Account catagory for this currency is missing. Do you want to select one?"))))
            throw AppError(TranslateMessageText(QStringLiteral("The invoice currency Cash Account catagory for invoice not found")));
        dmMain->SelectFinancialCategory(TranslateMessageText(QStringLiteral("Cash Account")));
        F(invoice, "PAY_ACC_ID").setAsLargeInt(0);
        return;
    }
    const qint64 account = dmMain->ConvertFinancialToAnAccount(
        category.toInt(), CurEmpInt("EMPLOYEE_ID"), F(invoice, "BRANCH_ID").asInteger(),
        dmMain->ConvertBranchDepToAccountDep(F(invoice, "BR_DEP_ID").asInteger()),
        dmMain->ConvertBranchDivToAccountDiv(F(invoice, "BR_DIV_ID").asInteger()), -1, -1, -1);
    F(invoice, "PAY_ACC_ID").setAsLargeInt(account > 0 ? account : 0);
}

void CustInvBankChosen(int BankId, const QString& CheckNo)
{
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    inEdit(invoice);
    if (BankId == 0) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        TranslateMessageText(QStringLiteral("No selection, cash account will be used")));
        F(invoice, "PAY_ACC_ID").setAsLargeInt(0);
        return;
    }
    const QVariant account = dmMain->cdsBanks->lookup(QStringLiteral("BANK_ID"), BankId, QStringLiteral("GLACCOUNT_ID"));
    if (account.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Bank was not found")));
    F(invoice, "PAY_ACC_ID").setAsLargeInt(account.toLongLong());
    F(invoice, "PAYMENT_CARD_NO").setAsString(CheckNo.left(30));
}

void CustInvCardChosen(int CardId, const QString& CardNumber)
{
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    const QVariant card = dmMain->cdsCreditCards->lookup(QStringLiteral("CARD_ID"), CardId,
                                                         QStringLiteral("BANK_ID;ACCOUNT_ID;FEE_RATE"));
    if (card.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Bank was not found")));
    const QVariantList values = card.toList();
    const QVariant bankAccount =
        dmMain->cdsBanks->lookup(QStringLiteral("BANK_ID"), values.value(0), QStringLiteral("GLACCOUNT_ID"));
    if (bankAccount.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Bank was not found")));
    const qint64 cardAccount = values.value(1).toLongLong();
    inEdit(invoice);
    F(invoice, "PAY_ACC_ID").setAsLargeInt(bankAccount.toLongLong());
    if (Field* cardId = invoice.findField(QStringLiteral("CARD_ID")))
        cardId->setAsInteger(CardId);
    F(invoice, "PAYMENT_CARD_NO")
        .setAsString(CardPaymentText(CardNumber, cardAccount != 0 ? dmMain->GetAccFinanComp(cardAccount) : 0,
                                     values.value(2).toDouble()));
}
