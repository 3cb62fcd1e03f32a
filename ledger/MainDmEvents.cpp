// The dataset events of the ledger's data module: keys and defaults of new
// records, calculated fields, checks before posting, details opened and
// closed with their masters, provider and reconcile handlers.

#include "ledger/MainDm.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/AccountNumber.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDateTime>
#include <QScopeGuard>
#include <memory>
#include <optional>

using Globals::PrefRec;

namespace {
// Attaches the handlers that give new rows their keys and defaults, fill calculated fields and
// check rows before they are posted. SetUpEvents runs five groups, one for each area, and then
// gives many datasets a common reconcile handler. openWith and addIndexOnOpen wrap the afterOpen
// handler already present, so a plain assignment to afterOpen after them would drop their work.
// Many defaults come from the logged-in employee's row and from PrefRec. Two provider handlers
// reach beyond their own row: one renumbers a category's accounts, the other reloads the
// fiscal-year list once the inserting transaction has committed.
void setZero(ClientDataSet& dataSet, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        F(dataSet, name).setAsInteger(0);
}

// A value of the logged-in employee's row (0 when nobody is logged in).
QVariant employeeValue(const char* name)
{
    // Without a current employee row the 0 lets new records be created with a neutral value
    // instead of failing.
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    if (!employee.active() || employee.isEmpty())
        return 0;
    return F(employee, name).value();
}

// A null value becomes 0 as well, so callers can treat a missing department or division and a zero
// one alike.
int employeeInt(const char* name)
{
    return employeeValue(name).toInt();
}

// A change posted or deleted goes to the server at once.
void applyOnChange(TdmMain& dm, ClientDataSet* dataSet)
{
    // These assignments replace earlier afterPost and afterDelete handlers; they do not chain
    // them.
    dataSet->afterPost = [&dm](ClientDataSet& ds) { dm.UpdateServer(ds); };
    dataSet->afterDelete = [&dm](ClientDataSet& ds) { dm.UpdateServer(ds); };
}

} // namespace

// Ties the details to the master's life: they open after it and close before it. The earlier
// afterOpen is kept and runs first, whereas an earlier beforeClose is replaced. The pairs are also
// noted in m_openedWith.
void TdmMain::openWith(ClientDataSet* master, std::initializer_list<ClientDataSet*> details)
{
    m_openedWith[master] = details;
    master->afterOpen = [previous = master->afterOpen, details = QList<ClientDataSet*>(details)](ClientDataSet& ds) {
        if (previous)
            previous(ds);
        // A detail can have two masters, as cdsAssetTypes has with cdsAssets and cdsSupplies, so
        // one that is open already is left alone.
        for (ClientDataSet* detail : details)
            if (!detail->active())
                detail->open();
    };
    master->beforeClose = [details = QList<ClientDataSet*>(details)](ClientDataSet&) {
        // Details close in reverse order, so one listed later is closed before those it was opened
        // after.
        for (auto it = details.rbegin(); it != details.rend(); ++it)
            (*it)->close();
    };
}

namespace {

void addIndexOnOpen(ClientDataSet* dataSet, const QString& name, const QString& fields, IndexOptions options = {},
                    const QString& descending = {})
{
    // The index is added before the earlier handler runs, so details opened by openWith find the
    // master already indexed. With several calls, the one registered last runs first. The name
    // check keeps a reopened dataset from getting the same index twice.
    dataSet->afterOpen = [previous = dataSet->afterOpen, name, fields, options, descending](ClientDataSet& ds) {
        if (!ds.indexNames().contains(name))
            ds.addIndex(name, fields, options, descending);
        if (previous)
            previous(ds);
    };
}

// Gives a new item its master's key and the number after the LastItem aggregate: 7 leads to 8. A
// missing aggregate or a null one, as with no items yet, leads to 1.
void nextItemNo(ClientDataSet& items, const QString& masterKey, ClientDataSet& master)
{
    items.fieldByName(masterKey).setValue(master.fieldByName(masterKey).value());
    const Field* last = nullptr;
    for (Field* aggregate : items.aggregateFields())
        if (aggregate->fieldName() == QLatin1String("LastItem"))
            last = aggregate;
    const QVariant highest = last ? last->value() : QVariant();
    F(items, "ITEM_NO").setAsInteger(highest.isNull() ? 1 : highest.toInt() + 1);
}

// Debit when the balance is above 0, else a credit of the negated balance.
void splitDebitCredit(ClientDataSet& dataSet)
{
    const Money amount = F(dataSet, "Balance").asMoney();
    // A balance of zero takes the else branch, so Credit becomes 0 and Debit is not written.
    if (amount > Money())
        F(dataSet, "Debit").setAsMoney(amount);
    else
        F(dataSet, "Credit").setAsMoney(-amount);
}

// Yes or no as the yes/no list spells it (the list's Status column beside),
// the translated word while the list is not loaded.
QString yesNoText(bool yes)
{
    ClientDataSet* list = dmReport ? dmReport->cdsYesNo : nullptr;
    const QVariant text = list && list->active() ? list->lookup(QStringLiteral("CODE"), yes ? 1 : 0, QStringLiteral("DESCRIPTION"))
                                                 : QVariant();
    // A loaded list that has no row for the code also falls back to the translated word.
    return text.isNull() ? TranslateMessageText(yes ? QStringLiteral("Yes") : QStringLiteral("No")) : text.toString();
}

// For example 10 on hand, 3 allocated and 2 back-ordered leave 5. The result goes below zero when
// more is promised than is in stock.
Money availableQuantity(ClientDataSet& parts)
{
    return F(parts, "ON_HAND").asMoney() - F(parts, "ALLOCATED").asMoney() - F(parts, "BACK_ORDERED").asMoney();
}
}

// Copies the country's name beside its code. Without a code or a loaded country list the row is
// posted as it stands.
void TdmMain::cdsStoresBeforePost(ClientDataSet& DataSet)
{
    const Field& code = F(DataSet, "COUNTRY_CODE");
    ClientDataSet* countries = dmMis->cdsCountryNames;
    if (code.isNull() || !countries || !countries->active())
        return;
    const QVariant name = countries->lookup(QStringLiteral("CONT_ID"), code.value(), QStringLiteral("NAME"));
    Field& country = F(DataSet, "COUNTRY");
    // An unknown code keeps the name the row had, and a longer name is cut to the field's size so
    // that it fits.
    if (!name.isNull())
        country.setAsString(name.toString().left(country.size()));
}

