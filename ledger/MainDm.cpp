/*
 * Sets up the ledger's shared datasets, opens them at login and offers the lookups other units
 * need on them. The constructor builds the datasets, the kept statements and the report
 * connections on the connection of dmMis, which must therefore exist first. DataModuleCreate then
 * opens the common tables, followed by those of the application codes the employee may use.
 * Datasets with a provider are mostly only marked to open at their first use, while memory tables
 * are created at once. The remaining methods convert fiscal years, check period dates, load
 * currencies, find vouchers and tell which transaction a caller has running.
 */
#include "ledger/MainDm.h"

#include "foundation/ApplicData.h"
#include "foundation/GenUtil.h"
#include "foundation/Globals.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "ledger/CountryCurrencies.h"
#include "ledger/JournalWriter.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/report/ReportDataConnection.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

TdmMain* dmMain = nullptr;

namespace {
// These are QPointers, so a dataset that is destroyed reads as null here instead of leaving a
// dangling address.
QPointer<ClientDataSet> projectsSource;
QPointer<ClientDataSet> jobsSource;
QPointer<ClientDataSet> costsSource;
QList<QPointer<ClientDataSet>> fiscalYearTotals;

// Creates a memory dataset only when it is not active, so a second call leaves an open one and its
// rows alone.
void openMemory(ClientDataSet* dataSet)
{
    if (!dataSet->active())
        dataSet->createDataSet();
}

// The datasets each application code opens, in order.
QList<ClientDataSet*> applicationTables(const TdmMain& dm, int code)
{
    switch (code) {
    case 1:
        return {dm.cdsJournals, dm.cdsAccounts, dm.cdsFinancial, dm.cdsGlAccounts, dm.cdsCreditCards, dm.cdsBanks,
                dm.cdsBankReconcile, dm.cdsBankBook, dm.cdsAccTotalByPeriod, dm.cdsVatTaxes, dm.cdsStores, dm.cdsCurrency};
    case 2:
        return {dm.cdsStores, dm.cdsInvParts, dm.cdsCreditCards, dm.cdsStorePartsByPart, dm.cdsBanks};
    case 3:
        return {dm.cdsBanks};
    case 4:
        return {dm.cdsInvParts, dm.cdsStores, dm.cdsInvCostByPart, dm.cdsStorePartsByPart, dm.cdsInvAdjustments,
                dm.cdsStockMovements, dm.cdsCurrency, dm.cdsAccounts};
    case 5:
        return {dm.cdsStores, dm.cdsInvParts, dm.cdsStorePartsByPart, dm.cdsCurrency};
    case 6:
        return {dm.cdsAccounts, dm.cdsGlAccounts, dm.cdsCurrency, dm.cdsStores, dm.cdsInvParts, dm.cdsStorePartsByPart,
                dm.cdsVatTaxes};
    case 9:
        return {dm.cdsGlAccounts, dm.cdsAccounts, dm.cdsInvParts, dm.cdsStores, dm.cdsStorePartsByPart};
    case 10:
        return {dm.cdsInvParts, dm.cdsVatTaxes};
    // Codes 0, 7, 8 and 11, which OpenCurUserTbls also runs through, end here: the empty list
    // makes OpenApplicationTables return without a status message.
    default:
        return {};
    }
}

// The applications list of the first data module; until the login loads
// it, every code counts as present.
ClientDataSet* applicationsList()
{
    ClientDataSet* list = dmMis->cdsApplic;
    return list && list->active() ? list : nullptr;
}

// Gives 0 when no employee is loaded. As a security level, 0 fails the tests for level 2, so a
// missing employee gets the narrower rights.
int currentEmployeeField(const char* name)
{
    ClientDataSet* employee = dmMis->cdsCurEmp;
    if (!employee->active() || employee->isEmpty())
        return 0;
    return employee->fieldByName(QString::fromLatin1(name)).asInteger();
}
}

