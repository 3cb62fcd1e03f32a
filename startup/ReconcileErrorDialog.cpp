/*
 * Holds the process-wide dialog in one owning slot: install swaps its content, and instance hands
 * out a reference that stays valid until the dialog is replaced and destroyed.
 */
#include "startup/ReconcileErrorDialog.h"

#include "platform/core/AppError.h"

namespace {
std::unique_ptr<ReconcileErrorDialog>& installed()
{
    static std::unique_ptr<ReconcileErrorDialog> dialog;
    return dialog;
}
}

ReconcileErrorDialog& ReconcileErrorDialog::instance()
{
    if (!installed())
        throw AppError(QStringLiteral("No reconcile error dialog is installed"));
    return *installed();
}

std::unique_ptr<ReconcileErrorDialog> ReconcileErrorDialog::install(std::unique_ptr<ReconcileErrorDialog> dialog)
{
    std::swap(installed(), dialog);
    return dialog;
}
