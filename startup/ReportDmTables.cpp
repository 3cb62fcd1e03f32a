// The general tables of the second data module, the financial-statement
// design tables and the report services over them.

#include "startup/ReportDm.h"

#include "foundation/ApplicData.h"
#include "foundation/GlobalsRoutines.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbIdentifier.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/StartupMessages.h"

using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
// Chains handler after the one already in slot.
void addAfterOpen(ClientDataSet* dataSet, ClientDataSet::Notify handler)
{
    // The handler already in the slot is moved into the new closure before the slot is
    // overwritten, so it still runs, and runs first. An empty slot is allowed for by the test of
    // first. A plain assignment to afterOpen later on would drop both handlers.
    dataSet->afterOpen = [first = std::move(dataSet->afterOpen), handler = std::move(handler)](ClientDataSet& ds) {
        if (first)
            first(ds);
        handler(ds);
    };
}

// Sends each posted or deleted row on at once through UpdateServer. This replaces whatever the two
// slots held, so a further step has to wrap these handlers, as the one for cdsShipMethods does.
// dmMis is read when the event fires, not here.
void applyEachChange(ClientDataSet* dataSet)
{
    dataSet->afterPost = [](ClientDataSet& ds) { dmMis->UpdateServer(ds); };
    dataSet->afterDelete = [](ClientDataSet& ds) { dmMis->UpdateServer(ds); };
}

void reconcileGenerally(ClientDataSet* dataSet)
{
    dataSet->onReconcileError = [](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind, ReconcileAction& action) {
        dmMis->GeneralReconcileError(ds, e, kind, action);
    };
}

// A new row's key from its KEYS row.
void keyFromKeys(ClientDataSet* dataSet, const QString& keyField, const QString& keysRow)
{
    // Both names are captured by value because the handler outlives this call and its arguments.
    // The key is drawn when the row is started, not when it is posted, and is narrowed to int, so
    // the counter has to stay within that range.
    dataSet->onNewRecord = [keyField, keysRow](ClientDataSet& ds) {
        ds.fieldByName(keyField).setAsInteger(int(dmMis->GetNextTableKey(keysRow)));
    };
}

// A detail of master: its PARENT_ID follows the master's key.
void followMaster(ClientDataSet* detail, ClientDataSet* master, const QString& masterKey)
{
    detail->setMasterSource(master);
    detail->setMasterFields(masterKey);
    detail->setDetailFields(QStringLiteral("PARENT_ID"));
}
}

// Builds one table that is read whole, with the handlers its arguments ask for. The KEYS row is
// passed apart from the table because the two names can differ. An empty keysRow leaves new rows
// without a key from here, and applied false leaves changes in the data set. The table name goes
// into the SQL unquoted, so it must be a plain identifier.
ClientDataSet* TdmReport::makeGeneralTable(const QString& name, const QString& table, const QString& keysRow, bool applied)
{
    ClientDataSet* dataSet = makeTable(database(), name, QStringLiteral("SELECT * FROM ") + table);
    if (!keysRow.isEmpty())
        keyFromKeys(dataSet, QStringLiteral("CODE"), keysRow);
    if (applied)
        applyEachChange(dataSet);
    // Set whatever applied says, so that a refused row is handled the same way when the changes
    // are sent from elsewhere.
    reconcileGenerally(dataSet);
    // This one table keeps the order in which its query returns the rows.
    if (table != QLatin1String("PRICING_PERCENTAGES"))
        dataSet->setIndexFieldNames(QStringLiteral("DESCRIPTION"));
    return dataSet;
}

