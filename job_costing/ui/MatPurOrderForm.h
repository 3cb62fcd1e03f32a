#pragma once

#include "foundation/ui/LanguageDialog.h"

class TfrMatPurOrder;

// "Material Supply Order Form": the main window's "Part Supply", shown
// modally over the material purchase orders (TfrMatPurOrder) with their
// Close button. Closing asks about unsaved changes.
class TfmMatPurOrder : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmMatPurOrder(QWidget* parent = nullptr);

    TfrMatPurOrder* Orders;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};
