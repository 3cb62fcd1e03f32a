#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QMap>
#include <QString>

// The currency conversion voucher of the period being closed
// (ClosingPeriodState), without a window: the receivable, payable and
// (for the whole company, branch 0) bank accounts of every foreign
// currency revalued at the current rates of dmMain->cdsXchngRates; its
// twin over the credit cards' accounts that carry a currency. The
// voucher (ledger 1, sub-ledger 106, class 25, auto-reverse, unposted) is
// written with its lines, the balances they move and its totals in one
// transaction, or not at all: a period and branch get one conversion
// voucher, and nothing to convert writes no header.

struct TConversionLine {
    qint64 account = 0;
    Money amount;
};

struct TConversionPlan {
    QList<TConversionLine> lines;
    // Categories the user picked on the way: currency -> column -> category.
    QMap<int, QMap<QString, int>> pickedCategories;
};

// The lines of the plain conversion, asking for missing categories
// (through the dialog seam and the ledger's category picker). Refuses
// ("Accounts either not found or belong to different departments") a
// currency whose accounts of a department lie in different departments.
TConversionPlan PlanCurrencyConversion();

// Whether the period and branch being closed already hold a conversion
// voucher (not a reversing one).
bool ConversionVoucherExists();

enum class TConversionStatus { Nothing = 0, Written = 1, NothingToConvert = 2 };

// "Create": asks "You should not post anymore journal voucher records to
// this period that affects currency related accounts. ... Sure to
// continue?" (anything but Yes: Nothing), refuses a second conversion
// voucher ("The currency conversion voucher of this period was already
// created"), plans and writes. Key: the written voucher.
TConversionStatus CreateCurrencyConversion(qint64* Key = nullptr);

// The credit cards' accounts to revalue: the accounts of each card's
// category (the card's own account, or its bank's for a customers' card
// service) that carry a currency (cost component), each once, with a
// balance beyond +-0.05 at the end of the period being closed. Currencies:
// the ISO codes of those not in the company currency, for the rate list.
// Raises "company currency was not found".
struct TCardConversionAccounts {
    QList<qint64> Accounts;
    QList<qint64> Currencies;
};
TCardConversionAccounts CollectCardConversionAccounts();

// The lines of the card conversion: per account (account, +d) then the
// company currency's exchange gain/loss account (-d), d = (rate - 1) x
// balance. Raises "Company currency was not found", "Account was not
// found".
TConversionPlan PlanCardCurrencyConversion(const QList<qint64>& Accounts);

// Whether a conversion voucher of the period and branch being closed
// already revalues one of the accounts.
bool CardConversionVoucherExists(const QList<qint64>& Accounts);

// "Create" of the card wizard: the same question, refusal of a second
// voucher and writing as CreateCurrencyConversion.
TConversionStatus CreateCardCurrencyConversion(const QList<qint64>& Accounts, qint64* Key = nullptr);

// The warning that the wizards revalue the accounts of the currency data
// only, in the user's language: two texts of the dictionary joined.
QString OtherAccountsWarning();

// After a conversion voucher was written: asks "Do you want to check,
// correct and post the voucher now in order to continue with period
// closing?."; Yes makes the voucher Key the current row of
// dmMain->cdsJournals (the branch list on the branch being closed, the
// vouchers and items read again; "Journal voucher was not
// found" when it is not there) and returns the frame that shows it,
// "TfrJornaleDetail"; No shows "Continue closing the period after posting
// the currency conversion record" and returns nothing.
QString OfferConversionVoucherReview(qint64 Key);
