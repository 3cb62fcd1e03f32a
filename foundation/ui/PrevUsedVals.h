#pragma once

#include "foundation/PrevUsedValues.h"
#include "foundation/ui/LanguageDialog.h"

class QTableWidget;

// The window of the values used before (PrevUsedValues): a borderless list
// of the current control's pairs, key and text ("Used before"), in stored
// order. A double click on a row picks its key (and the text of the first
// row with that key) and closes the window; closing it otherwise leaves
// SelectedKey as it was.
class TfmPrevUsedVals : public LanguageDialog, public PrevUsedValues {
    Q_OBJECT

public:
    explicit TfmPrevUsedVals(QWidget* parent = nullptr);
    ~TfmPrevUsedVals() override;

    QTableWidget* lvValues;

    // Makes aControl current and shows its pairs; shows nothing when it has
    // none. The caller then reads SelectedKey (and SelectedVal).
    void ShowValues(const QString& aControl);

protected:
    void showEvent(QShowEvent* event) override;
};
