// The datasets of the ledger's data module: their queries, providers,
// calculated, lookup and aggregate fields, and the in-memory work tables.

#include "ledger/MainDm.h"

#include "foundation/SelectionList.h"
#include "ledger/CountryCurrencies.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace {
// The vouchers of the voucher list read at a time (a packet) as it scrolls.
constexpr int JournalListPacket = 100;

// The defaults let a table's field list give just a name and a type; the size matters for strings,
// and required marks a field that must have a value.
struct MemoryField {
    const char* name;
    FieldType type;
    int size = 0;
    bool required = false;
};

// Only describes the fields. The dataset is not open afterwards: createDataSet must still be
// called, as groupedAggregates and AddInterLedgerInfo1 do.
void define(ClientDataSet* dataSet, std::initializer_list<MemoryField> fields)
{
    for (const MemoryField& field : fields)
        dataSet->fieldDefs().add(QString::fromLatin1(field.name), field.type, field.size, field.required);
}

void addField(ClientDataSet* dataSet, const char* name, FieldType type, FieldKind kind, int size = 0)
{
    dataSet->addField(QString::fromLatin1(name), type, size, kind);
}

// The field shows the result column of the source row whose sourceKey equals keyFields of the
// current row. Without a source no field is added and no error is raised, so a source dataset must
// be made before this call, and code that uses the field must allow for its absence.
void addLookup(ClientDataSet* dataSet, const char* name, FieldType type, int size, const char* keyFields,
               ClientDataSet* source, const char* sourceKey, const char* result)
{
    if (!source)
        return;
    Field& field = dataSet->addField(QString::fromLatin1(name), type, size, FieldKind::Lookup);
    field.setLookup(QString::fromLatin1(keyFields), source, QString::fromLatin1(sourceKey), QString::fromLatin1(result));
}

// The provider's query takes its parameters from master's current row
// (null while master is closed or empty) each time the dataset opens or is
// refreshed.
void paramsFrom(ClientDataSet* detail, ClientDataSet* master, TdmMain* module)
{
    // The provider is found by name: "cdsJournals" loses its first three characters and becomes
    // "dspJournals". The detail must therefore come from makeTable and keep the cds and dsp
    // naming.
    DataSetProvider* provider = findProvider(*module, QStringLiteral("dsp") + detail->objectName().mid(3));
    // The names are read once, here, so the query must already have its final parameters when
    // paramsFrom is called.
    const QStringList names = provider->dataSet()->paramNames();
    // The handler keeps the master's pointer and reads its row at the time of opening, so the
    // master may be closed now but must live as long as the detail.
    const ClientDataSet::Notify take = [master, names](ClientDataSet& ds) {
        for (const QString& name : names) {
            const Field* field = master->active() ? master->findField(name) : nullptr;
            // A parameter is set if the master has a column of that name, or to null if the master
            // is closed. When an open master lacks the column, the parameter keeps the value other
            // code gave it.
            if (field || !master->active())
                ds.setParam(name, field && !master->isEmpty() ? field->value() : QVariant());
        }
    };
    // These assignments replace any earlier handlers, so a second call with another master takes
    // over from the first. The values are taken at these two events; scrolling the master does not
    // by itself bring in new ones.
    detail->beforeOpen = take;
    detail->beforeRefresh = take;
}

// A selection list: Selected, the key, Description, SelectedAsInt, extras.
ClientDataSet* selectionList(TdmMain* module, const QString& name, const FieldDef& key, const QList<FieldDef>& extra = {})
{
    // Owned by the module, and named with the same cds prefix as the other datasets.
    auto* list = new ClientDataSet(module);
    list->setObjectName(QStringLiteral("cds") + name);
    SelectionList::CreateSelectionList(*list, key, extra);
    // Comes after the list's fields have been created, since it links one of them.
    SelectionList::LinkSelectedAsInt(*list);
    return list;
}

FieldDef fieldDef(const char* name, FieldType type, int size = 0)
{
    FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    return def;
}

// groupingLevel counts the leading index fields that form a group; 0 means the whole set.
struct Aggregate {
    const char* name;
    const char* expression;
    int groupingLevel;
};

// An in-memory set ordered by its index (made and active), with aggregates
// over the whole set (level 0) or over the groups of the index's leading
// fields.
void groupedAggregates(ClientDataSet* dataSet, const QString& index, const QString& fields,
                       std::initializer_list<Aggregate> aggregates)
{
    // Only grouped aggregates are tied to the index, because their groups are runs of equal
    // leading index fields. Those over the whole set get no index name.
    for (const Aggregate& aggregate : aggregates)
        dataSet->addAggregate(QString::fromLatin1(aggregate.name), QString::fromLatin1(aggregate.expression),
                              aggregate.groupingLevel, aggregate.groupingLevel > 0 ? index : QString());
    dataSet->createDataSet();
    // Work rows are not written back to a database, so no change log is kept for them.
    dataSet->setLogChanges(false);
    dataSet->addIndex(index, fields);
    // The index has to be the current one for the groups to follow its order, so it is selected
    // before the aggregates are switched on.
    dataSet->setIndexName(index);
    dataSet->setAggregatesActive(true);
}

// Takes a pointer to the member, so the list can be named even when the second data module does
// not exist. The null returned then makes addLookup leave the field out.
ClientDataSet* lookupList(ClientDataSet* TdmReport::*list)
{
    return dmReport ? dmReport->*list : nullptr;
}
}

// Ties the table to the main module's connection, so dmMis must be connected to its sqlConn object
// before the set-up methods run.
ClientDataSet* TdmMain::makeTable(const QString& name, const QString& sql)
{
    return DataModule::makeTable(dmMis->sqlConn, name, sql);
}

// Has no provider, so findProvider and paramsFrom do not work with these tables; their rows are
// put in by code.
ClientDataSet* TdmMain::makeMemoryTable(const QString& name)
{
    auto* dataSet = new ClientDataSet(this);
    dataSet->setObjectName(QStringLiteral("cds") + name);
    return dataSet;
}

