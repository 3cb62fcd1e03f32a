/*
 * Builds a three-page dialog over shared data-module datasets and one private in-memory dataset,
 * and keeps its grids in step through the data sources' change callbacks. Moving in the layer list
 * refreshes the shared drawings, while moving in the part list refills the private set by a query.
 * The rows are opened or read again on each show, not in the constructor. The button takes the
 * current drawing of the page in view and tries three document tables in turn. On destruction the
 * callbacks go first, because they capture the dialog and the shared datasets outlive it.
 */
#include "inventory/ui/InventDrawingsForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "inventory/ui/PartFormUtil.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfmInventDrawings::TfmInventDrawings(QWidget* parent) : LanguageDialog(parent), m_partDrawings(std::make_unique<ClientDataSet>())
{
    setObjectName(QStringLiteral("fmInventDrawings"));
    setWindowTitle(QStringLiteral("Inventory drawings"));
    // The field names are those of the columns ShowPartDrawings selects; a column added there
    // needs its definition here as well.
    for (const char* field : {"ENTRY_ID", "PART_ID", "COST_ENTRY_ID"})
        m_partDrawings->fieldDefs().add(QString::fromLatin1(field), FieldType::LargeInt);
    m_partDrawings->fieldDefs().add(QStringLiteral("QUANTITY"), FieldType::Money);
    m_partDrawings->createDataSet();
    m_layers = new DataSource(dmMain->cdsInvPartCosts, this);
    m_drawings = new DataSource(dmMain->cdsDrawnParts, this);
    m_parts = new DataSource(dmMain->cdsInvParts, this);
    m_byPart = new DataSource(m_partDrawings.get(), this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const std::initializer_list<std::pair<const char*, const char*>> drawingColumns = {
        {"ENTRY_ID", nullptr}, {"PART_ID", "Part No"}, {"COST_ENTRY_ID", "Layer"}, {"QUANTITY", "Quantity"}};
    grdLayers = PartForms::Grid(PageControl1, "grdLayers", m_layers,
                                {{"ENTRY_ID", nullptr}, {"INVENTORY_ID", "Inventory id"}, {"PART_ID", "Part No"}, {"COST", "Cost"},
                                 {"QUANTITY", "Quantity"}, {"SOURCE_ID", "Source id"}, {"SOURCE_TYPE", "Source"}});
    grdDrawings = PartForms::Grid(PageControl1, "grdDrawings", m_drawings, drawingColumns);
    auto* byPart = new QWidget(PageControl1);
    grdParts = PartForms::Grid(byPart, "grdParts", m_parts, {{"PART_ID", nullptr}, {"DESCRIPTION", nullptr}});
    grdPartDrawings = PartForms::Grid(byPart, "grdPartDrawings", m_byPart, drawingColumns);
    auto* byPartLayout = new QHBoxLayout(byPart);
    byPartLayout->addWidget(grdParts, 1);
    byPartLayout->addWidget(grdPartDrawings, 1);
    // The order of the three addTab calls fixes the page numbers 0, 1 and 2, which the button's
    // enabling (page 1) and btnDrawnByClick (page 2) test.
    PageControl1->addTab(grdLayers, QStringLiteral("QUANTITIES IN"));
    PageControl1->addTab(grdDrawings, QStringLiteral("QUANTITIES OUT"));
    PageControl1->addTab(byPart, QStringLiteral("OUT BY PART"));
    btnDrawnBy = namedButton(this, "btnDrawnBy", "selected entry is drawn by");
    edDrawnBy = new QLineEdit(this);
    edDrawnBy->setObjectName(QStringLiteral("edDrawnBy"));
    edDrawnBy->setReadOnly(true);
    auto* drawnBy = new QHBoxLayout;
    drawnBy->addWidget(btnDrawnBy);
    drawnBy->addWidget(edDrawnBy, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(drawnBy);
    connect(btnDrawnBy, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDrawnByClick(); }); });
    // The drawings of the chosen layer have their own page: the button
    // names the drawing chosen from the first page or the part's page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { btnDrawnBy->setEnabled(page != 1); });
    // Acts only when no single field is named, so a change to one field does not reload the
    // drawings. The layers are opened before the drawings in showEvent, hence the test for an open
    // set.
    m_layers->onDataChange = [this](DataSource&, const Field* field) {
        if (!field && dmMain->cdsDrawnParts->active())
            runFormAction([] { dmMain->cdsDrawnParts->refresh(); });
    };
    // The part list is shared and can move while this dialog is hidden; the query is then skipped,
    // and showEvent runs it for the part that is current by that time.
    m_parts->onDataChange = [this](DataSource&, const Field* field) {
        if (!field && isVisible())
            runFormAction([this] { ShowPartDrawings(); });
    };
    resize(720, 420);
}

