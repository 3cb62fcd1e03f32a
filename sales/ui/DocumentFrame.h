#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class ClientDataSet;
class DataSource;
class DBGrid;
class DBLookupComboBox;
class Field;
class QLabel;
class QPushButton;

// The detail frame of a business document (a header with its items): the
// one scheme of the customer invoice, sale order, shipment, credit note,
// vendor invoice, purchase order, material receipt, purchase return and
// quick sale frames, each a subclass that adds its header controls to
// pnlMain and its own rules through the virtual members.
//
// The header dataset's after-scroll event and the items' after-post and
// after-delete events are the frame's while it lives. A header scroll
// decides whether this user may change the document (EditingIsAllowed),
// reads the header row and the items again (not on the return of a posting
// that read them back itself) and puts the frame in new-document or browse
// mode.
// "&Update" saves header and items together in one transaction (the
// master/detail save, with the document's callbacks for its side effects)
// and goes back to the list; "&Cancel" drops the changes and goes back;
// "Delete" deletes the current item, or the whole document (items and
// header in one transaction); Back sends the workbook the list's frame
// command, or closes the modal host that shows the frame (which holds no
// list). Before the frame goes, OkToClose asks about pending changes.
// Entering the items grid of a document without items readies its first
// line.
class TDocumentFrame : public QWidget, public FormLanguage {
    Q_OBJECT
    // The document shown is posted: the window's status says so in place of
    // the frame's editing mode.
    Q_PROPERTY(bool PostedShown READ PostedShown NOTIFY PostedShownChanged)
public:
    // listCommand: the frame command of the document's list; recordKind:
    // the document's record kind (the related-records viewer).
    TDocumentFrame(ClientDataSet& header, ClientDataSet& items, int listCommand, int recordKind, QWidget* owner);
    ~TDocumentFrame() override;

    DataSource* MasterDs;
    DataSource* ChildeDs;
    QWidget* pnlMain;
    DBGrid* itemsGrid;
    QPushButton* btnBack;
    QPushButton* btnUpdate;
    QPushButton* btnPost;
    QPushButton* btnCancel;
    QPushButton* btnDelete;
    QPushButton* BtnPrint;
    QPushButton* btnDevelop;
    QPushButton* btnLongInfo;
    QLabel* lblStatus;
    QLabel* imgStatus;
    QLabel* imgVoid;
    QLabel* lblDep;
    QLabel* lblDiv;
    DBLookupComboBox* dbluDep;
    DBLookupComboBox* dbluDiv;

    bool EditingIsAllowed = false;
    bool DetailFrameWasCreated = false;
    bool ChildeIsActive = false;
    bool SkipDataChngEvent = false;
    QString StatusMesg;
    int FrameHi = 0;
    int FrameWi = 0;

    ClientDataSet& Header() const;
    ClientDataSet& Items() const;

    // True when the frame may go: nothing pending, or the changes saved
    // (a save that fails keeps the frame) or dropped.
    Q_INVOKABLE bool OkToClose();
    // Also called by name: the workbook sets a receipt's buttons as it opens it.
    Q_INVOKABLE void SetBtns();
    bool PostedShown() const { return m_postedShown; }
    void MasterAfterScroll();
    // FromButton false: the frame's own call (OkToClose), which stays.
    // True when the document was saved (or there was nothing to save).
    bool btnUpdateClick(bool FromButton = true);
    void btnCancelClick(bool FromButton = true);
    void btnDeleteClick();
    void btnBackClick(bool FromButton = true);
    virtual void btnPostClick() {}
    virtual void BtnPrintClick() {}
    // The related-records viewer on the document's RELEATED_REC_REF.
    void btnOrdInvClick();

protected:
    // The end of the member's construction: its scroll handled once, the
    // language and the organisation boxes set.
    void FinishConstruction();
    // A line a picker filled whole is posted at once, so that the
    // document's totals count it while the user is still on it.
    void postPickedLine();

