#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <memory>

class ClientDataSet;
class DataSource;
class DBGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;

// What the parts' cost layers took in and gave out: "QUANTITIES IN" (every
// layer, dmMain->cdsInvPartCosts), "QUANTITIES OUT" (the drawings of the
// chosen layer, dmMain->cdsDrawnParts) and "OUT BY PART" (the drawings of
// the part chosen in the part list beside them). "selected entry is drawn
// by" names the document whose cost drawing the chosen drawing is: a
// shipment, else material drawn for a job, else a customer invoice.
class TfmInventDrawings : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmInventDrawings(QWidget* parent = nullptr);
    ~TfmInventDrawings() override;

    QTabWidget* PageControl1;
    DBGrid* grdLayers;
    DBGrid* grdDrawings;
    DBGrid* grdParts;
    DBGrid* grdPartDrawings;
    QPushButton* btnDrawnBy;
    QLineEdit* edDrawnBy;

    void btnDrawnByClick();
    // The drawings of the part chosen in the part list.
    void ShowPartDrawings();
    // "SHIPMENT ID: " and the shipment, "DIRECT MATERIAL ID: " and the
    // stock material request, or "INVOICE ID: " and the invoice, whose
    // COST_ID is the drawing (looked for in that order); empty when none is.
    static QString DrawnBy(qint64 Drawing);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<ClientDataSet> m_partDrawings;
    DataSource* m_layers;
    DataSource* m_drawings;
    DataSource* m_parts;
    DataSource* m_byPart;
};