// Lets through the rows where more is allocated than is on hand: 8 against 5 is kept, 5 against 5
// is not.
bool TdmMain::cdsStorePartsFilterRecord(ClientDataSet& DataSet)
{
    return F(DataSet, "ALLOCATED").asMoney() > F(DataSet, "ON_HAND").asMoney();
}

qint64 TdmMain::NextKey(const QString& TableName)
{
    return dmMis->GetNextTableKey(TableName);
}

void TdmMain::SetUpEvents()
{
    // The groups come first because they build the open and close chains; the loop below touches
    // nothing but onReconcileError.
    SetUpLedgerEvents();
    SetUpFiscalYearEvents();
    SetUpBankEvents();
    SetUpInventoryEvents();
    SetUpAssetEvents();
    // Refused rows of these datasets go to the standard reconcile dialog.
    for (ClientDataSet* dataSet :
         {cdsAccounts,      cdsGlAccounts,  cdsInvParts,    cdsCurrency,      cdsStores,       cdsFinancial,
          cdsBanks,         cdsVatTaxes,    cdsBankBook,    cdsBankReconcile, cdsFiscalYears,  cdsBranchPeriodsByYear,
          cdsXchngRates,    cdsImportTaxes, cdsFunds,       cdsPartAccounts,  cdsInvPartCosts, cdsInventPartAvrgCosts,
          cdsInvCostByPart, cdsDrawnParts,  cdsCountriesxxx})
        dataSet->onReconcileError = [](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind, ReconcileAction& action) {
            dmMis->GeneralReconcileError(ds, e, kind, action);
        };
}

// The general ledger: vouchers, accounts, contacts, funds and totals.
void TdmMain::SetUpLedgerEvents()
{
    cdsJournals->onNewRecord = [this](ClientDataSet& ds) { cdsJournalsNewRecord(ds); };
    cdsJournals->onCalcFields = [this](ClientDataSet& ds) { cdsJournalsCalcFields(ds); };
    // Opening the vouchers opens their items too. The index calls that follow wrap this handler,
    // so the three indexes exist before the items open.
    openWith(cdsJournals, {cdsJournalItems});
    addIndexOnOpen(cdsJournals, QStringLiteral("ndxId"), QStringLiteral("VOUCHER_ID"), IndexOption::Primary);
    addIndexOnOpen(cdsJournals, QStringLiteral("ndxDate"), QStringLiteral("ENTERED_ON"), IndexOption::Descending);
    addIndexOnOpen(cdsJournals, QStringLiteral("ndxName"), QStringLiteral("DESCRIPTION"));
    cdsJournalItems->onNewRecord = [this](ClientDataSet& ds) { cdsJournalItemsNewRecord(ds); };
    // A credit is stored negative and shown as the amount credited.
    cdsJournalItems->onCalcFields = [](ClientDataSet& ds) {
        // A zero amount goes to Credit as 0.
        const Money amount = F(ds, "AMOUNT").asMoney();
        if (amount > Money())
            F(ds, "Debit").setAsMoney(amount);
        else
            F(ds, "Credit").setAsMoney(-amount);
    };
    addIndexOnOpen(cdsGlAccounts, QStringLiteral("ndxName"), QStringLiteral("ACCOUNT_NAME"));
    cdsAccounts->onNewRecord = [this](ClientDataSet& ds) { cdsAccountsNewRecord(ds); };
    // Runs before the category's own row is updated, while the delta still holds both the old and
    // the new number.
    findProvider(*this, QStringLiteral("dspFinancial"))->beforeUpdateRecord =
        [this](DataSetProvider&, ClientDataSet& delta, UpdateKind kind, bool&) { dspFinancialBeforeUpdateRecord(delta, kind); };
    findProvider(*this, QStringLiteral("dspFiscalYears"))->afterUpdateRecord =
        [](DataSetProvider& provider, ClientDataSet&, UpdateKind kind) { dspFiscalYearsAfterUpdateRecord(provider, kind); };
    // Both datasets draw their keys from the CONTACTS counter, so the numbers given to them do not
    // collide.
    for (ClientDataSet* people : {cdsContacts, cdsJorVochTemplet}) {
        KeyOnNewRecord(people, "CONTACT_ID", "CONTACTS");
        people->onCalcFields = [](ClientDataSet& ds) {
            F(ds, "FullName").setAsString(F(ds, "LAST_NAME").asString() + u' ' + F(ds, "NAME").asString());
        };
        applyOnChange(*this, people);
    }
    KeyOnNewRecord(cdsFunds, "FUND_ID", "FUNDS");
    applyOnChange(*this, cdsFunds);
    applyOnChange(*this, cdsDrawnParts);
    // A new totals row belongs to the year that cdsCurFiscalYear stands on.
    cdsGlAccTotalsByYear->onNewRecord = [this](ClientDataSet& ds) {
        F(ds, "FISCAL_YEAR_START").setValue(F(*cdsCurFiscalYear, "FISCAL_YEAR_START").value());
    };
    cdsGlAccTotalsByYear->onCalcFields = [](ClientDataSet& ds) {
        const QDate start = fromDayNumber(F(ds, "FISCAL_YEAR_START").asInteger());
        // The year's limits are filled in the internal calculation pass and the closing balance in
        // the ordinary one. A year starting on 1 April 2023 ends on 31 March 2024: twelve months
        // on, less one day.
        if (ds.state() == DataSetState::InternalCalc) {
            F(ds, "YearStart").setAsDate(start);
            F(ds, "YearEnd").setAsDate(start.addMonths(12).addDays(-1));
            return;
        }
        // The closing balance is the opening balance plus the twelve period balances, which makes
        // the period fields movements rather than running totals.
        Money closing = F(ds, "OPEN_BALANCE").asMoney();
        for (int n = 1; n <= 12; ++n)
            closing += ds.fieldByName(QStringLiteral("PERIOD%1_BALANCE").arg(n)).asMoney();
        F(ds, "ClosingBalance").setAsMoney(closing);
    };
    for (ClientDataSet* totals : {cdsAccTotalByPeriod, cdsRepPeriodTotals})
        totals->onCalcFields = [](ClientDataSet& ds) { splitDebitCredit(ds); };
    cdsAccountList->onCalcFields = [this](ClientDataSet& ds) { cdsAccountListCalcFields(ds); };
    cdsMoneyDraws->onNewRecord = [this](ClientDataSet& ds) { F(ds, "ENTRY_ID").setAsLargeInt(NextKey(QStringLiteral("MONEY_DRAWS"))); };
    // This dataset is not in the common reconcile list; its own handler reports the refused row
    // and goes on.
    cdsMoneyDraws->onReconcileError = [this](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind,
                                             ReconcileAction& action) { cdsMoneyDrawsReconcileError(ds, e, kind, action); };
    cdsTransLedgersxxx->onNewRecord = [this](ClientDataSet& ds) { cdsTransLedgersxxxNewRecord(ds); };
    cdsTransClassesxxx->onNewRecord = [this](ClientDataSet& ds) { cdsTransClassesxxxNewRecord(ds); };
}

