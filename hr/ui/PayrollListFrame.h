#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>
#include <functional>
#include <memory>

class ClientDataSet;
class DataSetSettingsGuard;
class DataSource;
class DBGrid;
class DBNavigator;
class QPushButton;
class QTabWidget;

// The list-and-edit scheme every payroll frame takes, on one shared dataset
// of a data module: a browse page with the list (DBGrid1), an edit page with
// the member's boxes (EditPage()), New, Edit and Close under the list,
// Update, Cancel and Delete under the edit page, the record bar on top.
//
// While the frame lives it is the dataset's after-scroll handler
// (RecordChanged): pending changes never survive a move to another record
// ("Changes were made but not saved, Changes will be canceled ..."), an
// unchanged record is read again, and the record is read-only unless the
// user may change it (EditingIsAllowed: department head, branch manager or
// security level 2 and up). New and Edit refuse the database administrator
// ("an actual employee is required to do this operation"); New also refuses
// a user who may not change records. Update posts and applies at once; a
// refused apply keeps the changes with "The changes you made was not
// saved...". OkToClose posts a pending edit (its failure asks the member's
// question form), then asks "Data was modified, Do you want to save": a
// save that fails keeps the frame. The dataset's settings (filters, order,
// read-only flag, scroll handler) are put back when the frame goes.
class TfrPayrollListFrame : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    ~TfrPayrollListFrame() override;

    DataSource* DataSource1;
    // The top panel with the record bar at its end.
    QWidget* pnlTop;
    DBNavigator* DBNavigator1;
    QTabWidget* PageControl1;
    QWidget* tsBrowse;
    QWidget* tsEdit;
    DBGrid* DBGrid1;
    QWidget* pnlBrowse;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnBack;
    QWidget* pnlEdit;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnDelete;

    bool EditingIsAllowed = false;
    bool SkipDataChngEvent = false;
    bool FrameWasCreated = false;

    ClientDataSet& DataSet() const;
    Q_INVOKABLE bool OkToClose();
    // The buttons for the dataset's state; a member adds its own.
    virtual void SetBtns();
    void btnNewClick();
    void btnEditClick();
    // True when nothing stayed pending.
    bool btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();
    void btnBackClick();
    virtual void PageControl1Change();
    // The after-scroll handling of the edited dataset.
    void RecordChanged();

protected:
    // The question a failed post asks in the close query: A "Do you want to
    // cancel modification?" (Yes, No, Cancel); B "You can reedit the record.
    // Do you want to cancel modifications and exit?"; C the message
    // "Modification error, modification will be canceled" and then B's.
    enum class CloseQuestion { A, B, C };

    TfrPayrollListFrame(ClientDataSet& records, QWidget* owner, CloseQuestion closeQuestion = CloseQuestion::A);
    // The page the member lays its edit boxes on.
    QWidget* EditPage() const { return m_editBody; }
    // The end of the member's construction: the scroll handler taken, the
    // record shown once, the frame in the interface language.
    void FinishConstruction();

    virtual bool DecideEditingIsAllowed() const;
    // The member's defaults of a new record, after the data module's.
    virtual void NewRecordDefaults() {}
    // A new record has been saved.
    virtual void RecordAdded() {}
    // What Update, Cancel and Delete work on, for a member that edits rows
    // of further datasets with the records: changes pending, saving them
    // (raising the cause when a row stays unsaved), dropping them.
    virtual bool PendingWork() const;
    virtual void ApplyChanges();
    virtual void DropPending();
    // Delete's question before the record goes (true: go on) and its word
    // when the database kept the record.
    virtual bool ConfirmDelete() { return true; }
    virtual void DeleteNotApplied();
    // The record change handling has shown the current record.
    virtual void RecordShown() {}
    // Where New and Edit take the user: the edit page.
    virtual void ShowEditPage();

    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    bool refusedToDbAdmin() const;
    void openEditPage(const std::function<void()>& prepare);
    bool askCancelAfterPostError(const QString& error);

    CloseQuestion m_closeQuestion;
    QWidget* m_editBody;
    std::unique_ptr<DataSetSettingsGuard> m_kept;
};
