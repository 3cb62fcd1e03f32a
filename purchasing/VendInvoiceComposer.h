#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QList>
#include <QString>

// The journal rows of a vendor invoice, shared by the invoice posting and
// the debit memo posting, which stages the same rows with the opposite
// signs (goods sent back): per account department the lines, the exchange
// difference of a foreign invoice, the payable or paying account and the
// transfers through the administrative department. Everything runs in the
// posting's transaction on the ledger's staging sets.
namespace VendInvoiceVoucher {

// The invoice as a posting reads it, with the values the checks work out.
struct TInvoice {
    qint64 Id = 0;
    int Vendor = 0;
    QString VendorName;
    int Currency = 0;
    int CompanyCurrency = 0;
    qint64 OrderId = 0;
    qint64 OrderRelatedRef = 0;
    qint64 RelatedRef = 0;
    QDate Period;
    int FiscalYear = 0;
    int Originator = 0;
    int Branch = 0;
    bool Cash = false;
    int PaymentMethod = 0;
    qint64 PayAccount = 0;
    int PaymentIso = 0;
    int Employee = 0;
    Money Rate = Money::fromInt(1);
    int GainLossCategory = 0;
    // The payable category of a credit invoice (of its currency, or chosen
    // by the user); the category chosen for a cash invoice paid in a way
    // the posting does not know.
    int PayableCategory = 0;
    int ChosenCategory = 0;
};

// One line: an account and its amount in the invoice currency.
struct TItem {
    qint64 Account = 0;
    Money Amount;
    // The account's department (GetAccDepComp: 0 for none, -1 for an
    // account that does not exist).
    int AccDep = 0;
};

class TComposer {
public:
    // Returning: the rows of goods sent back (lines credited, the payable
    // or paying account debited).
    TComposer(const TInvoice& inv, int transaction, bool Returning = false)
        : m_inv(inv), m_transaction(transaction), m_returning(Returning)
    {
    }

    // Stages the rows of the lines of one account department; answers
    // their sum in the invoice currency.
    Money compose(int accDep, const QList<TItem>& items);

private:
    qint64 payingAccount(int accDep);
    qint64 cardAccount();

    const TInvoice& m_inv;
    int m_transaction = 0;
    bool m_returning = false;
    qint64 m_card = 0;
};

// Stages the lines grouped by the account department of their accounts,
// in the order first met; answers their sum, and in VoucherDep the last
// line's department (the voucher's).
Money composeGroups(TComposer& composer, const QList<TItem>& items, int& VoucherDep);

// A credit invoice whose currency has no payable category, or a cash
// invoice paid in a way the posting does not know, needs a category the
// user picks: asked before the transaction starts (declined: refused).
void askPayableCategory(TInvoice& inv);

}
