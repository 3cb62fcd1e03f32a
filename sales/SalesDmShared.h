#pragma once

#include "platform/core/Money.h"
#include "platform/dataset/FieldLookup.h"

#include <QList>
#include <QString>
#include <QVariant>

class ClientDataSet;
class Field;
class QObject;
class TdmReport;
class TdmSales;

// What the sales data module's units share: the table of its documents,
// the master links of its details and short field helpers.

// One document kind: its header dataset and table, and its items (none for
// a pickup request). Header lists hold the current branch's documents; new
// headers take their key from the KEYS row named as their table.
struct SalesDocument {
    ClientDataSet** header;
    ClientDataSet** items; // null: the document has no items
    QString headerName;    // the names of q<Name>, dsp<Name>, cds<Name>
    QString headerTable;
    QString headerKey;
    QString dateField;     // ndxDate: this field, newest first
    bool dateOrder;        // ndxDate is the order in use
    QString itemsName;
    QString itemsTable;
    QString itemsKey;      // the items' column holding the header's key
    QString itemsOrder;    // " ORDER BY ..." of the items' statement, or empty

    ClientDataSet* Header() const { return *header; }
    ClientDataSet* Items() const { return items ? *items : nullptr; }
};
QList<SalesDocument> SalesDocuments(TdmSales& module);

// detail's parameters from master's current row (a field of the same
// name; null while master is closed or empty), taken each time detail
// opens or is refreshed; USER_BRANCH_ID is the logged-in employee's branch.
// Without master only that one is taken.
void TakeParamsFrom(QObject& module, ClientDataSet* detail, ClientDataSet* master);

// For every line of Items whose Field is below zero, Text translated and
// followed by the line's "Description", in the plain message box. The
// items' own cursor stays where it was.
void WarnOfLinesBelowZero(ClientDataSet& Items, const char* Field, const char* Text);

// A lookup list of the report module; null while that module is absent.
ClientDataSet* ReportList(ClientDataSet* TdmReport::*list);
// A field of the logged-in employee's row (null when nobody is logged in).
QVariant CurEmpValue(const char* name);
int CurEmpInt(const char* name);
// Whether a document of that department is outside what the logged-in
// employee may change: his branch restricts viewing to the department
// (RESTRECT_VIEW_TO_DEPARTMENT), the department is not his own, and he
// neither heads his department nor manages his branch.
bool OutsideOwnDepartment(int Department);
// Whether a payment method code (of invoices and payments) is a card: 4 to 8.
inline bool IsCardPaymentMethod(int Method)
{
    return Method >= 4 && Method <= 8;
}
// A card's FEE_RATE (a percentage, 2.5 for 2.5 %) as the share of the
// amount its fee takes, to four decimals (0.0250); 0 for a null rate. Every
// posting and card text reads the rate through here.
Money CardFeeShare(const QVariant& FeeRate);
// The company currency (CURRENCY_ID of dmMis->cdsCompany; null without it).
QVariant CompanyCurrencyId();
// Who originates a document of a branch department that is not the
// employee's own: the department's head, or without one the first employee
// (by last name, not terminated) of the employee's branch and department;
// null for nobody, and for the employee's own department or a company
// that keeps no departments.
QVariant DepartmentOriginator(const QVariant& Department);
