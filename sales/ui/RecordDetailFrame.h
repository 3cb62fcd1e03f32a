#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>
#include <memory>

class ClientDataSet;
class DataSource;
class QFormLayout;
class QPushButton;

// A detail frame over the current row of one dataset (shipping agents,
// vendor parts, pickup requests): a form of data-aware boxes on DataSource1
// and "&Update", "&Cancel", "&Delete", "&Back". Update applies the row at
// once (ApplyRecord); a row the database refuses is told and the frame stays
// open on it. Back sends the list's frame command, or closes the modal host
// the frame was entered in. The dataset's after-scroll handler is the
// frame's while it lives: it decides EditingIsAllowed, reads an unchanged
// row again (RefreshRow) and makes the dataset read-only when it may not be
// changed.
class TRecordDetailFrame : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    TRecordDetailFrame(ClientDataSet& dataSet, int listCommand, QWidget* owner);
    ~TRecordDetailFrame() override;

    DataSource* DataSource1;
    QFormLayout* Form;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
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
    void AfterScroll();
    // FromButton: the user's click (a saved or dropped record goes back to
    // the list); false: the frame's own call, which stays.
    bool btnUpdateClick(bool FromButton = true);
    void btnCancelClick(bool FromButton = true);
    void btnDeleteClick(bool FromButton = true);
    void btnBackClick(bool FromButton = true);

protected:
    virtual bool DecideEditingIsAllowed() = 0;
    // Posts and applies the row (a deleted one too): false, the failure
    // told, when the database kept changes back.
    virtual bool ApplyRecord() = 0;
    // The current row read again when it holds no change; false when the
    // user went back to another, unsaved row.
    virtual bool RefreshRow();
    // The end of the member's construction.
    void FinishConstruction();
    QWidget* addEdit(const char* caption, const char* field, bool readOnly = false);
    QWidget* addCheck(const char* caption, const char* field);
    QWidget* addLookup(const char* caption, const char* field, ClientDataSet* list, const char* key, const char* shown);
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
    int m_listCommand;
};