// A dataset without a provider has nothing to fetch, so it is created at once. One with a provider
// is only marked, and the datasets listed for it in m_openedWith are treated the same way, level
// by level. The recursion keeps no record of where it has been, so m_openedWith must not lead from
// a dataset back to itself.
void TdmMain::openAtFirstUse(ClientDataSet* dataSet)
{
    if (!dataSet->provider()) {
        if (!dataSet->active())
            dataSet->createDataSet();
        return;
    }
    dataSet->openOnFirstUse();
    for (ClientDataSet* detail : m_openedWith.value(dataSet))
        openAtFirstUse(detail);
}

// Replaces all three registrations together; the getters below return null until this has run, and
// again once the dataset in question is destroyed.
void RegisterJobCostingDataSets(ClientDataSet* Projects, ClientDataSet* Jobs, ClientDataSet* Costs)
{
    projectsSource = Projects;
    jobsSource = Jobs;
    costsSource = Costs;
}

ClientDataSet* JobCostingProjects()
{
    return projectsSource;
}

ClientDataSet* JobCostingJobs()
{
    return jobsSource;
}

ClientDataSet* JobCostingCosts()
{
    return costsSource;
}

void RegisterFiscalYearTotals(ClientDataSet* Totals)
{
    // Drops the entries whose datasets have been destroyed, so the list does not grow as datasets
    // come and go. The test after it keeps a dataset registered twice from being listed twice.
    fiscalYearTotals.removeAll(nullptr);
    if (!fiscalYearTotals.contains(Totals))
        fiscalYearTotals.append(Totals);
}

QList<ClientDataSet*> FiscalYearTotals()
{
    QList<ClientDataSet*> totals;
    // Entries are only cleared out at a registration, so a dataset destroyed since then is still
    // in the list as null and is left out here.
    for (const QPointer<ClientDataSet>& dataSet : fiscalYearTotals)
        if (dataSet)
            totals << dataSet.data();
    return totals;
}

TdmMain::TdmMain(QObject* parent) : DataModule(QStringLiteral("dmMain"), parent)
{
    SetUpGeneralLedger();
    SetUpPeriods();
    SetUpCurrencyAndBanks();
    SetUpInventory();
    SetUpAssetsAndContacts();
    SetUpWorkTables();
    SetUpCodeTables();
    SetUpEvents();
    m_journal = std::make_unique<TJournalWriter>(dmMis->sqlConn);
    m_balanceSum = std::make_unique<DbQuery>(
        dmMis->sqlConn, QStringLiteral("SELECT TOTAL, TOTAL_SUM FROM GET_ACC_TOTAL_SUM(:ACC_ID, :LAST_PERIOD, :FISCAL_YEAR_S)"));
    m_accInfo = std::make_unique<DbQuery>(dmMis->sqlConn, QStringLiteral("SELECT * FROM ACCOUNTS WHERE ACCOUNT_ID = :ACCOUNT_ID"));
    // The datasets the ledger's reports print, by the names the report
    // definitions give them; the voucher stays where the screen has it.
    new ReportDataConnection(QStringLiteral("rdcJournals"), cdsJournals, true, this);
    new ReportDataConnection(QStringLiteral("rdcJournalItems"), cdsJournalItems, false, this);
    new ReportDataConnection(QStringLiteral("rdcGenRepFields"), cdsGenRepFields, false, this);
    new ReportDataConnection(QStringLiteral("rdcAccountList"), cdsAccountList, false, this);
    // The store items list prints the rows of the store it shows.
    new ReportDataConnection(QStringLiteral("rdcStorePartsByStore"), cdsStorePartsByStore, false, this);
    // A stock movement prints the lines of the movement on screen.
    new ReportDataConnection(QStringLiteral("rdcStockMovItems"), cdsStockMovItems, false, this);
    // Several datasets get a second name here: cdsJournals is both rdcJournals and rdcVouchers,
    // cdsJournalItems both rdcJournalItems and rdcJoVoItems, cdsStorePartsByStore both
    // rdcStorePartsByStore and rdcStoreParts. A report may ask for either, so both names have to
    // stay.
    ReportDataConnection::bindAll({{"rdcAccVouchItems", cdsAccVouchItems, false},
                                   {"rdcJorVochSelectedSet", cdsJorVochSelectedSet, true},
                                   {"rdcJoVoItems", cdsJournalItems, true},
                                   {"rdcVouchers", cdsJournals, true},
                                   {"rdcContacts", cdsContacts, true},
                                   {"rdcAccounts", cdsAccounts, false},
                                   {"rdcStores", cdsStores, false},
                                   {"rdcPhotos", cdsPhotos, true},
                                   {"rdcStoreParts", cdsStorePartsByStore, false},
                                   {"rdcInvParts", cdsInvParts, false},
                                   {"rdcStorePartByPart", cdsStorePartsByPart, false},
                                   {"rdcFinancial", cdsFinancial, true},
                                   {"rdcGlAccounts", cdsGlAccounts, false},
                                   {"rdcAccTotalByPeriod", cdsAccTotalByPeriod, false},
                                   {"rdcGlAccTotalsByYear", cdsGlAccTotalsByYear, true},
                                   {"rdcRepAccTotalByPeriod", cdsRepPeriodTotals, false}},
                                  this);
}

