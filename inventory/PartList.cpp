/*
 * Works on the shared part dataset cdsInvParts: filters its view, duplicates and adds parts, and
 * changes many parts at once. AddPartFromMakerRow and AssignDepartments only post to the dataset
 * and leave it to the caller to apply or drop the changes, for the assignment through
 * ApplyBulkChanges; DuplicatePart and SetPartMakers apply their own. The text helpers touch no
 * dataset, so PartFiles can use SpecificationOf and MeasurementOf to check lengths before a part
 * is made.
 */
#include "inventory/PartList.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QScopeGuard>
#include <QVariantMap>

namespace PartList {

namespace {
void ensureOpen(ClientDataSet& ds)
{
    if (!ds.active())
        ds.open();
}

void editRow(ClientDataSet& ds)
{
    if (ds.state() == DataSetState::Browse)
        ds.edit();
}

// The code of the part field whose description holds the name (any letter
// case); a field of that name is added when none does.
QVariant partFieldCode(ClientDataSet& fields, const QString& name)
{
    // The first description containing the name wins, so "Tea" settles on "Green Tea" when that
    // comes first. An added field is posted to the dataset, so later parts with the same name find
    // it.
    for (fields.first(); !fields.eof(); fields.next())
        if (F(fields, "DESCRIPTION").asString().contains(name, Qt::CaseInsensitive))
            return F(fields, "CODE").value();
    fields.append();
    F(fields, "DESCRIPTION").setAsString(name);
    fields.post();
    return F(fields, "CODE").value();
}
}

// Both kinds with the discount give "((PART_GROUP = 2) OR (PART_GROUP = 1)) AND (DISCOUNT >
// 0.09)"; the outer brackets make the discount apply to both groups, as AND binds tighter than OR.
// No choice gives an empty text, which SetViews takes as filter off.
QString ViewFilter(bool ProductParts, bool VendorParts, bool OnDiscount)
{
    QString filter;
    if (ProductParts)
        filter = QStringLiteral("(PART_GROUP = 2)");
    if (VendorParts) {
        const QString vendor = QStringLiteral("(PART_GROUP = 1)");
        filter = filter.isEmpty() ? vendor : QStringLiteral("(") + filter + QStringLiteral(" OR ") + vendor + QStringLiteral(")");
    }
    if (OnDiscount) {
        const QString discount = QStringLiteral("(DISCOUNT > 0.09)");
        filter = filter.isEmpty() ? discount : filter + QStringLiteral(" AND ") + discount;
    }
    return filter;
}

void SetViews(bool ProductParts, bool VendorParts, bool OnDiscount)
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    const QString filter = ViewFilter(ProductParts, VendorParts, OnDiscount);
    parts.setFilter(filter);
    parts.setFiltered(!filter.isEmpty());
}

void EnsureBranchStore()
{
    ClientDataSet& stores = *dmMain->cdsStores;
    ensureOpen(stores);
    if (!stores.isEmpty())
        return;
    stores.setReadOnly(false);
    stores.append();
    F(stores, "NAME").setAsString(TranslateMessageText(QStringLiteral("Main Branch Store")));
    F(stores, "BRANCH_ID").setValue(F(*dmMis->cdsBranches, "BRANCH_ID").value());
    stores.post();
    if (stores.changeCount() > 0 && stores.applyUpdates(0) > 0)
        throw AppError(TranslateMessageText(QStringLiteral("The branch store was not saved")));
    if (dmReport->cdsStoreLu)
        dmReport->UpdateStoreLookup();
}

qint64 DuplicatePart()
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active() || parts.isEmpty())
        return 0;
    // The values are copied out before insert(), which moves the dataset to a new row. PART_ID is
    // left out so that the duplicate does not carry the source's key.
    QVariantMap copy;
    for (int i = 0; i < parts.fieldCount(); ++i) {
        const Field& field = parts.field(i);
        if (field.fieldKind() == FieldKind::Data && field.fieldName() != QLatin1String("PART_ID"))
            copy.insert(field.fieldName(), field.value());
    }
    parts.setReadOnly(false);
    parts.insert();
    for (auto it = copy.cbegin(); it != copy.cend(); ++it)
        parts.fieldByName(it.key()).setValue(it.value());
    F(parts, "QUANTITY_ACCUM").setAsMoney(Money());
    F(parts, "BEST_VENDOR").clear();
    parts.post();
    const qint64 part = F(parts, "PART_ID").asLargeInt();
    if (parts.applyUpdates(0) > 0)
        return 0;
    if (dmReport->cdsPartLu && dmReport->cdsPartLu->active())
        dmMis->AddRecordtoLookUp(parts, *dmReport->cdsPartLu);
    return part;
}

// With "Maker/Tea" and bar code 6281000000017 the maker is "Maker:81000", using five characters
// from the third on, and the field is "Tea". Without a slash both names are empty and only
// ":81000" remains.
TMakerAndField MakerAndField(const QString& Specification, const QString& BarCode)
{
    const qsizetype slash = Specification.indexOf(u'/');
    const QString maker = slash < 0 ? QString() : Specification.left(slash);
    const QString field = slash < 0 ? QString() : Specification.mid(slash + 1);
    return {maker + QStringLiteral(":") + BarCode.mid(2, 5), field};
}

