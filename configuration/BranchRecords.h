#pragma once

#include <QString>
#include <QList>
#include <QVariant>
#include <memory>

class ClientDataSet;
class DbConnection;
class TdmMis;

// The rules of the branch records: the branch row (dmMis->cdsBranches) with
// its departments and divisions (cdsBrDepartments, cdsBrDivisions, linked
// to the current branch). No window: the branch editor, the department and
// division forms and the branch list call these.
namespace BranchRecords {

// The dataset holds a row being edited or inserted, or unsaved changes.
bool HoldsChanges(const ClientDataSet& DataSet);

// Which organisation units the branch editor shows, by the company's
// organisation chart (TdmMis::DepDivOrgChart): its first character is the
// administering level ("1" departments, "2" divisions), the second the level
// organised under it. An empty chart shows neither unit.
struct TOrgChartLayout {
    enum class Admin { None, Departments, Divisions };
    Admin admin = Admin::None;
    bool departments = false; // the tab "Departments" is shown
    bool divisions = false;   // the tab "Divisions" is shown
    bool divisionsFirst = false;
};
TOrgChartLayout OrgChartLayout(const QString& DepDivOrgChart);

// What a department (Departments true) or division form shows: the
// accounting class when the chart holds the unit's level, and the unit of
// the other level it is organised under when the unit stands second.
struct TUnitFormLayout {
    bool accountingClass = false;
    bool organisedUnder = false;
};
TUnitFormLayout UnitFormLayout(const QString& DepDivOrgChart, bool Departments);

// Who sets the administering unit (BRANCHES.ADMINISTERED_BY): a user below
// security level 2 (not the database administrator) sets it while it is
// empty and is locked out once it is set; a manager or the administrator
// changes it after a confirmation.
enum class AdminUnitRight { SetOnce, Locked, ChangeAfterQuestion };
AdminUnitRight AdminUnitRightOf(int SecurityLevel, bool IsDbAdmin, bool AdminUnitSet);
// The same for the logged-in user (cdsCurEmp, CurUserIsDbAdmin) and the
// current branch's stored value.
AdminUnitRight CurrentAdminUnitRight(TdmMis& Mis);

// The outcome of a save: saved, or the cause (the database's message) with
// every change log left as it was.
struct TSaveResult {
    bool saved = false;
    QString cause;
};

// Writes the branch row together with the department and division changes
// made on the branch editor's tabs (deleted rows among them) in one
// transaction: all of them or none. Refused when the branch's administering
// unit was set and the user may not change it ("A manager is needed to
// modify this info"). A branch that was inserted joins the branch lookup
// list (dmReport->cdsBranchLu).
TSaveResult SaveBranch(TdmMis& Mis);

// Writes a department's or division's form (Units is cdsBrDepartments or
// cdsBrDivisions) in one transaction; with ClearAdminOf above 0 the unit of
// that key (same table) stops administering in the same transaction. A unit
// that was inserted joins the branch unit lookup list (cdsBrDepLu or
// cdsBrDivLu).
TSaveResult SaveBranchUnit(TdmMis& Mis, ClientDataSet& Units, int ClearAdminOf = 0);

// Another unit of the branch that administers it (its TRANSFER_FINAN_ID is
// set): its key, 0 when there is none. Departments true reads
// BRANCH_DEPARTMENTS, else BRANCH_DIVISIONS; the unit Except is left out.
int OtherAdminUnit(DbConnection& Conn, bool Departments, int BranchId, int Except);

// Deletes the current branch row into the change log (written by
// SaveBranch); false for branch 0, which stays.
bool DeleteBranch(TdmMis& Mis);

// The branch editor's work while it is open: departments and divisions
// deleted on its tabs are hidden from the unit datasets (their rows stay
// untouched, so a unit form writes only its own row) and are deleted by
// Save together with the branch row, in one transaction. The unit datasets
// get their filter back when the session ends.
class TBranchEditSession {
public:
    explicit TBranchEditSession(TdmMis& Mis);
    ~TBranchEditSession();
    TBranchEditSession(const TBranchEditSession&) = delete;
    TBranchEditSession& operator=(const TBranchEditSession&) = delete;

    // Marks the current department (Departments true) or division of the
    // branch as deleted; false when there is none.
    bool DeleteUnit(bool Departments);
    bool HasPendingDeletions() const;
    // The marked units come back.
    void DropPendingDeletions();
    // SaveBranch with the marked units deleted. On a failure nothing is
    // written and the marks, like the branch's change log, stay.
    TSaveResult Save();

private:
    struct Hidden;
    void refilter();
    ClientDataSet& units(bool departments) const;

    TdmMis& m_mis;
    QList<int> m_departments;
    QList<int> m_divisions;
    bool m_showAll = false;
    std::unique_ptr<Hidden> m_previous;
};

// New departments and divisions belong to the branch being edited, not to
// the logged-in employee's: sets BRANCH_ID of a unit row being inserted.
void PlaceUnitInBranch(TdmMis& Mis, ClientDataSet& Units);

} // namespace BranchRecords
