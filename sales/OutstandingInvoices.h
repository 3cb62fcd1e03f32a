#pragma once

class ClientDataSet;

// The invoices of the user's branch that still owe more than 0.09 (the one
// owed formula of each side), as the payments' "Outstanding" lists them.
enum class TOutstandingParty { Customers, Vendors };

// Into Rows, made afresh: INVOICE_ID, the party's key (CUSTOMER_ID or
// VENDOR_ID), NAME (the party's), ENTRY_DATE and OWED, by the party's name
// and the invoice, the columns titled in the user's language.
void FillOutstandingInvoices(ClientDataSet& Rows, TOutstandingParty Party);