// Must run before the other set-up methods that use its datasets: SetUpPeriods gives
// cdsGlAccTotalsByYear its parameter source, SetUpCurrencyAndBanks looks up account names in
// cdsAccounts, and SetUpAssetsAndContacts adds a field to cdsJorVochTemplet.
void TdmMain::SetUpGeneralLedger()
{
    cdsGlAccounts = makeTable(QStringLiteral("GlAccounts"), QStringLiteral("SELECT * FROM ACCOUNTS ORDER BY ACCOUNT_ID"));
    // The joined CLASS is what ConvertFinancialToAnAccount reads from an account row. As an inner
    // join, it lists only accounts whose category exists.
    cdsAccounts = makeTable(QStringLiteral("Accounts"), QStringLiteral("SELECT ACC.*, FIN.DESCRIPTION,"
                                                                       " FIN.CLASS, FIN.NORMAL, FIN.\"GROUP\""
                                                                       " FROM ACCOUNTS ACC JOIN FINANCIAL FIN"
                                                                       " ON ACC.FINANCIAL_ID = FIN.FINANCIAL_ID"));
    // The query reads two tables, so the provider is told which one receives the changes;
    // CreateExactAccount saves its new accounts this way.
    findProvider(*this, QStringLiteral("dspAccounts"))->setUpdateTableName(QStringLiteral("ACCOUNTS"));
    cdsFinancial = makeTable(QStringLiteral("Financial"), QStringLiteral("SELECT * FROM FINANCIAL ORDER BY FINANCIAL_ID"));
    cdsFunds = makeTable(QStringLiteral("Funds"), QStringLiteral("SELECT * FROM FUNDS"));
    cdsJournals = makeTable(QStringLiteral("Journals"), QStringLiteral("SELECT * FROM JOURNAL_VOUCHERS WHERE BRANCH_ID ="
                                                                       " :BRANCH_ID ORDER BY VOUCHER_ID DESC"));
    // The list shows the vouchers of the current branch, newest first. After a change of branch it
    // must be reopened or refreshed to take the new BRANCH_ID.
    paramsFrom(cdsJournals, dmMis->cdsBranches, this);
    // A branch's list runs to hundreds of thousands of vouchers: read a few
    // screens at a time as the list scrolls (an order, a filter or a search
    // over the list reads the rest first).
    cdsJournals->setPacketRecords(JournalListPacket);
    addField(cdsJournals, "Balance", FieldType::Money, FieldKind::Calculated);
    addField(cdsJournals, "Credit", FieldType::Money, FieldKind::Calculated);
    addField(cdsJournals, "Year", FieldType::Integer, FieldKind::Calculated);
    addField(cdsJournals, "Reversed", FieldType::String, FieldKind::Calculated, 10);
    cdsJournalItems = makeTable(QStringLiteral("JournalItems"),
                                QStringLiteral("SELECT * FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :VOUCHER_ID ORDER BY ITEM_NO"));
    // The lines belong to the current voucher, so cdsJournals has to be open and on the right row
    // before they are opened.
    paramsFrom(cdsJournalItems, cdsJournals, this);
    // An update finds its row by the key and the old values of the changed columns, so a column
    // someone else changed in the meantime makes the update fail instead of being overwritten.
    findProvider(*this, QStringLiteral("dspJournalItems"))->setUpdateMode(DataSetProvider::UpdateMode::WhereChanged);
    addField(cdsJournalItems, "Debit", FieldType::Money, FieldKind::Calculated);
    addField(cdsJournalItems, "Credit", FieldType::Money, FieldKind::Calculated);
    cdsJournalItems->addAggregate(QStringLiteral("LastItem"), QStringLiteral("MAX(ITEM_NO)"));
    cdsJournalItems->setAggregatesActive(true);
    cdsJorVochTemplet = makeTable(QStringLiteral("JorVochTemplet"), QStringLiteral("SELECT * FROM JOR_VOCH_TMPLETS ORDER BY DESCRIPTION"));
    // The source of the :FISCAL_YEAR_START parameter is attached in SetUpPeriods, since
    // cdsFiscalYears is not made yet.
    cdsGlAccTotalsByYear = makeTable(QStringLiteral("GlAccTotalsByYear"),
                                     QStringLiteral("SELECT * FROM GL_ACC_BALANCES WHERE FISCAL_YEAR_START = :FISCAL_YEAR_START"));
    addField(cdsGlAccTotalsByYear, "YearStart", FieldType::Date, FieldKind::InternalCalc);
    addField(cdsGlAccTotalsByYear, "YearEnd", FieldType::Date, FieldKind::InternalCalc);
    addField(cdsGlAccTotalsByYear, "ClosingBalance", FieldType::Money, FieldKind::Calculated);
    cdsInterJorVoch = makeTable(QStringLiteral("InterJorVoch"), QStringLiteral("SELECT * FROM LEDGERS_JOR_VOUCHERS"));
    cdsRelTblRecords = makeTable(QStringLiteral("RelTblRecords"),
                                 QStringLiteral("SELECT * FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = :TBL"));
    // The three parameters are not tied to a master here; they have to be set before the dataset
    // is opened.
    cdsRelEntryRecords = makeTable(QStringLiteral("RelEntryRecords"),
                                   QStringLiteral("SELECT * FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = :RELEATED_REC_REF"
                                                  " AND I_AM_TBL = :MainTblNo AND MY_REC_ID = :MainTblRecNo"));
    cdsTransLedgersxxx = makeTable(QStringLiteral("TransLedgersxxx"), QStringLiteral("SELECT * FROM TRANSACTION_LEDGERS"));
    cdsTransClassesxxx = makeTable(QStringLiteral("TransClassesxxx"), QStringLiteral("SELECT * FROM TRANSACTION_CLASSES"));
    // Here the link works on the client side: the query has no parameter and reads the classes of
    // all ledgers, and the master's current LEDGER_ID decides which of them are shown. The
    // datasets tied by paramsFrom read only the master's rows from the database.
    cdsTransClassesxxx->setMasterSource(cdsTransLedgersxxx);
    cdsTransClassesxxx->setMasterFields(QStringLiteral("LEDGER_ID"));
    cdsMoneyDraws = makeTable(QStringLiteral("MoneyDraws"), QStringLiteral("SELECT * FROM MONEY_DRAWS"));

    // Report datasets, filled by the report services.
    cdsGenRepFields = makeMemoryTable(QStringLiteral("GenRepFields"));
    // Like the other report sets below, this one is only defined here and must be created before
    // rows are added.
    define(cdsGenRepFields, {{"VOUCHER_ID", FieldType::LargeInt}, {"DESCRIPTION", FieldType::String, 400},
                             {"ENTERED_ON", FieldType::DateTime}, {"PERIOD", FieldType::Date},
                             {"AMOUNT", FieldType::Money}, {"POSTED", FieldType::SmallInt}});
    cdsAccountList = makeMemoryTable(QStringLiteral("AccountList"));
    define(cdsAccountList, {{"ACCOUNT_ID", FieldType::LargeInt}, {"ACCOUNT_NAME", FieldType::String, 30},
                            {"DESCRIPTION", FieldType::String, 150}, {"CLASS", FieldType::SmallInt}});
    // Added as calculated fields, apart from the columns defined above, so whatever fills the list
    // must compute them for each account.
    for (const char* name : {"OpeningBalance", "YtdBalance", "Balance", "YtdBudget", "Budget", "Debit", "Credit", "YtdDebit",
                             "YtdCredit"})
        addField(cdsAccountList, name, FieldType::Money, FieldKind::InternalCalc);
    cdsJorVochSelectedSet = makeMemoryTable(QStringLiteral("JorVochSelectedSet"));
    define(cdsJorVochSelectedSet, {{"VOUCHER_ID", FieldType::LargeInt}, {"DESCRIPTION", FieldType::String, 400}});
    cdsAccVouchItems = makeMemoryTable(QStringLiteral("AccVouchItems"));
    define(cdsAccVouchItems, {{"AccountId", FieldType::LargeInt}, {"JvId", FieldType::LargeInt},
                              {"JvType", FieldType::SmallInt}, {"EntryDate", FieldType::Date},
                              {"Description", FieldType::String, 400}, {"Debit", FieldType::Money},
                              {"Credit", FieldType::Money}});
    // Builds both period tables from one definition, so code that reads one can read the other by
    // the same field names, spelling included.
    const auto periodTotals = [this](const QString& name) {
        ClientDataSet* totals = makeMemoryTable(name);
        define(totals, {{"PeriodEnd", FieldType::Date}, {"Description", FieldType::String, 50},
                        {"Budjet", FieldType::Money}, {"Balance", FieldType::Money}, {"ID", FieldType::LargeInt}});
        addField(totals, "Debit", FieldType::Money, FieldKind::Calculated);
        addField(totals, "Credit", FieldType::Money, FieldKind::Calculated);
        return totals;
    };
    cdsAccTotalByPeriod = periodTotals(QStringLiteral("AccTotalByPeriod"));
    cdsRepPeriodTotals = periodTotals(QStringLiteral("RepPeriodTotals"));
}