// Fiscal years; the years the period services keep go with each change.
void TdmMain::SetUpFiscalYearEvents()
{
    // The kept years are dropped before the handler runs, so what the handler asks of the period
    // services is worked out from the present rows. The handlers below keep the same order.
    cdsFiscalYears->afterOpen = [this](ClientDataSet&) {
        ForgetFiscalYears();
        cdsFiscalYearsAfterOpen();
    };
    cdsFiscalYears->afterScroll = [this](ClientDataSet&) {
        ForgetFiscalYears();
        cdsFiscalYearsAfterScroll();
    };
    cdsFiscalYears->afterRefresh = [this](ClientDataSet&) {
        ForgetFiscalYears();
        cdsFiscalYearsAfterRefresh();
    };
    cdsFiscalYears->beforeClose = [this](ClientDataSet&) {
        ForgetFiscalYears();
        cdsFiscalYearsBeforeClose();
    };
    cdsFiscalYears->beforePost = [this](ClientDataSet& ds) {
        ForgetFiscalYears();
        cdsFiscalYearsBeforePost(ds);
    };
    // The loop goes over pointers to the handler members, because it has to assign the members
    // themselves and not copies. Editing and cancelling are included since they also change what
    // the current row says.
    for (ClientDataSet::Notify* forget : {&cdsFiscalYears->afterPost, &cdsFiscalYears->afterDelete, &cdsFiscalYears->afterCancel,
                                          &cdsFiscalYears->afterApplyUpdates, &cdsFiscalYears->afterEdit})
        *forget = [this](ClientDataSet&) { ForgetFiscalYears(); };
    cdsFiscalYears->onNewRecord = [this](ClientDataSet& ds) { cdsFiscalYearsNewRecord(ds); };
    // Both year datasets share one calculation, so a year shows the same derived values in either
    // of them.
    for (ClientDataSet* years : {cdsFiscalYears, cdsCurFiscalYear})
        years->onCalcFields = [this](ClientDataSet& ds) { FiscalYearCalcFields(ds); };
    cdsBranchPeriodsByYear->onNewRecord = [](ClientDataSet& ds) { F(ds, "SHUT_DOWN").setAsInteger(0); };
    addIndexOnOpen(cdsBranchPeriodsByYear, QStringLiteral("ndxYearPeriod"), QStringLiteral("FISCAL_YEAR_START;END_DATE"));
}

// Banks and cards.
void TdmMain::SetUpBankEvents()
{
    KeyOnNewRecord(cdsBanks, "BANK_ID", "BANKS");
    KeyOnNewRecord(cdsBankBook, "ENTRY_ID", "BANK_BOOK");
    addIndexOnOpen(cdsBankBook, QStringLiteral("ndxBankVouchId"), QStringLiteral("BANK_ID;VOUCHER_ID"));
    KeyOnNewRecord(cdsBankReconcile, "ENTRY_ID", "BANK_RECONCILE", [](ClientDataSet& ds) { F(ds, "SELECTED").setAsInteger(0); });
    // Shared by the bank book and the reconciliation: the stored check number is passed through
    // TranslateCaption in Arabic mode and shown unchanged otherwise.
    const auto reference = [](ClientDataSet& ds) {
        const QString stored = F(ds, "CHECK_NO").asString();
        F(ds, "Reference").setAsString(ArabicMode ? TranslateCaption(stored) : stored);
    };
    cdsBankBook->onCalcFields = reference;
    cdsBankReconcile->onCalcFields = [reference](ClientDataSet& ds) {
        reference(ds);
        const Money amount = F(ds, "AMOUNT").asMoney();
        // Both sides are written here, the unused one as 0: an amount of -250 shows Debit 0 and
        // Credit 250.
        F(ds, "Debit").setAsMoney(amount > Money() ? amount : Money());
        F(ds, "Credit").setAsMoney(amount > Money() ? Money() : -amount);
        F(ds, "Select").setAsString(F(ds, "SELECTED").asInteger() == 1 ? QStringLiteral("\u2713") : QString());
        // FISCAL_YEAR holds a day number, so the year shown is the calendar year of that day. Null
        // is cleared instead of being converted to a date.
        const Field& year = F(ds, "FISCAL_YEAR");
        if (year.isNull())
            F(ds, "FiscalYear").clear();
        else
            F(ds, "FiscalYear").setAsInteger(fromDayNumber(year.asInteger()).year());
    };
    KeyOnNewRecord(cdsCreditCards, "CARD_ID", "CREDIT_CARDS", [](ClientDataSet& ds) { F(ds, "CARD_TYPE").setAsInteger(1); });
    // A card's number is kept as its last four digits and shown "**** 1234".
    cdsCreditCards->onCalcFields = [](ClientDataSet& ds) {
        // An empty number shows nothing, so that no bare asterisks appear.
        const QString tail = F(ds, "CARD_NO").asString();
        F(ds, "CardNumber").setAsString(tail.isEmpty() ? QString() : QStringLiteral("**** ") + tail);
    };
    // The chain has two levels: opening the cards opens the statements, which in turn open their
    // items.
    openWith(cdsCreditCards, {cdsCardStatements, cdsCardCosts});
    KeyOnNewRecord(cdsCardStatements, "STATEMENT_ID", "CARD_STATEMENTS", [](ClientDataSet& ds) {
        F(ds, "ST_DATE").setAsDate(QDate::currentDate());
        F(ds, "POSTED").setAsInteger(0);
    });
    openWith(cdsCardStatements, {cdsStatementItems});
    KeyOnNewRecord(cdsStatementItems, "ENTRY_ID", "CARD_BOOK",
                   [](ClientDataSet& ds) { F(ds, "TRANS_DATE").setAsDate(QDate::currentDate()); });
    cdsCardCosts->afterOpen = [this](ClientDataSet& ds) { cdsCardCostsAfterOpen(ds); };
}