TdmMain::~TdmMain()
{
    // The datasets go before the statements and the connection they use.
    const QObjectList owned = children();
    // Walks a copy of the list, since each deleted child removes itself from children(). Left to
    // the QObject destructor, the deletion would come only after members such as m_journal are
    // gone.
    qDeleteAll(owned);
}

void TdmMain::DataModuleCreate()
{
    DataModuleCreate(true);
}

// With FromStartup false the lookup fields and labels are left as they are, and only the opening
// of the tables is run.
void TdmMain::DataModuleCreate(bool FromStartup)
{
    if (dmMis->terminating)
        return;
    cdsJvAccData->setLogChanges(false);
    dmMis->LocateCurUserBranch();
    if (FromStartup) {
        SetUpLookupFields();
        MakeFieldLabelsReadable();
    }
    // While the company is still to be set up, the module stops here with its tables unopened. The
    // steps below need a later call once the set-up is done.
    if (CompanySetupPending || Globals::ConfigRec.Initialize.FirstTimeToRun)
        return;
    PostStartupStatus(TranslateMessageText(QStringLiteral("Opening user tables")));
    OpenCurUserTbls();
    for (ClientDataSet* work : {cdsJvAccData, cdsJvAccDataForInsert})
        openMemory(work);
    cdsJvAccData->setLogChanges(false);
    BuildCodeTables();
    CreateReportAuxlaryTbls();
}

// Labels and formats of every field, also of the fields each open brings.
void TdmMain::MakeFieldLabelsReadable()
{
    // The qualified name calls the base class's helper, which takes one dataset. Only direct
    // children are visited, so datasets owned by another object are left out.
    for (ClientDataSet* dataSet : findChildren<ClientDataSet*>(Qt::FindDirectChildrenOnly))
        DataModule::MakeFieldLabelsReadable(*dataSet);
}

void TdmMain::OpenCurUserTbls()
{
    if (Globals::ConfigRec.Initialize.FirstTimeToRun)
        return;
    OpenCommonTables();
    // A database administrator or an employee of level 2 or more gets the codes 0 to 11 without a
    // look at EMPLOYEE_AUTHORITY; others get just the codes listed there for them.
    if (CurUserIsDbAdmin || currentEmployeeField("SECURITY_LEVEL") >= 2) {
        for (int code = 0; code <= 11; ++code)
            OpenApplicationTables(code);
        return;
    }
    DbQuery access(dmMis->sqlConn, QStringLiteral("SELECT APPLICATION_ID FROM EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID = :ID"));
    access.setParam(QStringLiteral("ID"), currentEmployeeField("EMPLOYEE_ID"));
    // The codes are collected and the query closed before a table is opened, so this cursor is not
    // held open while other datasets run theirs.
    QList<int> codes;
    for (access.open(); !access.eof(); access.next())
        codes << access.value(0).toInt();
    access.close();
    for (int code : codes)
        OpenApplicationTables(code);
}

