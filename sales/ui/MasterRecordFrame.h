#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>
#include <memory>

class ClientDataSet;
class DataSource;
class QPushButton;

// A frame over the current row of one shared list of master records
// (shipping agents, stores), saved at once: the member's boxes on
// DataSource1 in Body(), and Back, "&Update", "&Cancel" and "&Delete".
// While the frame lives the list's after-scroll handler is the frame's
// (ShowRecord): it decides EditingIsAllowed for the row, drops the changes
// of a row left unsaved ("Changes were made but not saved, Changes will be
// canceled ..."), reads an unchanged row again and makes the list
// read-only when the row may not be changed. Update and Cancel are enabled
// while the row is being edited or holds changes, Back (and Delete) while
// not. Update posts and applies the row: a failure is told and the changes
// stay; a new row saved is handed to RecordAdded. Delete deletes and
// applies at once, without a question. Before the frame goes OkToClose asks
// "Data was modified, Do you want to save": Yes saves (a refused save keeps
// the frame), No drops the changes, Cancel keeps the frame.
class TMasterRecordFrame : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    ~TMasterRecordFrame() override;

    DataSource* DataSource1;
    QPushButton* btnCancel;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QPushButton* btnBack;

    bool EditingIsAllowed = false;
    bool DetailFrameWasCreated = false;
    bool SkipDataChngEvent = false;
    int FrameHi = 0;
    int FrameWi = 0;

    ClientDataSet& DataSet() const;
    Q_INVOKABLE bool OkToClose();
    void SetBtns();
    void ShowRecord();
    // FromButton: the user's click (a saved or dropped record goes Back);
    // false: the frame's own call, which stays.
    bool btnUpdateClick(bool FromButton = true);
    void btnCancelClick(bool FromButton = true);
    void btnDeleteClick(bool FromButton = true);
    void btnBackClick(bool FromButton = true);

protected:
    TMasterRecordFrame(ClientDataSet& records, QWidget* owner);
    // The widget the member lays its boxes on, above the buttons.
    QWidget* Body() const { return m_body; }
    // The end of the member's construction: the list's after-scroll handler
    // taken, the row shown once, the frame in the interface language.
    void FinishConstruction();
    // With no row to show, Update and Cancel are enabled.
    void EnableSaveWithoutRows();

    virtual bool DecideEditingIsAllowed() = 0;
    // Showing a row clears the edit flags of the first data module.
    virtual bool ClearsFlagsWhenShown() const { return true; }
    // Delete needs EditingIsAllowed to be enabled.
    virtual bool DeleteNeedsTheRight() const { return false; }
    // Before a save: false stops it (the member has told why).
    virtual bool MayUpdate() { return true; }
    // Posts and applies the list's changes (a save or a delete); true when
    // nothing stayed pending. By default a failure is told.
    virtual bool SaveRecord();
    // A row shown whose list holds changes: by default the changes of
    // another row are dropped (told) and an unchanged row is read again;
    // false keeps the frame as it was.
    virtual bool ReadRowAgain();
    // Whether the row being saved is a new one (asked before the save).
    virtual bool IsNewRecord() const;
    // A new row has been saved.
    virtual void RecordAdded() {}
    // A save or a delete left changes pending: "The changes you made was
    // not saved..."
    virtual void ChangesRemain();
    virtual void CancelChanges();
    // The frame command Back sends (in a modal host Back closes the host).
    virtual int BackCommand() const = 0;

    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
    QWidget* m_body;
};