// Inventory: parts, stores, stock movements, adjustments and taxes.
void TdmMain::SetUpInventoryEvents()
{
    cdsInvParts->onNewRecord = [this](ClientDataSet& ds) { cdsInvPartsNewRecord(ds); };
    cdsInvParts->beforePost = [this](ClientDataSet& ds) { cdsInvPartsBeforePost(ds); };
    addIndexOnOpen(cdsInvParts, QStringLiteral("DEFAULT_ORDER"), QStringLiteral("PART_ID"));
    // A new photo is attached to the part that cdsInvParts stands on, so the part has to be
    // current before a photo is added.
    KeyOnNewRecord(cdsPhotos, "PHOTO_ID", "PART_PHOTOS",
                   [this](ClientDataSet& ds) { F(ds, "PART_ID").setValue(F(*cdsInvParts, "PART_ID").value()); });
    KeyOnNewRecord(cdsStores, "STORE_ID", "STORES", [](ClientDataSet& ds) {
        F(ds, "BRANCH_MAIN_STORE").setAsInteger(1);
        F(ds, "BRANCH_ID").setValue(employeeValue("BRANCH_ID"));
    });
    // Stores: in name order on screen (ndxName) or by number (NdxID); the
    // country's name that lists and prints show follows its code.
    addIndexOnOpen(cdsStores, QStringLiteral("ndxName"), QStringLiteral("NAME"));
    addIndexOnOpen(cdsStores, QStringLiteral("NdxID"), QStringLiteral("STORE_ID"));
    cdsStores->beforePost = [](ClientDataSet& ds) { cdsStoresBeforePost(ds); };
    for (ClientDataSet* storeParts : {cdsStorePartsByPart, cdsStorePartsByStore}) {
        storeParts->onNewRecord = [](ClientDataSet& ds) {
            setZero(ds, {"STOCK1", "STOCK2", "STOCK3", "COST1", "COST2", "COST3"});
        };
    }
    // Three datasets share the formula, so a part's available quantity is worked out alike in
    // each.
    for (ClientDataSet* quantities : {cdsStorePartsByPart, cdsStorePartsByStore, cdsStorePartQuant})
        quantities->onCalcFields = [](ClientDataSet& ds) { F(ds, "Available").setAsMoney(availableQuantity(ds)); };

    // A new movement starts unposted, with today's date and a cost factor of zero; its period,
    // employee and branch come from SetDocumentOriginDefaults.
    KeyOnNewRecord(cdsStockMovements, "MOVEMENT_ID", "STOCK_MOVEMENTS", [this](ClientDataSet& ds) {
        F(ds, "ENTRY_DATE").setAsDate(QDate::currentDate());
        F(ds, "COST_FACTOR").setAsMoney(Money());
        F(ds, "POSTED").setAsInteger(0);
        SetDocumentOriginDefaults(ds);
    });
    openWith(cdsStockMovements, {cdsStockMovItems});
    addIndexOnOpen(cdsStockMovements, QStringLiteral("ndxDate"), QStringLiteral("ENTRY_DATE"));
    // The item takes the key of the current movement, so the movement has to be the current row of
    // cdsStockMovements when an item is added.
    cdsStockMovItems->onNewRecord = [this](ClientDataSet& ds) {
        nextItemNo(ds, QStringLiteral("MOVEMENT_ID"), *cdsStockMovements);
    };
    // The spelling ADJUSMENT is that of the key field and the table name; the code that numbers
    // the items uses it too.
    KeyOnNewRecord(cdsInvAdjustments, "ADJUSMENT_ID", "PART_ADJUSMENTS", [this](ClientDataSet& ds) {
        F(ds, "POSTED").setAsInteger(0);
        F(ds, "INITIAL_SETUP").setAsInteger(0);
        F(ds, "ENTRY_DATE").setAsDate(QDate::currentDate());
        SetDocumentOriginDefaults(ds);
    });
    openWith(cdsInvAdjustments, {cdsInvAdjusItems});
    addIndexOnOpen(cdsInvAdjustments, QStringLiteral("ndxDate"), QStringLiteral("ENTRY_DATE"));
    cdsInvAdjusItems->onNewRecord = [this](ClientDataSet& ds) {
        nextItemNo(ds, QStringLiteral("ADJUSMENT_ID"), *cdsInvAdjustments);
    };
    openWith(cdsInvPartCostsxxx, {cdsDrawnParts});
    cdsInvPartCostsxxx->afterScroll = [this](ClientDataSet&) {
        // Moving to another cost row reads its drawn parts again; a detail that is not open has
        // nothing to refresh.
        if (cdsDrawnParts->active())
            cdsDrawnParts->refresh();
    };
    KeyOnNewRecord(cdsVatTaxes, "ID", "TAXES",
                   [](ClientDataSet& ds) { F(ds, "BRANCH_ID").setValue(employeeValue("BRANCH_ID")); });
    cdsVatTaxes->onCalcFields = [](ClientDataSet& ds) {
        // Surrounding blanks are ignored, so "G " still matches "G". Other codes, an empty one
        // included, show the "no tax" text.
        const QString code = F(ds, "CODE").asString().trimmed();
        const char* text = code == QLatin1String("G")   ? "Code 1"
                           : code == QLatin1String("H") ? "Code 2"
                           : code == QLatin1String("P") ? "Code 3"
                                                        : "no tax";
        F(ds, "TaxCode").setAsString(TranslateMessageText(QString::fromLatin1(text)));
    };
    KeyOnNewRecord(cdsImportTaxes, "CODE", "IMPORT_TAXES",
                   [](ClientDataSet& ds) { F(ds, "BRANCH_ID").setValue(employeeValue("BRANCH_ID")); });
}

