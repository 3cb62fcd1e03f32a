#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QList>

class QComboBox;
class QListWidget;

// "Associate Part To Vendor Form": the parts and the vendors to pair, each
// ticked in its list; the vendors also by kind and field ("Tick vendors"
// ticks every vendor of the kind and field chosen, "any" standing for
// every one).
class TfmAssociatePartToVend : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmAssociatePartToVend(QWidget* parent = nullptr);

    QListWidget* lstParts;
    QListWidget* lstVendors;
    QComboBox* cbVendKind;
    QComboBox* cbVendField;

    QList<qint64> ChosenParts() const;
    QList<int> ChosenVendors() const;
    void TickVendorsOfKindAndField();
};

// Shows the dialog; on OK asks "<n> parts will be set for <m> vendors.
// Total records to be created = <k> Continue?" and on Yes adds the missing
// part-vendor rows (PartVendors::AssociateParts).
void AssociatePartsWithVendors();