int SetPartMakers()
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    ClientDataSet& fields = *dmReport->cdsPartFields;
    ensureOpen(parts);
    ensureOpen(fields);
    parts.setReadOnly(false);
    int changed = 0;
    for (parts.first(); !parts.eof(); parts.next()) {
        const TMakerAndField made = MakerAndField(F(parts, "SPECEFICATION").asString(), F(parts, "PART_BAR_CODE").asString());
        editRow(parts);
        F(parts, "PART_MAKER_ID").setAsString(made.makerId);
        if (!made.fieldName.trimmed().isEmpty())
            F(parts, "PART_FIELD").setValue(partFieldCode(fields, made.fieldName.trimmed()));
        parts.post();
        ++changed;
    }
    // Fields go first because the parts may refer to codes just added there. Each dataset has its
    // own try, so a failure shown for one does not stop the other.
    for (ClientDataSet* ds : {&fields, &parts}) {
        try {
            if (ds->changeCount() > 0)
                ds->applyUpdates(-1);
        } catch (const AppError& error) {
            ShowTranslatedMessage(error.message());
        }
    }
    return changed;
}

int AssignDepartments(const TBulkAssignment& Assignment, const std::function<void(int Done, int Total)>& Progress)
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    ensureOpen(parts);
    const QString savedFilter = parts.filter();
    const bool savedFiltered = parts.filtered();
    // Puts the caller's filter back on every way out, an exception included.
    const auto restore = qScopeGuard([&] {
        parts.setFilter(savedFilter);
        parts.setFiltered(savedFiltered);
    });
    parts.setReadOnly(false);
    int changed = 0;
    QString filter;
    if (Assignment.onlyGroup && Assignment.group > 0) {
        filter = FilterBuilder::equals(QStringLiteral("PART_GROUP"), Assignment.group).text();
        // A type narrows only within a chosen group; without a group the filter stays empty and
        // the walk covers the whole dataset.
        if (Assignment.onlyType && Assignment.type > 0)
            filter += QStringLiteral(" AND ") + FilterBuilder::equals(QStringLiteral("PART_TYPE"), Assignment.type).text();
    }
    parts.setFilter(filter);
    parts.setFiltered(!filter.isEmpty());
    const int total = parts.recordCount();
    // 2500 parts give a step of 25, 1000 or fewer a step of 1; the last part is reported whatever
    // the step.
    const int step = total > 1000 ? total / 100 : 1;
    for (parts.first(); !parts.eof(); parts.next()) {
        editRow(parts);
        F(parts, "DEP_ID").setValue(Assignment.department);
        F(parts, "DIV_ID").setValue(Assignment.division);
        parts.post();
        if (Progress && (++changed % step == 0 || changed == total))
            Progress(changed, total);
    }
    return changed;
}

bool ApplyBulkChanges()
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    const int changes = parts.changeCount();
    if (changes == 0)
        return true;
    const QString question = TranslateMessageText(QStringLiteral("There are ")) + QString::number(changes)
                             + TranslateMessageText(QStringLiteral(" changes. Are you sure you want to apply the changes?"));
    if (!Dialogs::instance().askYesNo({}, question)) {
        // A no drops all pending changes of the part dataset, not only those of the last
        // assignment.
        parts.cancelUpdates();
        return false;
    }
    return parts.applyUpdates(0) == 0;
}

QString MeasurementOf(const QString& NetWeight)
{
    QString text = NetWeight.trimmed();
    // Characters below 'A' include digits, spaces and common punctuation, so "500 g" leaves just
    // the unit "g".
    for (QChar& c : text)
        if (c < QLatin1Char('A'))
            c = QLatin1Char(' ');
    return text.trimmed();
}

double WeightOf(const QString& PackagedQuantity)
{
    bool number = false;
    const double weight = PackagedQuantity.trimmed().toDouble(&number);
    // Only a text that is a number throughout counts: "12" gives 12, "12 pcs" gives 1.
    return number ? weight : 1.0;
}

QString SpecificationOf(const QString& Manufacturer, const QString& Brand, const QString& Color)
{
    QString specification = Manufacturer + QStringLiteral("/") + Brand;
    if (!Color.isEmpty())
        specification += QStringLiteral("- Color: ") + Color;
    return specification;
}

// The part is posted to the dataset but not applied; the caller, as PartFiles::AddParts does,
// saves or cancels it. A column the file does not declare reads as empty text.
void AddPartFromMakerRow(ClientDataSet& Info)
{
    const auto text = [&Info](const char* name) {
        const Field* field = Info.findField(QString::fromLatin1(name));
        return field ? field->asString().trimmed() : QString();
    };
    ClientDataSet& parts = *dmMain->cdsInvParts;
    ensureOpen(parts);
    parts.setReadOnly(false);
    parts.append();
    F(parts, "PART_BAR_CODE").setAsString(text("PART_ID"));
    F(parts, "DESCRIPTION").setAsString(text("product_name"));
    F(parts, "SPECEFICATION").setAsString(SpecificationOf(text("manufacturer"), text("brand"), text("color")));
    F(parts, "MEASUREMENTS").setAsString(MeasurementOf(text("net_weight")));
    F(parts, "WEIGHT").setAsFloat(WeightOf(text("packaged_quantity")));
    if (const Field* picture = Info.findField(QStringLiteral("pic1")); picture && !picture->isNull())
        F(parts, "PHOTO").setValue(picture->value());
    parts.post();
}

}
