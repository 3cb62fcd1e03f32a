#pragma once

#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DataSource;
class QBoxLayout;
class QFormLayout;
class QPushButton;

// The common part of the sales dialogs over one record of a dataset (a
// contact, a delivery site, a quick customer): a form of data-aware boxes
// on DataSource1, "&Update" and "&Cancel" enabled while the record has
// changes, and the question before it closes otherwise (OkToClose): a
// pending edit is posted (refused: the reason, then the dialog's cancel
// question, whose Yes drops the edit); with changes pending, "Data was
// modified, Do you want to save": Yes saves (a save that fails is told and
// keeps the dialog), No drops them, Cancel keeps the dialog.
class TRecordDialog : public LanguageDialog {
    Q_OBJECT
public:
    TRecordDialog(ClientDataSet* dataSet, const QString& cancelQuestion, QWidget* parent);

    DataSource* DataSource1;
    QFormLayout* Form;
    QBoxLayout* Buttons;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    ClientDataSet* DataSet() const;
    Q_INVOKABLE bool OkToClose();
    // Saves and closes; a save that leaves changes is told and keeps the
    // dialog. Nothing without changes.
    virtual void btnUpdateClick();
    // Drops the changes and closes.
    virtual void btnCancelClick();

protected:
    // A box of the form for a field: an edit, a read-only edit, a check box
    // or a lookup box showing shown of list's row whose key the field holds.
    QWidget* addEdit(const char* caption, const char* field, bool readOnly = false);
    QWidget* addCheck(const char* caption, const char* field);
    QWidget* addLookup(const char* caption, const char* field, ClientDataSet* list, const char* key, const char* shown);
    // After a save that left nothing pending, before the dialog closes;
    // newRecord: the record saved was a new one.
    virtual void saved(bool newRecord) { Q_UNUSED(newRecord); }
    virtual void setButtons();
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // Posts and applies; saved() when nothing stayed pending.
    bool save(ClientDataSet& dataSet);
    QString m_cancelQuestion;
};