// Fixed assets and supplies.
void TdmMain::SetUpAssetEvents()
{
    KeyOnNewRecord(cdsAssets, "ASSET_ID", "ASSETS", [](ClientDataSet& ds) { F(ds, "DISPOSED").setAsInteger(0); });
    openWith(cdsAssets, {cdsAssetTypes, cdsAssMovements});
    // Supplies take their keys from the same ASSETS counter as fixed assets, so an ASSET_ID is not
    // given out to both.
    KeyOnNewRecord(cdsSupplies, "ASSET_ID", "ASSETS", [](ClientDataSet& ds) { setZero(ds, {"INVOICE_ID", "DELIVERED"}); });
    openWith(cdsSupplies, {cdsAssetTypes, cdsAssMovements});
    KeyOnNewRecord(cdsAssetTypes, "TYPE_ID", "ASSET_TYPES");
    applyOnChange(*this, cdsAssetTypes);
    KeyOnNewRecord(cdsAssMovements, "MOVEMENT_ID", "ASSET_MOVEMENTS",
                   [this](ClientDataSet& ds) { F(ds, "ASSET_ID").setValue(F(*cdsAssets, "ASSET_ID").value()); });
}

// Prepares a complete, unposted voucher so that it can be saved without further input for these
// fields. Both totals start at zero, and the ledger comes from the user's preference.
void TdmMain::cdsJournalsNewRecord(ClientDataSet& DataSet)
{
    ClientDataSet& ds = DataSet;
    F(ds, "VOUCHER_ID").setAsLargeInt(NextKey(QStringLiteral("JOURNAL_VOUCHERS")));
    F(ds, "ENTERED_ON").setAsDateTime(QDateTime::currentDateTime());
    SetNewRecordPeriod(ds);
    setZero(ds, {"REVERSAL_GL_TRANS_ID", "POSTED", "AUTO_REVERSE", "CLASS_ID", "SOURCE_KEY", "IMPORTED"});
    F(ds, "CREDIT_AMOUNT").setAsMoney(Money());
    F(ds, "DEBIT_AMOUNT").setAsMoney(Money());
    F(ds, "LEDGER_ID").setAsInteger(PrefRec.Acc.JorVochLedger);
    F(ds, "SUB_LEDGER").setAsInteger(1);
    // Originator and employee start out as the same person but are separate fields.
    F(ds, "ORIGINATOR").setValue(employeeValue("EMPLOYEE_ID"));
    F(ds, "EMPLOYEE_ID").setValue(employeeValue("EMPLOYEE_ID"));
    F(ds, "BRANCH_ID").setValue(employeeValue("BRANCH_ID"));
    // Without a department the field stays unset rather than holding 0; the division below is
    // treated the same way.
    if (employeeInt("DEPARTMENT_ID") != 0)
        F(ds, "BR_DEP_ID").setValue(employeeValue("DEPARTMENT_ID"));
    if (employeeInt("DIVISION_ID") != 0)
        F(ds, "BR_DIV_ID").setValue(employeeValue("DIVISION_ID"));
}

void TdmMain::cdsJournalsCalcFields(ClientDataSet& DataSet)
{
    ClientDataSet& ds = DataSet;
    // One voucher with unreadable data must not stop the whole list from being shown, so an
    // AppError ends in a message that names the voucher, and the fields not yet reached stay
    // unfilled.
    try {
        F(ds, "Year").setAsInteger(GetYearOfFiscalYearAsInteger(F(ds, "FISCAL_YEAR").asInteger()));
        // CREDIT_AMOUNT is stored negative, so adding the two gives the difference: a debit of 500
        // and a credit of -500 balance to 0.
        F(ds, "Balance").setAsMoney(F(ds, "CREDIT_AMOUNT").asMoney() + F(ds, "DEBIT_AMOUNT").asMoney());
        F(ds, "Credit").setAsMoney(-F(ds, "CREDIT_AMOUNT").asMoney());
        // A voucher counts as reversed once it holds the key of a reversing transaction.
        F(ds, "Reversed").setAsString(yesNoText(F(ds, "REVERSAL_GL_TRANS_ID").asLargeInt() != 0));
    } catch (const AppError&) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        TranslateMessageText(QStringLiteral("This journal voucher record no: "))
                                            + F(ds, "VOUCHER_ID").asString()
                                            + TranslateMessageText(QStringLiteral("  is defected")));
    }
}

// The voucher being edited has to be current in cdsJournals, since the item takes its VOUCHER_ID
// from there.
void TdmMain::cdsJournalItemsNewRecord(ClientDataSet& DataSet)
{
    nextItemNo(DataSet, QStringLiteral("VOUCHER_ID"), *cdsJournals);
    F(DataSet, "AMOUNT").setAsMoney(Money());
}

// Shared by stock movements and inventory adjustments. It sets the period, the employee and the
// branch, while the key, the dates and the flags remain with each caller.
void TdmMain::SetDocumentOriginDefaults(ClientDataSet& DataSet)
{
    ClientDataSet& ds = DataSet;
    SetNewRecordPeriod(ds);
    for (const char* field : {"ORIGINATOR", "EMPLOYEE_ID"})
        F(ds, field).setValue(employeeValue("EMPLOYEE_ID"));
    F(ds, "BRANCH_ID").setValue(employeeValue("BRANCH_ID"));
    // As with vouchers, a department or division of 0 leaves the field unset.
    if (employeeInt("DEPARTMENT_ID") != 0)
        F(ds, "BR_DEP_ID").setValue(employeeValue("DEPARTMENT_ID"));
    if (employeeInt("DIVISION_ID") != 0)
        F(ds, "BR_DIV_ID").setValue(employeeValue("DIVISION_ID"));
}

