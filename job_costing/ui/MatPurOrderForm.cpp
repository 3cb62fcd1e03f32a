/*
 * Wraps the purchase order frame in a dialog and lets it close only when the frame agrees,
 * whichever way the user tries to leave.
 */
#include "job_costing/ui/MatPurOrderForm.h"

#include "job_costing/ui/MatPurOrderFrame.h"

#include <QPushButton>

#include <QCloseEvent>
#include <QVBoxLayout>

TfmMatPurOrder::TfmMatPurOrder(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmMatPurOrder"));
    setWindowTitle(QStringLiteral("Material Supply Order Form"));
    Orders = new TfrMatPurOrder(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Orders);
    // The frame hides its Close button by default, so the dialog has to show it.
    Orders->btnClose->setVisible(true);
    // The dialog ends once its order is posted.
    connect(Orders, &TfrMatPurOrder::orderPosted, this, &QDialog::accept);
    connect(Orders, &TfrMatPurOrder::closeRequested, this, [this] {
        if (Orders->OkToClose())
            accept();
    });
    resize(1020, 580);
}

void TfmMatPurOrder::closeEvent(QCloseEvent* event)
{
    // The window's close button comes through here, and ignoring the event keeps the dialog open.
    if (!Orders->OkToClose()) {
        event->ignore();
        return;
    }
    LanguageDialog::closeEvent(event);
}

void TfmMatPurOrder::reject()
{
    // Escape ends a dialog through reject, so it needs the same question.
    if (Orders->OkToClose())
        LanguageDialog::reject();
}
