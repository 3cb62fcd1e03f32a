/*
 * Shows the current part through one data source on the shared parts dataset, plus two plain
 * labels that code has to fill. The labels hold texts found by code in other lists, so showNames
 * looks them up at construction, when the data source reports a change without a field, and after
 * ShowPart has moved the dataset to another part.
 */
#include "inventory/ui/PartShortDetailForm.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QLabel>

namespace {
// The name the list gives the part's code of that field; empty without one.
QString nameOf(const ClientDataSet& part, const char* field, ClientDataSet* list, const char* shown)
{
    // A null list is accepted and gives an empty text, so the window can stand without that lookup
    // dataset.
    if (!list || !part.hasRows())
        return {};
    const QVariant code = part.fieldByName(QString::fromLatin1(field)).value();
    if (code.isNull())
        return {};
    list->opened();
    return list->lookup(QStringLiteral("CODE"), code, QString::fromLatin1(shown)).toString();
}
}

TfmPartShortDetail::TfmPartShortDetail(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmPartShortDetail"));
    setWindowTitle(QStringLiteral("Short part detail form"));
    setModal(false);
    DataSource1 = new DataSource(dmMain->cdsInvParts, this);
    auto* form = new QFormLayout(this);
    const auto fieldRow = [this, form](const char* field, const char* caption) {
        auto* text = new DBText(this);
        text->setObjectName(QStringLiteral("txt") + QString::fromLatin1(field));
        text->setDataSource(DataSource1);
        text->setDataField(QString::fromLatin1(field));
        form->addRow(new QLabel(QString::fromLatin1(caption), this), text);
    };
    const auto nameRow = [this, form](const char* name, const char* caption) {
        auto* text = new QLabel(this);
        text->setObjectName(QString::fromLatin1(name));
        form->addRow(new QLabel(QString::fromLatin1(caption), this), text);
        return text;
    };
    fieldRow("MEASUREMENTS", "Measurements");
    fieldRow("WEIGHT", "Weight");
    lblPartType = nameRow("lblPartType", "Part type");
    lblPricing = nameRow("lblPricing", "Pricing method");
    fieldRow("LIST_PRICE", "Last price");
    fieldRow("DISCOUNT", "Discount");
    fieldRow("AVRG_COST", "Average cost");
    fieldRow("LAST_COST", "Last cost");
    // A change that names a single field is passed over; one without a field has both names looked
    // up again.
    DataSource1->onDataChange = [this](DataSource&, const Field* field) {
        if (!field)
            showNames();
    };
    // The first fill, as the callback was set only after the data source had been given its
    // dataset.
    showNames();
    resize(360, 260);
}

TfmPartShortDetail::~TfmPartShortDetail()
{
    // The data source is a child and is destroyed only after this body has run. The callback goes
    // first, so that taking the dataset away cannot call showNames on a window that is half gone.
    DataSource1->onDataChange = nullptr;
    DataSource1->setDataSet(nullptr);
}

void TfmPartShortDetail::showNames()
{
    const ClientDataSet& part = *dmMain->cdsInvParts;
    lblPartType->setText(nameOf(part, "PART_TYPE", dmReport->cdsPartTypes, "DESCRIPTION"));
    lblPricing->setText(nameOf(part, "PRICING_METHOD", dmReport->cdsPricingPct, "PERCENTAGE"));
}

void TfmPartShortDetail::ShowPart(qint64 PartId)
{
    ClientDataSet& parts = dmMain->cdsInvParts->opened();
    // The locate moves the shared dataset itself, so whatever else follows cdsInvParts moves
    // along. When it fails the method ends before show, and the window keeps the visibility it
    // had.
    if (!parts.locate(QStringLiteral("PART_ID"), PartId))
        return;
    showNames();
    show();
    raise();
    activateWindow();
}