// Needs the datasets of SetUpGeneralLedger, and makes cdsFiscalYears first because the provider
// and the parameter links below refer to it.
void TdmMain::SetUpPeriods()
{
    cdsFiscalYears = makeTable(QStringLiteral("FiscalYears"),
                               QStringLiteral("SELECT * FROM FISCAL_YEAR_PERIODS ORDER BY FISCAL_YEAR_START DESC"));
    cdsCurFiscalYear = new ClientDataSet(this);
    cdsCurFiscalYear->setObjectName(QStringLiteral("cdsCurFiscalYear"));
    // Shares the provider of cdsFiscalYears and so runs the same query, but keeps its own rows and
    // cursor. The current year can stay selected while the list of years is scrolled.
    cdsCurFiscalYear->setProvider(findProvider(*this, QStringLiteral("dspFiscalYears")));
    // Fields belong to a dataset and not to its provider, so both sets need their own copies. A
    // calculated field added for one of them belongs in this loop.
    for (ClientDataSet* years : {cdsFiscalYears, cdsCurFiscalYear}) {
        addField(years, "YearNo", FieldType::Integer, FieldKind::InternalCalc);
        addField(years, "YearDate", FieldType::Date, FieldKind::InternalCalc);
        addField(years, "EndDate", FieldType::Date, FieldKind::InternalCalc);
        addField(years, "ContainsTransaction", FieldType::Boolean, FieldKind::Calculated);
    }
    cdsBranchPeriodsByYear = makeTable(QStringLiteral("BranchPeriodsByYear"),
                                       QStringLiteral("SELECT * FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START ="
                                                      " :FISCAL_YEAR_START ORDER BY END_DATE"));
    // Reads the periods of the year on which cdsFiscalYears stands, by its FISCAL_YEAR_START.
    paramsFrom(cdsBranchPeriodsByYear, cdsFiscalYears, this);
    // Done here and not where the totals are made, because both datasets exist only from this
    // point on.
    paramsFrom(cdsGlAccTotalsByYear, cdsFiscalYears, this);
    // Both lists share one layout, keyed by the period's end date. cdsPeriodLu serves as the
    // source of the PeriodName lookups in SetUpLookupFields, which match a document's PERIOD to
    // END_DATE.
    const auto periodList = [this](const QString& name) {
        ClientDataSet* periods = makeMemoryTable(name);
        define(periods, {{"END_DATE", FieldType::Date, 0, true}, {"DESCRIPTION", FieldType::String, 50},
                         {"CONTAINS_TRANSACTIONS", FieldType::SmallInt}});
        return periods;
    };
    cdsPeriods = periodList(QStringLiteral("Periods"));
    cdsPeriodLu = periodList(QStringLiteral("PeriodLu"));
    cdsBrYearlyStatusxxx = makeTable(QStringLiteral("BrYearlyStatusxxx"), QStringLiteral("SELECT * FROM BRANCH_STATUS"));
}