// Creates the data sets and wires their handlers; the five design tables are opened later by
// OpenBasicTbls. The order counts: cdsMajor must exist before cdsMinor links to it, and cdsMinor
// before cdsDetail. Handlers that wrap others must come after the call that installs those.
void TdmReport::SetUpGeneralTables()
{
    // The KEYS rows are those the books in use keep their counters under.
    cdsTitles = makeGeneralTable(QStringLiteral("Titles"), QStringLiteral("TITLES"), QStringLiteral("TITLES"), true);
    cdsContractTerms = makeGeneralTable(QStringLiteral("ContractTerms"), QStringLiteral("CONTRACT_TERMS"), QStringLiteral("CONTRACT_TERMS"), true);
    cdsCustTypes = makeGeneralTable(QStringLiteral("CustTypes"), QStringLiteral("CUSTOMER_TYPES"), QStringLiteral("CUSTOMER_TYPES"), true);
    cdsCustFields = makeGeneralTable(QStringLiteral("CustFields"), QStringLiteral("CUSTOMER_FIELDS"), QStringLiteral("CUSTOMER_FIELDS"), true);
    // The counter's row is ORDER_TERMS, not the table's name. Changing it to match would draw
    // codes from a different counter, which could repeat codes already in the table.
    cdsPaymentTerms = makeGeneralTable(QStringLiteral("PaymentTerms"), QStringLiteral("PAYMENT_TERMS"), QStringLiteral("ORDER_TERMS"), true);
    cdsPartUnits = makeGeneralTable(QStringLiteral("PartUnits"), QStringLiteral("PART_UNITS"), QStringLiteral("PART_UNITS"), true);
    // The table is spelled with one P and its KEYS row with two. Both are stored names and have to
    // stay as they are.
    cdsShipCare = makeGeneralTable(QStringLiteral("ShipCare"), QStringLiteral("SHIPING_CARE"), QStringLiteral("SHIPPING_CARE"), true);
    cdsVendFields = makeGeneralTable(QStringLiteral("VendFields"), QStringLiteral("VENDOR_FIELDS"), QStringLiteral("VENDOR_FIELDS"), true);
    cdsVendTypes = makeGeneralTable(QStringLiteral("VendTypes"), QStringLiteral("VENDOR_TYPES"), QStringLiteral("VENDOR_TYPES"), true);
    cdsVendRates = makeGeneralTable(QStringLiteral("VendRates"), QStringLiteral("VENDOR_LEVELS"), QStringLiteral("VENDOR_LEVELS"), true);
    cdsPartTypes = makeGeneralTable(QStringLiteral("PartTypes"), QStringLiteral("PART_TYPES"), QStringLiteral("PART_TYPES"), true);
    // Not applied by itself: posts and deletes stay in the data set until something else sends
    // them. New rows still get their key here.
    cdsPartFields = makeGeneralTable(QStringLiteral("PartFields"), QStringLiteral("PART_FIELDS"), QStringLiteral("PART_FIELDS"), false);
    cdsShifts = makeGeneralTable(QStringLiteral("Shifts"), QStringLiteral("SHIFTS"), QStringLiteral("SHIFTS"), true);
    cdsPricingPct = makeGeneralTable(QStringLiteral("PricingPct"), QStringLiteral("PRICING_PERCENTAGES"), QStringLiteral("PRICING_PERCENTAGES"), true);
    cdsTerms = makeGeneralTable(QStringLiteral("Terms"), QStringLiteral("TERMS"), QStringLiteral("TERMS"), true);
    cdsShipMethods = makeGeneralTable(QStringLiteral("ShipMethods"), QStringLiteral("SHIPING_METHODS"), QStringLiteral("SHIPING_METHODS"), true);
    // Replaces the DESCRIPTION index that makeGeneralTable has just set.
    cdsShipMethods->setIndexFieldNames(QStringLiteral("CODE"));
    // Wraps the two handlers from applyEachChange, so the change goes to UpdateServer first and
    // ShipingMethodsFromBook runs after it. An exception from the first step skips the second. The
    // old handler is moved into the closure before its slot is assigned.
    for (ClientDataSet::Notify* after : {&cdsShipMethods->afterPost, &cdsShipMethods->afterDelete})
        *after = [this, apply = std::move(*after)](ClientDataSet& ds) {
            apply(ds);
            ShipingMethodsFromBook();
        };

    addAfterOpen(cdsPartUnits, [](ClientDataSet& ds) {
        // The unit is added just when the table opens without rows, so a table the user has filled
        // is never touched.
        if (!ds.isEmpty())
            return;
        ds.insert();
        // Set after insert, so it replaces the key that the new-row handler draws from KEYS: the
        // first unit has code 1 whatever the counter says. The post below also sends the row to
        // the server through afterPost.
        ds.fieldByName(QStringLiteral("CODE")).setAsInteger(1);
        ds.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(translated("Piece"));
        ds.post();
    });
    cdsPricingPct->beforeDelete = [](ClientDataSet& ds) {
        // The row with code 0 must stay. Throwing from beforeDelete stops the delete while the row
        // is still there, and the message is shown first because the exception is given no text.
        if (ds.fieldByName(QStringLiteral("CODE")).asInteger() != 0)
            return;
        showMessage(translated("zero indicates that the company wide pricing factor will be used"));
        throw AbortError();
    };

    DbConnection& connection = database();
    cdsMajor = makeTable(connection, QStringLiteral("Major"), QStringLiteral("SELECT * FROM MAJOR_BAL_SHEET_ITEMS ORDER BY MAJOR_ID"));
    keyFromKeys(cdsMajor, QStringLiteral("MAJOR_ID"), QStringLiteral("MAJOR_BAL_SHEET_ITEMS"));
    cdsMinor = makeTable(connection, QStringLiteral("Minor"), QStringLiteral("SELECT * FROM MINOR_BAL_SHEET_ITEMS ORDER BY MINOR_ID"));
    followMaster(cdsMinor, cdsMajor, QStringLiteral("MAJOR_ID"));
    // Stands in for keyFromKeys because a minor item needs its parent as well as its own key. With
    // the cursor of cdsMajor on MAJOR_ID 3, a new row gets PARENT_ID 3 and the next MINOR_ID.
    // cdsMajor must therefore be on the intended row before the insert.
    cdsMinor->onNewRecord = [this](ClientDataSet& ds) {
        ds.fieldByName(QStringLiteral("MINOR_ID")).setAsInteger(int(dmMis->GetNextTableKey(QStringLiteral("MINOR_BAL_SHEET_ITEMS"))));
        ds.fieldByName(QStringLiteral("PARENT_ID")).setValue(cdsMajor->fieldByName(QStringLiteral("MAJOR_ID")).value());
    };
    cdsDetail = makeTable(connection, QStringLiteral("Detail"), QStringLiteral("SELECT * FROM DETAIL_BAL_SHEET_ITEMS ORDER BY DETAIL_ID"));
    followMaster(cdsDetail, cdsMinor, QStringLiteral("MINOR_ID"));
    // The same one level down: the parent is the current row of cdsMinor, which itself follows
    // cdsMajor. Moving in cdsMajor can thus change where a new detail row lands.
    cdsDetail->onNewRecord = [this](ClientDataSet& ds) {
        ds.fieldByName(QStringLiteral("DETAIL_ID")).setAsInteger(int(dmMis->GetNextTableKey(QStringLiteral("DETAIL_BAL_SHEET_ITEMS"))));
        ds.fieldByName(QStringLiteral("PARENT_ID")).setValue(cdsMinor->fieldByName(QStringLiteral("MINOR_ID")).value());
    };
    for (ClientDataSet* design : {cdsMajor, cdsMinor, cdsDetail}) {
        applyEachChange(design);
        reconcileGenerally(design);
    }

    // Both write FINANCIAL_BAL_SHEET_ITEMS only, whatever they read.
    cdsFinanItems = makeTable(connection, QStringLiteral("FinanItems"),
                              QStringLiteral("SELECT i.FINANCIAL_ID, i.PARENT_ID, i.SELECTED, i.NODE_LEVEL, f.DESCRIPTION, f.CLASS,"
                                             " f.NORMAL, f.NOTES FROM FINANCIAL_BAL_SHEET_ITEMS i"
                                             " JOIN FINANCIAL f ON f.FINANCIAL_ID = i.FINANCIAL_ID ORDER BY f.DESCRIPTION"));
    // Shows the rows whose SELECTED is 0. cdsAllFinItems reads the same table without a filter, so
    // the other rows are reached through that one.
    cdsFinanItems->onFilterRecord = [](ClientDataSet& ds) { return ds.fieldByName(QStringLiteral("SELECTED")).asInteger() == 0; };
    cdsFinanItems->setFiltered(true);
    cdsAllFinItems = makeTable(connection, QStringLiteral("AllFinItems"),
                               QStringLiteral("SELECT FINANCIAL_ID, PARENT_ID, NODE_LEVEL, SELECTED FROM FINANCIAL_BAL_SHEET_ITEMS"));
    for (ClientDataSet* items : {cdsFinanItems, cdsAllFinItems}) {
        // The provider is found by name: dropping the first three letters of cdsFinanItems and
        // putting dsp in front gives dspFinanItems. Renaming either object breaks the lookup. It
        // has to come after makeTable.
        findProvider(*this, QStringLiteral("dsp") + items->objectName().mid(3))
            ->setUpdateTableName(QStringLiteral("FINANCIAL_BAL_SHEET_ITEMS"));
        // No applyEachChange for these two, so their edits wait until they are applied from
        // elsewhere.
        reconcileGenerally(items);
    }
    qNodeFinanItems = new SqlDataSet(connection, this);
    qNodeFinanItems->setObjectName(QStringLiteral("qNodeFinanItems"));
    // Both parameters need a value before each opening; together they pick the children of one
    // parent on one level.
    qNodeFinanItems->setSql(QStringLiteral(
        "SELECT * FROM FINANCIAL_BAL_SHEET_ITEMS WHERE NODE_LEVEL = :NodeLevel AND PARENT_ID = :ParentId"));

    // These four start without SQL, which has to be supplied before they are opened. The name Rep
    // matters, since CreateReportCds looks up qRep and dspRep.
    cdsRep = makeTable(connection, QStringLiteral("Rep"), {});
    cdsRep1 = makeTable(connection, QStringLiteral("Rep1"), {});
    cdsRep2 = makeTable(connection, QStringLiteral("Rep2"), {});
    cdsRep3 = makeTable(connection, QStringLiteral("Rep3"), {});

    // Held in memory only. Title and RecKey together identify a row, which
    // AddOneRecordToStrblobCds relies on.
    cdsStrBlobs = NewMemoryDataSet(*this, QStringLiteral("cdsStrBlobs"));
    cdsStrBlobs->fieldDefs().add(QStringLiteral("RecKey"), FieldType::LargeInt);
    cdsStrBlobs->fieldDefs().add(QStringLiteral("Title"), FieldType::String, 100);
    cdsStrBlobs->fieldDefs().add(QStringLiteral("Posted"), FieldType::Boolean);
    cdsStrBlobs->createDataSet();
    // No server table stands behind these rows, so a log of changes to apply would only grow.
    cdsStrBlobs->setLogChanges(false);
}

