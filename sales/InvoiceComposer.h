#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

// The journal rows of a customer invoice, shared by the invoice posting
// and the credit note posting, which stages the same rows with the
// opposite signs (a return): the return account of each part's sale
// account, the taxes, the on-time payment discount taken back, the card
// fee, the counter (receivable, the refund owed, or the pay account) and
// the cost of sale back into inventory. Everything runs in the posting's
// transaction on the ledger's staging sets.
namespace InvoiceVoucher {

// A posting's refusal before its transaction (TPostingRefused), told in
// the user's language; its failure inside it is fail() (Translate.h).
[[noreturn]] void refuse(const char* text);

// The invoice as a posting reads it, with the values worked out by the
// checks.
struct TInvoice {
    qint64 Id = 0;
    int Customer = 0;
    int Currency = 0;
    int CompanyCurrency = 0;
    qint64 OrderId = 0;
    qint64 ProjectId = 0;
    qint64 RelatedRef = 0;
    qint64 OrderRelatedRef = 0;
    qint64 ProjectRelatedRef = 0;
    QDate Period;
    int FiscalYear = 0;
    int Originator = 0;
    int Branch = 0;
    int BrDep = 0;
    int BrDiv = 0;
    bool Cash = false;
    int PaymentMethod = 0;
    qint64 PayAccount = 0;
    int PaymentIso = 0;
    QString CardText;
    QVariant CardId;
    int Employee = 0;
    // What the customer paid of it (a return of a credit invoice with a
    // payment owes the refund).
    Money Payment;
    // Rates and gain/loss categories of the invoice and the payment side.
    Money Ri = Money::fromInt(1);
    Money Rp = Money::fromInt(1);
    int Gi = 0;
    int Gp = 0;
    bool PaysInInvoiceCurrency = true;
    // The receivable category the user chose for a cash invoice paid in an
    // unknown way (0: none asked).
    int ChosenCategory = 0;
};

struct TItem {
    qint64 Part = 0;
    Money Quantity;
    Money Price;
    Money Discount;
};

struct TGroup {
    int AccDep = 0;
    QList<qint64> Parts;
    // Each part's sale account, as the grouping found it.
    QList<qint64> SaleAccounts;
};

// The on-time payment discount a return takes back: its amount (invoice
// currency) and its financial category; staged once, in the first group.
struct TDiscountBack {
    Money Amount;
    int Category = 0;
};

// What one amount stages (see TComposer::revenueRows): its account's amount
// in the company currency, the exchange difference of a foreign invoice,
// and the amounts of each that cross into the administrative department.
struct TRevenueRows {
    Money Company;
    Money CompanyQualified;
    Money Difference;
    Money DifferenceQualified;

    TRevenueRows& operator+=(const TRevenueRows& other)
    {
        Company += other.Company;
        CompanyQualified += other.CompanyQualified;
        Difference += other.Difference;
        DifferenceQualified += other.DifferenceQualified;
        return *this;
    }
};

// Which of an amount's rows crossed into the administrative department
// when staged: its account's, the exchange difference's.
struct TCrossed {
    bool Account = true;
    bool Difference = true;
};

class TComposer {
public:
    // Returning: the rows of a return of the items (see above).
    TComposer(const TInvoice& inv, const QList<TItem>& items, bool Returning = false, TDiscountBack Discount = {})
        : m_inv(inv), m_items(items), m_return(Returning), m_discount(Discount)
    {
    }

    // Stages the rows of one group; answers its amount in the company
    // currency (negative for a return).
    Money compose(const TGroup& group, bool firstGroup);

private:
    qint64 counterAccount(int accDep);
    qint64 customerCurrencyAccount(qint64 account);
    // Stages amount (invoice currency) on account as the sales and taxes
    // are staged; answers the amount in the company currency.
    Money stageRevenue(qint64 account, Money amount);
    // The rows of amount (invoice currency), each rounded as staged.
    TRevenueRows revenueRows(Money amount) const;
    // Stages the rows; the administrative department is asked about the
    // rows of ask only. Answers which crossed.
    TCrossed stageRows(qint64 account, const TRevenueRows& rows, TCrossed ask = {});
    // A line's sale: staged at the group's first line of the account, so
    // that its rows come in the order met and a refusal where it did; the
    // later lines' rows added up and staged once by stageSalesAdded. Each
    // staging adds to the account's rows, so the sums are the same. Answers
    // the line's amount in the company currency.
    Money stageSale(qint64 account, const TRevenueRows& rows);
    void stageSalesAdded();
    void cardFee(int& category, Money& rate);

    const TInvoice& m_inv;
    const QList<TItem>& m_items;
    bool m_return = false;
    TDiscountBack m_discount;
    qint64 m_counter = 0;
    qint64 m_exchange = 0;
    // The group's sale accounts staged, with what their later lines add.
    struct TSaleSums {
        qint64 Account = 0;
        TCrossed Crossed;
        TRevenueRows Added;
        bool Any = false;
    };
    std::vector<TSaleSums> m_sales;
};

// The rates and gain/loss categories of the invoice's currency and of the
// currency it is paid in; a refusal (TPostingRefused) when one is missing.
void setUpCurrency(TInvoice& inv);
// A cash invoice paid in a way the posting does not know needs a
// receivable category: asked before the transaction starts.
void askCounterCategory(TInvoice& inv);
// The items grouped by the account department of their parts' sale
// accounts, in the order first met; each part once.
QList<TGroup> groupItems(const TInvoice& inv, const QList<TItem>& items);
// Stages the rows of every group of the items with the composer (the
// first group first); answers their amount in the company currency and
// gives the first group's account department.
Money composeGroups(TComposer composer, const TInvoice& inv, const QList<TItem>& items, int& firstDep);
}