// Fills a new part with zero amounts, the usual flags and the user's preferred group, unit and
// type. It can also correct those preferences, because they are held by reference.
void TdmMain::cdsInvPartsNewRecord(ClientDataSet& DataSet)
{
    ClientDataSet& ds = DataSet;
    F(ds, "PART_ID").setAsLargeInt(NextKey(QStringLiteral("PARTS")));
    for (const char* amount : {"LOW_LIMIT", "AVRG_COST", "LAST_COST", "LIST_PRICE", "QUANTITY_ACCUM"})
        F(ds, amount).setAsMoney(Money());
    F(ds, "DISCOUNT").setAsFloat(0);
    setZero(ds, {"PRICING_METHOD", "DISCONTINUED"});
    for (const char* flag : {"PURCHASED", "SOLD", "BACK_ORDERABLE"})
        F(ds, flag).setAsInteger(1);
    F(ds, "TAX_CODE").setAsString(QString());
    // Being a reference, this writes the correction back: a stored group of 0 or 9 becomes 1 for
    // later parts as well.
    int& group = PrefRec.Inventory.PartGroup;
    if (group < 1 || group > 5)
        group = 1;
    F(ds, "PART_GROUP").setAsInteger(group);
    // Unit and type from the preference, or the lists' codes when it has none.
    const auto fromList = [&ds](ClientDataSet* TdmReport::*listName, int& preference, const char* field) {
        // Without a loaded, filled list the field and the preference both stay as they are.
        ClientDataSet* list = dmReport ? dmReport->*listName : nullptr;
        if (!list || !list->active() || list->isEmpty())
            return;
        // The last row's code is taken as the highest one: a preference of 12 in a list ending at
        // 8 becomes 8. This leaves the list's cursor on its last row. Without a preference, the
        // code of the current row is used and remembered.
        if (preference > 0) {
            list->last();
            preference = std::min(preference, F(*list, "CODE").asInteger());
        } else {
            preference = F(*list, "CODE").asInteger();
        }
        F(ds, field).setAsInteger(preference);
    };
    fromList(&TdmReport::cdsPartUnits, PrefRec.Inventory.PartUnit, "PART_UNIT");
    fromList(&TdmReport::cdsPartTypes, PrefRec.Inventory.PartType, "PART_TYPE");
    // Set last, after the defaults have been filled in.
    dmMis->Inserting = true;
}

// Settles the part's three accounts in one of three ways: cleared when the company has an
// organisation chart, taken from cdsPartAccounts for the part's department and division, or else
// set from the defaults of its group.
void TdmMain::cdsInvPartsBeforePost(ClientDataSet& DataSet)
{
    ClientDataSet& ds = DataSet;
    Field& group = F(ds, "PART_GROUP");
    // The group has to be settled first, because the choice of accounts further down depends on
    // it. With neither a group nor a preferred one, the post is refused.
    if (group.isNull()) {
        if (PrefRec.Inventory.PartGroup == 0)
            throw AppError(TranslateMessageText(
                QStringLiteral("The part group was not selected, Part group and part accounting fields are required")));
        group.setAsInteger(PrefRec.Inventory.PartGroup);
    }
    const char* accounts[] = {"SALE_FINAN_ACC", "SALE_COST_FINAN_ACC", "INVENTORY_FINAN_ACC"};
    // With a chart in use the part holds no accounts of its own, so values entered earlier are
    // removed as well.
    if (!dmMis->DepDivOrgChart.isEmpty()) {
        for (const char* account : accounts)
            F(ds, account).clear();
        return;
    }
    if (F(ds, "DEP_ID").asInteger() != 0) {
        if (!cdsPartAccounts->active())
            cdsPartAccounts->open();
        const QVariant found =
            cdsPartAccounts->lookup(QStringLiteral("DEP_ID;DIV_ID"), QVariantList{F(ds, "DEP_ID").asInteger(), F(ds, "DIV_ID").asInteger()},
                                    QStringLiteral("SALE_FINAN_ACC;SALE_COST_FINAN_ACC;INVENTORY_FINAN_ACC"));
        // A department without a row here falls through to the group's defaults. A row found
        // replaces the sale accounts already in the part.
        if (!found.isNull()) {
            // The values come in the order of the field names in the lookup, so the indexes 0 to 2
            // have to follow that list.
            const QVariantList values = found.toList();
            F(ds, "SALE_FINAN_ACC").setValue(values.at(0));
            F(ds, "SALE_COST_FINAN_ACC").setValue(values.at(1));
            const int partGroup = group.asInteger();
            // Groups 1 and 2 take the inventory account; for other groups it is cleared, which
            // agrees with SetPartGroupDefaultAccounts.
            if (partGroup == 1 || partGroup == 2)
                F(ds, "INVENTORY_FINAN_ACC").setValue(values.at(2));
            else
                F(ds, "INVENTORY_FINAN_ACC").clear();
            return;
        }
    }
    SetPartGroupDefaultAccounts(ds);
}

// Chooses the company settings by part group and fills the accounts still empty. Group 3 has sale
// and cost accounts but no inventory account, and groups above 3 have none of them.
void TdmMain::SetPartGroupDefaultAccounts(ClientDataSet& DataSet)
{
    ClientDataSet& ds = DataSet;
    struct Defaults {
        const char* sale;
        const char* saleCost;
        const char* inventory;
    };
    const int group = F(ds, "PART_GROUP").asInteger();
    const Defaults defaults = group == 1   ? Defaults{"VEND_PART_SALE_ACC", "VEND_PART_SALE_COST_ACC", "VEND_PART_INVENTORY_ACC"}
                              : group == 2 ? Defaults{"PROD_PART_SALE_ACC", "PROD_PART_SALE_COST_ACC", "PROD_PART_INVENTORY_ACC"}
                              : group == 3 ? Defaults{"SERVICE_SALE_ACC", "SERVICE_SALE_COST_ACC", nullptr}
                                           : Defaults{nullptr, nullptr, nullptr};
    const auto setDefault = [&ds, this](const char* field, const char* companyCategory) {
        Field& target = F(ds, field);
        // No setting for this group means that the account does not apply, so even a value already
        // present is cleared.
        if (!companyCategory) {
            target.clear();
            return;
        }
        // An account chosen by the user wins over the default.
        if (!target.isNull())
            return;
        if (!cdsGlAccounts->active())
            cdsGlAccounts->open();
        // The company field holds a category, and the part needs an account, so the lookup goes
        // from one to the other. Without a match the field stays empty and nothing is thrown.
        const QVariant account = cdsGlAccounts->lookup(
            QStringLiteral("FINANCIAL_ID"), F(*dmMis->cdsCompany, companyCategory).value(), QStringLiteral("ACCOUNT_ID"));
        if (!account.isNull())
            target.setValue(account);
    };
    setDefault("SALE_FINAN_ACC", defaults.sale);
    setDefault("SALE_COST_FINAN_ACC", defaults.saleCost);
    setDefault("INVENTORY_FINAN_ACC", defaults.inventory);
}

