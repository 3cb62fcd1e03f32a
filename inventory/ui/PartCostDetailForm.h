#pragma once

#include "inventory/ui/PartGridForm.h"

#include <memory>

class ClientDataSet;

// A part's cost layers ("Part Costs"), read-only: the part's rows of
// INVENTORY_PART_COSTS, oldest first, read when the window shows. The
// caller sets PartNo to the part's key as text.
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