// Closes each design table before opening it again, so a repeated call starts afresh. Masters come
// before their details, so a detail finds its master ready. A closed cdsCompany is left alone.
void TdmReport::OpenBasicTbls()
{
    if (dmMis->cdsCompany->active())
        dmMis->cdsCompany->first();
    for (ClientDataSet* design : {cdsMajor, cdsMinor, cdsDetail, cdsFinanItems, cdsAllFinItems}) {
        design->close();
        design->openOnFirstUse();
    }
}

void TdmReport::CloseBasicTbls()
{
    for (ClientDataSet* design : {cdsMajor, cdsMinor, cdsDetail, cdsFinanItems, cdsAllFinItems})
        design->close();
}

// Makes a new data set with the fields of SrcCds and fills it with the rows of sql. The caller
// owns the result, which has no parent to delete it, and must expect null: an AppError is logged,
// not passed on. The query and provider are shared, so each call replaces the SQL of the one
// before.
ClientDataSet* TdmReport::CreateReportCds(ClientDataSet& SrcCds, const QString& sql, const QString& Lookupfld,
                                          const QVariantMap& Params)
{
    auto report = std::make_unique<ClientDataSet>();
    try {
        // The fields, lookups included, have to be complete before open, since they fix the
        // structure that the rows are read into.
        report->fieldDefs() = SrcCds.fieldDefs();
        Globals::CreateMissingFields(*report);
        // The names are separated by semicolons: "A;B;" gives lookups for A and B, and an empty
        // text gives none. Each name must be a field of SrcCds, from which the whole lookup
        // definition is copied.
        for (const QString& name : Lookupfld.split(u';', Qt::SkipEmptyParts)) {
            const Field& source = SrcCds.fieldByName(name);
            Globals::AddLookupField(*report, name, source.lookupDataSet(), source.keyFields(), source.lookupKeyFields(),
                                    source.lookupResultField());
        }
        auto* query = findChild<SqlDataSet*>(QStringLiteral("qRep"));
        // The statement comes before its parameters, because the values belong to the parameters
        // it names.
        query->setSql(sql);
        for (auto param = Params.cbegin(); param != Params.cend(); ++param)
            query->setParam(param.key(), param.value());
        report->setProvider(findProvider(*this, QStringLiteral("dspRep")));
        report->open();
        return report.release();
    } catch (const AppError& error) {
        ApplicData::LogClientError(QStringLiteral("A report's dataset could not be made: ") + error.message());
        return nullptr;
    }
}