// A code missing from a loaded applications list opens nothing. While the list is not loaded, the
// tables are opened all the same and the status message ends without a description.
void TdmMain::OpenApplicationTables(int Code)
{
    const QList<ClientDataSet*> tables = applicationTables(*this, Code);
    if (tables.isEmpty())
        return;
    QString description;
    if (ClientDataSet* applications = applicationsList()) {
        const QVariant found = applications->lookup(QStringLiteral("CODE"), Code, QStringLiteral("DESCRIPTION"));
        if (found.isNull())
            return;
        description = found.toString();
    }
    PostStartupStatus(TranslateMessageText(QStringLiteral("Opening main tables for: ")) + description);
    for (ClientDataSet* table : tables) {
        // The cards' opening gives a book without card costs its costs: at
        // the login, before anything reads them.
        if (table == cdsCreditCards && !table->active())
            table->open();
        else
            openAtFirstUse(table);
    }
}

void TdmMain::OpenCommonTables()
{
    // Must come before the seeding, which takes its currency numbers from the rows of
    // cdsContCurrData loaded here.
    LoadCountryCurrencies();
    SeedExchangeRates();
    for (ClientDataSet* table : {cdsFunds, cdsInventPartAvrgCosts, cdsFinancial, cdsContacts, cdsPhotos})
        openAtFirstUse(table);
    if (!cdsPeriods->active())
        cdsPeriods->createDataSet();
    cdsPeriods->setLogChanges(false);
    openMemory(cdsPeriodLu);
    cdsPeriodLu->setLogChanges(false);
    // Its opening sets the working year and says when the active period
    // is wrong: at the login.
    cdsFiscalYears->open();
}

// Closes the datasets named here and no others: the memory tables cdsPeriods, cdsPeriodLu and
// cdsJvAccData, for instance, stay open.
void TdmMain::CloseAllTbls()
{
    for (ClientDataSet* table :
         {cdsFunds, cdsJournals, cdsAccTotalByPeriod, cdsFinancial, cdsContacts, cdsAccounts, cdsGlAccounts,
          cdsGlAccTotalsByYear, cdsFiscalYears, cdsBranchPeriodsByYear, cdsBanks, cdsCreditCards, cdsBankReconcile,
          cdsBankBook, cdsVatTaxes, cdsInvParts, cdsCurrency, cdsStockMovItems, cdsStockMovements, cdsInventPartAvrgCosts,
          cdsInvCostByPart, cdsStores, cdsStorePartsByPart, cdsInvAdjustments})
        table->close();
}

// Rebuilds only lists that are already open. The currencies are read again just when the language
// has changed since they were loaded, as LoadCountryCurrencies checks that itself; the code tables
// are built anew each time.
void TdmMain::RefreshLookupFieldValList()
{
    if (cdsContCurrData->active())
        LoadCountryCurrencies();
    if (cdsTransLedgers->active())
        BuildCodeTables();
}

void TdmMain::CreateReportAuxlaryTbls()
{
    openMemory(cdsAccVouchItems);
    // The table may still hold rows of an earlier call, so it is emptied each time, while the
    // index is added only if it is not there yet.
    cdsAccVouchItems->emptyDataSet();
    if (!cdsAccVouchItems->indexNames().contains(QStringLiteral("ndxMastDetailId")))
        cdsAccVouchItems->addIndex(QStringLiteral("ndxMastDetailId"), QStringLiteral("AccountId;JvId"));
}

void TdmMain::UpdateServer(ClientDataSet& DataSet)
{
    dmMis->UpdateServer(DataSet);
}

// Leaves cdsJournals on the voucher linked to the given record, or raises an error. Only the first
// link row is read, and the query sets no order, so with several links it is not fixed which
// voucher is found.
void TdmMain::LocateRelatedJournal(qint16 Tbl, qint64 TblKey)
{
    DbQuery related(dmMis->sqlConn, QStringLiteral("SELECT RELEATED_REC FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = :TBL"
                                                   " AND MY_REC_ID = :KEY AND RELEATED_TBL = 25"));
    related.setParam(QStringLiteral("TBL"), Tbl);
    related.setParam(QStringLiteral("KEY"), TblKey);
    related.open();
    const QVariant voucher = related.eof() ? QVariant() : related.value(0);
    related.close();
    openAtFirstUse(cdsJournals);
    const QString key = QStringLiteral("VOUCHER_ID");
    if (!voucher.isNull() && cdsJournals->locate(key, voucher))
        return;
    // The voucher may have been posted after the rows were loaded, so they are fetched again
    // before the search is given up.
    cdsJournals->refresh();
    if (voucher.isNull() || !cdsJournals->locate(key, voucher))
        throw AppError(TranslateMessageText(QStringLiteral("Journal voucher was not found")));
}

