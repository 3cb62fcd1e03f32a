#pragma once

#include <QtGlobal>

class ClientDataSet;

// A customer invoice made from an order-like document (a routine of the
// ledger's Shared unit, called by the sale order's Create, the quick sale
// and the project invoicing): the one routine that writes such invoices.

// What the header is.
enum TCustInvoiceSource : int {
    // A sale order: ORDER_ID, DESCRIPTION from TITLE, its lines billed with
    // their delivered quantity (DELIVERED, where the lines have it).
    InvoiceFromSaleOrder = 1,
    // A direct sale: DESCRIPTION, each line's quantity taken out of the
    // header's store.
    InvoiceFromDirectSale = 2,
    // A project: PROJECT_ID, DESCRIPTION from REMARKS, AMOUNT.
    InvoiceFromProject = 3,
};

// Writes a new CUST_INVOICES row and its CUST_INV_ITEMS from the current
// row of header and the visible rows of items, in a transaction of its own,
// and returns its key. The invoice: CUSTOMER_ID, STORE_ID, PAYMENT_METHOD
// of the header (a field the header lacks is left null); not posted, not
// void, nothing paid or discounted; the current period
// and fiscal year; today; the current employee as ORIGINATOR and his branch
// as BRANCH_ID (with BR_DEP_ID the branch department of the account-level
// department, when one is given); the currency of the header (kinds 1 and
// 2), else of the customer, of the header's branch ("Branch was not found"),
// of the company; INTERNAL_REF = the header's INTERNAL_REF up to and with
// its first "/" + the branch's INV_PREFIX + the key's last digits; TAX1 and
// TAX2 of the header; AMOUNT = ITEMS_TOTAL (sale order, direct sale) or
// AMOUNT (project). A sale order billed otherwise than ordered takes the
// totals of what it bills: AMOUNT the lines' quantity x price, TAX1 and
// TAX2 by the order's tax rule (the customer's taxes on parts whose
// TAX_CODE holds their code). Lines billing 0 are
// left out ("There are no items to invoice" when none is left). Then
// "Invoice was created successfully". A failure rolls back, is kept in
// LastErrorText and raised.
qint64 CreateCustomerInvoice(ClientDataSet& header, ClientDataSet& items, int kind, int department);
