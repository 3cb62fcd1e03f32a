#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QHash>
#include <QList>

// What the postings of vendor payments share (the cheque, the bank
// transfer and the card payment): one vendor's lines paid from one paying
// account in one currency become the staged items of a payables voucher,
// the vendor's history lines and his period balance. Read and asked before
// the posting's transaction (the currency's categories and rate, the
// discount category, the items of the discounted invoices), staged and
// written inside it.
namespace VendorPayment {

struct TLine {
    qint64 Invoice = 0;
    Money Payment;
    Money Discount;
};

struct TInvoiceRow {
    int Branch = 0;
    int BrDep = 0;
    qint64 DebitMemo = 0;
};

// An account of an invoice's items with its amount (the debit memo's
// voucher lines added) and its financial category.
struct TItem {
    qint64 Account = 0;
    Money Amount;
    int Category = 0;
};

// One vendor's payment: the account credited with the payments, the
// currency of the invoices, the payment's branch and originator (the
// payable account's requester).
struct TPayment {
    int Vendor = 0;
    qint64 PayingAccount = 0;
    int Currency = 0;
    int Branch = 0;
    int Originator = 0;
    QList<TLine> Lines;
    QHash<qint64, TInvoiceRow> Invoices;
    QHash<qint64, QList<TItem>> Items;
    Money Rate = Money::fromInt(1);
    int GainLossCategory = 0;
    int PayableCategory = 0;
    int DiscountCategory = 0;
};

// The payable and discount categories of the payment's currency ("The or
// currency is not specified, You have to reedit the or information" when
// it is missing); a foreign currency's rate and exchange gain/loss
// category, refused with MissingGainLoss when there is none.
void SetUpCurrency(TPayment& Payment, const char* MissingGainLoss);
// A payment with a discount and a currency without a payable discount
// category: the user is asked for one (refused when he gives none).
void AskDiscountCategory(TPayment& Payment);
// The items of every invoice a discount is given on, with the lines of its
// debit memo's voucher.
void ReadItems(TPayment& Payment);

// Staged in the posting's transaction: the paying account credited with
// each payment; each discount on the payable discount account alongside
// the invoice's inventory account, or spread over its items' accounts (in
// a foreign currency at the rate, the difference on the gain/loss account
// alongside); the payable account debited with all payments and discounts;
// the department transfers. Answers the payable account's total.
Money StagePayment(const TPayment& Payment);
// The vendor's history lines (each payment and discount, the document of
// SourceType and SourceId as their source) and his period balance moved by
// their sum.
void WriteVendorHistory(const TPayment& Payment, int SourceType, qint64 SourceId, qint64 Voucher, int FiscalYear,
                        const QDate& Period);

}
