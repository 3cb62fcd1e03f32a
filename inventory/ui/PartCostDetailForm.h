#pragma once

#include "inventory/ui/PartGridForm.h"

#include <memory>

class ClientDataSet;

// A part's remaining cost layers ("Part Cost By Inventory"), read-only: the
// part's rows of INVENTORY_PART_COSTS that still hold a quantity, oldest
// first, each its inventory account, cost and quantity, read when the
// window shows. The caller sets PartNo to the part's key as text.
class TfmPartCostDetail : public TPartGridForm {
    Q_OBJECT
public:
    explicit TfmPartCostDetail(QWidget* parent = nullptr);
    ~TfmPartCostDetail() override;

    QString PartNo;
    // Reads the layers of PartNo (also when the window shows).
    void LoadLayers();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<ClientDataSet> m_layers;
};
