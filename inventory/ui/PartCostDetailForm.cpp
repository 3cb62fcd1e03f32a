#include "inventory/ui/PartCostDetailForm.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/ui/DataSource.h"
#include "startup/MisDm.h"

TfmPartCostDetail::TfmPartCostDetail(QWidget* parent)
    : TPartGridForm(QStringLiteral("fmPartCostDetail"), QStringLiteral("Part Costs"), parent),
      m_layers(std::make_unique<ClientDataSet>())
{
    m_layers->fieldDefs().add(QStringLiteral("ENTRY_ID"), FieldType::LargeInt);
    m_layers->fieldDefs().add(QStringLiteral("COST"), FieldType::Money);
    m_layers->fieldDefs().add(QStringLiteral("QUANTITY"), FieldType::Money);
    addColumn("ENTRY_ID", "Layer");
    addColumn("COST", "Cost");
    addColumn("QUANTITY", "Quantity");
}

TfmPartCostDetail::~TfmPartCostDetail()
{
    DataSource1->setDataSet(nullptr);
}

void TfmPartCostDetail::LoadLayers()
{
    fillFromQuery(*m_layers, dmMis->sqlConn,
                  QStringLiteral("SELECT ENTRY_ID, COST, QUANTITY FROM INVENTORY_PART_COSTS WHERE PART_ID = :PART_ID"
                                 " ORDER BY ENTRY_ID"),
                  {{QStringLiteral("PART_ID"), PartNo.toLongLong()}});
    DataSource1->setDataSet(m_layers.get());
}

void TfmPartCostDetail::showEvent(QShowEvent* event)
{
    TPartGridForm::showEvent(event);
    runFormAction([this] { LoadLayers(); });
}