// FYStart is a day number, not a year: the number of 1 July 2023 gives 2023.
int TdmMain::GetYearOfFiscalYearAsInteger(int FYStart)
{
    return fromDayNumber(FYStart).year();
}

int TdmMain::ConvertToCalanderFiscalYear(const QDate& FiscalYear)
{
    return FiscalYear.year();
}

// Takes a calendar year and returns the day number on which the matching fiscal year starts. It
// can stop to ask the user, and raises an error when the year is closed and the employee may not
// or will not go on.
int TdmMain::ConvertFromCalanderFiscalYear(int FiscalYear)
{
    const int firstOfJanuary = toDayNumber(QDate(FiscalYear, 1, 1));
    const int working = cdsCurFiscalYear->fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger();
    DbQuery years(dmMis->sqlConn, QStringLiteral("SELECT FISCAL_YEAR_START, YEAR_IS_CLOSED FROM FISCAL_YEAR_PERIODS"
                                                 " ORDER BY FISCAL_YEAR_START"));
    std::optional<std::pair<int, int>> match;
    bool first = true;
    for (years.open(); !years.eof() && !match; years.next(), first = false) {
        const int start = years.value(0).toInt();
        // The rows come in order of their start, so a date before the first start lies before
        // every fiscal year, and the search ends without a match.
        if (first && firstOfJanuary < start)
            break;
        // Takes the first fiscal year that ends after 1 January of the year asked for. With years
        // starting on 1 July 2022 and 1 July 2023, 2023 gives the one of July 2022. With years
        // starting on 1 January 2023 and 1 January 2024, 2024 passes over the first, because its
        // end, 1 January 2024, is not later than the date sought.
        if (firstOfJanuary < toDayNumber(fromDayNumber(start).addMonths(12)))
            match = std::pair(start, years.value(1).toInt());
    }
    years.close();
    // A year before the first fiscal year or after the last one falls back to the start of the
    // working year.
    if (!match)
        return working;
    // A closed year is refused below security level 2; from that level on it is used only after
    // the user confirms.
    if (match->second == 1) {
        if (currentEmployeeField("SECURITY_LEVEL") < 2)
            throw AppError(TranslateMessageText(QStringLiteral(
                "The selected fiscal year is closed, and you do not have the privileges to post to a closed fiscal year")));
        if (!GenUtil::ConfirmYesNoCancel(
                TranslateMessageText(QStringLiteral("The selected fiscal year is closed. Are you sure you want to continue"))))
            throw AppError(TranslateMessageText(QStringLiteral("change discarded")));
    }
    return match->first;
}

// Checks the current row of cdsFiscalYears: each period must end later than the one before it, the
// first after the year's start, and all before the year is over. Once the first period contains
// transactions, the dates are accepted as they stand.
bool TdmMain::CheckFiscalYearPeriodDates()
{
    ClientDataSet& year = *cdsFiscalYears;
    if (year.fieldByName(QStringLiteral("PERIOD1_CONTAINS_TRANSACTIONS")).asInteger() > 0)
        return true;
    const QDate start = fromDayNumber(year.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger());
    const QDate end = start.addMonths(12);
    const int count = year.fieldByName(QStringLiteral("PERIOD_COUNT")).asInteger();
    QDate previous = start;
    for (int n = 1; n <= 12; ++n) {
        const Field& endDate = year.fieldByName(QStringLiteral("PERIOD%1_END_DATE").arg(n));
        const QDate date = endDate.isNull() ? QDate() : endDate.asDate();
        // The end is exclusive: for a year starting on 1 January 2024, 31 December 2024 passes and
        // 1 January 2025 does not. A missing date fails too.
        if (!date.isValid() || date <= previous || date >= end)
            return false;
        previous = date;
        // With 2, 3, 4 or 6 periods the check stops at the last one in use, so a count of 4
        // ignores the dates of periods 5 to 12. With another count all twelve dates must be filled
        // and rising.
        if (n == count && (n == 2 || n == 3 || n == 4 || n == 6))
            return true;
    }
    return true;
}

