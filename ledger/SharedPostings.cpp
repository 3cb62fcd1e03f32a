/*
 * Writes the journal voucher for cash moved into or out of a teller's till, and checks the
 * invoices of a payment before it is posted. The voucher path settles categories and accounts
 * first, asking the user where a category is missing, and only then opens a transaction and writes
 * the voucher, its two items and its totals. The invoice check reads branch and posted state into
 * rows and hands them to a separate function that decides and shows the refusal.
 */
#include "ledger/SharedPostings.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QVariantMap>
#include <optional>

namespace {
// The company category of column, or one the user picks.
int shiftCategory(const char* column, const char* question, const char* missing)
{
    ClientDataSet& company = *dmMis->cdsCompany;
    // A closed or empty company dataset counts as a missing category and leads to the question
    // below.
    const int category =
        company.active() && !company.isEmpty() ? company.fieldByName(QString::fromLatin1(column)).asInteger() : 0;
    if (category >= 1)
        return category;
    // Answering no and leaving the picker without a choice both end in the error below. A picked
    // category serves this call only and is not written to the company row.
    if (Dialogs::instance().askYesNo({}, tr(question))) {
        const int picked = dmMain->SelectFinancialCategory({});
        if (picked >= 1)
            return picked;
    }
    throw AppError(tr(missing));
}

std::optional<std::pair<int, int>> invoiceBranchAndPosted(DbQuery& query, qint64 invoice)
{
    query.setParam(QStringLiteral("ID"), invoice);
    query.open();
    std::optional<std::pair<int, int>> found;
    if (!query.eof())
        found = std::make_pair(query.value(0).toInt(), query.value(1).toInt());
    // Closed after each invoice so that the caller can run the same query with the next ID.
    query.close();
    return found;
}}

qint64 CreatePosShiftJournalVoucher(Money amount, const TTellerShift& shift)
{
    TdmMain& dm = *dmMain;
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    const int employeeId = employee.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
    try {
        const int transferCategory = shiftCategory(
            "POS_CASH_TRANSFER_ACC", "POS CASH TRANSFER ACCOUNT is missing From the branch data. Do you want to select one?",
            "POS CASH TRANSFER ACCOUNT was not found, record can not be posted");
        const int tillCategory =
            shiftCategory("POS_CASH_TILL_ACC", "POS CASH TELLER ACCOUNT is missing From the branch data. Do you want to select one?",
                          "POS CASH TELLER ACCOUNT was not found, record can not be posted");
        // -1 stands for no department or division; a division is converted only when the shift
        // also has a department.
        const int department = shift.BR_DEP_ID > 0 ? dm.ConvertBranchDepToAccountDep(shift.BR_DEP_ID) : -1;
        const int division = shift.BR_DEP_ID > 0 && shift.BR_DIV_ID > 0 ? dm.ConvertBranchDivToAccountDiv(shift.BR_DIV_ID) : -1;
        const qint64 transfer =
            dm.ConvertFinancialToAnAccount(transferCategory, employeeId, shift.BRANCH_ID, department, division, -1, -1, -1);
        const qint64 till = dm.ConvertFinancialToAnAccount(tillCategory, employeeId, shift.BRANCH_ID, department, division, -1, -1, -1);

        // The invoice's period and fiscal year are taken together or not at all, so the voucher
        // cannot mix the document's period with the current year.
        const bool documentPeriod = Globals::ConfigRec.Operating.UseCreaterRecordPeriod && shift.invoicePeriod.isValid();
        const QDate period = documentPeriod ? shift.invoicePeriod : dm.GetCurFiscalPeriod();
        const int fiscalYear = documentPeriod ? shift.invoiceFiscalYear : dm.GetCurFiscalYear();
        // An amount of 0 is described as returned, since only a positive one counts as received.
        const QString description = (amount > Money() ? tr("POS FLOAT RECEIVED, Shift No: ") : tr("POS FLOAT RETURNED, Shift No: "))
                                    + QString::number(shift.SHIFT_ID) + tr(", Employee: ")
                                    + employee.fieldByName(QStringLiteral("FullName")).asString();
        // Rows left in the staging datasets by earlier work are cleared before the voucher is
        // written; closed datasets are skipped.
        for (ClientDataSet* staged : {dm.cdsContJoVoItems, dm.cdsDepTransJoVoItems}) {
            if (staged->active())
                staged->emptyDataSet();
        }
        // In the caller's transaction when one is open (the shift's row is
        // written with its voucher), else in one of its own.
        std::optional<DbTransactionScope> own;
        if (!dmMis->sqlConn.scopeTransaction())
            own.emplace(dmMis->sqlConn);
        const qint64 voucher = dm.WriteStagedJournalVoucher({
            {QStringLiteral("PERIOD"), period},
            {QStringLiteral("FISCAL_YEAR"), fiscalYear},
            {QStringLiteral("ENTERED_ON"), QDate::currentDate()},
            {QStringLiteral("DESCRIPTION"), description},
            {QStringLiteral("SOURCE_KEY"), shift.SHIFT_ID},
            {QStringLiteral("LEDGER_ID"), 10},
            {QStringLiteral("SUB_LEDGER"), 1003},
            {QStringLiteral("CLASS_ID"), 16},
            {QStringLiteral("EMPLOYEE_ID"), employeeId},
            {QStringLiteral("ORIGINATOR"), employeeId},
            {QStringLiteral("BRANCH_ID"), dmMis->LoggedEmployeeBranch()},
            {QStringLiteral("AUTO_REVERSE"), 0},
        });
        // Needs the voucher number, so the voucher must be written before its items.
        const auto item = [voucher](int itemNo, qint64 account, Money value) {
            InsertJournalVoucherItem({{QStringLiteral("VOUCHER_ID"), voucher},
                                      {QStringLiteral("ITEM_NO"), itemNo},
                                      {QStringLiteral("ACCOUNT_ID"), account},
                                      {QStringLiteral("AMOUNT"), QVariant::fromValue(value)}});
        };
        // The two items cancel out, as posting requires a voucher to sum to 0. A float of 200
        // received gives 200 on the transfer account and -200 on the till; a return of -200 swaps
        // the signs.
        item(1, transfer, amount);
        item(2, till, -amount);
        dm.SetJornaleCreditAndDebitTotalFields(voucher);
        // With the caller's transaction open nothing is committed here: the voucher stands or
        // falls with the caller's other writes.
        if (own)
            own->commit();
        return voucher;
    } catch (const AbortError&) {
        // Passed on ahead of the general handler, so an abort shows no message and leaves
        // LastErrorText alone.
        throw;
    } catch (const AppError& error) {
        // A transaction opened above has already ended here, because leaving the try block
        // destroys its scope; the message therefore does not hold it open while the user reads.
        // The error is raised again, so the caller should not show it a second time.
        LastErrorText = error.message();
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
        throw;
    }
}

