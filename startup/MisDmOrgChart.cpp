// The organisation chart of the accounts: which of departments and
// divisions the company's accounts carry, and in which order.

#include "startup/MisDm.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisRules.h"
#include "startup/RecordUtils.h"
#include "startup/StartupMessages.h"

using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
// Only informs the user; the caller carries on with the empty dataset.
void warnWhenEmpty(ClientDataSet* branchUnits, const char* message)
{
    if (branchUnits->isEmpty())
        showMessage(translated(message));
}

const char* const NoDepartment = "At least one department has to be added. Later edit the branch to add departments";
const char* const NoDivision = "At least one division has to be added. Later edit the branch to add divisions";
}

// Rebuilds the two accounting datasets as clones of the department and division kinds, in the
// order of the chart. They are closed first, so a level the chart lacks stays closed. The company
// is reopened before CheckAccountStructure, which compares against its row.
void TdmMis::AdjustActualOrgStructureToDepDiv(bool NewComp)
{
    cdsAccountingDep->close();
    cdsAccountingDiv->close();
    reopen(cdsCompany);
    QString signature = QStringLiteral("00000");
    // A new company keeps the signature of zeros and skips the check, and
    // CalculatedCompAccComponents is left as it was.
    if (!NewComp) {
        signature = CheckAccountStructure().trimmed();
        CalculatedCompAccComponents = signature;
    }
    MoreThanOneBranch = SelectSingleValue(sqlConn, QStringLiteral("SELECT COUNT(*) FROM BRANCHES")).toLongLong() > 1;
    // The kinds must be open before they are cloned below, and the branch units before they are
    // tested for emptiness.
    for (ClientDataSet* dataSet : {cdsDepartments, cdsDivisions, cdsBrDepartments, cdsBrDivisions}) {
        if (!dataSet->active())
            dataSet->open();
    }
    DepDivOrgChart = DepDivOrgChartOf(signature);
    if (DepDivOrgChart.isEmpty())
        return;
    // A chart that starts with 1 puts departments on the first level; any other start puts
    // divisions there. cdsAccountingDep holds the first level, so despite its name it can carry
    // divisions.
    const bool departmentsFirst = DepDivOrgChart.startsWith(u'1');
    cdsAccountingDep->cloneCursor(departmentsFirst ? *cdsDepartments : *cdsDivisions, true);
    warnWhenEmpty(departmentsFirst ? cdsBrDepartments : cdsBrDivisions, departmentsFirst ? NoDepartment : NoDivision);
    // A chart of one character has a single level, and cdsAccountingDiv stays closed.
    if (DepDivOrgChart.size() < 2)
        return;
    cdsAccountingDiv->cloneCursor(departmentsFirst ? *cdsDivisions : *cdsDepartments, true);
    warnWhenEmpty(departmentsFirst ? cdsBrDivisions : cdsBrDepartments, departmentsFirst ? NoDivision : NoDepartment);
}

QString TdmMis::CheckAccountStructure()
{
    QStringList signatures;
    // Samples at most 50 accounts, and without an ORDER BY the server chooses which ones.
    DbQuery query(sqlConn, QStringLiteral("SELECT FIRST 50 ACCOUNT_SIGNATURE FROM ACCOUNTS"));
    for (query.open(); !query.eof(); query.next())
        signatures.append(query.value(0).toString());
    if (signatures.isEmpty())
        return QStringLiteral("00000");
    const QString result = MajorityAccountSignature(signatures);
    // A closed or empty company dataset compares as an empty structure.
    const QString companyStructure = cdsCompany->active() && !cdsCompany->isEmpty()
                                         ? cdsCompany->fieldByName(QStringLiteral("COMPONENT_LOCATION")).asString()
                                         : QString();
    if (result.trimmed() != companyStructure.trimmed())
        showMessage(translated("The company account structure is not similar to most of the account structures. Later, try to make them similar"));
    return result;
}

// The sign tells the kind of unit: an ADMINISTERED_BY of 7 comes back as 7 when departments lead
// the chart and as -7 when divisions do. Zero also stands for no chart or no branches. A positive
// BranchId moves the cursor of cdsBranches; otherwise the current branch is used.
int TdmMis::GetBranchAdminOrgDep(int BranchId)
{
    if (BranchId > 0)
        cdsBranches->locate(QStringLiteral("BRANCH_ID"), BranchId);
    if (DepDivOrgChart.isEmpty() || cdsBranches->isEmpty())
        return 0;
    const int administeredBy = cdsBranches->fieldByName(QStringLiteral("ADMINISTERED_BY")).asInteger();
    return DepDivOrgChart.startsWith(u'1') ? administeredBy : -administeredBy;
}
