/*
 * Describes the sales module's documents as a table and provides helpers around them: linking
 * detail datasets to their master, reading the logged-in employee's row, judging department
 * access, finding a document's originator and warning of negative lines. The employee helpers
 * build on one another: CurEmpInt converts what CurEmpValue reads, and the branch parameter, the
 * department check and the originator search all go through them. Apart from the document table,
 * which works on the module it is given, state comes mostly from the global dmMis and its
 * datasets. A closed or empty employee dataset reads as null, and so as 0 where a number is
 * needed.
 */
#include "sales/SalesDmShared.h"

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

// Each entry stores the address of the module's dataset pointer, not the pointer itself, so the
// list can be built before the datasets exist. The module must outlive the list.
QList<SalesDocument> SalesDocuments(TdmSales& m)
{
    // The leading space lets this text follow directly on a statement.
    const QString byItem = QStringLiteral(" ORDER BY ITEM_NO");
    const auto doc = [](ClientDataSet** header, ClientDataSet** items, const char* name, const char* table,
                        const char* key, const char* date, bool dateOrder, const char* itemsName, const char* itemsTable,
                        const char* itemsKey, const QString& order) {
        return SalesDocument{header, items, QString::fromLatin1(name), QString::fromLatin1(table), QString::fromLatin1(key),
                             QString::fromLatin1(date), dateOrder, QString::fromLatin1(itemsName),
                             QString::fromLatin1(itemsTable), QString::fromLatin1(itemsKey), order};
    };
    // The items' key column is given separately because it can differ from the header's: debit
    // memos use MEMO_ID in the header and DEBIT_MEMO_ID in the items.
    return {
        doc(&m.cdsSaleOrders, &m.cdsSaleOrdItems, "SaleOrders", "SALE_ORDERS", "ORDER_ID", "ORDER_DATE", true,
            "SaleOrdItems", "SALE_ORDER_ITEMS", "ORDER_ID", {}),
        doc(&m.cdsShipments, &m.cdsShipmentItems, "Shipments", "SHIPMENTS", "SHIPMENT_ID", "SHIPED_ON", true,
            "ShipmentItems", "SHIPMENT_ITEMS", "SHIPMENT_ID", byItem),
        doc(&m.cdsCustInvoices, &m.cdsCustInvItems, "CustInvoices", "CUST_INVOICES", "INVOICE_ID", "ENTRY_DATE", true,
            "CustInvItems", "CUST_INV_ITEMS", "INVOICE_ID", byItem),
        doc(&m.cdsPayments, &m.cdsPayItems, "Payments", "PAYMENTS", "PAYMENT_ID", "ENTRY_DATE", true, "PayItems",
            "PAYMENT_ITEMS", "PAYMENT_ID", {}),
        doc(&m.cdsCashPayments, &m.cdsCashPayItems, "CashPayments", "CASH_PAYMENTS", "PAYMENT_ID", "ENTRY_DATE", true,
            "CashPayItems", "CASH_PAYMENT_ITEMS", "PAYMENT_ID", byItem),
        doc(&m.cdsCreditNotes, &m.cdsCreditNoteItems, "CreditNotes", "CREDIT_NOTES", "CREDIT_NOTE_ID", "ENTRY_DATE", false,
            "CreditNoteItems", "CREDIT_NOTE_ITEMS", "CREDIT_NOTE_ID", {}),
        doc(&m.cdsPurOrders, &m.cdsPurOrdItems, "PurOrders", "PURCHASE_ORDERS", "ORDER_ID", "ORDER_DATE", true,
            "PurOrdItems", "PURCHASE_ORDER_ITEMS", "ORDER_ID", {}),
        doc(&m.cdsReceipts, &m.cdsReceiptItems, "Receipts", "RECEIPTS", "RECEIPT_ID", "RECEIVED_ON", true,
            "ReceiptItems", "RECEIPT_ITEMS", "RECEIPT_ID", {}),
        doc(&m.cdsVendInvoice, &m.cdsVendInvItems, "VendInvoice", "VENDOR_INVOICES", "INVOICE_ID", "ENTRY_DATE", true,
            "VendInvItems", "VENDOR_INVOICE_ITEMS", "INVOICE_ID", {}),
        doc(&m.cdsCashVendInv, &m.cdsCashVendInvItems, "CashVendInv", "CASH_VENDOR_INVOICES", "INVOICE_ID", "ENTRY_DATE",
            true, "CashVendInvItems", "CASH_VEND_INV_ITEMS", "INVOICE_ID", {}),
        doc(&m.cdsChecks, &m.cdsCheckItems, "Checks", "CHECKS", "CHECK_ID", "CHECK_DATE", true, "CheckItems",
            "CHECK_ITEMS", "CHECK_ID", {}),
        doc(&m.cdsBankTrans, &m.cdsBankTransItems, "BankTrans", "BANK_TRANSFERS", "TRANSFER_ID", "ENTRY_DATE", true,
            "BankTransItems", "BANK_TRANS_ITEMS", "TRANSFER_ID", {}),
        doc(&m.cdsDebitMemos, &m.cdsDebitMemoItems, "DebitMemos", "DEBIT_MEMOS", "MEMO_ID", "ENTRY_DATE", false,
            "DebitMemoItems", "DEBIT_MEMO_ITEMS", "DEBIT_MEMO_ID", {}),
        doc(&m.cdsPickupReq, nullptr, "PickupReq", "PICKUP_REQUESTS", "PICK_UP_ID", "ENTRY_DATE", false, "", "", "", {}),
    };
}