TfmInventDrawings::~TfmInventDrawings()
{
    m_layers->onDataChange = nullptr;
    m_parts->onDataChange = nullptr;
    // The private dataset is a member and is destroyed before the child data sources, so they must
    // let go of it here.
    for (DataSource* source : {m_layers, m_drawings, m_parts, m_byPart})
        source->setDataSet(nullptr);
    dmMain->cdsDrawnParts->close();
    dmMain->cdsInvPartCosts->close();
}

void TfmInventDrawings::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    runFormAction([this] {
        ClientDataSet& layers = *dmMain->cdsInvPartCosts;
        layers.active() ? layers.refresh() : layers.open();
        ClientDataSet& drawings = *dmMain->cdsDrawnParts;
        drawings.active() ? drawings.refresh() : drawings.open();
        ShowPartDrawings();
    });
}

void TfmInventDrawings::ShowPartDrawings()
{
    const ClientDataSet& parts = *dmMain->cdsInvParts;
    // With no part in the list the query still runs, with 0 as the part id.
    const QVariant part = parts.hasRows() ? parts.fieldByName(QStringLiteral("PART_ID")).value() : QVariant(0);
    fillFromQuery(*m_partDrawings, dmMis->sqlConn,
                  QStringLiteral("SELECT ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY FROM INVENTORY_PART_COST_DRAWINGS"
                                 " WHERE PART_ID = :PART_ID ORDER BY ENTRY_ID"),
                  {{QStringLiteral("PART_ID"), part}});
}

QString TfmInventDrawings::DrawnBy(qint64 Drawing)
{
    const struct {
        const char* sql;
        const char* caption;
    } documents[] = {{"SELECT FIRST 1 SHIPMENT_ID FROM SHIPMENTS WHERE COST_ID = :COST_ID", "SHIPMENT ID: "},
                     {"SELECT FIRST 1 REQUEST_ID FROM MATERIAL_REQUSITIONS WHERE COST_ID = :COST_ID", "DIRECT MATERIAL ID: "},
                     {"SELECT FIRST 1 INVOICE_ID FROM CUST_INVOICES WHERE COST_ID = :COST_ID", "INVOICE ID: "}};
    // The first table with a match ends the search. If drawing 57 has no shipment but request 12
    // carries it, the result is the translated "DIRECT MATERIAL ID: " followed by 12, and the
    // invoices are not asked.
    for (const auto& document : documents) {
        const QVariant found =
            SelectSingleValue(dmMis->sqlConn, QString::fromLatin1(document.sql), {{QStringLiteral("COST_ID"), Drawing}});
        if (!found.isNull())
            return TranslateMessageText(QString::fromLatin1(document.caption)) + found.toString();
    }
    return {};
}

void TfmInventDrawings::btnDrawnByClick()
{
    // Page 2 has its own drawings; otherwise the shared set is read. Without a row the text is
    // cleared, so no earlier answer stays beside the button.
    const ClientDataSet& drawings = PageControl1->currentIndex() == 2 ? *m_partDrawings : *dmMain->cdsDrawnParts;
    edDrawnBy->setText(drawings.hasRows()
                           ? DrawnBy(drawings.fieldByName(QStringLiteral("ENTRY_ID")).asLargeInt())
                           : QString());
}
