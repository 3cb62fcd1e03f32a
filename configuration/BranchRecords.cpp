/*
 * Saves and deletes branches with their departments and divisions, and decides who may change the
 * unit that administers a branch. A save collects the change logs, applies them in one transaction
 * and merges them only after the commit, so a refused save can be tried again. New rows are then
 * added to the open lookup lists. TBranchEditSession holds unit deletions back by hiding the
 * marked rows through a filter, and its Save turns them into real deletions before going on
 * through SaveBranch. The layout functions read the characters 1 and 2 of the organisation chart
 * setting and their order.
 */
#include "configuration/BranchRecords.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

namespace BranchRecords {

namespace {
const QString BranchId = QStringLiteral("BRANCH_ID");
const QString AdministeredBy = QStringLiteral("ADMINISTERED_BY");

bool editing(const ClientDataSet& dataSet)
{
    return dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert;
}

// The first refused row's message of a failed multi-dataset apply, else the
// apply's own.
QString refusalCause(const TdmMis::DeltaList& deltas, const QString& errorText)
{
    for (const std::optional<UpdateResult>& delta : deltas) {
        if (delta && !delta->refused.empty() && !delta->refused.front().error.message.isEmpty())
            return delta->refused.front().error.message;
    }
    return errorText;
}

// Applies the change logs of dataSets, and runs extra, in one transaction;
// on success the logs are merged and the datasets refreshed, on a failure
// they stay as they were.
TSaveResult applyTogether(TdmMis& mis, const TdmMis::DataSetList& dataSets,
                          const std::function<void(int transactionId)>& extra = {})
{
    // The deltas are declared outside the transaction block because refusalCause reads the refused
    // rows from them after it has ended.
    TdmMis::DeltaList deltas = mis.CollectDeltas(dataSets);
    const TdmMis::ProviderList providers = mis.CollectProviders(dataSets);
    QString errorText;
    {
        DbTransactionScope transaction(mis.sqlConn);
        mis.ApplyDeltas(dataSets, deltas, providers, errorText, transaction.id());
        // Errors are gathered in errorText instead of thrown, and each later step runs only while
        // it is empty. A failure in the apply, in extra or in the commit thus reaches the same
        // rollback.
        if (errorText.isEmpty() && extra) {
            try {
                extra(transaction.id());
            } catch (const AppError& error) {
                errorText = error.message();
            }
        }
        if (errorText.isEmpty()) {
            try {
                transaction.commit();
            } catch (const AppError& error) {
                errorText = error.message();
            }
        }
        if (!errorText.isEmpty())
            transaction.rollback();
    }
    if (!errorText.isEmpty())
        return {false, refusalCause(deltas, errorText)};
    // Merging marks the changes as stored, so it must wait for the commit; done earlier, a refused
    // save would lose its pending changes.
    for (ClientDataSet* dataSet : dataSets) {
        if (dataSet->changeCount() > 0)
            dataSet->mergeChangeLog();
    }
    return {true, {}};
}

// The rows the change log of dataSet inserts, by key (read before the apply).
QList<QVariant> insertedKeys(ClientDataSet& dataSet, const QString& key)
{
    QList<QVariant> keys;
    if (dataSet.changeCount() == 0)
        return keys;
    const DataPacket delta = dataSet.delta();
    // The log is read in a scratch dataset, so the cursor of the real one does not move. After the
    // merge the rows would no longer show as inserted.
    ClientDataSet log;
    log.setData(delta);
    for (log.first(); !log.eof(); log.next()) {
        if (log.updateStatus() == UpdateStatus::Inserted)
            keys.append(log.fieldByName(key).value());
    }
    return keys;
}

void addToLookup(TdmMis& mis, ClientDataSet& source, const QString& key, const QList<QVariant>& keys, ClientDataSet* lookup)
{
    if (!lookup || !lookup->active() || keys.isEmpty())
        return;
    // locate moves the source's cursor, so the user's row is remembered and restored if it still
    // exists. A key the lookup already has is not added again.
    const Bookmark place = source.bookmark();
    for (const QVariant& each : keys) {
        if (source.locate(key, each) && !lookup->locate(key, each))
            mis.AddRecordtoLookUp(source, *lookup);
    }
    if (source.bookmarkValid(place))
        source.gotoBookmark(place);
}
}

bool HoldsChanges(const ClientDataSet& DataSet)
{
    // Both are asked because an edit not yet posted does not show in the change count.
    return editing(DataSet) || DataSet.changeCount() > 0;
}

TOrgChartLayout OrgChartLayout(const QString& DepDivOrgChart)
{
    TOrgChartLayout layout;
    // The first character names the administering level. "21" gives divisions as that level, both
    // levels present and divisions first; "12" gives departments, both present, divisions not
    // first. Any other start, an empty text included, returns the layout's defaults.
    if (DepDivOrgChart.startsWith(u'1'))
        layout.admin = TOrgChartLayout::Admin::Departments;
    else if (DepDivOrgChart.startsWith(u'2'))
        layout.admin = TOrgChartLayout::Admin::Divisions;
    else
        return layout;
    layout.departments = DepDivOrgChart.contains(u'1');
    layout.divisions = DepDivOrgChart.contains(u'2');
    layout.divisionsFirst = layout.admin == TOrgChartLayout::Admin::Divisions && layout.departments;
    return layout;
}

TUnitFormLayout UnitFormLayout(const QString& DepDivOrgChart, bool Departments)
{
    const QChar level = Departments ? u'1' : u'2';
    // For "12" the divisions are present and stand second, while the departments are present but
    // not second. The size test keeps at(1) within a text of one character.
    return {DepDivOrgChart.contains(level), DepDivOrgChart.size() >= 2 && DepDivOrgChart.at(1) == level};
}

AdminUnitRight AdminUnitRightOf(int SecurityLevel, bool IsDbAdmin, bool AdminUnitSet)
{
    // At level 1 a branch without a unit gives SetOnce and one with a unit gives Locked; from
    // level 2 on, the unit may be changed after a question either way.
    if (IsDbAdmin || SecurityLevel >= 2)
        return AdminUnitRight::ChangeAfterQuestion;
    return AdminUnitSet ? AdminUnitRight::Locked : AdminUnitRight::SetOnce;
}

namespace {
int currentSecurityLevel(TdmMis& mis)
{
    ClientDataSet& user = *mis.cdsCurEmp;
    // No logged-in employee counts as level 0, so only the administrator flag can then give more
    // than SetOnce.
    if (!user.active() || user.isEmpty())
        return 0;
    return user.fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger();
}

// The administering unit as the book holds it (a new branch: none).
bool storedAdminUnitSet(ClientDataSet& branches)
{
    if (branches.state() == DataSetState::Insert || branches.isEmpty())
        return false;
    const Field& unit = branches.fieldByName(AdministeredBy);
    // With changes under way the old value is taken, so that a unit just entered does not lock out
    // the user entering it. Stored none and entered 5 is still SetOnce; stored 3 and changed to 5
    // is Locked. A stored 0 counts as none.
    const QVariant stored = branches.state() == DataSetState::Edit || branches.changeCount() > 0 ? unit.oldValue() : unit.value();
    return stored.isValid() && !stored.isNull() && stored.toInt() != 0;
}
}

AdminUnitRight CurrentAdminUnitRight(TdmMis& Mis)
{
    return AdminUnitRightOf(currentSecurityLevel(Mis), CurUserIsDbAdmin, storedAdminUnitSet(*Mis.cdsBranches));
}

TSaveResult SaveBranch(TdmMis& Mis)
{
    ClientDataSet& branches = *Mis.cdsBranches;
    if (editing(branches)) {
        const Field& unit = branches.fieldByName(AdministeredBy);
        // Checked while the row is still in edit, before it is posted: a locked unit may stay as
        // it is, and the other fields can be saved.
        if (CurrentAdminUnitRight(Mis) == AdminUnitRight::Locked && unit.value() != unit.oldValue())
            return {false, TranslateMessageText(QStringLiteral("A manager is needed to modify this info"))};
    }
    // The open edit is posted first, so a new branch is in the log when the keys are read. This
    // has to come before applyTogether, which merges the log away.
    const QList<QVariant> inserted = [&] {
        branches.checkBrowseMode();
        return insertedKeys(branches, BranchId);
    }();
    // Units leave before a deleted branch goes; an inserted branch is in the
    // book before any unit of it.
    TSaveResult result = applyTogether(Mis, {Mis.cdsBrDepartments, Mis.cdsBrDivisions, &branches});
    if (result.saved && dmReport)
        addToLookup(Mis, branches, BranchId, inserted, dmReport->cdsBranchLu);
    return result;
}

TSaveResult SaveBranchUnit(TdmMis& Mis, ClientDataSet& Units, int ClearAdminOf)
{
    // The dataset is told by its address: anything other than cdsBrDepartments is handled as the
    // divisions.
    const bool departments = &Units == Mis.cdsBrDepartments;
    const QString key = departments ? QStringLiteral("DEP_ID") : QStringLiteral("DIV_ID");
    Units.checkBrowseMode();
    const QList<QVariant> inserted = insertedKeys(Units, key);
    const QString table = departments ? QStringLiteral("BRANCH_DEPARTMENTS") : QStringLiteral("BRANCH_DIVISIONS");
    std::function<void(int)> clearAdmin;
    // ClearAdminOf names the unit that loses its TRANSFER_FINAN_ID in the same transaction as the
    // save, so the two succeed or fail together. Zero or less clears nothing.
    if (ClearAdminOf > 0) {
        clearAdmin = [&Mis, table, key, ClearAdminOf](int transactionId) {
            Mis.sqlConn.execute(QStringLiteral("UPDATE %1 SET TRANSFER_FINAN_ID = NULL WHERE %2 = :UNIT").arg(table, key),
                                {{QStringLiteral("UNIT"), ClearAdminOf}}, transactionId);
        };
    }
    TSaveResult result = applyTogether(Mis, {&Units}, clearAdmin);
    // The UPDATE went past the dataset, which still shows the old value until it is read again.
    if (result.saved && ClearAdminOf > 0)
        Units.refresh();
    if (result.saved && dmReport)
        addToLookup(Mis, Units, key, inserted, departments ? dmReport->cdsBrDepLu : dmReport->cdsBrDivLu);
    return result;
}

int OtherAdminUnit(DbConnection& Conn, bool Departments, int BranchId, int Except)
{
    const QString sql = Departments
                            ? QStringLiteral("SELECT FIRST 1 DEP_ID FROM BRANCH_DEPARTMENTS WHERE TRANSFER_FINAN_ID IS NOT NULL"
                                             " AND BRANCH_ID = :BRANCH AND DEP_ID <> :UNIT ORDER BY DEP_ID")
                            : QStringLiteral("SELECT FIRST 1 DIV_ID FROM BRANCH_DIVISIONS WHERE TRANSFER_FINAN_ID IS NOT NULL"
                                             " AND BRANCH_ID = :BRANCH AND DIV_ID <> :UNIT ORDER BY DIV_ID");
    // With units 7 and 12 both set and 7 excepted, the answer is 12. No such unit gives 0, which
    // SaveBranchUnit takes as nothing to clear.
    return SelectSingleValue(Conn, sql, {{QStringLiteral("BRANCH"), BranchId}, {QStringLiteral("UNIT"), Except}}).toInt();
}

bool DeleteBranch(TdmMis& Mis)
{
    ClientDataSet& branches = *Mis.cdsBranches;
    // Branch 0 is the main branch and is not deleted.
    if (branches.isEmpty() || branches.fieldByName(BranchId).asInteger() == 0)
        return false;
    if (branches.state() == DataSetState::Edit)
        branches.cancel();
    try {
        // The deletion is only logged here and reaches the database with SaveBranch. An AbortError
        // is a stop without a message and becomes false.
        branches.deleteRecord();
    } catch (const AbortError&) {
        return false;
    }
    return true;
}

// The filters the two unit datasets had before the session, to be put back at its end; index 0 is
// the departments, 1 the divisions.
struct TBranchEditSession::Hidden {
    std::function<bool(ClientDataSet&)> filters[2];
    bool filtered[2] = {false, false};
};

TBranchEditSession::TBranchEditSession(TdmMis& Mis) : m_mis(Mis), m_previous(std::make_unique<Hidden>())
{
    for (int i = 0; i < 2; ++i) {
        ClientDataSet& rows = units(i == 0);
        m_previous->filters[i] = rows.onFilterRecord;
        m_previous->filtered[i] = rows.filtered();
        // A reference to the session's own list, so units marked later are hidden without setting
        // the handler again.
        const QList<int>& marked = i == 0 ? m_departments : m_divisions;
        const QString key = i == 0 ? QStringLiteral("DEP_ID") : QStringLiteral("DIV_ID");
        const auto before = m_previous->filters[i];
        const bool wasFiltered = m_previous->filtered[i];
        // A marked row is hidden unless m_showAll is set; the others still have to pass the
        // earlier filter, if it was switched on. The handler refers to this session, so the
        // destructor must take it out again.
        rows.onFilterRecord = [this, &marked, key, before, wasFiltered](ClientDataSet& row) {
            if (!m_showAll && marked.contains(row.fieldByName(key).asInteger()))
                return false;
            return !wasFiltered || !before || before(row);
        };
        rows.setFiltered(true);
    }
}

TBranchEditSession::~TBranchEditSession()
{
    for (int i = 0; i < 2; ++i) {
        ClientDataSet& rows = units(i == 0);
        rows.onFilterRecord = m_previous->filters[i];
        // Switched off first, so that a filter that was on is evaluated again with the restored
        // handler.
        rows.setFiltered(false);
        rows.setFiltered(m_previous->filtered[i]);
    }
}

ClientDataSet& TBranchEditSession::units(bool departments) const
{
    return departments ? *m_mis.cdsBrDepartments : *m_mis.cdsBrDivisions;
}

void TBranchEditSession::refilter()
{
    // The dataset does not notice a change in the marks or in m_showAll; switching the filter off
    // and on makes it test every row again.
    for (bool departments : {true, false}) {
        ClientDataSet& rows = units(departments);
        rows.setFiltered(false);
        rows.setFiltered(true);
    }
}

bool TBranchEditSession::DeleteUnit(bool Departments)
{
    ClientDataSet& rows = units(Departments);
    if (!rows.active() || rows.isEmpty())
        return false;
    // An edit still open is settled before the row is marked. The marking itself logs no change;
    // it only hides the row.
    rows.checkBrowseMode();
    (Departments ? m_departments : m_divisions)
        .append(rows.fieldByName(Departments ? QStringLiteral("DEP_ID") : QStringLiteral("DIV_ID")).asInteger());
    refilter();
    return true;
}

bool TBranchEditSession::HasPendingDeletions() const
{
    // Marked units are not in any change log, so HoldsChanges does not see them and this has to be
    // asked as well.
    return !m_departments.isEmpty() || !m_divisions.isEmpty();
}

void TBranchEditSession::DropPendingDeletions()
{
    m_departments.clear();
    m_divisions.clear();
    refilter();
}

TSaveResult TBranchEditSession::Save()
{
    // A failed save below cancels all pending changes of the unit datasets, which would take the
    // user's own edits with it. So they must be settled before.
    for (bool departments : {true, false}) {
        if (units(departments).changeCount() > 0)
            return {false, TranslateMessageText(
                               QStringLiteral("A department or division holds unsaved changes. Save or cancel them first"))};
    }
    // The marked rows are hidden, and locate could not find them for deletion without this.
    m_showAll = true;
    refilter();
    const auto deleteMarked = [this](bool departments) {
        ClientDataSet& rows = units(departments);
        const QString key = departments ? QStringLiteral("DEP_ID") : QStringLiteral("DIV_ID");
        for (int each : departments ? m_departments : m_divisions) {
            if (rows.locate(key, each))
                rows.deleteRecord();
        }
    };
    TSaveResult result;
    // An error is turned into a result here, so that the clean-up below runs and the filter is put
    // back.
    try {
        deleteMarked(true);
        deleteMarked(false);
        result = SaveBranch(m_mis);
    } catch (const AppError& error) {
        result = {false, error.message()};
    }
    if (result.saved) {
        m_departments.clear();
        m_divisions.clear();
    } else {
        // The logged deletions are undone but the marks stay, so the units are hidden again and
        // the save can be repeated.
        for (bool departments : {true, false}) {
            if (units(departments).changeCount() > 0)
                units(departments).cancelUpdates();
        }
    }
    m_showAll = false;
    refilter();
    return result;
}

void PlaceUnitInBranch(TdmMis& Mis, ClientDataSet& Units)
{
    // Only a row being inserted gets the branch, so an existing unit is not moved to the branch
    // that happens to be current.
    if (Units.state() != DataSetState::Insert || Mis.cdsBranches->isEmpty())
        return;
    Units.fieldByName(BranchId).setValue(Mis.cdsBranches->fieldByName(BranchId).value());
}

} // namespace BranchRecords
