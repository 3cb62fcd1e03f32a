/*
 * Walks a user through entering the first inventory costs and remembers whether that work is
 * finished. The check passes a series of gates (user rights, set-up status and cost layers, parts,
 * an account with a balance, the user's consent), and most of them end it quietly. Past the last
 * gate an existing adjustment is corrected or a wizard makes one, and the user's answer about
 * further data is stored as the new status. That status lives in a database row and is mirrored in
 * Globals::ConfigRec, which stands in when the row has no value.
 */
#include "ledger/InventorySetupCheck.h"

#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/PartServices.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

#include <QVariantMap>

namespace {
void tell(const QString& text)
{
    Dialogs::instance().showMessage(DialogKind::Information, {}, text);
}

// Takes the untranslated text; the translation happens here, so callers must not pass a text
// already translated.
bool ask(const char* question)
{
    return Dialogs::instance().askYesNo({}, tr(question));
}

bool mayRun()
{
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    // Without a current employee row nobody may run the check, not even a database administrator.
    if (!employee.active() || employee.isEmpty())
        return false;
    const int level = employee.fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger();
    const qint32 access = employee.fieldByName(QStringLiteral("APPLIC_ACCESS")).asInteger();
    return (CurUserIsDbAdmin && level <= 1) || Globals::IsBitSet(access, 4);
}

// An account of the category with a year-to-date balance in the current
// period; 0 when none.
qint64 accountWithBalance(int category)
{
    // A category that is not configured has no accounts to look for, so it counts as having no
    // balance.
    if (category <= 0)
        return 0;
    TdmMain& dm = *dmMain;
    const int year = dm.GetCurFiscalYear();
    const QDate period = dm.GetCurFiscalPeriod();
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID FROM ACCOUNTS WHERE FINANCIAL_ID = :CATEGORY ORDER BY ACCOUNT_ID"));
    query.setParam(QStringLiteral("CATEGORY"), category);
    QList<qint64> accounts;
    // The ids are collected first, so that GetAccountTotals is not called in the middle of reading
    // the cursor.
    for (query.open(); !query.eof(); query.next())
        accounts << query.value(0).toLongLong();
    for (const qint64 account : accounts) {
        Money periodTotal;
        // The returned total decides, not periodTotal. The search stops at the first hit in id
        // order: if account 40 totals 0 and account 55 totals 12.50, the result is 55.
        if (!dm.GetAccountTotals(account, year, period, periodTotal).isZero())
            return account;
    }
    return 0;
}

void editAdjustment(const TInventorySetupScreens& screens, qint64 adjustment)
{
    // The instruction is shown even when no adjustment window was handed in.
    tell(tr("Correct and post record"));
    if (screens.EditAdjustment)
        screens.EditAdjustment(adjustment);
}

// The inventory cost entry: an adjustment to correct, or the wizard.
void enterInventoryCost(const TInventorySetupScreens& screens, qint64 vendorAcc, qint64 productAcc)
{
    qint64 adjustment = 0;
    // The selection is offered only when there is an adjustment to select; otherwise adjustment
    // stays 0 and the wizard is next.
    if (SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PART_ADJUSMENTS")).toLongLong() > 0
        && screens.SelectAdjustment) {
        adjustment = screens.SelectAdjustment();
        if (adjustment > 0
            && SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT POSTED FROM PART_ADJUSMENTS WHERE ADJUSMENT_ID = :ID"),
                                 {{QStringLiteral("ID"), adjustment}})
                       .toInt()
                   == 1) {
            // The exception also leaves CheckForInventoryInitialSetup, so its closing question is
            // not asked and the stored status stays as it was.
            if (!ask("The selected record was already posted. Do you want to insert a new record?"))
                throw AppError(tr("Operation was canceled"));
            // Zero sends the flow on to the wizard, which makes a new adjustment while the posted
            // one stays untouched.
            adjustment = 0;
        }
    }
    if (adjustment > 0) {
        editAdjustment(screens, adjustment);
        return;
    }
    // Declining the wizard is a normal return, so the caller still asks whether more data will
    // follow.
    if (!ask("Do you want to start a helping wizard to complete the process?") || !screens.InitialCostWizard)
        return;
    const qint64 made = screens.InitialCostWizard(vendorAcc, productAcc);
    if (made > 0)
        editAdjustment(screens, made);
}
}

