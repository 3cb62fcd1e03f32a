/*
 * Answers which frame a report code shows and who may see it, from one constant table and the
 * workbook's own action rules. A code leads to a table entry, the entry to a chooser name, and the
 * chooser's rule decides on the user's rights. The functions keep no state, so they can be called
 * in any order.
 */
#include "reports/ReportBookRules.h"

#include "shell/ShellRights.h"
#include "shell/WorkBookActions.h"

#include <utility>

namespace ReportBookRules {

namespace {
// rightsOf is an empty string, not null, for a code without a chooser; chooserOf reads its first
// character unchecked.
struct TCode {
    int code;
    const char* frame;
    const char* rightsOf;
};

constexpr char Ledger[] = "actGenLegReports";
constexpr char Payables[] = "accAccPayReports";
constexpr char Receivables[] = "accAccRecReports";
constexpr char Sales[] = "actSaleReports";
constexpr char Purchasing[] = "actPurReports";

// The codes have gaps, such as 13, 14 and 17 to 19, so entries are found by comparing codes and
// not by index.
constexpr TCode Codes[] = {
    {0, "TfrRepBackGround", ""},
    {1, "TfrRepAccountDetail", Ledger},
    {2, "TfrRepAccTotalDetail", Ledger},
    {3, "TfrRepAccRecStatement", Receivables},
    {4, "TfrRepAccRecAged", Receivables},
    {5, "TfrRepAccRecOverdue", Receivables},
    {6, "TfrRepAccRecInvAnalysis", Receivables},
    {7, "TfrRepAccPayCheckReg", Payables},
    {8, "TfrRepAccTranslDetail", Ledger},
    {9, "TfrRepPurchase", Purchasing},
    {10, "TfrRepAccPayInvAnalysis", Payables},
    {11, "TfrRepAccPayOverdue", Payables},
    {12, "TfrRepAccPayAged", Payables},
    {15, "TfrRepSaleCustOrders", Sales},
    {16, "TfrRepSaleQoutes", Sales},
    {20, "TfrRepPurVendOrders", Purchasing},
    {21, "TfrRepPurRfq", Purchasing},
    {22, "TfrRepTrailBalDetail", Ledger},
    {23, "TfrRepGenList", Purchasing},
    {101, "TfrRepAccountList", Ledger},
    {102, "TfrRepFinancialList", Ledger},
};

const TCode* find(int Code)
{
    for (const TCode& entry : Codes)
        if (entry.code == Code)
            return &entry;
    return nullptr;
}

// Null for an unknown code, for the background, and when the workbook finds no action of that
// name.
const TWorkBookAction* chooserOf(int Code)
{
    const TCode* entry = find(Code);
    return entry && *entry->rightsOf ? WorkBookActions::Find(QString::fromLatin1(entry->rightsOf)) : nullptr;
}
}

QString FrameOf(int Code)
{
    const TCode* entry = find(Code);
    return entry ? QString::fromLatin1(entry->frame) : QString();
}

QString RightsOf(int Code)
{
    const TCode* entry = find(Code);
    return entry ? QString::fromLatin1(entry->rightsOf) : QString();
}

bool MayShow(int Code, const TUserRights& User)
{
    // The background needs no rights. Any other code without a chooser is refused below, so an
    // unknown code is never shown.
    if (Code == 0)
        return true;
    const TWorkBookAction* chooser = chooserOf(Code);
    return chooser && chooser->rule.passes(User);
}

bool MayOpenBook(const TUserRights& User)
{
    // The result of Find is used unchecked, so the five names must exist among the workbook
    // actions.
    for (const char* group : {Ledger, Payables, Receivables, Sales, Purchasing})
        if (WorkBookActions::Find(QString::fromLatin1(group))->rule.passes(User))
            return true;
    return false;
}

QString Refusal(int Code)
{
    const TWorkBookAction* chooser = chooserOf(Code);
    return chooser ? RefusalMessage(chooser->message) : QString();
}

int CodeOfCommand(int Command)
{
    // Pairs of workbook command and report code, two separate number ranges: command 101 leads to
    // code 16, although 101 is also a report code. Codes 0, 9, 23, 101 and 102 have no command
    // here.
    static constexpr std::pair<int, int> Commands[] = {
        {101, 16}, {102, 15}, {103, 21}, {104, 20}, {105, 1}, {106, 22}, {107, 6}, {108, 5},
        {109, 4},  {110, 3},  {111, 10}, {112, 11}, {113, 12}, {114, 7}, {201, 2}, {202, 8},
    };
    for (const auto& [command, code] : Commands)
        if (command == Command)
            return code;
    return -1;
}

QString GroupFamily(int Group)
{
    switch (Group) {
    case 1:
        return QStringLiteral("GENERAL_LEDGER");
    case 2:
        return QStringLiteral("ACCOUNTS");
    case 3:
        return QStringLiteral("ACC_PAYABLE");
    default:
        return {};
    }
}

}