    // The member's own rules (the default is said):
    // POSTED = 1 makes the document read-only.
    virtual bool DecideEditingIsAllowed();
    // Whether the document still takes the user's changes as Update begins
    // (another workstation may have posted it since it was loaded); by
    // default what was decided when it was loaded.
    virtual bool EditingStillAllowed() { return EditingIsAllowed; }
    // The refusal Update shows for a document that does not take changes,
    // before it drops them.
    virtual QString RefusedSaveText() const { return QStringLiteral("This order can not be modified"); }
    // A new document: editable, Inserting set, both datasets writable.
    virtual void NewDocumentMode();
    // An existing one: both datasets read-only exactly when not editable.
    virtual void BrowseMode();
    // A saved document was loaded with its items, before BrowseMode.
    virtual void ItemsLoaded() {}
    // Fields completed before a save.
    virtual void CompleteDocumentFields() {}
    // The side effects of a save, inside its transaction, with the header's
    // and the items' change logs in dmMis->cdsParentDelta / cdsChildDelta.
    virtual void HeaderDeltaCallback() {}
    virtual void ItemDeltaCallback() {}
    // The save of header and items with those callbacks: true when saved
    // (or dropped at the user's choice), false with the changes kept.
    virtual bool SaveDocument();
    // The header's totals after an item was posted or deleted.
    virtual void RecalculateTotals() {}
    // The header's ITEMS_TOTAL made the items' GrandTotal (an order's
    // totals), without the frame's own data-change handling.
    void SetItemsTotal();
    virtual void ExtraSetBtns() {}
    // The header holds what items need (checked when the grid is entered).
    virtual bool HeaderCompleteForItems() { return true; }
    // An item's field changed (the user's change, not the frame's own).
    virtual void ItemDataChange(const Field& field) { Q_UNUSED(field); }
    // The user left a column of the items grid.
    virtual void ItemColumnExit(const QString& fieldName) { Q_UNUSED(fieldName); }
    // The item fields the document's totals count: a line that has its
    // item field is posted as soon as the user changed one of them.
    virtual QStringList ItemFigureFields() const;
    // The item field that makes an item: leaving the grid posts an item
    // that has it and drops one without.
    virtual QString ItemKeyField() const { return QStringLiteral("PART_ID"); }
    // A double click on an item's field; true when the member handled it
    // (else the part search of PART_ID).
    virtual bool ItemDoubleClicked(const Field& field) { Q_UNUSED(field); return false; }
    // A new document is left unsaved (Back).
    virtual void LeaveNewDocument() {}
    // Back in the modal host: true when the host may close.
    virtual bool ConfirmLeavingHost() { return true; }
    // The whole saved document is about to be deleted (its rows are still
    // there), and the deletion's write: by default header and items
    // applied together without the save's callbacks.
    virtual void BeforeWholeDocumentDeleted() {}
    virtual bool ApplyWholeDocumentDeletion();
    // Whether a posting service reads back what it changed of the document
    // (its header row and its items' marks) before the list goes back to
    // the document: the frame then takes the document as the list holds it
    // when the posting's return reaches it, where it otherwise reads the
    // header row and the items again.
    enum class PostingReadsBack { No, Yes };
    // Post's run of a posting service that answers whether it posted: its
    // failure shown, the buttons set again, back to the list once posted.
    void RunPosting(const std::function<bool()>& Posted, PostingReadsBack readsBack = PostingReadsBack::No);
    // The whole document's deletion saved with the save's own callbacks, so
    // that the stock its items took is given back; false, with
    // LastErrorText, when it fails.
    bool ApplyDeletionWith(const std::function<void()>& HeaderCallback, const std::function<void()>& ItemCallback);
    // The period box while it has the focus: the periods of the document's
    // fiscal year only.
    void PeriodBoxEnter();
    void PeriodBoxExit();
    // A double click on the items grid: on the part, the part search.
    virtual void itemsGridDblClick();
    // The part search (offering "New part"); the chosen part goes into the
    // current item.
    void SearchPartForItem();

    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void PostedShownChanged();

private:
    void itemsGridEnter();
    void itemsGridExit();
    void itemsPostedOrDeleted();
    void postTypedLine();
    void placeOrganisationBoxes();
    void deleteWholeDocument();
    void refreshItems();
    // Whether the header's scroll is the return of a posting to the document
    // it posts, the posting having read that document back itself.
    bool returnsFromPostingThatReadBack();
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
    int m_listCommand;
    int m_recordKind;
    bool m_postedShown = false;
    // The header row of the document a posting that reads back is posting
    // (-1: none, or the list has moved off it since).
    int m_rowReadBack = -1;
};
