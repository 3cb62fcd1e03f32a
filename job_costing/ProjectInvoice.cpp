/*
 * Builds customer invoices from the costs collected on a project's jobs and controls how they are
 * changed, saved and deleted. Creation writes straight to the database in one transaction: the
 * header facts are read first, then the cost figures, and that one list of figures supplies both
 * the header amount and the item rows. Later changes go through the caller's header and item
 * datasets, where the amount is worked out from the items' aggregate fields before the updates are
 * applied. Saving and deleting share one permission check, and deletion adds its own refusal of
 * posted invoices.
 */
#include "job_costing/ProjectInvoice.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"

#include <QDate>
#include <QVariantMap>
#include <vector>

namespace {
struct InvoicedProject {
    QVariant customer;
    QVariant employee;
    QVariant description;
    QVariant currency;
};

// Reads everything the header needs about the project in one row. The left joins keep that row
// when the customer or branch is missing, so an unknown project and a missing customer can be told
// apart.
InvoicedProject invoicedProject(qint64 project, int branch)
{
    // A customer currency of 0 counts as none: with 0 on the customer and 3 on the branch, the
    // invoice gets 3.
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT P.CUSTOMER_ID, P.EMPLOYEE_ID, P.DESCRIPTION, C.CUSTOMER_ID,"
                                 " COALESCE(NULLIF(C.CURRENCY_ID, 0), B.CURRENCY_ID)"
                                 " FROM PROJECTS P LEFT JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID"
                                 " LEFT JOIN BRANCHES B ON B.BRANCH_ID = :BRANCH WHERE P.PROJECT_ID = :PROJECT"));
    query.setParams({{QStringLiteral("PROJECT"), project}, {QStringLiteral("BRANCH"), branch}});
    query.open();
    if (query.eof())
        fail("Work Order was not found");
    // Column 3 is the key found in CUSTOMERS, not the one stored on the project. It is null both
    // when the project names no customer and when the customer it names has no row.
    if (query.value(3).isNull())
        fail("Customer was not found");
    return {query.value(0), query.value(1), query.value(2), query.value(4)};
}

// What one item bills, read from the job costs and the posted requests.
struct InvoiceItemFigures {
    QVariant job;
    QVariant cost;
    Money labour;
    Money stock;
    Money customerStock;
    Money vendor;
    Money customerVendor;
};

std::vector<InvoiceItemFigures> itemFiguresOf(qint64 project, int transaction)
{
    // The joins on 1 = 1 keep a job cost row even when a totals procedure returns no row for it;
    // an inner join would lose that item together with its labour cost.
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT JC.JOB_ID, JC.COST_ID, COALESCE(JC.LABOR_COST, 0), S.TOTAL_SUM, S.CUST_TOTAL_SUM,"
                                 " O.TOTAL_SUM, O.CUST_TOTAL_SUM FROM JOBS J JOIN JOB_COSTS JC ON JC.JOB_ID = J.JOB_ID"
                                 " LEFT JOIN GET_ST_MAT_ACC_TOTALS(JC.JOB_ID, JC.COST_ID) S ON 1 = 1"
                                 " LEFT JOIN GET_OS_MAT_TOTALS(JC.JOB_ID, JC.COST_ID) O ON 1 = 1"
                                 " WHERE J.PROJECT_ID = :PROJECT ORDER BY JC.JOB_ID, JC.COST_ID"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("PROJECT"), project);
    query.open();
    std::vector<InvoiceItemFigures> items;
    for (; !query.eof(); query.next())
        items.push_back({query.value(0), query.value(1), moneyOf(query.value(2)), moneyOf(query.value(3)),
                         moneyOf(query.value(4)), moneyOf(query.value(5)), moneyOf(query.value(6))});
    return items;
}

QVariant moneyValue(Money amount)
{
    return QVariant::fromValue(amount);
}

// A field the dataset does not have counts as zero and raises nothing, so the names passed in must
// match the dataset's aggregate fields exactly.
Money invoiceSum(const ClientDataSet& items, const char* aggregate)
{
    const Field* field = items.findField(QString::fromLatin1(aggregate));
    return field ? moneyOf(field->value()) : Money();
}

// Does nothing on a closed dataset or one that is not being edited, so callers need not check the
// state first.
void postInvoiceEdit(ClientDataSet& data)
{
    if (data.active() && (data.state() == DataSetState::Edit || data.state() == DataSetState::Insert))
        data.post();
}
}

