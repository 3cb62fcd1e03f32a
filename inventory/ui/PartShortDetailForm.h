#pragma once

#include "foundation/ui/LanguageDialog.h"

class DataSource;
class QLabel;

// The short part window ("Short part detail form"), shown without waiting,
// on the current part of dmMain->cdsInvParts and following it: its
// measurements, weight, part type, pricing method, last price (LIST_PRICE),
// discount, average cost and last cost, read-only.
class TfmPartShortDetail : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmPartShortDetail(QWidget* parent = nullptr);
    ~TfmPartShortDetail() override;

    DataSource* DataSource1;
    // The names of the part's type and pricing method.
    QLabel* lblPartType;
    QLabel* lblPricing;

    // The window on the part (the part list left on it), shown and raised;
    // nothing when the part list does not show that part.
    void ShowPart(qint64 PartId);

private:
    void showNames();
};