void CheckForInventoryInitialSetup(const TInventorySetupScreens& screens)
{
    if (!mayRun())
        return;
    bool layersPresent = false;
    // While the set-up is marked unfinished, the cost method and the cost layers are not looked
    // at, so layers entered in an earlier session do not end the check.
    if (!InitialInvSetUpPending()) {
        if (CompanyInteger("COST_CALC_METHOD") == 0)
            tell(tr("Inventory cost method is not set. It will be set to") + u' '
                 + tr("First In First Out. In case you want another method, go to") + u' '
                 + tr("Main Menu/Setup/Configuration/Company wide configuration"));
        layersPresent = InventoryCostLayersPresent();
        if (layersPresent)
            return;
    }
    // The question comes up only when PARTS is empty. Declining it does not end the check, which
    // goes on to the accounts.
    if (SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PARTS")).toLongLong() == 0
        && ask(
            "Simple data such as Parts, Customer, Vendors... can be imported from the old system. You can add them now or later"
            " but at least Parts has to be entered now. Do you want to add parts now?")) {
        if (screens.ImportTextData)
            screens.ImportTextData();
        tell(tr("Part files for some famous vendors are available. Those files include the bar code number, name, part and"
                " quantities"));
        if (ask("Do you want to add some of those files to the system?") && screens.AddVendorPartFiles)
            screens.AddVendorPartFiles();
    }

    // The vendor category may be unset and then simply gives 0, whereas the product category is
    // required below.
    const qint64 vendorAcc = accountWithBalance(CompanyInteger("VEND_PART_INVENTORY_ACC"));
    const int productCategory = CompanyInteger("PROD_PART_INVENTORY_ACC");
    if (productCategory <= 0) {
        tell(tr("Go to company wide configuration and set the company product inventory account category"));
        return;
    }
    // The product accounts are searched only when no vendor account has a balance, so the wizard
    // gets at most one account that is not 0.
    const qint64 productAcc = vendorAcc == 0 ? accountWithBalance(productCategory) : 0;
    // Without a balance on either side there is no cost to enter, and the stored status is left
    // alone.
    if (vendorAcc == 0 && productAcc == 0)
        return;
    if (!ask("New company setup is not complete, Inventory items cost has to be entered. If there are no more inventory items to"
             " be added, you should enter the cost. Do you want to do it now?"))
        return;
    enterInventoryCost(screens, vendorAcc, productAcc);
    const bool more = ask("Do you have more parts or more cost data to enter on a later time?");
    // Answering yes stores 1, and the next check then goes past the cost layer test and asks
    // again. Answering no stores 0, and existing cost layers end the next check early.
    SetInitialInvSetUpPending(more);
}

void ChooseInventoryInitialSetup(const TInventorySetupScreens& screens)
{
    // The check makes the same test but returns silently; testing first gives the user an answer
    // to the menu choice.
    if (!mayRun()) {
        tell(tr("The initial set-up of the inventory is done by a user with access to the inventory application"));
        return;
    }
    CheckForInventoryInitialSetup(screens);
}

namespace {
// The reader and the writer share this key, so both address the same row.
const QString SetUpOption = QStringLiteral("InitialInvSetUpData");
}

bool InitialInvSetUpPending(std::optional<int> transaction)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT STATUS FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = :D"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("D"), SetUpOption);
    query.open();
    const QVariant status = query.eof() ? QVariant() : query.value(0);
    query.close();
    // A missing row and a NULL STATUS both keep the current setting. Any other value replaces it,
    // so asking for the status also refreshes the setting for the rest of the program.
    if (!status.isNull())
        Globals::ConfigRec.Initialize.InitialInvSetUpData = status.toInt() != 0;
    return Globals::ConfigRec.Initialize.InitialInvSetUpData;
}

void SetInitialInvSetUpPending(bool pending, std::optional<int> transaction)
{
    // MATCHING on DESCRIPTION updates the option's row when there is one and inserts it otherwise,
    // so repeated calls do not pile up rows.
    DbQuery write(dmMis->sqlConn, QStringLiteral("UPDATE OR INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP)"
                                                 " VALUES (:D, :S, 1) MATCHING (DESCRIPTION)"));
    write.setTransaction(transaction);
    write.setParams({{QStringLiteral("D"), SetUpOption}, {QStringLiteral("S"), pending ? 1 : 0}});
    write.execute();
    // Set after the statement, so a write that throws leaves the setting as it was.
    Globals::ConfigRec.Initialize.InitialInvSetUpData = pending;
}