qint64 CreateProjectInvoice(qint64 ProjectId, const QDate& EntryDate)
{
    const int branch = dmMis->LoggedEmployeeBranch();
    // Looked up before the transaction opens, so an unknown project or a missing customer is
    // refused before any row is written.
    const InvoicedProject project = invoicedProject(ProjectId, branch);
    const QString prefix = SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT INV_PREFIX FROM BRANCHES WHERE BRANCH_ID = :KEY"),
                                             {{QStringLiteral("KEY"), branch}})
                               .toString()
                               .trimmed();
    const qint64 key = dmMis->GetNextTableKey(QStringLiteral("CUST_INVOICES"));
    DbTransactionScope scope(dmMis->sqlConn);
    const std::vector<InvoiceItemFigures> items = itemFiguresOf(ProjectId, scope.id());
    // Labour adds nothing here because every item is stored with CUST_LABOR_COST 0. Items charged
    // 100 stock plus 25 vendor and 40 stock plus 0 vendor give 165, the same figure
    // SetProjectInvoiceAmount gets from the three charged columns.
    Money amount;
    for (const InvoiceItemFigures& item : items)
        amount += item.customerStock + item.customerVendor;
    dmMis->sqlConn.execute(
        QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, ENTRY_DATE, ORIGINATOR, CURRENCY_ID,"
                       " INTERNAL_REF, AMOUNT, PROJECT_ID, BRANCH_ID, DESCRIPTION, POSTED, VOID, CASH, PRINTED, PAYMENT, DISCOUNT,"
                       " WRITE_OFF, ONTIME_PAY_DISCOUNT, TAX1, TAX2) VALUES (:INVOICE_ID, :CUSTOMER_ID, :PERIOD, :FISCAL_YEAR,"
                       " :ENTRY_DATE, :ORIGINATOR, :CURRENCY_ID, :INTERNAL_REF, :AMOUNT, :PROJECT_ID, :BRANCH_ID, :DESCRIPTION,"
                       " 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
        {{QStringLiteral("INVOICE_ID"), key},
         {QStringLiteral("CUSTOMER_ID"), project.customer},
         {QStringLiteral("PERIOD"), dmMain->GetCurFiscalPeriod()},
         {QStringLiteral("FISCAL_YEAR"), dmMain->GetCurFiscalYear()},
         {QStringLiteral("ENTRY_DATE"), EntryDate},
         {QStringLiteral("ORIGINATOR"), project.employee},
         {QStringLiteral("CURRENCY_ID"), project.currency},
         {QStringLiteral("INTERNAL_REF"), prefix + TdmMain::GetTheKeyLast3Digit(key)},
         {QStringLiteral("AMOUNT"), moneyValue(amount)},
         {QStringLiteral("PROJECT_ID"), ProjectId},
         {QStringLiteral("BRANCH_ID"), branch},
         {QStringLiteral("DESCRIPTION"), project.description.toString().left(100)}},
        scope.id());
    DbQuery insert(dmMis->sqlConn,
                   QStringLiteral("INSERT INTO PROJECT_INVOICE_ITEMS (INVOICE_ID, JOB_ID, COST_ID, LABOR_COST, OS_MAT_COST,"
                                  " STOCK_MAT_COST, CUST_LABOR_COST, CUST_OS_MAT_COST, CUST_STOCK_MAT_COST) VALUES (:INVOICE_ID,"
                                  " :JOB_ID, :COST_ID, :LABOR_COST, :OS_MAT_COST, :STOCK_MAT_COST, 0, :CUST_OS_MAT_COST,"
                                  " :CUST_STOCK_MAT_COST)"));
    // The items join the header's transaction, so an item that cannot be inserted takes the header
    // back with it.
    insert.setTransaction(scope.id());
    for (const InvoiceItemFigures& item : items) {
        insert.setParams({{QStringLiteral("INVOICE_ID"), key},
                          {QStringLiteral("JOB_ID"), item.job},
                          {QStringLiteral("COST_ID"), item.cost},
                          {QStringLiteral("LABOR_COST"), moneyValue(item.labour)},
                          {QStringLiteral("OS_MAT_COST"), moneyValue(item.vendor)},
                          {QStringLiteral("STOCK_MAT_COST"), moneyValue(item.stock)},
                          {QStringLiteral("CUST_OS_MAT_COST"), moneyValue(item.customerVendor)},
                          {QStringLiteral("CUST_STOCK_MAT_COST"), moneyValue(item.customerStock)}});
        insert.execute();
    }
    scope.commit();
    return key;
}

