#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <memory>

class ClientDataSet;
struct ReconcileError;

// The "Update Error" dialog of the reconcile-error handlers (TdmMis): the
// kind of update, the database's message and the values of the refused row;
// the user picks the action and may correct the row's values. The program
// installs the Qt form (startup_ui: ReconcileErrorForm.h), tests a script.
class ReconcileErrorDialog {
public:
    virtual ~ReconcileErrorDialog() = default;

    // The user's action for the refused row E.delta (standing on the row;
    // for a modified row on its original values), proposed being the
    // client dataset's own proposal. For Correct, the corrected values are
    // written into E.delta (edit, set, post) before it returns.
    virtual ReconcileAction ask(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                                ReconcileAction proposed) = 0;

    // The process-wide dialog; AppError while none is installed.
    static ReconcileErrorDialog& instance();
    // Installs dialog and returns the one it replaces (may be null).
    static std::unique_ptr<ReconcileErrorDialog> install(std::unique_ptr<ReconcileErrorDialog> dialog);
};
