/*
 * Wraps the material request frame in a dialog whose two ways out, closing the window and
 * rejecting it, both ask the frame's OkToClose first.
 */
#include "job_costing/ui/MaterialRequisitionForm.h"

#include "job_costing/ui/JobMaterialFrame.h"
#include "job_costing/ui/MatRequestDetailFrame.h"

#include <QPushButton>

#include <QCloseEvent>
#include <QVBoxLayout>

TfmMaterialRequisition::TfmMaterialRequisition(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmMaterialRequisition"));
    setWindowTitle(QStringLiteral("Store Material Request Form"));
    Requests = new TfrJobMaterial(this);
    // The dialog offers a new store beside the request's store.
    if (auto* detail = qobject_cast<TfrMatRequestDetail*>(Requests->Detail))
        detail->btnAddStore->setVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Requests);
    resize(980, 560);
}

void TfmMaterialRequisition::closeEvent(QCloseEvent* event)
{
    // An event left accepted would close the window over the unsaved edits.
    if (!Requests->OkToClose()) {
        event->ignore();
        return;
    }
    LanguageDialog::closeEvent(event);
}

// Escape comes here and not through closeEvent first, so the question has to be asked here as
// well.
void TfmMaterialRequisition::reject()
{
    if (Requests->OkToClose())
        LanguageDialog::reject();
}
