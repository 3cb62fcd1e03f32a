#pragma once

#include "foundation/ui/LanguageDialog.h"

class TfrJobMaterial;

// "Store Material Request Form": the main window's "Store material request",
// shown modally over the job's stock material requests (TfrJobMaterial).
// Closing asks about unsaved changes ("Data was modified, Do you want to
// save": Yes saves, No drops them, Cancel keeps the window open). Beside
// the request's store, "New store" makes a store in the store detail frame.
class TfmMaterialRequisition : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmMaterialRequisition(QWidget* parent = nullptr);

    TfrJobMaterial* Requests;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};