qint64 TdmReport::GetRecordParent(qint64 ChildId, const QString& TblName, const QString& ParentKeyName,
                                  const QString& ChildeKeyName)
{
    DbConnection& connection = database();
    // Table and column names cannot be bound as parameters, so they are quoted for this
    // connection, while the child's key is bound.
    const QVariant parent = SelectSingleValue(
        connection,
        QStringLiteral("SELECT ") + quoteColumnName(connection, TblName, ParentKeyName) + QStringLiteral(" FROM ")
            + quoteTableName(connection, TblName) + QStringLiteral(" WHERE ") + quoteColumnName(connection, TblName, ChildeKeyName)
            + QStringLiteral(" = :CHILD_ID"),
        {{QStringLiteral("CHILD_ID"), ChildId}});
    // Raised instead of returning 0, which a caller could take for a real key.
    if (!parent.isValid())
        throw AppError(translated("Parent key was not found"));
    return parent.toLongLong();
}

void TdmReport::AddOneRecordToStrblobCds(qint64 Rec, const QString& Field)
{
    // The values follow the order of the field list, Title and then RecKey. Marking the same pair
    // twice therefore keeps one row, while record 7 marked for two fields gets two.
    if (cdsStrBlobs->locate(QStringLiteral("Title;RecKey"), QVariantList{Field, Rec})) {
        cdsStrBlobs->edit();
    } else {
        cdsStrBlobs->append();
        cdsStrBlobs->fieldByName(QStringLiteral("Title")).setAsString(Field);
        cdsStrBlobs->fieldByName(QStringLiteral("RecKey")).setAsLargeInt(Rec);
    }
    cdsStrBlobs->fieldByName(QStringLiteral("Posted")).setAsBoolean(true);
    cdsStrBlobs->post();
}

void TdmReport::RemoveRecordFromStrblobCds(qint64 Rec)
{
    if (cdsStrBlobs->locate(QStringLiteral("RecKey"), Rec))
        cdsStrBlobs->deleteRecord();
}
