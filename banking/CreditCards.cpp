/*
 * Applies the edit rules to the current row of dmMain->cdsCreditCards and creates a financial
 * category with its ledger account. Choosing a kind or typing a number changes the row in memory,
 * and CreditCardComplete() judges that same row. The category work takes two calls in order:
 * NewCardCategory() leaves an unposted row in cdsFinancial for the user to fill, and
 * SaveCardCategoryAccount() stores it with its account.
 */
#include "banking/CreditCards.h"

#include "foundation/Translate.h"
#include "ledger/AccountNumber.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbTransactionScope.h"
#include "sales/CustomerPaymentSave.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace CardRules {
ClientDataSet& cardRow()
{
    return *dmMain->cdsCreditCards;
}

// A row already in insert or edit keeps its state, so a new card can take these changes before its
// first post.
void editCardRow(ClientDataSet& dataSet)
{
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
}
}

using namespace CardRules;

bool CardEditingAllowed()
{
    return CurUserIsDbAdmin || CurUserIsDepHead || CurUserIsBranchManager || CurEmpInt("SECURITY_LEVEL") > 1;
}

void CardKindChosen()
{
    ClientDataSet& c = cardRow();
    editCardRow(c);
    // Both values are dropped whichever kind was chosen, so they have to be entered again even
    // when a card service is chosen anew.
    F(c, "FEE_RATE").clear();
    F(c, "BANK_ID").clear();
    if (F(c, "CARD_TYPE").asInteger() == 0)
        F(c, "CARD_NO").clear();
}

void CardNumberTyped(const QString& Number)
{
    ClientDataSet& c = cardRow();
    editCardRow(c);
    const QString tail = CardNumberTail(Number);
    if (tail.isEmpty())
        F(c, "CARD_NO").clear();
    else
        F(c, "CARD_NO").setAsString(tail);
}

bool CreditCardComplete()
{
    const ClientDataSet& c = cardRow();
    if (F(c, "CARD_TYPE").asInteger() != 0)
        return true;
    if (F(c, "BANK_ID").asInteger() != 0 && F(c, "FEE_RATE").asFloat() != 0.0)
        return true;
    tell("The Bank and the card fee rate are required");
    return false;
}

void NewCardCategory()
{
    ClientDataSet& categories = dmMain->cdsFinancial->opened();
    categories.append();
    F(categories, "CLASS").setAsInteger(1);
    F(categories, "NORMAL").setAsInteger(1);
}

qint64 SaveCardCategoryAccount()
{
    ClientDataSet& categories = dmMain->cdsFinancial->opened();
    ClientDataSet& accounts = dmMain->cdsAccounts->opened();
    const int category = F(categories, "FINANCIAL_ID").asInteger();
    if (category <= 0)
        fail("The financial category number is required");
    if (categories.state() == DataSetState::Insert || categories.state() == DataSetState::Edit)
        categories.post();
    const int branch = CurEmpInt("BRANCH_ID");
    const int department = dmMain->GetBranchFinanAdminDep(branch);
    AccountNumber::ComponentValues values;
    // The signature's first digit and the Department component go together: without a department
    // it stays 00000, and neither the component nor DEPARTMENT_ID is set.
    QString signature = QStringLiteral("00000");
    if (department > 0) {
        values[AccountNumber::Department] = department;
        signature = QStringLiteral("10000");
    }
    DbTransactionScope transaction(dmMis->sqlConn);
    if (categories.changeCount() > 0 && categories.applyUpdates(0) > 0)
        fail("The financial category was not saved");
    accounts.append();
    F(accounts, "FINANCIAL_ID").setAsInteger(category);
    F(accounts, "ACCOUNT_NAME")
        .setAsString(AccountNumber::Build(category, branch, signature,
                                          F(*dmMis->cdsCompany, "COMPONENT_SEPERATOR").asString(), values));
    F(accounts, "BRANCH_ID").setAsInteger(branch);
    F(accounts, "ACCOUNT_SIGNATURE").setAsString(signature);
    F(accounts, "SUSPENDED").setAsInteger(0);
    if (department > 0)
        F(accounts, "DEPARTMENT_ID").setAsInteger(department);
    // Kept before the post, since the failure path needs it to find the row again and the caller
    // gets it as the result.
    const qint64 account = F(accounts, "ACCOUNT_ID").asLargeInt();
    accounts.post();
    if (accounts.applyUpdates(0) > 0) {
        // The refused row is taken back out of cdsAccounts, or it would remain pending there and
        // be sent again with the next apply.
        if (accounts.locate(QStringLiteral("ACCOUNT_ID"), account))
            accounts.revertRecord();
        fail("The account was not saved");
    }
    transaction.commit();
    return account;
}
