/*
 * Builds a salary head from the frame's datasets, checks it, saves it with its equations, and
 * renumbers the heads. On saving, the datasets are first brought out of edit, CurrentHead turns
 * their rows into a plain SalaryHead, CheckHeadForSave tests that value against the rules and the
 * other heads, and only then are the rows applied in one transaction. Renumbering works directly
 * on the database. The remaining functions are pure lookups that choose the texts the frame shows.
 */
#include "payroll/SalaryHeadServices.h"

#include "foundation/Translate.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/SalaryFormula.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/dataset/DataSetTypes.h"
#include "startup/GenDBUtil.h"

#include <algorithm>
#include <map>

namespace SalaryHeadServices {

namespace {

const Field& field(const ClientDataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

// A null field reads as 0, so callers that must tell null from 0 have to test isNull themselves.
int intOf(const ClientDataSet& ds, const char* name)
{
    return field(ds, name).isNull() ? 0 : field(ds, name).asInteger();
}

Money moneyOf(const ClientDataSet& ds, const char* name)
{
    return field(ds, name).isNull() ? Money() : field(ds, name).asMoney();
}

// Reads the equation row the cursor stands on. Walking `operands` from first to eof gives just
// this equation's operands because that dataset is linked to `equations`; unlinked, each equation
// would collect them all.
SalaryHeadEquation equationOf(ClientDataSet& equations, ClientDataSet& operands)
{
    SalaryHeadEquation equation;
    equation.EarningCalcId = intOf(equations, "EARNING_CALC_ID");
    equation.FromAmount = moneyOf(equations, "FROM_AMOUNT");
    // Null has to stay unset, meaning no upper limit; moneyOf alone would turn it into a limit of
    // zero.
    if (!field(equations, "UPTO_AMOUNT").isNull())
        equation.UptoAmount = moneyOf(equations, "UPTO_AMOUNT");
    equation.AmountValue = moneyOf(equations, "AMOUNT_VALUE");
    equation.FlatAmount = intOf(equations, "FLAT_AMOUNT");
    equation.SourcesOperations = field(equations, "SOURCES_OPERATIONS").asString();
    for (operands.first(); !operands.eof(); operands.next())
        equation.Operands.push_back({intOf(operands, "ITEM_NO"), intOf(operands, "HEAD_ID"),
                                     intOf(operands, "CALCULATION_METHOD"), intOf(operands, "COMPUTE_ONCE") == 1});
    return equation;
}

[[noreturn]] void refuse(const SalaryHead& head, const char* why)
{
    throw AppError(tr("Salary head %1: %2").arg(SalaryHeadName(head), tr(why)));
}

// One value from several options is chosen by the months of service, the
// hourly rate or the assignments, as the rules compute it; "compute using" 2
// is no rule.
void checkOptionBasis(const SalaryHead& head)
{
    if ((head.HeadElementSource == 3 || head.HeadElementSource == 4) && head.CalculationMethod == 3 && head.ComputeOn == 2)
        refuse(head, "one value from several options is chosen by months of service, hourly rate or assignments");
}

// The heads of the book with the one being saved as it stands.
std::vector<SalaryHead> headsWith(DbConnection& connection, const SalaryHead& head)
{
    std::map<int, SalaryHead> heads = ReadSalaryHeads(connection);
    // Replaces the stored version of the head, or adds a new one, so the loop check sees the
    // operands about to be saved and not the old ones.
    heads[head.HeadId] = head;
    std::vector<SalaryHead> all;
    for (auto& [id, each] : heads)
        all.push_back(std::move(each));
    return all;
}

} // namespace

SalaryHead CurrentHead(ClientDataSet& heads, ClientDataSet& equations, ClientDataSet& operands)
{
    SalaryHead head;
    head.HeadId = intOf(heads, "HEAD_ID");
    head.Description = field(heads, "DESCRIPTION").asString();
    head.PayHdType = intOf(heads, "PAY_HD_TYPE");
    head.HeadElementSource = intOf(heads, "HEAD_ELEMENT_SOURCE");
    head.CalculationMethod = intOf(heads, "CALCULATION_METHOD");
    head.ComputeOn = intOf(heads, "COMPUTE_ON");
    head.Amount = moneyOf(heads, "AMOUNT");
    head.AmountLimitTo = moneyOf(heads, "AMOUNT_LIMIT_TO");
    head.Recurring = intOf(heads, "RECURRING");
    head.BasicComponent = intOf(heads, "BASIC_COMPONENT") == 1;
    head.GrosspayComponent = intOf(heads, "GROSSPAY_COMPONENT") == 1;
    if (!equations.active() || equations.isEmpty())
        return head;
    // The walk below moves the cursor, so the position is kept and the controls are held still
    // meanwhile. They are enabled again on both ways out, as a failure would otherwise leave them
    // frozen.
    const int at = equations.recNo();
    equations.disableControls();
    try {
        for (equations.first(); !equations.eof(); equations.next())
            head.Equations.push_back(equationOf(equations, operands));
        equations.setRecNo(at);
    } catch (...) {
        equations.enableControls();
        throw;
    }
    equations.enableControls();
    return head;
}

void CheckHeadForSave(DbConnection& connection, const SalaryHead& head)
{
    // The two checks that need only the head come first; the heads of the book are read only when
    // both have passed.
    CheckSalaryHeadRules(head);
    checkOptionBasis(head);
    CheckOperandCycles(headsWith(connection, head));
}

void SaveHeadsAndEquations(DbConnection& connection, ClientDataSet& heads, ClientDataSet& equations)
{
    // Open edits are settled before anything is read, so that the check and the change counts
    // below see the same rows.
    heads.checkBrowseMode();
    if (equations.active())
        equations.checkBrowseMode();
    // The operands are taken to be the first nested detail of the equations. Without a head or a
    // nested detail there is nothing to build, and the check is passed over.
    const QList<ClientDataSet*> details = equations.nestedDetails();
    if (!heads.isEmpty() && !details.isEmpty())
        CheckHeadForSave(connection, CurrentHead(heads, equations, *details.front()));
    DbTransactionScope scope(connection);
    try {
        // A new head is in the book before its equations.
        if (heads.changeCount() > 0)
            ApplyUpdatesOrRaise(heads, ReconcileAction::Abort);
        if (equations.active() && equations.changeCount() > 0)
            ApplyUpdatesOrRaise(equations, ReconcileAction::Abort);
    } catch (const AppError& error) {
        throw AppError(tr("Failed to update database server") + QStringLiteral("\n") + error.message());
    }
    scope.commit();
}

// Renumbers in two steps through negative numbers. With heads 1, 2, 3 and the order {3, 1}, the
// full order becomes 3, 1, 2; the heads turn into -3, -1, -2 and then -3 becomes 1, -1 becomes 2
// and -2 becomes 3.
void ArrangeHeads(DbConnection& connection, const QList<int>& order)
{
    DbTransactionScope scope(connection);
    QList<int> present;
    DbQuery ids(connection, QStringLiteral("SELECT HEAD_ID FROM PA_SALARY_HEADS ORDER BY HEAD_ID"));
    ids.setTransaction(scope.id());
    for (ids.open(); !ids.eof(); ids.next())
        present << ids.value(0).toInt();
    ids.close();
    QList<int> arranged = order;
    for (int id : present)
        if (!arranged.contains(id))
            arranged << id;
    // Moving every head out of the positive range first keeps a new number from meeting a head
    // that has not been moved yet.
    connection.execute(QStringLiteral("UPDATE PA_SALARY_HEADS SET HEAD_ID = -HEAD_ID WHERE HEAD_ID > 0"), {}, scope.id());
    for (int i = 0; i < arranged.size(); ++i) {
        const qint64 moved = connection.execute(QStringLiteral("UPDATE PA_SALARY_HEADS SET HEAD_ID = :NEW_ID WHERE HEAD_ID = :OLD_ID"),
                                                {{QStringLiteral("NEW_ID"), i + 1}, {QStringLiteral("OLD_ID"), -arranged[i]}},
                                                scope.id());
        // No row moves when the order names an unknown head, or names one twice, since its
        // negative number is gone after the first time. The throw leaves before the commit.
        if (moved != 1)
            throw AppError(tr("Head was not found"));
    }
    scope.commit();
}

// The pairs tested here do not overlap, so the order of the tests does not matter. Source 3 with
// method 3 gives the option limits, whose codes skip 2, the one checkOptionBasis refuses; source 4
// with method 5 gives an empty list.
std::vector<ComputeOnChoice> ComputeOnChoices(int source, int method)
{
    static const std::vector<ComputeOnChoice> attendance = {{1, "Use positive present attendance"},
                                                           {2, "Use negative present attendance"}};
    static const std::vector<ComputeOnChoice> hourly = {{1, "Overtime earning"}, {2, "Onduty earning"}, {3, "Extra time earning"}};
    static const std::vector<ComputeOnChoice> reimbursement = {{1, "Reimbursement of incurred expense"},
                                                              {2, "Reimbursement of personal car use"}};
    static const std::vector<ComputeOnChoice> options = {{1, "Limits are in months of service"},
                                                        {3, "Limits are in the employee's hourly rate"},
                                                        {4, "Limits are the employee's approved assignments"}};
    static const std::vector<ComputeOnChoice> computed = {{1, "Use current deduction total"}, {4, "Use specified formula"}};
    const bool byTime = source == 1 || source == 3 || source == 4;
    if (source == 1 && method == 1)
        return attendance;
    if ((source == 1 || source == 3) && method == 5)
        return hourly;
    if (source == 2 && method == 6)
        return reimbursement;
    if ((source == 3 || source == 4) && method == 3)
        return options;
    if (byTime && method == 2)
        return computed;
    return {};
}

// The category just chosen must be set, and the other one must be the advances category. With
// advances 12, choosing expense 40 beside payable 12 asks about lodging; choosing payable 12
// beside expense 40 asks nothing.
const char* AdvanceQuestion(bool expenseChosen, int expenseCategory, int payableCategory, int advancesCategory)
{
    if (advancesCategory <= 0 || (expenseChosen ? expenseCategory : payableCategory) <= 0)
        return nullptr;
    if (expenseChosen)
        return payableCategory == advancesCategory ? "Is this an assignment lodging expense?" : nullptr;
    return expenseCategory == advancesCategory ? "Is this a job incidental advance?" : nullptr;
}

}
