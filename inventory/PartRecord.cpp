/*
 * Keeps the rules for editing, saving and deleting one part, working mostly on the shared datasets
 * of dmMain, dmSales and dmReport, so SavePart and DeletePart act on whichever row of cdsInvParts
 * is current. A group choice writes the SOLD and PURCHASED flags, and the tax functions turn a
 * TAX_CODE into ticks and back, matching boxes and ticks by position. For a new part, SavePart
 * settles everything that may throw on the vendor or ask the user before it opens its transaction.
 * The part lookup follows only after the database has taken the change.
 */
#include "inventory/PartRecord.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/PartServices.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransactionScope.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

#include <optional>

namespace PartRecord {

namespace {
// The codes of every tax of the user's branch.
QStringList branchTaxCodes()
{
    // Rows are read by number, counted from 1, without stepping the current row of the shared tax
    // list.
    ClientDataSet& taxes = *dmMain->cdsVatTaxes;
    taxes.opened();
    QStringList codes;
    for (int row = 1; row <= taxes.recordCount(); ++row)
        codes.append(taxes.valueAt(row, F(taxes, "CODE")).toString().trimmed());
    return codes;
}

// The vendor-part number of a new part's best vendor: none when the vendor
// has a row for the part already.
std::optional<QString> vendorPartNumber(qint64 part, const QVariant& vendor, const TAskVendorPartNo& ask)
{
    const QVariant rows = SelectSingleValue(
        dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS WHERE PART_ID = :PART_ID AND VENDOR_ID = :VENDOR_ID"),
        {{QStringLiteral("PART_ID"), part}, {QStringLiteral("VENDOR_ID"), vendor}});
    // No value tells SavePart to add no vendor row at all; an empty string would still add one,
    // with an empty number.
    if (rows.toInt() > 0)
        return std::nullopt;
    const QString proposed = F(*dmMain->cdsInvParts, "PART_MAKER_ID").asString();
    // Trimming makes an answer of blanks count as none: with "AB-1" proposed, "  " gives "AB-1". A
    // missing callback ends the same way.
    const QString answer = ask ? ask(proposed).trimmed() : QString();
    return answer.isEmpty() ? proposed : answer;
}

void checkVendor(const QVariant& vendor)
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    vendors.opened();
    // Looking the key up by itself yields null only when the vendor list has no such row.
    if (vendors.lookup(QStringLiteral("VENDOR_ID"), vendor, QStringLiteral("VENDOR_ID")).isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Vendor was not found")));
}

// Only posts the row locally; SavePart applies it, so that it reaches the database inside the same
// transaction as the part.
void addVendorPart(qint64 part, const QVariant& vendor, const QString& number)
{
    ClientDataSet& vendParts = *dmSales->cdsVendParts;
    vendParts.opened();
    vendParts.setReadOnly(false);
    vendParts.append();
    F(vendParts, "PART_ID").setAsLargeInt(part);
    F(vendParts, "VENDOR_ID").setValue(vendor);
    F(vendParts, "QUANTITY_PER_VEND_UNIT").setAsMoney(Money::fromInt(1));
    F(vendParts, "VENDOR_PART_ID").setAsString(number);
    vendParts.post();
}
}

ClientDataSet& PartGroupList()
{
    const QString name = QStringLiteral("cdsPartGroups");
    // The list is found again by its object name among the direct children of dmMain, so the name
    // must stay unique there and later calls reuse the one dataset.
    auto* list = dmMain->findChild<ClientDataSet*>(name, Qt::FindDirectChildrenOnly);
    if (!list) {
        list = NewMemoryDataSet(*dmMain, name);
        list->fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
        list->fieldDefs().add(QStringLiteral("Description"), FieldType::String, 100);
        list->createDataSet();
    }
    // Emptied before each filling, or a second call would list the four groups twice; refilling
    // also takes the names in the translation then in force.
    list->emptyDataSet();
    const char* names[] = {"VENDOR PART", "PRODUCT", "SERVICE", "Customer paid costs"};
    for (int group = VendorPart; group <= CustomerPaidCosts; ++group) {
        list->append();
        F(*list, "ID").setAsInteger(group);
        // The names must stand in the order of TPartGroup, whose values start at 1: Service, 3,
        // takes names[2].
        F(*list, "Description").setAsString(TranslateMessageText(QString::fromLatin1(names[group - 1])));
        list->post();
    }
    list->first();
    return *list;
}

bool EditingIsAllowed()
{
    // A department head with security level 1 may edit in branch 0 but not in branch 3; from level
    // 2 on, the branch does not matter.
    return CurEmpInt("SECURITY_LEVEL") > 1
           || (CurEmpInt("BRANCH_ID") == 0 && (CurUserIsDepHead || CurUserIsBranchManager));
}

TGroupBoxes GroupBoxes(int Group)
{
    switch (Group) {
    case VendorPart:
        return {true, true, false};
    case Service:
        return {false, true, false};
    // Product, customer paid costs and any unknown group enable none of the boxes.
    default:
        return {};
    }
}

void ChooseGroup(ClientDataSet& Parts, int Group)
{
    // Only a browsed row is put in edit; one being inserted keeps its state and just takes the
    // values.
    if (Parts.state() == DataSetState::Browse)
        Parts.edit();
    // Sold is decided by exclusion and purchased by a list, so a group outside the four, such as
    // 0, becomes sold and not purchased.
    const bool sold = Group != CustomerPaidCosts;
    const bool purchased = Group == VendorPart || Group == CustomerPaidCosts;
    F(Parts, "PART_GROUP").setAsInteger(Group);
    F(Parts, "SOLD").setAsInteger(sold ? 1 : 0);
    F(Parts, "PURCHASED").setAsInteger(purchased ? 1 : 0);
}

QString GroupNotice(const ClientDataSet& Parts)
{
    const struct {
        int group;
        const char* category;
        const char* notice;
    } notices[] = {
        {VendorPart, "VEND_PART_SALE_ACC", "Vendor Part sale account is not set. Go to company settings and have it set"},
        {Product, "PROD_PART_SALE_ACC", "Product Part sale account is not set. Go to company settings and have it set"},
        {Service, "SERVICE_SALE_ACC", "Service sale account is not set. Go to company settings and have it set"},
    };
    const int group = F(Parts, "PART_GROUP").asInteger();
    for (const auto& notice : notices) {
        // A listed group returns here whether or not its account is set, so the check after the
        // loop is reached only by customer paid costs and unknown groups.
        if (notice.group == group)
            return CompanyInteger(notice.category) == 0 ? TranslateMessageText(QString::fromLatin1(notice.notice)) : QString();
    }
    if (F(Parts, "SOLD").asInteger() == 0 && F(Parts, "MONEY_TRANS_FINANCIAL").asInteger() == 0)
        throw AppError(TranslateMessageText(QStringLiteral("None part item sale or cost financial category has to be set")));
    return {};
}

QList<TTaxBox> TaxBoxes()
{
    ClientDataSet& taxes = *dmMain->cdsVatTaxes;
    taxes.opened();
    QList<TTaxBox> boxes;
    for (int row = 1; row <= std::min(3, taxes.recordCount()); ++row)
        boxes.append(TTaxBox{taxes.valueAt(row, F(taxes, "CODE")).toString().trimmed(),
                      taxes.valueAt(row, F(taxes, "DESCRIPTION")).toString()});
    return boxes;
}

QList<bool> TickedTaxes(const QString& TaxCode, const QList<TTaxBox>& Boxes)
{
    // The codes are resolved against all taxes of the branch, not just the boxes shown; a box
    // without a code is never ticked.
    const QStringList codes = PartTaxCodes(TaxCode, branchTaxCodes());
    QList<bool> ticked;
    for (const TTaxBox& box : Boxes)
        ticked.append(!box.code.isEmpty() && codes.contains(box.code));
    return ticked;
}

QString TaxCodeOf(const QList<TTaxBox>& Boxes, const QList<bool>& Ticked)
{
    QStringList codes;
    // Stops at the shorter list, so a missing tick counts as unticked. Boxes A, B, C with true,
    // false, true give "A;C".
    for (int n = 0; n < Boxes.size() && n < Ticked.size(); ++n)
        if (Ticked[n])
            codes.append(Boxes[n].code);
    return JoinPartTaxCodes(codes);
}

bool SavePart(bool NewPart, const TAskVendorPartNo& AskVendorPartNo)
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    // An open edit has to be posted first, since the change count and applyUpdates below work on
    // posted rows.
    if (parts.editing())
        parts.post();
    if (!NewPart)
        return parts.changeCount() == 0 || parts.applyUpdates(0) == 0;
    const qint64 part = F(parts, "PART_ID").asLargeInt();
    // An invalid variant stands for no best vendor; a stored 0 is treated the same way in the test
    // below.
    const QVariant vendor = F(parts, "BEST_VENDOR").isNull() ? QVariant() : F(parts, "BEST_VENDOR").value();
    std::optional<QString> vendorPartNo;
    if (vendor.isValid() && vendor.toLongLong() != 0) {
        // Both calls come before the transaction, so an unknown vendor stops the save with nothing
        // written and no transaction waits on the user's answer.
        checkVendor(vendor);
        vendorPartNo = vendorPartNumber(part, vendor, AskVendorPartNo);
    }
    ClientDataSet& stores = *dmMain->cdsStores;
    stores.opened();
    const QVariant store = stores.isEmpty() ? QVariant() : F(stores, "STORE_ID").value();
    ClientDataSet& vendParts = *dmSales->cdsVendParts;
    // Noted before the new row is added: cancelUpdates drops every pending change of the list, so
    // it may be used later only if there were none of someone else's.
    const bool vendPartsClean = !vendParts.active() || vendParts.changeCount() == 0;
    bool saved = false;
    try {
        DbTransactionScope scope(dmMis->sqlConn);
        if (parts.changeCount() == 0 || parts.applyUpdates(0) == 0) {
            // Runs only once the part row is accepted, and with the scope's id so that it belongs
            // to the same transaction.
            if (store.isValid())
                dmMis->sqlConn.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID) VALUES (:PART_ID, :STORE_ID)"),
                                       {{QStringLiteral("PART_ID"), part}, {QStringLiteral("STORE_ID"), store}}, scope.id());
            if (vendorPartNo)
                addVendorPart(part, vendor, *vendorPartNo);
            // Without a vendor row there is nothing more to apply, and the save already counts as
            // successful.
            saved = !vendorPartNo || vendParts.applyUpdates(0) == 0;
        }
        if (saved)
            scope.commit();
    } catch (const AppError&) {
        saved = false;
        // The error may come before addVendorPart has opened the list, hence the test for active;
        // the caller still receives the error.
        if (vendorPartNo && vendPartsClean && vendParts.active())
            vendParts.cancelUpdates();
        throw;
    }
    if (!saved) {
        if (vendorPartNo && vendPartsClean)
            vendParts.cancelUpdates();
        return false;
    }
    if (dmReport->cdsPartLu && dmReport->cdsPartLu->active())
        dmMis->AddRecordtoLookUp(parts, *dmReport->cdsPartLu);
    return true;
}

bool DeletePart()
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    // The key is kept before the deletion because afterwards the current row is no longer this
    // part, and the lookup is searched by it.
    const QVariant part = F(parts, "PART_ID").value();
    parts.deleteRecord();
    if (parts.changeCount() > 0 && parts.applyUpdates(0) > 0)
        return false;
    ClientDataSet* lookup = dmReport->cdsPartLu;
    if (lookup && lookup->active() && lookup->locate(QStringLiteral("PART_ID"), part))
        lookup->deleteRecord();
    return true;
}

}
