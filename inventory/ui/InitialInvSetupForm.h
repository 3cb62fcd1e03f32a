#pragma once

#include "foundation/ui/LanguageDialog.h"
#include "inventory/StockPosting.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;

// "Initial Inventory Setup": asked before an inventory adjustment is
// posted while the company's initial inventory set-up is going on, whether
// the adjustment is a normal one or a set-up entry (the last one or not)
// and where the set-up entry's unit costs come from. The answer is read
// whichever way the dialog was closed; Cancel chooses nothing.
class TfmInitialInvSetup : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmInitialInvSetup(QWidget* parent = nullptr);
    ~TfmInitialInvSetup() override;

    QCheckBox* cbNormalInvAdjustment;
    QGroupBox* rgLastInitialInvSetup;
    QGroupBox* rgManualPartCostEntry;
    QButtonGroup* lastInitialInvSetup;
    QButtonGroup* manualPartCostEntry;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    TInitialInvSetupAnswer Answer() const;
    // Shown modally; its answer.
    static TInitialInvSetupAnswer Ask(QWidget* parent = nullptr);

    void cbNormalInvAdjustmentClick();
    void rgManualPartCostEntryClick(int item);
    void btnCancelClick();

private:
    void clearLastInitialInvSetup();
};