void SetProjectInvoiceAmount(ClientDataSet& Header, ClientDataSet& Items)
{
    const Money amount = invoiceSum(Items, "CustTotalVendMatCost") + invoiceSum(Items, "CustTotalStockMatCost") +
                         invoiceSum(Items, "CustTotalLaborMatCost");
    // A null AMOUNT is written even when the sum is 0. An amount that already agrees returns
    // early, so the header gains no pending change.
    if (!F(Header, "AMOUNT").isNull() && F(Header, "AMOUNT").asMoney() == amount)
        return;
    if (Header.state() == DataSetState::Browse)
        Header.edit();
    F(Header, "AMOUNT").setAsMoney(amount);
}

bool ProjectInvoiceEditable(const ClientDataSet& Header)
{
    // Level 3 and above passes both tests. Level 2 is stopped by a posted invoice alone, and level
    // 1 and below by a posted invoice or by the department rule.
    const int level = CurEmpInt("SECURITY_LEVEL");
    if (level <= 2 && F(Header, "POSTED").asInteger() == 1)
        return false;
    return !(level <= 1 && OutsideOwnDepartment(F(Header, "BR_DEP_ID").asInteger()));
}

void SaveProjectInvoice(ClientDataSet& Header, ClientDataSet& Items)
{
    // The item row still being edited is posted first, so that its amounts belong to the sum and
    // to the updates applied below.
    postInvoiceEdit(Items);
    if (!ProjectInvoiceEditable(Header))
        fail("This record can not be modified");
    SetProjectInvoiceAmount(Header, Items);
    // Setting the amount may have put the header into edit, so it is posted after that step and
    // before its updates are applied.
    postInvoiceEdit(Header);
    DbTransactionScope scope(dmMis->sqlConn);
    // The header goes first because the items carry its INVOICE_ID. One error in the header skips
    // the items, and any error leaves before the commit, so neither part is kept.
    if (Header.applyUpdates(0) > 0 || Items.applyUpdates(0) > 0)
        fail("The changes you made was not saved...");
    scope.commit();
}

void DeleteProjectInvoice(ClientDataSet& Header, ClientDataSet& Items)
{
    const QVariant invoice = F(Header, "INVOICE_ID").value();
    const QVariant posted = SelectSingleValue(
        dmMis->sqlConn, QStringLiteral("SELECT COALESCE(POSTED, 0) FROM CUST_INVOICES WHERE INVOICE_ID = :KEY"), {{QStringLiteral("KEY"), invoice}});
    // The table is asked as well as the dataset, whose row may have been read before the invoice
    // was posted. This test stands apart from ProjectInvoiceEditable, which lets level 3 and above
    // through on a posted invoice.
    if (posted.toInt() == 1 || F(Header, "POSTED").asInteger() == 1)
        fail("A posted invoice can not be deleted, issue a credit note");
    if (!ProjectInvoiceEditable(Header))
        fail("Deletion is not allowed....");
    DbTransactionScope scope(dmMis->sqlConn);
    dmMis->sqlConn.execute(QStringLiteral("DELETE FROM PROJECT_INVOICE_ITEMS WHERE INVOICE_ID = :KEY"), {{QStringLiteral("KEY"), invoice}},
                           scope.id());
    // The POSTED condition repeats the check at the moment of deletion. If the invoice was posted
    // in between, no row is removed, the count is 0 instead of 1, and the failure also undoes the
    // item deletion above.
    const qint64 removed = dmMis->sqlConn.execute(
        QStringLiteral("DELETE FROM CUST_INVOICES WHERE INVOICE_ID = :KEY AND COALESCE(POSTED, 0) = 0"), {{QStringLiteral("KEY"), invoice}},
        scope.id());
    if (removed != 1)
        fail("A posted invoice can not be deleted, issue a credit note");
    scope.commit();
    // The rows were deleted by SQL behind the datasets, which would otherwise go on showing them.
    Items.refresh();
    Header.refresh();
}