// Seeds the costs the first time, while the table is still empty; once it has rows, opening it
// changes nothing.
void TdmMain::cdsCardCostsAfterOpen(ClientDataSet& DataSet)
{
    if (!DataSet.isEmpty())
        return;
    try {
        // The counter starts at 1001, above the range that SeedCardCosts fills with currency
        // codes. If the insert fails, a message is shown and the seeding still goes ahead.
        dmMis->sqlConn.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('COSTS', 1001)"));
    } catch (const AppError&) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        TranslateMessageText(QStringLiteral("Credit Card Costs are initialized")));
    }
    SeedCardCosts();
}

// Cost codes below 1001 are the card currencies' costs: one per currency
// of the country-currency list, named after it.
void TdmMain::SeedCardCosts()
{
    DbQuery insert(dmMis->sqlConn, QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (:COST_ID, :DESCRIPTION)"));
    bool added = false;
    ClientDataSet& currencies = *cdsContCurrData;
    for (currencies.first(); !currencies.eof(); currencies.next()) {
        const int currency = F(currencies, "CURR_ID").asInteger();
        // Currency codes serve as cost codes, so zero and negative ones are passed over along with
        // those the open dataset already holds. Rows inserted in this loop are not in the dataset
        // yet; a repeated currency is therefore met by the catch below.
        if (currency <= 0 || cdsCardCosts->locate(QStringLiteral("COST_ID"), currency))
            continue;
        insert.setParam(QStringLiteral("COST_ID"), currency);
        insert.setParam(QStringLiteral("DESCRIPTION"), F(currencies, "CURR_NAME").asString());
        try {
            insert.execute();
            added = true;
        } catch (const AppError&) {
            // A currency whose cost exists already (several countries share
            // one currency) keeps it.
        }
    }
    // The inserts bypass the dataset, so it is read again, but not when nothing was added.
    if (added)
        cdsCardCosts->refresh();
}

// Fills the report columns of an account row. The sums are worked out in the internal calculation
// pass alone, and not unless a report has set a mode and a valid period.
void TdmMain::cdsAccountListCalcFields(ClientDataSet& DataSet)
{
    ClientDataSet& ds = DataSet;
    if (ds.state() != DataSetState::InternalCalc || AccountListReport.Mode == 0 || !AccountListReport.Period.isValid())
        return;
    const qint64 account = F(ds, "ACCOUNT_ID").asLargeInt();
    Money periodTotal;
    // The call returns the balance up to the period and hands back the period's own part through
    // its first argument.
    const Money total = GetGlAccountBalanceSum(periodTotal, account, AccountListReport.Period, AccountListReport.FiscalYear);
    if (AccountListReport.Mode == 1) {
        // Mode 1 needs the balance before the period: a total of 900 with 150 in the period opens
        // at 750.
        F(ds, "OpeningBalance").setAsMoney(total - periodTotal);
    } else {
        // Other modes show the trial balance with its budget: period figures beside those of the
        // year to date.
        SetTrialBalanceColumns(ds, periodTotal, total);
        Money periodBudget;
        F(ds, "YtdBudget").setAsMoney(GetAccountTotalBudget(account, AccountListReport.FiscalYear, AccountListReport.Period, periodBudget));
        F(ds, "Budget").setAsMoney(periodBudget);
    }
    if (AccountListReport.Progress)
        AccountListReport.Progress(ds.recordCount());
}

void TdmMain::SetTrialBalanceColumns(ClientDataSet& List, Money Period, Money ToDate)
{
    // The side without the amount stays empty.
    const auto split = [&](const char* balance, const char* debit, const char* credit, Money amount) {
        // An amount of -40 gives a balance of -40 and a credit of 40. Both sides are cleared
        // first, so that a recalculated row does not keep the side it had before; for zero both
        // stay empty.
        F(List, balance).setAsMoney(amount);
        F(List, debit).clear();
        F(List, credit).clear();
        if (amount > Money())
            F(List, debit).setAsMoney(amount);
        else if (amount < Money())
            F(List, credit).setAsMoney(-amount);
    };
    split("Balance", "Debit", "Credit", Period);
    split("YtdBalance", "YtdDebit", "YtdCredit", ToDate);
}

// Gives user ledgers numbers from 101 on. When the counter is still below that, 101 is used here
// and the stored counter is moved to 102, so that the next ledger does not get the same number.
void TdmMain::cdsTransLedgersxxxNewRecord(ClientDataSet& DataSet)
{
    qint64 key = NextKey(QStringLiteral("TRANSACTION_LEDGERS"));
    if (key < 101) {
        key = 101;
        dmMis->sqlConn.execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = 102 WHERE TABLE_NAME = 'TRANSACTION_LEDGERS'"));
    }
    F(DataSet, "LEDGER_ID").setAsLargeInt(key);
}

// Numbers classes within the current ledger, from 101 on: a highest number of 40 leads to 101, one
// of 107 to 108.
void TdmMain::cdsTransClassesxxxNewRecord(ClientDataSet& DataSet)
{
    const int ledger = F(*cdsTransLedgersxxx, "LEDGER_ID").asInteger();
    int highest = 0;
    for (Field* aggregate : cdsTransClasses->aggregateFields())
        if (aggregate->fieldName() == QLatin1String("LastId"))
            highest = aggregate->value().toInt();
    DbQuery stored(dmMis->sqlConn, QStringLiteral("SELECT MAX(CLASS_ID) FROM TRANSACTION_CLASSES WHERE LEDGER_ID = :LEDGER_ID"));
    stored.setParam(QStringLiteral("LEDGER_ID"), ledger);
    stored.open();
    // The larger of the dataset's aggregate and the stored maximum counts, so a class known to
    // just one of them is still not numbered twice. A ledger without classes gives null, which
    // converts to 0.
    highest = std::max(highest, stored.value(0).toInt());
    stored.close();
    F(DataSet, "CLASS_ID").setAsInteger(highest > 100 ? highest + 1 : 101);
    F(DataSet, "LEDGER_ID").setAsInteger(ledger);
}

// The branch is the one cdsBranches stands on, not the employee's. The signature is copied from
// the company, and dspFinancialBeforeUpdateRecord later needs it to take the account's number
// apart.
void TdmMain::cdsAccountsNewRecord(ClientDataSet& DataSet)
{
    F(DataSet, "ACCOUNT_ID").setAsLargeInt(NextKey(QStringLiteral("ACCOUNTS")));
    F(DataSet, "BRANCH_ID").setValue(F(*dmMis->cdsBranches, "BRANCH_ID").value());
    F(DataSet, "SUSPENDED").setAsInteger(0);
    F(DataSet, "ACCOUNT_SIGNATURE").setAsString(F(*dmMis->cdsCompany, "COMPONENT_LOCATION").asString());
}

// A category that takes a new number takes its accounts' numbers with it.
void TdmMain::dspFinancialBeforeUpdateRecord(ClientDataSet& Delta, UpdateKind Kind)
{
    // Inserted categories have no accounts to renumber here, and deletions change no number.
    if (Kind != UpdateKind::Modify)
        return;
    const Field& id = F(Delta, "FINANCIAL_ID");
    // Without the old number the accounts that belong to the category could not be found.
    if (id.oldValue().isNull())
        throw AppError(TranslateMessageText(QStringLiteral("the record missing the primary key")));
    if (!id.changed() || id.newValue().isNull())
        return;
    const int oldId = id.oldValue().toInt();
    const int newId = id.newValue().toInt();
    if (!cdsAccounts->active())
        cdsAccounts->open();
    // The guard removes the filter on every way out, an exception included; otherwise later users
    // of cdsAccounts would see one category's accounts only.
    const auto unfilter = qScopeGuard([this] {
        cdsAccounts->setFiltered(false);
        cdsAccounts->setFilter(QString());
    });
    cdsAccounts->setFilter(QStringLiteral("FINANCIAL_ID = %1").arg(oldId));
    cdsAccounts->setFiltered(true);
    // The rows are noted before the first one is edited, so posting and applying changes cannot
    // disturb the scan.
    QList<Bookmark> accounts;
    for (cdsAccounts->first(); !cdsAccounts->eof(); cdsAccounts->next())
        accounts << cdsAccounts->bookmark();
    for (const Bookmark& account : accounts) {
        cdsAccounts->gotoBookmark(account);
        AccountNumber::Parts parts =
            AccountNumber::Parse(F(*cdsAccounts, "ACCOUNT_NAME").asString(), F(*cdsAccounts, "ACCOUNT_SIGNATURE").asString());
        // The number takes up four places, so a new category 45 is written as 0045.
        const QString category = QStringLiteral("%1").arg(newId, 4, 10, QLatin1Char('0'));
        // An account that already carries the new number is left untouched and causes no update.
        if (parts.category == category)
            continue;
        parts.category = category;
        cdsAccounts->edit();
        F(*cdsAccounts, "ACCOUNT_NAME").setAsString(AccountNumber::Join(parts));
        cdsAccounts->post();
        // Each account is sent on its own, with no errors tolerated. A refused one throws, which
        // ends the loop before the remaining accounts are changed.
        if (cdsAccounts->applyUpdates(0) > 0)
            throw AppError(TranslateMessageText(QStringLiteral("The account numbers of the category could not be changed")));
    }
}

// Names the refused row by its first field, which is taken to be its ID, and adds the server's
// message.
void TdmMain::cdsMoneyDrawsReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind, ReconcileAction& Action)
{
    Dialogs::instance().showMessage(DialogKind::Message, {},
                                    TranslateMessageText(QStringLiteral("The record with ID = ")) + DataSet.field(0).asString()
                                        + TranslateMessageText(QStringLiteral(" couldn't be updated!")) + u'\n' + E.message);
    // Skipping passes over this row, so the remaining changes are still tried.
    Action = ReconcileAction::Skip;
}

