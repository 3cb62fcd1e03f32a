/*
 * Bills the rows of dmMain->cdsSupplies on one vendor invoice. UpdateSupplies first runs checks
 * that write nothing, copying each row's asset, account and cost into a list. Inside one
 * transaction it then makes or reuses the invoice, rewrites its lines, marks the supply rows and
 * updates their assets. Some writes go through a dataset's provider and others are direct SQL, so
 * both kinds are given the same transaction number. When an AppError stops the work, the datasets
 * return to save points taken beforehand.
 */
#include "purchasing/SupplyInvoice.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDate>
#include <QList>

namespace SupplyInvoice {

namespace {
// The values of one supply row, copied out so that the later steps can total and write them
// without moving the dataset's cursor again.
struct TSupply {
    qint64 Asset = 0;
    qint64 Account = 0;
    Money Cost;
};

// The rows' own checks, and the invoice a row already names (0: none).
qint64 checkRows(ClientDataSet& supplies, QList<TSupply>& rows)
{
    // The first row that names an invoice decides; the numbers on later rows are not compared with
    // it, and UpdateSupplies bills every row to the one returned here.
    qint64 invoice = 0;
    for (supplies.first(); !supplies.eof(); supplies.next()) {
        if (F(supplies, "CLASS").isNull())
            fail("You must enter the currency and the General Ledger Bank Account");
        if (F(supplies, "DELIVERED").asInteger() == 1)
            fail("Record already been posted");
        const TSupply row{F(supplies, "ASSET_ID").asLargeInt(), F(supplies, "EXPENSE_ACC_ID").asLargeInt(),
                          F(supplies, "PURCHASE_COST").asMoney()};
        if (row.Account == 0 || row.Cost.isZero())
            fail("The cost or account is missing");
        rows.append(row);
        if (invoice == 0)
            invoice = F(supplies, "INVOICE_ID").asLargeInt();
    }
    return invoice;
}

// The invoice a row names: still there and not posted.
void checkInvoice(qint64 invoice)
{
    // A null POSTED counts as 0, not posted. This look happens before the transaction, so
    // UpdateSupplies tests POSTED again in its own UPDATE.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT COALESCE(POSTED, 0) FROM VENDOR_INVOICES WHERE INVOICE_ID = :ID"));
    query.setParam(QStringLiteral("ID"), invoice);
    query.open();
    if (query.eof())
        fail("Vendor invoice as not found");
    if (query.value(0).toInt() == 1)
        fail("Record already been posted");
}

// Sends the dataset's pending changes to the database within the caller's transaction. A refused
// row comes back in the result, not as an exception, so the first refusal is raised here as an
// AppError; otherwise the caller would go on to commit.
void apply(ClientDataSet& dataSet, int transaction)
{
    auto* provider = dynamic_cast<DataSetProvider*>(dataSet.provider());
    if (!provider)
        fail("Missing data provider");
    const UpdateResult result = provider->applyInTransaction(dataSet, 0, transaction);
    if (result.errorCount() > 0)
        throw AppError(TranslateMessageText(result.refused.front().error.message));
}

// A new credit invoice of the vendor for the supplies, in the company
// currency; answers its key.
qint64 newInvoice(int vendorId, ClientDataSet& supplies, Money total)
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    // The locate also makes the vendor the current row, which the due and discount dates below are
    // read from.
    if (vendorId == 0 || !vendors.active() || !vendors.locate(QStringLiteral("VENDOR_ID"), vendorId))
        fail("vendor has to be selected");
    ClientDataSet& invoices = *dmSales->cdsVendInvoice;
    if (!invoices.active())
        invoices.open();
    invoices.setReadOnly(false);
    invoices.append();
    const QDate today = QDate::currentDate();
    F(invoices, "VENDOR_ID").setAsInteger(vendorId);
    F(invoices, "BRANCH_ID").setValue(CurEmpValue("BRANCH_ID"));
    F(invoices, "BR_DEP_ID").setValue(CurEmpValue("DEPARTMENT_ID"));
    F(invoices, "BR_DIV_ID").setValue(CurEmpValue("DIVISION_ID"));
    F(invoices, "ENTRY_DATE").setAsDate(today);
    // Counted from today: 30 DUE_DAYS on 1 March give 31 March.
    F(invoices, "DUE_DATE").setAsDate(today.addDays(F(vendors, "DUE_DAYS").asInteger()));
    F(invoices, "DISCOUNT_D").setAsDate(today.addDays(F(vendors, "DISCOUNT_DAYS").asInteger()));
    // The cut at 100 characters includes the prefix: untranslated it takes 21, which leaves 79 for
    // the supply's description.
    F(invoices, "DESCRIPTION")
        .setAsString((TranslateMessageText(QStringLiteral("CONSUMABLE PURCHASE: ")) + F(supplies, "DESCRIPTION").asString())
                         .left(100));
    F(invoices, "FISCAL_YEAR").setAsInteger(dmMain->GetCurFiscalYear());
    F(invoices, "PERIOD").setAsDate(dmMain->GetPeriodOfAdate(today));
    // Replaces the employee's department set above, so this must come after it. The row read is
    // the current one of the supplies, which the caller has put back before calling.
    if (!F(supplies, "OWNER_DEP").isNull())
        F(invoices, "BR_DEP_ID").setValue(F(supplies, "OWNER_DEP").value());
    F(invoices, "EMPLOYEE_ID").setValue(CurEmpValue("EMPLOYEE_ID"));
    F(invoices, "CURRENCY_ID").setValue(CompanyCurrencyId());
    F(invoices, "CASH").setAsInteger(0);
    F(invoices, "AMOUNT").setAsMoney(total);
    invoices.post();
    return F(invoices, "INVOICE_ID").asLargeInt();
}

// The datasets the update changes, back to where they were when it fails.
class Undo {
public:
    explicit Undo(std::initializer_list<ClientDataSet*> sets)
    {
        // Save points are taken of the open sets, before the update touches them.
        for (ClientDataSet* set : sets)
            if (set->active())
                m_points.append({set, set->savePoint()});
    }
    void undo()
    {
        for (const auto& [set, point] : m_points) {
            // A failure may come between edit and post, so a row still being edited is cancelled
            // before the save point is restored.
            if (set->state() != DataSetState::Browse)
                set->cancel();
            set->setSavePoint(point);
        }
    }

private:
    QList<std::pair<ClientDataSet*, int>> m_points;
};
}

