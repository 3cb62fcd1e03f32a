/*
 * Applies the rules that tie the fields of a vendor invoice header together while it is being
 * edited: amounts from the items, the paying account from the way of payment, the originator from
 * the department, and whether editing is allowed at all. The functions write into the header they
 * are given and leave posting it to the caller. AMOUNT has to be recalculated before
 * CompletePayment, which builds on it. Choosing no bank or card ends in CashAccountChosen.
 */
#include "purchasing/VendInvoiceRules.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "platform/ui/DialogSeam.h"

namespace VendInvoiceRules {

namespace {
// A header already in insert or edit keeps its state, so several rules can write into the same
// unsaved change.
void editHeader(ClientDataSet& header)
{
    if (header.state() == DataSetState::Browse)
        header.edit();
}
}

// The items' GrandTotal includes the tax, which the header keeps apart: a grand total of 115 with
// TOTAL_TAX 15 gives AMOUNT 100. Without items the amount becomes 0.
void RecalculateAmount(ClientDataSet& header, ClientDataSet& items)
{
    if (dmMis->updating || !header.active() || header.isEmpty())
        return;
    Money sum;
    if (items.active() && !items.isEmpty()) {
        const QVariant total = items.fieldByName(QStringLiteral("GrandTotal")).value();
        // A null total leaves the sum at 0; taking the tax off it would make the amount negative.
        if (!total.isNull())
            sum = items.fieldByName(QStringLiteral("GrandTotal")).asMoney() - F(header, "TOTAL_TAX").asMoney();
    }
    // An unchanged amount must not put the header into edit. Null is tested apart because it reads
    // as zero, so an empty AMOUNT still gets its 0 written.
    if (F(header, "AMOUNT").asMoney() == sum && !F(header, "AMOUNT").isNull())
        return;
    editHeader(header);
    F(header, "AMOUNT").setAsMoney(sum);
}

// A cash invoice is paid in full at once: 100 plus tax 15 less discount 5 gives 110. Any other
// invoice gets 0, which also removes the payment left when CASH is taken back.
void CompletePayment(ClientDataSet& header)
{
    const Money payment = F(header, "CASH").asInteger() == 1
                              ? F(header, "AMOUNT").asMoney() + F(header, "TOTAL_TAX").asMoney() - F(header, "DISCOUNT").asMoney()
                              : Money();
    if (F(header, "PAYMENT").asMoney() == payment && !F(header, "PAYMENT").isNull())
        return;
    editHeader(header);
    F(header, "PAYMENT").setAsMoney(payment);
}

// The posted test comes first, so that no role or security level opens a posted invoice. Only
// after the privileged users does the department count.
bool EditingIsAllowed(ClientDataSet& header)
{
    if (header.active() && !header.isEmpty() && F(header, "POSTED").asInteger() == 1)
        return false;
    if (CurUserIsDbAdmin || CurUserIsDepHead || CurUserIsBranchManager || CurEmpInt("SECURITY_LEVEL") > 1)
        return true;
    ClientDataSet& branches = *dmMis->cdsBranches;
    const QVariant restricted = branches.active()
                                    ? branches.lookup(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"),
                                                      QStringLiteral("RESTRECT_VIEW_TO_DEPARTMENT"))
                                    : QVariant();
    // In a branch that restricts the view, an employee without special rights may edit only
    // invoices of his own department.
    if (restricted.toInt() != 0 && header.active() && !header.isEmpty()
        && F(header, "BR_DEP_ID").asInteger() != CurEmpInt("DEPARTMENT_ID"))
        return false;
    return true;
}

// Takes the cash category of the invoice's currency, or one the user picks, and turns it into an
// account. Declining throws before the header is touched.
void CashAccountChosen(ClientDataSet& header)
{
    const QVariant currency = F(header, "CURRENCY_ID").value();
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    int category = currencies.active()
                       ? currencies.lookup(QStringLiteral("CURRENCY_ID"), currency, QStringLiteral("CASH_ACCOUNT_ID")).toInt()
                       : 0;
    if (category <= 0) {
        if (!Dialogs::instance().askYesNo(
                {}, TranslateMessageText(QStringLiteral(
                        "The invoice currency Cash Account category for this currency is missing. Do you want to select one?"))))
            throw AppError(TranslateMessageText(QStringLiteral("The invoice currency Cash Account category for invoice not found")));
        category = dmMain->SelectFinancialCategory(TranslateMessageText(QStringLiteral("Cash Account")));
        if (category <= 0)
            throw AppError(TranslateMessageText(QStringLiteral("The invoice currency Cash Account category for invoice not found")));
    }
    const qint64 account = dmMain->ConvertFinancialToAnAccount(
        category, CurEmpInt("EMPLOYEE_ID"), F(header, "BRANCH_ID").asInteger(),
        dmMain->ConvertBranchDepToAccountDep(F(header, "BR_DEP_ID").asInteger()),
        dmMain->ConvertBranchDivToAccountDiv(F(header, "BR_DIV_ID").asInteger()), -1, -1, -1);
    // When no account results the field is cleared, so that a bank or card account chosen earlier
    // does not stay as the paying account.
    editHeader(header);
    if (account > 0)
        F(header, "PAY_ACC_ID").setAsLargeInt(account);
    else
        F(header, "PAY_ACC_ID").clear();
}

namespace {
// No bank or card chosen: said, and the cash account instead.
void noSelection(ClientDataSet& header)
{
    Dialogs::instance().showMessage(DialogKind::Message, {},
                                    TranslateMessageText(QStringLiteral("No selection, cash account will be used")));
    CashAccountChosen(header);
}

void payFrom(ClientDataSet& header, const QVariant& account)
{
    // Thrown before the header goes into edit, so a bank or card without an account leaves the
    // earlier choice standing.
    if (account.isNull() || account.toLongLong() <= 0)
        throw AppError(TranslateMessageText(QStringLiteral("Bank was not found")));
    editHeader(header);
    F(header, "PAY_ACC_ID").setAsLargeInt(account.toLongLong());
}
}

void BankChosen(ClientDataSet& header, int BankId)
{
    if (BankId == 0) {
        noSelection(header);
        return;
    }
    payFrom(header, dmMain->cdsBanks->opened().lookup(QStringLiteral("BANK_ID"), BankId, QStringLiteral("GLACCOUNT_ID")));
}

void CardChosen(ClientDataSet& header, int CardId)
{
    if (CardId == 0) {
        noSelection(header);
        return;
    }
    payFrom(header, dmMain->cdsCreditCards->opened().lookup(QStringLiteral("CARD_ID"), CardId, QStringLiteral("ACCOUNT_ID")));
}

void PaymentMethodCleared(ClientDataSet& header)
{
    // Spares a header without a paying account from being put into edit for nothing.
    if (F(header, "PAY_ACC_ID").isNull())
        return;
    editHeader(header);
    F(header, "PAY_ACC_ID").clear();
}

// Proposes the head of the chosen department as originator and tries the employee list when there
// is none. Nothing happens without an organisation chart or for the user's own department.
void DepartmentChosen(ClientDataSet& header)
{
    const QVariant department = F(header, "BR_DEP_ID").value();
    if (dmMis->DepDivOrgChart.isEmpty() || department.isNull() || department.toInt() == CurEmpInt("DEPARTMENT_ID"))
        return;
    ClientDataSet& departments = *dmMis->cdsBrDepartments;
    QVariant originator =
        departments.active() ? departments.lookup(QStringLiteral("DEP_ID"), department, QStringLiteral("HEAD_ID")) : QVariant();
    if (originator.isNull() || originator.toInt() == 0) {
        ClientDataSet& employees = *dmMis->cdsEmployees;
        originator = employees.active()
                         ? employees.lookup(QStringLiteral("BRANCH_ID;DEPARTMENT_ID"),
                                            QVariantList{CurEmpValue("BRANCH_ID"), CurEmpValue("DEPARTMENT_ID")},
                                            QStringLiteral("EMPLOYEE_ID"))
                         : QVariant();
    }
    // When nobody is found the present originator stays.
    if (originator.isNull() || originator.toInt() == 0)
        return;
    editHeader(header);
    F(header, "ORIGINATOR").setValue(originator);
}

void DueDateChosen(ClientDataSet& header)
{
    editHeader(header);
    // An emptied due date empties the discount date too, since the value is copied as it is.
    F(header, "DISCOUNT_D").setValue(F(header, "DUE_DATE").value());
}

// Tries a whole account number, then the beginning of a name, then the beginning of a number; 0
// means no match. Typing 1200 therefore finds account 1200 even when 12001 stands before it in the
// list.
qint64 TypedAccount(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return 0;
    // The first account of the list whose title the text matches.
    const auto first = [&text](ClientDataSet& list, bool whole) -> qint64 {
        if (!list.active())
            return 0;
        const Field& title = list.fieldByName(QStringLiteral("Title"));
        const Field& id = list.fieldByName(QStringLiteral("ID"));
        for (int n = 1; n <= list.recordCount(); ++n) {
            const QString shown = list.valueAt(n, title).toString().trimmed();
            // The first hit wins, so for a beginning shared by several accounts the order of the
            // list decides.
            if (whole ? shown.compare(text, Qt::CaseInsensitive) == 0 : shown.startsWith(text, Qt::CaseInsensitive))
                return list.valueAt(n, id).toLongLong();
        }
        return 0;
    };
    // Each step goes on to the next list when it gets 0, so the order of these calls is the order
    // of preference.
    if (const qint64 byNumber = first(*dmReport->cdsAccNmbrLu, true))
        return byNumber;
    if (const qint64 byName = first(*dmReport->cdsAccNameLu, false))
        return byName;
    return first(*dmReport->cdsAccNmbrLu, false);
}

}