// Expects cdsAccounts from SetUpGeneralLedger. The two in-memory country tables come early because
// lookups further down use them as sources, and a source not yet made would silently leave its
// field out.
void TdmMain::SetUpCurrencyAndBanks()
{
    cdsCurrency = makeTable(QStringLiteral("Currency"), QStringLiteral("SELECT * FROM CURRENCY ORDER BY CURRENCY_ID"));
    cdsXchngRates = makeTable(QStringLiteral("XchngRates"), QStringLiteral("SELECT * FROM CURRENCY_RATES"));
    cdsContCurrData = makeMemoryTable(QStringLiteral("ContCurrData"));
    DefineCountryCurrencies(*cdsContCurrData);
    cdsCurrencyCountries = makeMemoryTable(QStringLiteral("CurrencyCountries"));
    DefineCurrencyCountries(*cdsCurrencyCountries);
    // The currency's name comes from memory and not from a join, so cdsCurrencyCountries must be
    // filled for it to show.
    addLookup(cdsXchngRates, "Name", FieldType::String, 120, "ISO_CURR_ID", cdsCurrencyCountries, "CURR_ID", "NAME");
    cdsCountriesxxx = makeTable(QStringLiteral("Countriesxxx"), QStringLiteral("SELECT * FROM COUNTRIES"));
    cdsDatedXchngRates = makeTable(QStringLiteral("DatedXchngRates"), QStringLiteral("SELECT * FROM XCHNG_RATES"));

    cdsBanks = makeTable(QStringLiteral("Banks"), QStringLiteral("SELECT * FROM BANKS ORDER BY NAME"));
    // The left join keeps the entries that have no voucher; their description, period and fiscal
    // year are null.
    cdsBankBook = makeTable(QStringLiteral("BankBook"),
                            QStringLiteral("SELECT BB.*, JV.DESCRIPTION, JV.PERIOD, JV.FISCAL_YEAR FROM BANK_BOOK BB"
                                           " LEFT JOIN JOURNAL_VOUCHERS JV ON JV.VOUCHER_ID = BB.VOUCHER_ID"
                                           " WHERE BB.BANK_ID = :BANK_ID ORDER BY BB.ENTRY_ID"));
    cdsBankReconcile = makeTable(QStringLiteral("BankReconcile"),
                                 QStringLiteral("SELECT BR.*, JV.DESCRIPTION, JV.PERIOD, JV.FISCAL_YEAR FROM BANK_RECONCILE BR"
                                                " LEFT JOIN JOURNAL_VOUCHERS JV ON JV.VOUCHER_ID = BR.VOUCHER_ID"
                                                " WHERE BR.BANK_ID = :BANK_ID ORDER BY BR.ENTRY_ID"));
    // Both queries join the vouchers, so each provider needs the one table its changes go to. The
    // provider's name is derived from the dataset's: "cdsBankBook" gives "dspBankBook".
    for (ClientDataSet* book : {cdsBankBook, cdsBankReconcile}) {
        paramsFrom(book, cdsBanks, this);
        findProvider(*this, QStringLiteral("dsp") + book->objectName().mid(3))
            ->setUpdateTableName(book == cdsBankBook ? QStringLiteral("BANK_BOOK") : QStringLiteral("BANK_RECONCILE"));
    }
    // The entry's reference as the interface language writes the ones the
    // posting words itself ("deposit").
    for (ClientDataSet* book : {cdsBankBook, cdsBankReconcile})
        addField(book, "Reference", FieldType::String, FieldKind::Calculated, 60);
    addField(cdsBankReconcile, "Debit", FieldType::Money, FieldKind::Calculated);
    addField(cdsBankReconcile, "Credit", FieldType::Money, FieldKind::Calculated);
    // A tick mark for a ticked entry (the same in both languages) and the
    // calendar year its voucher's fiscal year starts in.
    addField(cdsBankReconcile, "Select", FieldType::String, FieldKind::Calculated, 4);
    addField(cdsBankReconcile, "FiscalYear", FieldType::Integer, FieldKind::Calculated);
    // Sums the entries loaded for the current bank: amounts of 100 and -30 give 70.
    cdsBankReconcile->addAggregate(QStringLiteral("Balance"), QStringLiteral("SUM(AMOUNT)"));
    cdsBankReconcile->setAggregatesActive(true);
    cdsCreditCards = makeTable(QStringLiteral("CreditCards"), QStringLiteral("SELECT * FROM CREDIT_CARDS"));
    addField(cdsCreditCards, "CardNumber", FieldType::String, FieldKind::Calculated, 20);
    // Shows the account's number for the card's ACCOUNT_ID. It depends on cdsAccounts having been
    // made already.
    addLookup(cdsCreditCards, "AccountNumber", FieldType::String, 120, "ACCOUNT_ID", cdsAccounts, "ACCOUNT_ID", "ACCOUNT_NAME");
    cdsCardStatements = makeTable(QStringLiteral("CardStatements"),
                                  QStringLiteral("SELECT * FROM CARD_STATEMENTS WHERE CARD_ID = :CARD_ID"));
    // Card, statement and statement items form a chain. Each level takes its key from the current
    // row of the one above when it opens, so they must be opened or refreshed from the top down.
    paramsFrom(cdsCardStatements, cdsCreditCards, this);
    cdsStatementItems = makeTable(QStringLiteral("StatementItems"),
                                  QStringLiteral("SELECT * FROM CARD_BOOK WHERE STATEMENT_ID = :STATEMENT_ID"));
    paramsFrom(cdsStatementItems, cdsCardStatements, this);
    addLookup(cdsStatementItems, "Currency", FieldType::String, 120, "ISO_CURR_ID", cdsContCurrData, "CURR_ID", "CURR_NAME");
    cdsCardCosts = makeTable(QStringLiteral("CardCosts"), QStringLiteral("SELECT * FROM COSTS WHERE COST_ID < 1001"));
}