bool CheckPaymentInvoices(const QList<qint64>& invoices, bool postedCheck)
{
    // The invoices are read in one transaction, ended before a message.
    QList<std::optional<std::pair<int, int>>> rows;
    {
        DbTransactionScope reading(dmMis->sqlConn);
        DbQuery query(dmMis->sqlConn,
                      QStringLiteral("SELECT COALESCE(BRANCH_ID, 0), COALESCE(POSTED, 0) FROM CUST_INVOICES WHERE INVOICE_ID = :ID"));
        query.setTransaction(reading.id());
        // An invoice that is not found adds an empty entry, so rows keeps the length and order of
        // invoices.
        for (const qint64 invoice : invoices)
            rows.append(invoiceBranchAndPosted(query, invoice));
    }
    return CheckPaymentInvoiceRows(rows, postedCheck);
}

bool CheckPaymentInvoiceRows(const QList<std::optional<std::pair<int, int>>>& rows, bool postedCheck)
{
    if (rows.isEmpty())
        return true;
    // The first invoice sets the branch the others must match. A missing invoice counts as branch
    // 0, the same value the query gives for an empty BRANCH_ID.
    const int branch = rows.first() ? rows.first()->first : 0;
    const char* refusal = nullptr;
    // The first refusal ends the loop, and within a row the branch is tested before the posted
    // state. Branch and posted pairs (3, 1) and (3, 0) pass without postedCheck and are refused
    // with it; (3, 1) and (4, 1) are refused either way.
    for (const std::optional<std::pair<int, int>>& found : rows) {
        if ((found ? found->first : 0) != branch) {
            refusal = "Some of the invoices belongs to another branch. Make sure all invoices belongs to one branch before posting";
            break;
        }
        // A missing invoice counts as not posted.
        if (postedCheck && (!found || found->second != 1)) {
            refusal = "All invoices should be posted before posting the check";
            break;
        }
    }
    if (refusal)
        Dialogs::instance().showMessage(DialogKind::Information, {}, tr(refusal));
    return refusal == nullptr;
}
