/*
 * Decides who may change vendor parts and pickup requests, works out unit costs, builds the part
 * list's filter and carries a part over to another vendor. The permission checks show nothing and
 * read only the current user's rights and the request's current row. The copying and saving
 * functions also speak to the user through message boxes. ChooseVendorForPart only returns a
 * vendor number; the copy itself is made by GivePartToVendor.
 */
#include "purchasing/VendPartRules.h"

#include "foundation/Translate.h"
#include "ledger/RecordServices.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/PurOrderRules.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace VendPartRules {

bool EditingIsAllowed()
{
    return CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") > 1 || CurUserIsDepHead || CurUserIsBranchManager;
}

bool PickupEditingIsAllowed(const ClientDataSet& Request)
{
    // A row still being inserted counts as no row, so the branch and department tests below do not
    // bind it.
    const bool hasRow = Request.active() && !Request.isEmpty() && Request.state() != DataSetState::Insert;
    const int level = CurEmpInt("SECURITY_LEVEL");
    if (CurUserIsDbAdmin)
        return true;
    // This refusal comes before the test for heads and managers: a department head at level 1 in
    // branch 2 is turned away from a request of branch 3.
    if (level <= 1 && hasRow && F(Request, "BRANCH_ID").asInteger() != CurEmpInt("BRANCH_ID"))
        return false;
    if (CurUserIsDepHead || CurUserIsBranchManager)
        return true;
    if (level > 1 || !PurOrderRules::BranchRestrictsViewsToDepartment())
        return true;
    // Reached only at level 1 or less in a branch restricted to its departments.
    return !hasRow || F(Request, "BR_DEP_ID").asInteger() == CurEmpInt("DEPARTMENT_ID");
}

Money CostPerCompanyUnit(const QString& VendorUnitCost, Money QtyPerVendUnit)
{
    Money cost;
    if (!Money::tryParse(VendorUnitCost.trimmed(), cost))
        throw AppError(TranslateMessageText(QStringLiteral("'%1' is not a valid floating point value")).arg(VendorUnitCost));
    // The text is parsed first, so a bad text is reported even when the quantity is 0 too.
    if (QtyPerVendUnit.isZero())
        throw AppError(TranslateMessageText(QStringLiteral("Division by zero")));
    // The cost is rounded before the division: 12 for a vendor unit of 5 gives 2.4.
    return cost.rounded(4).dividedBy(QtyPerVendUnit);
}

QString FilterExpression(const QVariant& Vendor, const QVariant& Part)
{
    // The vendor wins when both are given: vendor 7 with part 12 gives "VENDOR_ID = 7". A null or
    // 0 counts as not chosen.
    if (!Vendor.isNull() && Vendor.toLongLong() != 0)
        return QStringLiteral("VENDOR_ID = %1").arg(Vendor.toLongLong());
    if (!Part.isNull() && Part.toLongLong() != 0)
        return QStringLiteral("PART_ID = %1").arg(Part.toLongLong());
    return {};
}

int ChooseVendorForPart(int BoxVendor, const QString& BoxVendorName, const QString& BoxText, bool AskFirst)
{
    DialogSeam& dialogs = Dialogs::instance();
    if (AskFirst
        && dialogs.askYesNoCancel({}, TranslateMessageText(QStringLiteral("do you want to add the selected part to ")) + BoxText)
               != DialogAnswer::Yes)
        return 0;
    // A target of 0 or less, typed or taken from the box, falls through to the loop's end and the
    // question is asked again.
    for (;;) {
        int target = 0;
        if (dialogs.askYesNo({}, TranslateMessageText(QStringLiteral("You are adding the part to ")) + BoxVendorName
                                     + TranslateMessageText(QStringLiteral(". Yes to continue!")))) {
            target = BoxVendor;
        } else {
            DialogRequest request;
            request.kind = DialogKind::Input;
            request.caption = TranslateMessageText(QStringLiteral("Vendor No"));
            request.text = TranslateMessageText(QStringLiteral("Enter another vendor number or blank to quit: "));
            request.value = QString::number(BoxVendor);
            const DialogReply reply = dialogs.ask(request);
            // Cancel ends it as a blank answer does: nothing is copied.
            if (reply.answer == DialogAnswer::Cancel || reply.value.trimmed().isEmpty())
                return 0;
            bool isNumber = false;
            target = reply.value.trimmed().toInt(&isNumber);
            if (!isNumber) {
                ShowTranslatedMessage(QStringLiteral("You have to enter an integer only"));
                continue;
            }
        }
        if (target > 0)
            return target;
    }
}

void GivePartToVendor(ClientDataSet& VendParts, int Vendor)
{
    if (VendParts.isEmpty())
        return;
    CopyVendorPartToVendor(VendParts, F(VendParts, "PART_ID").asString(), QString::number(Vendor));
    ShowTranslatedMessage(QStringLiteral("Edit the inserted record and change the zero to a valid number"));
}

bool ApplyRecord(ClientDataSet& DataSet)
{
    if (DataSet.editing())
        DataSet.post();
    // An error from the apply is shown here and not passed on; the changes still pending
    // afterwards decide the result. An error from the post above is outside the try and reaches
    // the caller.
    if (DataSet.changeCount() > 0) {
        try {
            DataSet.applyUpdates(0);
        } catch (const AppError& error) {
            ShowTranslatedMessage(error.message());
        }
    }
    if (DataSet.changeCount() == 0)
        return true;
    ShowTranslatedMessage(QStringLiteral(
        "The changes you made was not saved... make sure you entered all required data. Text field longer than the database"
        " field length will not be truncated... they will generate an error so make sure all text length is ok"));
    return false;
}

}
