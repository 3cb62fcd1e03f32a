#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QMap>
#include <QString>

// The currency conversion voucher of the period being closed
// (ClosingPeriodState), without a window: the receivable, payable and
// (for the whole company, branch 0) bank accounts of every foreign
// currency revalued at the current rates of dmMain->cdsXchngRates. The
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