// At level 1 both conditions must hold: a department head of branch 0 may edit, while one of
// branch 3 may not.
bool EditingIsAllowed()
{
    if (CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") > 1)
        return true;
    return CurEmpInt("BRANCH_ID") == 0 && (CurUserIsDepHead || CurUserIsBranchManager);
}

// The checks come first, then the transaction, then the refresh of the lists. An empty supply list
// is no error: it answers 0 and writes nothing.
qint64 UpdateSupplies(int VendorId, bool Deliver, const QVariant& AssetType)
{
    ClientDataSet& supplies = *dmMain->cdsSupplies;
    if (!EditingIsAllowed())
        fail("This record can not be modified");
    supplies.checkBrowseMode();
    if (supplies.isEmpty())
        return 0;
    // The loops over the supplies move the cursor, so the current row's key is kept to find it
    // again. That must be done before newInvoice, which reads the description and department from
    // the current row.
    const QVariant current = F(supplies, "ASSET_ID").value();
    QList<TSupply> rows;
    qint64 invoice = checkRows(supplies, rows);
    supplies.locate(QStringLiteral("ASSET_ID"), current);
    if (invoice != 0)
        checkInvoice(invoice);

    Undo undo({dmSales->cdsVendInvoice, &supplies});
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        const int transaction = scope.id();
        Money total;
        for (const TSupply& row : rows)
            total += row.Cost;
        // The new invoice has to reach the database here: the UPDATE that follows treats no
        // matching row as a posted invoice and fails.
        if (invoice == 0) {
            invoice = newInvoice(VendorId, supplies, total);
            apply(*dmSales->cdsVendInvoice, transaction);
        }
        // The invoice takes its lines' sum, unless it was posted meanwhile
        // (whose lines the book keeps).
        if (dmMis->sqlConn.execute(QStringLiteral("UPDATE VENDOR_INVOICES SET AMOUNT = :AMOUNT WHERE INVOICE_ID = :ID"
                                                  " AND COALESCE(POSTED, 0) = 0"),
                                   {{QStringLiteral("ID"), invoice}, {QStringLiteral("AMOUNT"), QVariant::fromValue(total)}},
                                   transaction)
            == 0)
            fail("Record already been posted");
        const QVariantMap key{{QStringLiteral("ID"), invoice}};
        dmMis->sqlConn.execute(QStringLiteral("DELETE FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = :ID"), key, transaction);
        int itemNo = 0;
        for (const TSupply& row : rows)
            dmMis->sqlConn.execute(QStringLiteral("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                                  " VALUES (:ID, :NO, :ACC, :AMOUNT)"),
                                   {{QStringLiteral("ID"), invoice},
                                    {QStringLiteral("NO"), ++itemNo},
                                    {QStringLiteral("ACC"), row.Account},
                                    {QStringLiteral("AMOUNT"), QVariant::fromValue(row.Cost)}},
                                   transaction);

        const QVariant department = CurEmpValue("DEPARTMENT_ID");
        for (supplies.first(); !supplies.eof(); supplies.next()) {
            supplies.edit();
            F(supplies, "INVOICE_ID").setAsLargeInt(invoice);
            // An employee without a department leaves the row's own OWNER_DEP as it is.
            if (!department.isNull())
                F(supplies, "OWNER_DEP").setValue(department);
            if (Deliver)
                F(supplies, "DELIVERED").setAsInteger(1);
            supplies.post();
        }
        apply(supplies, transaction);
        for (const TSupply& row : rows) {
            QVariantMap values{{QStringLiteral("ID"), row.Asset},
                               {QStringLiteral("EMP"), CurEmpValue("EMPLOYEE_ID")},
                               {QStringLiteral("BRANCH"), CurEmpValue("BRANCH_ID")}};
            QString sql = QStringLiteral("UPDATE ASSETS SET EMPLOYEE_ID = :EMP, BRANCH_ID = :BRANCH");
            // Null and 0 both mean that no type was given. The TYPE value is added only together
            // with its clause, so the statement and its parameters match.
            if (!AssetType.isNull() && AssetType.toInt() != 0) {
                sql += QStringLiteral(", CATAGORY = :TYPE");
                values.insert(QStringLiteral("TYPE"), AssetType);
            }
            dmMis->sqlConn.execute(sql + QStringLiteral(" WHERE ASSET_ID = :ID"), values, transaction);
        }
        scope.commit();
    } catch (const AppError&) {
        // The transaction scope belongs to the try block and has already ended when this handler
        // runs, so only the datasets and the cursor are left to put back.
        undo.undo();
        supplies.locate(QStringLiteral("ASSET_ID"), current);
        throw;
    }

    // The lists as the database now holds them.
    ClientDataSet& invoices = *dmSales->cdsVendInvoice;
    // AMOUNT was written by direct SQL, past this dataset, so the row is read again. With changes
    // still pending in the dataset it is left alone.
    if (invoices.locate(QStringLiteral("INVOICE_ID"), invoice) && invoices.changeCount() == 0)
        refreshRecord(invoices);
    ClientDataSet& billed = *dmMain->cdsSupplyInvoices;
    billed.active() ? billed.refresh() : billed.open();
    if (billed.locate(QStringLiteral("INVOICE_ID"), invoice))
        supplies.refresh();
    // The refresh can move the cursor, so the user's row is found once more.
    supplies.locate(QStringLiteral("ASSET_ID"), current);
    return invoice;
}
}