// Builds on the branches of dmMis: stores, movements, adjustments and taxes follow the current
// branch, and their details follow them. cdsInvParts is made first, as the photos, store
// quantities and cost layers take their PART_ID from it.
void TdmMain::SetUpInventory()
{
    cdsInvParts = makeTable(QStringLiteral("InvParts"), QStringLiteral("SELECT * FROM PARTS ORDER BY PART_ID"));
    cdsP = makeTable(QStringLiteral("P"), QStringLiteral("SELECT * FROM PARTS"));
    cdsPhotos = makeTable(QStringLiteral("Photos"), QStringLiteral("SELECT * FROM PART_PHOTOS WHERE PART_ID = :PART_ID"));
    paramsFrom(cdsPhotos, cdsInvParts, this);
    cdsStores = makeTable(QStringLiteral("Stores"),
                          QStringLiteral("SELECT * FROM STORES WHERE BRANCH_ID = :BRANCH_ID ORDER BY STORE_ID"));
    // First link of the chain from branch to stores to the parts of a store. Opened while no
    // branch is current, the query gets a null BRANCH_ID and finds no stores.
    paramsFrom(cdsStores, dmMis->cdsBranches, this);
    // A part's rows carry their store's name, for ordering them by it.
    cdsStorePartsByPart = makeTable(QStringLiteral("StorePartsByPart"),
                                    QStringLiteral("SELECT SP.*, S.NAME AS STORE_NAME FROM STORE_PARTS SP"
                                                   " LEFT JOIN STORES S ON S.STORE_ID = SP.STORE_ID WHERE SP.PART_ID = :PART_ID"));
    // STORE_NAME comes from the joined STORES table, so changes have to be directed to
    // STORE_PARTS.
    findProvider(*this, QStringLiteral("dspStorePartsByPart"))->setUpdateTableName(QStringLiteral("STORE_PARTS"));
    paramsFrom(cdsStorePartsByPart, cdsInvParts, this);
    // The same table seen from the other side: the parts of the current store, where the set above
    // lists the stores of the current part. The two hold separate rows, so a change saved in one
    // shows in the other only after a refresh.
    cdsStorePartsByStore = makeTable(QStringLiteral("StorePartsByStore"),
                                     QStringLiteral("SELECT * FROM STORE_PARTS WHERE STORE_ID = :STORE_ID"));
    paramsFrom(cdsStorePartsByStore, cdsStores, this);
    // A part's quantities in every store, of any branch, with the store's name.
    cdsStorePartQuant = makeTable(QStringLiteral("StorePartQuant"),
                                  QStringLiteral("SELECT SP.STORE_ID, S.NAME AS STORE_NAME, SP.ON_HAND, SP.ALLOCATED, SP.BACK_ORDERED"
                                                 " FROM STORE_PARTS SP LEFT JOIN STORES S ON S.STORE_ID = SP.STORE_ID"
                                                 " WHERE SP.PART_ID = :PART_ID ORDER BY SP.STORE_ID"));
    paramsFrom(cdsStorePartQuant, cdsInvParts, this);
    // The field has to be added to each set separately, and a set of store quantities made later
    // needs it as well.
    for (ClientDataSet* quantities : {cdsStorePartsByPart, cdsStorePartsByStore, cdsStorePartQuant})
        addField(quantities, "Available", FieldType::Money, FieldKind::Calculated);
    cdsStockMovements = makeTable(QStringLiteral("StockMovements"),
                                  QStringLiteral("SELECT * FROM STOCK_MOVEMENTS WHERE BRANCH_ID = :BRANCH_ID"));
    paramsFrom(cdsStockMovements, dmMis->cdsBranches, this);
    cdsStockMovItems = makeTable(QStringLiteral("StockMovItems"),
                                 QStringLiteral("SELECT * FROM STOCK_MOVEMENT_ITEMS WHERE MOVEMENT_ID = :MOVEMENT_ID"
                                                " ORDER BY ITEM_NO"));
    // The lines follow the movement on which cdsStockMovements stands, by its MOVEMENT_ID.
    paramsFrom(cdsStockMovItems, cdsStockMovements, this);
    cdsInvAdjustments = makeTable(QStringLiteral("InvAdjustments"),
                                  QStringLiteral("SELECT * FROM PART_ADJUSMENTS WHERE BRANCH_ID = :BRANCH_ID"));
    paramsFrom(cdsInvAdjustments, dmMis->cdsBranches, this);
    cdsInvAdjusItems = makeTable(QStringLiteral("InvAdjusItems"),
                                 QStringLiteral("SELECT * FROM PART_ADJUSMENT_ITEMS WHERE ADJUSMENT_ID = :ADJUSMENT_ID"
                                                " ORDER BY ITEM_NO"));
    paramsFrom(cdsInvAdjusItems, cdsInvAdjustments, this);
    // Gives the highest line number of the document whose lines are loaded. An empty document has
    // no maximum, so code that numbers a new line must allow for a null.
    for (ClientDataSet* items : {cdsStockMovItems, cdsInvAdjusItems}) {
        items->addAggregate(QStringLiteral("LastItem"), QStringLiteral("MAX(ITEM_NO)"));
        items->setAggregatesActive(true);
    }
    cdsInventPartAvrgCosts = makeTable(QStringLiteral("InventPartAvrgCosts"), QStringLiteral("SELECT * FROM INVENTORY_PART_AVRG_COSTS"));
    // This set is the master of cdsDrawnParts and cdsPartOverlapingCosts below. The other sets on
    // the same table have their own cursors, so moving in them does not change what those two
    // read.
    cdsInvPartCosts = makeTable(QStringLiteral("InvPartCosts"), QStringLiteral("SELECT * FROM INVENTORY_PART_COSTS"));
    cdsInvPartCostsxxx = makeTable(QStringLiteral("InvPartCostsxxx"), QStringLiteral("SELECT * FROM INVENTORY_PART_COSTS"));
    cdsInvCostByPart = makeTable(QStringLiteral("InvCostByPart"),
                                 QStringLiteral("SELECT * FROM INVENTORY_PART_COSTS WHERE PART_ID = :PART_ID ORDER BY ENTRY_ID"));
    paramsFrom(cdsInvCostByPart, cdsInvParts, this);
    // The parameter is called ENTRY_ID although the column compared is COST_ENTRY_ID, because
    // paramsFrom matches parameter names to the master's column names. Renamed after the column,
    // it would no longer be filled from an open cdsInvPartCosts.
    cdsDrawnParts = makeTable(QStringLiteral("DrawnParts"), QStringLiteral("SELECT * FROM INVENTORY_PART_COST_DRAWINGS"
                                                                           " WHERE COST_ENTRY_ID = :ENTRY_ID"));
    paramsFrom(cdsDrawnParts, cdsInvPartCosts, this);
    cdsPartOverlapingCosts = makeTable(QStringLiteral("PartOverlapingCosts"),
                                       QStringLiteral("SELECT * FROM INVENTORY_PART_COST_ITEMS WHERE ENTRY_ID = :ENTRY_ID"));
    paramsFrom(cdsPartOverlapingCosts, cdsInvPartCosts, this);
    cdsPartAccounts = makeTable(QStringLiteral("PartAccounts"), QStringLiteral("SELECT * FROM PART_INVENT_ACCOUNTS"));
    // Taxes are kept per branch, so the list has to be refreshed after the current branch changes.
    cdsVatTaxes = makeTable(QStringLiteral("VatTaxes"), QStringLiteral("SELECT * FROM TAXES WHERE BRANCH_ID = :BRANCH_ID ORDER BY ID"));
    paramsFrom(cdsVatTaxes, dmMis->cdsBranches, this);
    addField(cdsVatTaxes, "TaxCode", FieldType::String, FieldKind::InternalCalc, 50);
    cdsImportTaxes = makeTable(QStringLiteral("ImportTaxes"),
                               QStringLiteral("SELECT * FROM IMPORT_TAXES WHERE BRANCH_ID = :BRANCH_ID ORDER BY CODE"));
    paramsFrom(cdsImportTaxes, dmMis->cdsBranches, this);
    // A plain query set on the connection, without a provider or client rows. Its SELECT reads
    // from a stored procedure that returns the quantity as a row, and PART_ID and BRANCH_ID must
    // be set before each opening.
    spGetPartAvailableQuant = new SqlDataSet(dmMis->sqlConn, this);
    spGetPartAvailableQuant->setObjectName(QStringLiteral("spGetPartAvailableQuant"));
    spGetPartAvailableQuant->setSql(QStringLiteral("SELECT PART_AVAILABLE_QUANT FROM GET_PART_AVAILABLE_QUANT(:PART_ID, :BRANCH_ID)"));
    // Gets no SQL here, so its user must set the text before opening it.
    qDrawnParts = new SqlDataSet(dmMis->sqlConn, this);
    qDrawnParts->setObjectName(QStringLiteral("qDrawnParts"));
}

// Adds a field to cdsJorVochTemplet, so SetUpGeneralLedger has to run first.
void TdmMain::SetUpAssetsAndContacts()
{
    cdsAssetTypes = makeTable(QStringLiteral("AssetTypes"), QStringLiteral("SELECT * FROM ASSET_TYPES"));
    cdsAssets = makeTable(QStringLiteral("Assets"), QStringLiteral("SELECT * FROM ASSETS"));
    cdsAssMovements = makeTable(QStringLiteral("AssMovements"), QStringLiteral("SELECT * FROM ASSET_MOVEMENTS WHERE ASSET_ID = :ASSET_ID"));
    paramsFrom(cdsAssMovements, cdsAssets, this);
    // Held in memory and defined without rows. SetUpLookupFields uses it to show the class of an
    // asset in words, so it must be created and filled for that.
    cdsAssetClasses = makeMemoryTable(QStringLiteral("AssetClasses"));
    define(cdsAssetClasses, {{"ID", FieldType::Integer, 0, true}, {"Description", FieldType::String, 100}});
    // Lists at most 100 invoices, those with the highest keys, and only if at least one asset came
    // with them. An older invoice is absent even though its assets exist.
    cdsSupplyInvoices = makeTable(QStringLiteral("SupplyInvoices"),
                                  QStringLiteral("SELECT FIRST 100 VI.* FROM VENDOR_INVOICES VI WHERE EXISTS"
                                                 " (SELECT 1 FROM ASSETS A WHERE A.INVOICE_ID = VI.INVOICE_ID)"
                                                 " ORDER BY VI.INVOICE_ID DESC"));
    // Shows only assets of classes below 3, while the invoice list accepts assets of any class. An
    // invoice listed above can therefore have no rows here.
    cdsSupplies = makeTable(QStringLiteral("Supplies"),
                            QStringLiteral("SELECT ASSET_ID, INVOICE_ID, NAME, DESCRIPTION, CLASS, EXPENSE_ACC_ID, PART_ID,"
                                           " QUANTITY_LEFT, PURCHASE_COST, DELIVERED, OWNER_DEP FROM ASSETS"
                                           " WHERE INVOICE_ID = :INVOICE_ID AND CLASS < 3"));
    paramsFrom(cdsSupplies, cdsSupplyInvoices, this);
    cdsContacts = makeTable(QStringLiteral("Contacts"), QStringLiteral("SELECT * FROM CONTACTS"));
    for (ClientDataSet* people : {cdsContacts, cdsJorVochTemplet})
        addField(people, "FullName", FieldType::String, FieldKind::Calculated, 201);
}

