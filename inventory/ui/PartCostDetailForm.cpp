/*
 * Fills a grid with one part's remaining cost layers from INVENTORY_PART_COSTS. The constructor
 * lays out the fields of an in-memory dataset and the grid's columns; each showing then runs the
 * query with PartNo and attaches the dataset to the inherited data source. PartNo must therefore
 * be set before the window shows.
 */
#include "inventory/ui/PartCostDetailForm.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/ui/DataSource.h"
#include "startup/MisDm.h"

TfmPartCostDetail::TfmPartCostDetail(QWidget* parent)
    : TPartGridForm(QStringLiteral("fmPartCostDetail"), QStringLiteral("Part Cost By Inventory"), parent),
      m_layers(std::make_unique<ClientDataSet>())
{
    m_layers->fieldDefs().add(QStringLiteral("INVENTORY_ID"), FieldType::LargeInt);
    m_layers->fieldDefs().add(QStringLiteral("COST"), FieldType::Money);
    m_layers->fieldDefs().add(QStringLiteral("QUANTITY"), FieldType::Money);
    addColumn("INVENTORY_ID", "Inventory id");
    addColumn("COST", "Avrg. Cost");
    addColumn("QUANTITY", "Quantity");
}

TfmPartCostDetail::~TfmPartCostDetail()
{
    // DataSource1 is a child of the dialog and outlives m_layers, which is destroyed right after
    // this body, so it must let go of the dataset first.
    DataSource1->setDataSet(nullptr);
}

void TfmPartCostDetail::LoadLayers()
{
    fillFromQuery(*m_layers, dmMis->sqlConn,
                  QStringLiteral("SELECT INVENTORY_ID, COST, QUANTITY FROM INVENTORY_PART_COSTS WHERE PART_ID = :PART_ID"
                                 " AND QUANTITY > 0 ORDER BY ENTRY_ID"),
                  {{QStringLiteral("PART_ID"), PartNo.toLongLong()}});
    DataSource1->setDataSet(m_layers.get());
}

void TfmPartCostDetail::showEvent(QShowEvent* event)
{
    TPartGridForm::showEvent(event);
    runFormAction([this] { LoadLayers(); });
}
