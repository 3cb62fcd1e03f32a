/*
 * Shows one lookup table at a time in two languages and keeps the edits of its second-language
 * names in a change log until they are saved. The position in List picks the table and supplies
 * the names the main-language query is built from. Loading another table first runs Close, which
 * settles the edits still waiting, so the shared second-language data set holds rows of a single
 * table. An import from a file fills that same change log, and Save writes it to the database once
 * the user's right has been checked.
 */
#include "configuration/SecondLangNames.h"

#include "startup/ReportDm.h"
#include "foundation/ImportFile.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

namespace SecondLangNames {
namespace {
// An entry's position is the table number the other functions take, so an entry added in the
// middle shifts those after it: FINANCIAL is 0, PART_TYPES is 6.
const Table List[] = {
    {"FINANCIAL", "FINANCIAL_ID", "DESCRIPTION", "Financial"},
    {"CURRENCY", "CURRENCY_ID", "DESCRIPTION", "Currency"},
    {"BANKS", "BANK_ID", "NAME", "Banks"},
    {"DEPARTMENTS", "DEPARTMENT_ID", "DESCRIPTION", "Departments"},
    {"DIVISIONS", "DIVISION_ID", "DESCRIPTION", "Divisions"},
    {"COST_GROUPS", "COST_GROUP_ID", "DESCRIPTION", "Cost Groups"},
    {"PART_TYPES", "CODE", "DESCRIPTION", "Part Types"},
    {"PART_UNITS", "CODE", "DESCRIPTION", "Part Units"},
    {"VENDOR_FIELDS", "CODE", "DESCRIPTION", "Vendor Fields"},
    {"VENDOR_TYPES", "CODE", "DESCRIPTION", "Vendor Types"},
    {"CUSTOMER_FIELDS", "CODE", "DESCRIPTION", "Customer Fields"},
    {"CUSTOMER_TYPES", "CODE", "DESCRIPTION", "Customer Types"},
};

const Table& tableAt(int table)
{
    if (table < 0 || table >= int(std::size(List)))
        throw AppError(TranslateMessageText(QStringLiteral("Select a table first")));
    return List[table];
}

QString nameOf(const Table& table)
{
    return QString::fromLatin1(table.name);
}

// Cancel counts as No here, so callers know only two outcomes.
bool yes(const QString& question)
{
    return Dialogs::instance().askYesNoCancel({}, question) == DialogAnswer::Yes;
}

// Without an open employee row the answer is no, unless the administrator flag is set.
bool mayWrite(TdmMis& dm)
{
    if (CurUserIsDbAdmin)
        return true;
    const ClientDataSet& user = *dm.cdsCurEmp;
    return user.active() && !user.isEmpty() && user.fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() >= 2;
}
}

std::span<const Table> Tables()
{
    return List;
}

void LoadMainLanguage(TdmMis& dm, int table)
{
    const Table& chosen = tableAt(table);
    ClientDataSet& rows = *dm.cdsMainLang;
    rows.close();
    const QString key = QString::fromLatin1(chosen.key);
    // Table and column names cannot be bound as parameters, so they go into the text, and they
    // come from List alone. PART_TYPES gives SELECT CODE AS ID, DESCRIPTION FROM PART_TYPES ORDER
    // BY CODE.
    dm.qMainLang->setSql(QStringLiteral("SELECT %1 AS ID, %2 FROM %3 ORDER BY %1")
                             .arg(key, QString::fromLatin1(chosen.description), nameOf(chosen)));
    rows.open();
    rows.setIndexFieldNames(QStringLiteral("ID"));
}

void LoadSecondLanguage(TdmMis& dm, int table)
{
    const Table& chosen = tableAt(table);
    // Edits of the rows shown before are saved or dropped first.
    Close(dm);
    ClientDataSet& rows = *dm.cdsSecondLangTbl;
    rows.close();
    dm.SecondLangTableName = nameOf(chosen);
    rows.setParam(QStringLiteral("TblName"), dm.SecondLangTableName);
    rows.open();
}

bool LoadFromPath(TdmMis& dm, int table, const QString& path)
{
    const Table& chosen = tableAt(table);
    if (!yes(TranslateMessageText(QStringLiteral("The data will be used for table: ")) + nameOf(chosen)
             + TranslateMessageText(QStringLiteral(". Continue?"))))
        return false;
    ClientDataSet file;
    // The file is read before the table is loaded, so an unreadable one raises while the rows
    // shown still have their edits.
    ImportFile::LoadDataPacket(file, path.trimmed());
    if (file.fieldCount() < 2)
        throw AppError(TranslateMessageText(QStringLiteral("The file could not be read:")) + u' ' + path);
    LoadSecondLanguage(dm, table);
    ClientDataSet& rows = *dm.cdsSecondLangTbl;
    if (!rows.isEmpty()
        && !yes(TranslateMessageText(QStringLiteral("Existing data will be erased completely, Continue"))))
        return false;
    // Each deletion goes to the change log, so the old rows leave the database only when Save
    // applies them together with the new ones.
    while (!rows.isEmpty())
        rows.deleteRecord();
    for (file.first(); !file.eof(); file.next()) {
        rows.append();
        rows.fieldByName(QStringLiteral("CODE")).setAsInteger(file.field(0).asInteger());
        rows.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(file.field(1).asString());
        rows.post();
    }
    rows.first();
    return true;
}

bool Pending(TdmMis& dm)
{
    ClientDataSet& rows = *dm.cdsSecondLangTbl;
    if (!rows.active())
        return false;
    const DataSetState state = rows.state();
    // A row still being typed may not be in the change log yet, so the state is asked as well.
    return rows.changeCount() > 0 || state == DataSetState::Edit || state == DataSetState::Insert;
}

bool Save(TdmMis& dm)
{
    ClientDataSet& rows = *dm.cdsSecondLangTbl;
    // Ends an edit still in progress first, so that changeCount takes it into account.
    if (rows.active())
        rows.checkBrowseMode();
    if (!rows.active() || rows.changeCount() == 0) {
        Dialogs::instance().showMessage(DialogKind::Message, {}, TranslateMessageText(QStringLiteral("No changes found")));
        return false;
    }
    if (!mayWrite(dm))
        throw AppError(TranslateMessageText(QStringLiteral("A manager is needed to modify this info")));
    DbTransactionScope scope(dm.sqlConn);
    try {
        ApplyUpdatesOrRaise(rows, ReconcileAction::Abort);
    } catch (const AppError& refused) {
        // The engine's reason (a code given twice) as the user reads it.
        const QString localized = ArabicMode ? dm.LocalizeDBError(refused.message()) : QString();
        // Outside Arabic mode, or without a translation, the original error goes on unchanged.
        if (localized.isEmpty())
            throw;
        throw AppError(localized);
    }
    scope.commit();
    return true;
}

void Close(TdmMis& dm)
{
    if (!Pending(dm))
        return;
    if (yes(TranslateMessageText(QStringLiteral("Changes were made, Save Changes?"))))
        Save(dm);
    else
        dm.cdsSecondLangTbl->cancelUpdates();
}
}