// The tables posting and selection work with. Those passed to groupedAggregates are open when this
// method ends, while the others built with define alone must still be created. It needs
// cdsInvParts from SetUpInventory for a lookup.
void TdmMain::SetUpWorkTables()
{
    cdsJorVochRows = makeMemoryTable(QStringLiteral("JorVochRows"));
    define(cdsJorVochRows, {{"MajorId", FieldType::LargeInt}, {"MinorId", FieldType::LargeInt}, {"AccId", FieldType::LargeInt},
                            {"Amount1", FieldType::Money}, {"Amount2", FieldType::Money}, {"Amount3", FieldType::Money}});
    cdsJorVochItems = makeMemoryTable(QStringLiteral("JorVochItems"));
    define(cdsJorVochItems, {{"ControlAccId", FieldType::LargeInt}, {"AccId", FieldType::LargeInt},
                             {"Item", FieldType::SmallInt}, {"Amount", FieldType::Money}});
    // With rows (10, 1, 50), (10, 1, 25) and (10, 2, 5) for control account, account and amount,
    // AccTotal is 75 for the pair 10 and 1, ContTotal is 80 for control account 10, and GrabdTotal
    // is the sum over all rows. ItemNo is the highest Item in the whole set.
    groupedAggregates(cdsJorVochItems, QStringLiteral("ndxContAccAndAcc"), QStringLiteral("ControlAccId;AccId"),
                      {{"AccTotal", "SUM(Amount)", 2}, {"ContTotal", "SUM(Amount)", 1}, {"GrabdTotal", "SUM(Amount)", 0},
                       {"ItemNo", "MAX(Item)", 0}});
    cdsJorVouchLines = makeMemoryTable(QStringLiteral("JorVouchLines"));
    define(cdsJorVouchLines, {{"ContraAccId", FieldType::LargeInt}, {"AccId", FieldType::LargeInt}, {"Amount", FieldType::Money}});
    // Returns the defined table without creating it, which leaves groupedAggregates free to add
    // its aggregates before the table opens.
    const auto memoryTable = [this](const QString& name, std::initializer_list<MemoryField> fields) {
        ClientDataSet* dataSet = makeMemoryTable(name);
        define(dataSet, fields);
        return dataSet;
    };
    // Loops over the addresses of the two members, so that each can be assigned in the body and
    // told apart when its name is chosen.
    for (ClientDataSet** rows : {&cdsJournalRows, &cdsJournalRowsTwo}) {
        *rows = memoryTable(rows == &cdsJournalRows ? QStringLiteral("JournalRows") : QStringLiteral("JournalRowsTwo"),
                            {{"AccId", FieldType::LargeInt}, {"ContAccId", FieldType::LargeInt},
                             {"Amount", FieldType::Money}, {"Total", FieldType::Money}});
        // The index puts ContAccId first, so level 1 totals a contra account and level 2 an
        // account within it. GrandTotal adds up the Total field, whereas the other two add up
        // Amount.
        groupedAggregates(*rows, QStringLiteral("ndxMajor"), QStringLiteral("ContAccId;AccId"),
                          {{"AccAmount", "SUM(Amount)", 2}, {"ContAccAmount", "SUM(Amount)", 1}, {"GrandTotal", "SUM(Total)", 0}});
    }
    // Same fields for both tables, with no index or aggregates; rows for the same pair of accounts
    // are not totalled here.
    for (ClientDataSet** items : {&cdsContJoVoItems, &cdsDepTransJoVoItems})
        *items = memoryTable(items == &cdsContJoVoItems ? QStringLiteral("ContJoVoItems") : QStringLiteral("DepTransJoVoItems"),
                             {{"ControlAccId", FieldType::LargeInt}, {"AccId", FieldType::LargeInt}, {"Amount", FieldType::Money}});
    for (ClientDataSet** data : {&cdsJvAccData, &cdsJvAccDataForInsert})
        *data = memoryTable(data == &cdsJvAccData ? QStringLiteral("JvAccData") : QStringLiteral("JvAccDataForInsert"),
                            {{"AccId", FieldType::LargeInt}, {"Amount", FieldType::Money}, {"DetailName", FieldType::String, 100}});
    cdsInterLedgerInfo1 = makeMemoryTable(QStringLiteral("InterLedgerInfo1"));
    // AddInterLedgerInfo1 appends its values by position, so a change to the order of these fields
    // must be made there too.
    define(cdsInterLedgerInfo1, {{"Id", FieldType::LargeInt}, {"Amount", FieldType::Money}, {"JorVochId", FieldType::LargeInt}});
    cdsSoldPartCostInfo = makeMemoryTable(QStringLiteral("SoldPartCostInfo"));
    define(cdsSoldPartCostInfo, {{"Cost", FieldType::Money}, {"InventAcc", FieldType::LargeInt},
                                 {"InventCostAcc", FieldType::LargeInt}, {"SaleAcc", FieldType::LargeInt}});
    // The selection lists differ in their key field, whose name and type must suit the records
    // being chosen. They come from selectionList with their selection fields already in place.
    cdsFundSelect = selectionList(this, QStringLiteral("FundSelect"), fieldDef("FundId", FieldType::LargeInt));
    cdsDepSelect = selectionList(this, QStringLiteral("DepSelect"), fieldDef("DepartmentId", FieldType::SmallInt));
    cdsDivSelect = selectionList(this, QStringLiteral("DivSelect"), fieldDef("DivisionId", FieldType::SmallInt));
    // The key is a string here, unlike the other lists, so a numeric category number has to be
    // converted when it is compared with it. Class and Normal are extra text columns for display.
    cdsFinanSelect = selectionList(this, QStringLiteral("FinanSelect"), fieldDef("FinancialId", FieldType::String, 10),
                                   {fieldDef("Class", FieldType::String, 50), fieldDef("Normal", FieldType::String, 50)});
    cdsAccSelect = selectionList(this, QStringLiteral("AccSelect"), fieldDef("Id", FieldType::LargeInt));
    cdsIntialPartCostSetup = makeMemoryTable(QStringLiteral("IntialPartCostSetup"));
    define(cdsIntialPartCostSetup, {{"PartId", FieldType::LargeInt}, {"Quantity", FieldType::Money}, {"Cost", FieldType::Money}});
    // Only PartId, Quantity and Cost are stored; the description is found through cdsInvParts, so
    // a part missing from that list shows none.
    addLookup(cdsIntialPartCostSetup, "Description", FieldType::String, 400, "PartId", cdsInvParts, "PART_ID", "DESCRIPTION");
    // This table and the next get no fields, so whoever uses them must define the layout before
    // creating them.
    cdsImported = makeMemoryTable(QStringLiteral("Imported"));
    cdsAnyData = makeMemoryTable(QStringLiteral("AnyData"));
}

