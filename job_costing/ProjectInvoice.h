#pragma once

#include <QtGlobal>

class QDate;

class ClientDataSet;

// Project invoices: a customer invoice (CUST_INVOICES) carrying a project
// in PROJECT_ID, whose items (PROJECT_INVOICE_ITEMS) bill each job and cost
// centre of the project with the cost collected there and the amount
// charged for it. The invoice's AMOUNT is the sum of the charged amounts.

// Stores a new invoice of the project with one item per job and cost
// centre of its job costs (jobs and cost centres in key order), all in one
// transaction; returns its key. The header: the project's customer
// ("Customer was not found" for a project without one), its employee as
// ORIGINATOR, its description, the customer's currency (else the branch's),
// the current period and fiscal year, EntryDate, the logged-in employee's branch, its reference the branch's INV_PREFIX
// with the key's last digits; not posted. Each item: LABOR_COST the job
// cost's LABOR_COST; STOCK_MAT_COST and CUST_STOCK_MAT_COST the posted stock
// requests' totals of that job and cost centre (GET_ST_MAT_ACC_TOTALS);
// OS_MAT_COST and CUST_OS_MAT_COST the posted vendor requests' totals
// (GET_OS_MAT_TOTALS); CUST_LABOR_COST 0 for the user to enter. A project
// without job costs gets an invoice without items and AMOUNT 0. "Work Order
// was not found" for an unknown project. Any failure rolls all of it back.
qint64 CreateProjectInvoice(qint64 ProjectId, const QDate& EntryDate);

// The header's AMOUNT set to the sum of the items' three charged columns
// (each empty sum taken as 0); the header is put into edit when it changes.
void SetProjectInvoiceAmount(ClientDataSet& Header, ClientDataSet& Items);

// Whether the logged-in user may change the header's invoice: not a posted
// one for a user of level 2 and below; not one of another department for a
// user of level 1 and below who heads neither his department nor his branch
// while the branch restricts views to departments.
bool ProjectInvoiceEditable(const ClientDataSet& Header);

// Saves the pending changes of the header's invoice and its items, the
// AMOUNT worked out again, in one transaction ("This record can not be
// modifed" when the user may not change it).
void SaveProjectInvoice(ClientDataSet& Header, ClientDataSet& Items);

// Deletes the header's invoice with its items in one transaction. A posted
// invoice is never deleted, whatever the user's level ("A posted invoice can
// not be deleted, issue a credit note"); "Deletion is not allowed...." when
// the user may not change it.
void DeleteProjectInvoice(ClientDataSet& Header, ClientDataSet& Items);
