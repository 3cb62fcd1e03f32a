#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QList>
#include <QString>

// The documents a sale order makes (its Create button), without a window.

// A customer invoice written from another document: Kind 1 from a sale
// order (ORDER_ID, the order's title as description), 2 a direct sale
// (no order; the store's stock lowered by each line), 3 from a project.
struct TNewInvoice {
    int Kind = 1;
    int CustomerId = 0;
    int CurrencyId = 0;
    int StoreId = 0;
    int PaymentMethod = 0;
    qint64 OrderId = 0;
    qint64 ProjectId = 0;
    QString SourceRef;   // the source's INTERNAL_REF (up to its "/" is kept)
    QString Description;
    Money Amount;
    Money Tax1;
    Money Tax2;
    struct Line {
        qint64 PartId = 0;
        Money Quantity;
        Money Price;
    };
    QList<Line> Lines;
};

// Writes the invoice and its lines in one transaction of its own: a new key
// from KEYS, the working period and fiscal year, today's date, the current
// employee as originator, the user's branch, the reference (the source's
// reference up to its first "/", the branch's INV_PREFIX and the key's last
// digits), BR_DEP_ID the branch department of AccDep (none for 0); a direct
// sale lowers ON_HAND of each line's part in the store. Shows "Invoice was
// created successfully" and answers the key; a failure rolls back and
// raises its reason.
qint64 CreateCustomerInvoice(const TNewInvoice& Invoice, int AccDep);

// The current order of dmSales->cdsSaleOrders (state 3 or 4) billed: one
// invoice per account department of its lines' sale accounts, each line
// billing what was DELIVERED (lines with nothing delivered left out), the
// group's amount and taxes by the order tax rule. The order keeps its own
// totals. Answers the invoices written; a failure ends the loop (the
// invoices written stay) and raises its reason.
int CreateInvoicesFromOrder();

// Purchase orders for the current order's lines the stock does not cover
// (BACK_ORDERABLE parts; the available stock of every branch, or of the
// user's branch only): one purchase order per vendor, the part's best
// vendor first, parts without a best vendor joining the first vendor in the
// walk that sells them; each header and its lines applied together in one
// transaction. Shows "No purchase orders were created because all parts are
// in stock" or the count " purchase orders were created". Answers the
// count; a failing order raises its reason (the orders applied stay, the
// failing one is dropped).
int CreatePurOrdersForShortParts(bool UserBranchOnly);