namespace {
// Reads the fiscal-year lookup list of dmReport again once the transaction
// that inserted a year has committed (before, its reading would not see the
// year). A failed reading leaves the list as it was: the transaction has
// ended and nothing may be thrown.
class ReloadFiscalYearList : public DbTransactionWork {
public:
    void committed() override
    {
        // The report module is looked up at commit time, not when the work was joined, since it
        // may be gone by then.
        if (!dmReport)
            return;
        try {
            dmReport->UpdateFiscalYearLookUp();
        } catch (const AppError&) {
        }
    }
};
}

// An inserted year has to appear in the report module's lookup list; other kinds of change do not
// reload it from here.
void TdmMain::dspFiscalYearsAfterUpdateRecord(DataSetProvider& provider, UpdateKind Kind)
{
    if (Kind != UpdateKind::Insert || !dmReport)
        return;
    // Only the address of this variable matters: it identifies the work, so several years inserted
    // in one transaction lead to a single reload.
    static const char key = 0;
    const std::optional<int> transaction = provider.updateTransaction();
    // Without a transaction the new row can be read at once, so there is no commit to wait for.
    if (!transaction)
        dmReport->UpdateFiscalYearLookUp();
    else if (!dmMis->sqlConn.joinedWork(*transaction, &key))
        dmMis->sqlConn.joinWork(*transaction, &key, std::make_shared<ReloadFiscalYearList>());
}