// The provider is found by name, so detail must already be named and its provider must exist in
// module.
void TakeParamsFrom(QObject& module, ClientDataSet* detail, ClientDataSet* master)
{
    // Dropping the three-letter prefix turns cdsPayItems into dspPayItems.
    DataSetProvider* provider = findProvider(module, QStringLiteral("dsp") + detail->objectName().mid(3));
    // The names are copied once, here. The provider's statement must therefore have its parameters
    // by now; ones added later are not filled in.
    const QStringList names = provider->dataSet()->paramNames();
    // The handler keeps the bare master pointer, so master must live as long as detail can open or
    // refresh.
    const ClientDataSet::Notify take = [master, names](ClientDataSet& ds) {
        for (const QString& name : names) {
            // Tested before the master is searched, so a master field of the same name never
            // replaces the employee's branch.
            if (name == QLatin1String("USER_BRANCH_ID")) {
                ds.setParam(name, CurEmpValue("BRANCH_ID"));
                continue;
            }
            const Field* field = master && master->active() ? master->findField(name) : nullptr;
            // A parameter without a value is set to null, so that the key of an earlier master row
            // does not linger. A found field implies an open master, which is why isEmpty can be
            // asked here.
            ds.setParam(name, field && !master->isEmpty() ? field->value() : QVariant());
        }
    };
    // Assignment replaces whatever handlers detail had for these two events.
    detail->beforeOpen = take;
    detail->beforeRefresh = take;
}

ClientDataSet* ReportList(ClientDataSet* TdmReport::*list)
{
    return dmReport ? dmReport->*list : nullptr;
}

QVariant CurEmpValue(const char* name)
{
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    if (!employee.active() || employee.isEmpty())
        return {};
    return F(employee, name).value();
}

int CurEmpInt(const char* name)
{
    // A null value becomes 0.
    return CurEmpValue(name).toInt();
}

bool OutsideOwnDepartment(int Department)
{
    // Either role ends the check before the branch setting is looked up.
    if (CurUserIsDepHead || CurUserIsBranchManager)
        return false;
    ClientDataSet& branches = *dmMis->cdsBranches;
    // While the branches are closed the setting is null, which counts as 0, no restriction.
    const QVariant restricted = branches.active() ? branches.lookup(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"),
                                                                    QStringLiteral("RESTRECT_VIEW_TO_DEPARTMENT"))
                                                  : QVariant();
    // With the restriction set and the employee in department 3, a document of department 5 gives
    // true and one of department 3 gives false.
    return restricted.toInt() != 0 && Department != CurEmpInt("DEPARTMENT_ID");
}

Money CardFeeShare(const QVariant& FeeRate)
{
    // A rate of 1.75 gives 0.0175, so an amount of 200 bears a fee of 3.50.
    return Money::fromDouble(FeeRate.toDouble()).dividedBy(Money::fromInt(100));
}

QVariant CompanyCurrencyId()
{
    ClientDataSet& company = *dmMis->cdsCompany;
    return company.active() && !company.isEmpty() ? F(company, "CURRENCY_ID").value() : QVariant();
}

QVariant DepartmentOriginator(const QVariant& Department)
{
    // These cases are settled before any query is run.
    if (dmMis->DepDivOrgChart.isEmpty() || Department.isNull() || Department.toInt() == CurEmpInt("DEPARTMENT_ID"))
        return {};
    // Yields the first column of the first row. No row, a null and a 0 all come back as null, so a
    // HEAD_ID of 0 also leads on to the employee search.
    const auto single = [](const QString& sql, const QVariantMap& params) {
        DbQuery query(dmMis->sqlConn, sql);
        query.setParams(params);
        query.open();
        const QVariant value = query.eof() ? QVariant() : query.value(0);
        return value.toInt() != 0 ? value : QVariant();
    };
    const QVariant head = single(QStringLiteral("SELECT HEAD_ID FROM BRANCH_DEPARTMENTS WHERE DEP_ID = :DEP_ID"),
                                 {{QStringLiteral("DEP_ID"), Department}});
    if (!head.isNull())
        return head;
    // The source of the employees is put into the text because a table name cannot be bound as a
    // parameter. COALESCE counts a null TERMINATED as still employed.
    return single(QStringLiteral("SELECT FIRST 1 EMPLOYEE_ID FROM %1 WHERE BRANCH_ID = :BRANCH_ID"
                                 " AND DEPARTMENT_ID = :DEPARTMENT_ID AND COALESCE(TERMINATED, 0) = 0 ORDER BY LAST_NAME")
                      .arg(EmployeesReadFrom()),
                  {{QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID")},
                   {QStringLiteral("DEPARTMENT_ID"), CurEmpValue("DEPARTMENT_ID")}});
}

void WarnOfLinesBelowZero(ClientDataSet& Items, const char* Field, const char* Text)
{
    if (!Items.active())
        return;
    // A second cursor over the same rows does the walking, and it goes away when the function
    // returns.
    ClientDataSet lines;
    lines.cloneCursor(Items, true);
    for (lines.first(); !lines.eof(); lines.next()) {
        // Zero itself gives no warning. Each negative line gets a message of its own, so three
        // such lines show three boxes in turn.
        if (F(lines, Field).asMoney() < Money())
            Dialogs::instance().showMessage(DialogKind::Message, {}, tr(Text) + F(lines, "Description").asString());
    }
}
