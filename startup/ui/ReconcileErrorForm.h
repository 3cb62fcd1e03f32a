#pragma once

#include "startup/ReconcileErrorDialog.h"

#include <QDialog>

class QButtonGroup;
class QTableWidget;

// The "Update Error" form: the kind of update, the database's message (in
// the interface's language, the engine's own text under it), the
// refused row's values (field name, modified value, original value) and the
// reconcile action. Typing a modified value chooses Correct; leaving the
// form by Cancel chooses Abort.
class ReconcileErrorForm : public QDialog {
    Q_OBJECT
public:
    ReconcileErrorForm(const ReconcileError& E, UpdateKind UpdateKind, ReconcileAction proposed,
                       QWidget* parent = nullptr);

    ReconcileAction action() const;
    // Writes the modified values the user typed into the refused row
    // (E.delta: edit, set, post); an emptied value becomes null.
    void writeCorrections();

private:
    void addValueRows(UpdateKind UpdateKind);

    const ReconcileError& m_error;
    QTableWidget* m_values;
    QButtonGroup* m_actions;
};

// The seam's implementation that the program installs.
class ReconcileErrorDialogUi : public ReconcileErrorDialog {
public:
    ReconcileAction ask(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                        ReconcileAction proposed) override;
};