void TdmMain::LoadCountryCurrencies()
{
    if (cdsContCurrData->hasRows() && m_countryCurrenciesArabic == ArabicMode)
        return;
    QString path;
    // The language goes before the folder: the file of the current language is sought in the data
    // folder, then in the program folder, and only then the non-Arabic file in the same two. The
    // first one found is kept.
    for (const bool arabic : {ArabicMode, false}) {
        for (const QString& folder : {ApplicData::DataFolder(), ApplicData::BinFolder()}) {
            if (path.isEmpty() && QFileInfo::exists(folder + CountryCurrenciesFileName(arabic)))
                path = folder + CountryCurrenciesFileName(arabic);
        }
    }
    // With no file in either folder, the path still names the program folder's non-Arabic file, so
    // the load below is attempted and not silently skipped.
    if (path.isEmpty())
        path = ApplicData::BinFolder() + CountryCurrenciesFileName(false);
    cdsContCurrData->close();
    cdsContCurrData->loadFromFile(path);
    cdsContCurrData->open();
    FillCurrencyCountries(*cdsContCurrData, *cdsCurrencyCountries, TranslateMessageText(QStringLiteral("European Union")));
    // Set only after the load and the fill, so an exception on the way does not record the new
    // language as loaded.
    m_countryCurrenciesArabic = ArabicMode;
}

// Gives an empty exchange rate list one row per currency; a list that already has rows is left as
// it is.
void TdmMain::SeedExchangeRates()
{
    openAtFirstUse(cdsXchngRates);
    if (!cdsXchngRates->isEmpty())
        return;
    QList<int> currencies;
    for (cdsContCurrData->first(); !cdsContCurrData->eof(); cdsContCurrData->next()) {
        const int currency = cdsContCurrData->fieldByName(QStringLiteral("CURR_ID")).asInteger();
        // Countries can share a currency, so each number is taken once, and rows without a
        // positive number are passed over.
        if (currency > 0 && !currencies.contains(currency))
            currencies << currency;
    }
    // The first starts of several workstations on a new book seed the list
    // at the same moment: each writes only the rows still missing, and one
    // that lost a row to another's seed writes the rest again.
    DbConnection& connection = dmMis->sqlConn;
    for (int attempt = 1;; ++attempt) {
        try {
            // Opened inside the try block, so after an error this attempt's scope has ended before
            // the handler runs, and the next attempt starts with a scope of its own.
            DbTransactionScope scope(connection);
            for (int currency : std::as_const(currencies))
                connection.execute(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID) SELECT CAST(:ID AS SMALLINT)"
                                                  " FROM RDB$DATABASE WHERE NOT EXISTS"
                                                  " (SELECT 1 FROM CURRENCY_RATES WHERE ISO_CURR_ID = :ID)"),
                                   {{QStringLiteral("ID"), currency}}, scope.id());
            scope.commit();
            break;
        } catch (const DbError& error) {
            // Only these two kinds can come from another workstation's seed and are worth another
            // attempt. A different error, or the third failure in a row, is raised with the
            // database's message.
            const bool concurrent =
                error.kind() == DbError::Kind::ConstraintViolation || error.kind() == DbError::Kind::LockConflict;
            if (!concurrent || attempt == 3)
                throw AppError(TranslateMessageText(QStringLiteral("The exchange rate list could not be saved")) + u'\n'
                               + error.message());
        }
    }
    // The rows were inserted past the dataset, directly on the connection, so it has to fetch
    // them.
    cdsXchngRates->refresh();
}

// Lets a routine join the transaction its caller has running. An open scope on the connection goes
// first, then the one noted in dmMis->LastTrans; no value means there is none to join.
std::optional<int> TdmMain::CallerTransaction() const
{
    DbConnection& connection = dmMis->sqlConn;
    if (const std::optional<int> scope = connection.scopeTransaction())
        return scope;
    // LastTrans can still hold the number of a transaction that has ended, so the connection is
    // asked whether it is running.
    if (dmMis->LastTrans > 0 && connection.inTransaction(dmMis->LastTrans))
        return dmMis->LastTrans;
    return std::nullopt;
}