// The code tables are held in memory and defined without rows. Their key and description fields
// are required, so a row without them cannot be posted.
void TdmMain::SetUpCodeTables()
{
    cdsTransLedgers = makeMemoryTable(QStringLiteral("TransLedgers"));
    define(cdsTransLedgers, {{"LEDGER_ID", FieldType::SmallInt, 0, true}, {"DESCRIPTION", FieldType::String, 400, true}});
    cdsTransClasses = makeMemoryTable(QStringLiteral("TransClasses"));
    define(cdsTransClasses, {{"CLASS_ID", FieldType::SmallInt, 0, true}, {"LEDGER_ID", FieldType::SmallInt, 0, true},
                             {"DESCRIPTION", FieldType::String, 400, true}});
    // No grouping is given, so this is the highest class number over all ledgers and not within
    // one.
    cdsTransClasses->addAggregate(QStringLiteral("LastId"), QStringLiteral("MAX(CLASS_ID)"));
    cdsTransClasses->setAggregatesActive(true);
}

// Lookup fields into the lists of the second data module and the code
// tables; a list the second module does not hold leaves its field out.
void TdmMain::SetUpLookupFields()
{
    // This method must come after the other set-up methods and after the second data module
    // exists. A list that is still missing at this point just leaves its column out, with no error
    // to show why.
    addLookup(cdsJournals, "Status", FieldType::String, 50, "POSTED", lookupList(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
    addLookup(cdsMoneyDraws, "Status", FieldType::String, 50, "POSTED", lookupList(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
    // The reconciliation grid says in words whether an entry is reconciled.
    addLookup(cdsBankReconcile, "Reconciled_Status", FieldType::String, 50, "RECONCILED", lookupList(&TdmReport::cdsYesNo), "CODE",
              "DESCRIPTION");
    addLookup(cdsBanks, "Currency", FieldType::String, 100, "CURRENCY_ID", lookupList(&TdmReport::cdsCurrenLu), "CURRENCY_ID",
              "DESCRIPTION");
    // A period is identified by its end date: a voucher's PERIOD is matched to END_DATE, and the
    // description of that period is shown.
    addLookup(cdsJournals, "PeriodName", FieldType::String, 50, "PERIOD", cdsPeriodLu, "END_DATE", "DESCRIPTION");
    addLookup(cdsJournals, "Class", FieldType::String, 400, "CLASS_ID", cdsTransClassesxxx, "CLASS_ID", "DESCRIPTION");
    addLookup(cdsJournals, "Ledger", FieldType::String, 400, "LEDGER_ID", cdsTransLedgers, "LEDGER_ID", "DESCRIPTION");
    // LastEditor and Creator use the same employee list with different keys, EMPLOYEE_ID for the
    // one and ORIGINATOR for the other.
    addLookup(cdsJournals, "LastEditor", FieldType::String, 131, "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    addLookup(cdsJournals, "Creator", FieldType::String, 131, "ORIGINATOR", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    addLookup(cdsJournalItems, "Description", FieldType::String, 200, "ACCOUNT_ID", lookupList(&TdmReport::cdsAccNameLu), "ID", "Title");
    addLookup(cdsJournalItems, "Account", FieldType::String, 30, "ACCOUNT_ID", cdsGlAccounts, "ACCOUNT_ID", "ACCOUNT_NAME");
    addLookup(cdsFiscalYears, "Closed", FieldType::String, 50, "YEAR_IS_CLOSED", lookupList(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
    // Both ends of a relation are table codes, so the two fields look up the same list of table
    // names by I_AM_TBL and RELEATED_TBL.
    addLookup(cdsRelTblRecords, "MyTable", FieldType::String, 100, "I_AM_TBL", lookupList(&TdmReport::cdsTblNames), "CODE", "DESCRIPTION");
    addLookup(cdsRelTblRecords, "RelatedTable", FieldType::String, 100, "RELEATED_TBL", lookupList(&TdmReport::cdsTblNames), "CODE",
              "DESCRIPTION");
    // Class, normal side and group are stored as codes; each has its own list of descriptions.
    addLookup(cdsFinancial, "strClass", FieldType::String, 50, "CLASS", lookupList(&TdmReport::cdsAccClasses), "CODE", "DESCRIPTION");
    addLookup(cdsFinancial, "strType", FieldType::String, 50, "NORMAL", lookupList(&TdmReport::cdsFinanCatTypes), "CODE", "DESCRIPTION");
    addLookup(cdsFinancial, "sGroup", FieldType::String, 50, "GROUP", lookupList(&TdmReport::cdsFinanCatGroups), "CODE", "DESCRIPTION");
    // cdsGlAccounts reads ACCOUNTS alone, so the category's name has to be looked up. cdsAccounts
    // needs no such field, as its query already brings the category's DESCRIPTION.
    addLookup(cdsGlAccounts, "FinancialName", FieldType::String, 150, "FINANCIAL_ID", cdsFinancial, "FINANCIAL_ID", "DESCRIPTION");
    addLookup(cdsGlAccounts, "DepartmentName", FieldType::String, 100, "DEPARTMENT_ID", dmMis->cdsDepartments,
              "DEPARTMENT_ID", "DESCRIPTION");
    addLookup(cdsGlAccounts, "DivisionName", FieldType::String, 100, "DIVISION_ID", dmMis->cdsDivisions, "DIVISION_ID",
              "DESCRIPTION");
    addLookup(cdsAccounts, "DepartmentName", FieldType::String, 100, "DEPARTMENT_ID", dmMis->cdsDepartments,
              "DEPARTMENT_ID", "DESCRIPTION");
    addLookup(cdsAccounts, "DivisionName", FieldType::String, 100, "DIVISION_ID", dmMis->cdsDivisions, "DIVISION_ID",
              "DESCRIPTION");
    // CLASS and NORMAL reach cdsAccounts through the join with FINANCIAL, so these two lookups
    // depend on that query's column list.
    addLookup(cdsAccounts, "strClass", FieldType::String, 50, "CLASS", lookupList(&TdmReport::cdsAccClasses), "CODE", "DESCRIPTION");
    addLookup(cdsAccounts, "strNormal", FieldType::String, 50, "NORMAL", lookupList(&TdmReport::cdsFinanCatTypes), "CODE", "DESCRIPTION");
    // The branch periods' flag in words ("No", "Yes") and the branch by its name.
    const auto labelled = [](ClientDataSet* rows, const char* name, const char* label) {
        // The field is searched for and not assumed, because addLookup adds none when its source
        // list is missing.
        if (Field* field = rows->findField(QString::fromLatin1(name)))
            field->setDisplayLabel(QString::fromLatin1(label));
    };
    addLookup(cdsBranchPeriodsByYear, "ShutDown", FieldType::String, 50, "SHUT_DOWN", lookupList(&TdmReport::cdsYesNo), "CODE",
              "DESCRIPTION");
    labelled(cdsBranchPeriodsByYear, "ShutDown", "Closed");
    addLookup(cdsBranchPeriodsByYear, "BranchName", FieldType::String, 100, "BRANCH_ID", lookupList(&TdmReport::cdsBranchLu),
              "BRANCH_ID", "NAME");
    labelled(cdsBranchPeriodsByYear, "BranchName", "Branch");
    // The suspended flag in words ("No", "Yes") for the account lists.
    for (ClientDataSet* accounts : {cdsAccounts, cdsGlAccounts}) {
        // A SUSPENDED of 0, as CreateFinancialAccountsForCurEmp writes it, is looked up by its
        // code in the list of yes and no words.
        addLookup(accounts, "strSuspended", FieldType::String, 50, "SUSPENDED", lookupList(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
        labelled(accounts, "strSuspended", "Suspended");
    }
    addLookup(cdsInvParts, "Unit", FieldType::String, 100, "PART_UNIT", lookupList(&TdmReport::cdsPartUnits), "CODE", "DESCRIPTION");
    // A part's cost layer names the kind of the document that made it.
    addLookup(cdsInvCostByPart, "Source", FieldType::String, 100, "SOURCE_TYPE", lookupList(&TdmReport::cdsTblNames), "CODE",
              "DESCRIPTION");
    addLookup(cdsInvParts, "Vendor", FieldType::String, 200, "BEST_VENDOR", lookupList(&TdmReport::cdsVendLu), "VENDOR_ID", "NAME");
    // The store items: the store's name, the part's description and bar code.
    for (ClientDataSet* storeParts : {cdsStorePartsByStore, cdsStorePartsByPart}) {
        // Found by STORE_ID in the second module's list and independent of STORE_NAME, which only
        // the query of cdsStorePartsByPart supplies.
        addLookup(storeParts, "Store", FieldType::String, 200, "STORE_ID", lookupList(&TdmReport::cdsStoreLu), "STORE_ID", "NAME");
        addLookup(storeParts, "Description", FieldType::String, 400, "PART_ID", lookupList(&TdmReport::cdsPartLu), "PART_ID",
                  "DESCRIPTION");
        addLookup(storeParts, "BarCode", FieldType::String, 80, "PART_ID", lookupList(&TdmReport::cdsBarCodeLu), "PART_ID",
                  "BAR_CODE");
    }
    // The stock documents: their state, period and stores, their lines' parts.
    for (ClientDataSet* header : {cdsStockMovements, cdsInvAdjustments}) {
        // Both document kinds have POSTED and PERIOD columns, so one loop serves them. The columns
        // that differ, such as the stores, are added after it.
        addLookup(header, "Status", FieldType::String, 50, "POSTED", lookupList(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
        addLookup(header, "PeriodName", FieldType::String, 50, "PERIOD", cdsPeriodLu, "END_DATE", "DESCRIPTION");
    }
    // A movement has two stores, so the same store list is looked up twice, by FROM_STORE and by
    // TO_STORE. An adjustment has a single STORE_ID.
    addLookup(cdsStockMovements, "FromStore", FieldType::String, 200, "FROM_STORE", lookupList(&TdmReport::cdsStoreLu), "STORE_ID",
              "NAME");
    addLookup(cdsStockMovements, "ToStore", FieldType::String, 200, "TO_STORE", lookupList(&TdmReport::cdsStoreLu), "STORE_ID", "NAME");
    // FISCAL_YEAR holds the start of the fiscal year, which is matched to FISCAL_YEAR_START to
    // show the year's number.
    addLookup(cdsStockMovements, "YearNo", FieldType::Integer, 0, "FISCAL_YEAR", lookupList(&TdmReport::cdsFiscalYearLu),
              "FISCAL_YEAR_START", "YearNo");
    addLookup(cdsInvAdjustments, "Store", FieldType::String, 200, "STORE_ID", lookupList(&TdmReport::cdsStoreLu), "STORE_ID", "NAME");
    for (ClientDataSet* items : {cdsStockMovItems, cdsInvAdjusItems}) {
        // The lines store only PART_ID; description and bar code come from two separate lists, so
        // a part can show one without the other.
        addLookup(items, "Description", FieldType::String, 400, "PART_ID", lookupList(&TdmReport::cdsPartLu), "PART_ID",
                  "DESCRIPTION");
        addLookup(items, "BarCode", FieldType::String, 80, "PART_ID", lookupList(&TdmReport::cdsBarCodeLu), "PART_ID", "BAR_CODE");
    }
    // The asset lists name the class, the departments, the project and the
    // employee where the rows keep their numbers.
    const auto named = [](ClientDataSet* dataSet, const char* name, const char* label, const char* keyField,
                          ClientDataSet* source, const char* sourceKey, const char* result) {
        // Adds the lookup and then gives it a column heading. If the source is missing there is no
        // field, and the label is skipped.
        addLookup(dataSet, name, FieldType::String, 200, keyField, source, sourceKey, result);
        if (Field* field = dataSet->findField(QString::fromLatin1(name)))
            field->setDisplayLabel(QString::fromLatin1(label));
    };
    // The field is named apart from the stored CLASS column, which remains its key, while the
    // heading shown is still "Class".
    named(cdsAssets, "ClassName", "Class", "CLASS", cdsAssetClasses, "ID", "Description");
    // Matched by DEP_ID, the key of the second module's department list, whereas the account
    // lookups above use DEPARTMENT_ID from cdsDepartments.
    named(cdsAssets, "OwnerDep", "Owner department", "OWNER_DEP", lookupList(&TdmReport::cdsBrDepLu), "DEP_ID", "NAME");
    named(cdsAssMovements, "Department", "Department", "DEP_ID", lookupList(&TdmReport::cdsBrDepLu), "DEP_ID", "NAME");
    named(cdsAssMovements, "Project", "Project", "PROJECT_ID", lookupList(&TdmReport::cdsProjectLu), "PROJECT_ID",
          "DESCRIPTION");
    named(cdsAssMovements, "Employee", "Employee", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "NAME");
}
