#pragma once

#include <QString>

struct TUserRights;

// The rules of the report book that hold without a window: which frame a
// report code shows, the group a code belongs to, who may see it, and the
// report family a group opens.
namespace ReportBookRules {
// The frame class of a report code; empty for a code that shows nothing.
QString FrameOf(int Code);
// The workbook chooser whose rights a code needs ("actGenLegReports",
// "accAccPayReports", "accAccRecReports", "actSaleReports",
// "actPurReports"); empty for the background (0) and unknown codes.
QString RightsOf(int Code);
// Whether the user may see the code's frame: the rule of its group's
// chooser (its application bits, the manager level or the administrator).
bool MayShow(int Code, const TUserRights& User);
// Whether the user may open the book: he may see one of its groups.
bool MayOpenBook(const TUserRights& User);
// The refusal, in English, of a code the user may not see.
QString Refusal(int Code);
// The report code of the member a workbook frame command shows (a member
// asks for another as it asks the workbook); -1 for a command of no member
// of the book.
int CodeOfCommand(int Command);
// The family a tree group opens (1 ledger, 2 accounts, 3 payables); empty
// for the groups that open none.
QString GroupFamily(int Group);
}
