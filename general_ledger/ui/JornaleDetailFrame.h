#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDate>
#include <QList>
#include <QMetaObject>
#include <QWidget>
#include <memory>

class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBText;
class DataSource;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBDateTimePicker;
class TJournalEntry;
class TfmMainAcc;

// The journal voucher entry frame (frame command 10 of the workbook, or in
// the modal host): the voucher on the current row of dmMain->cdsJournals
// (MasterDs) and its items (ChildeDs, shown in itemsGrid). It holds no data
// and no rules of its own: every check, total, save, posting, unposting,
// deletion and duplicate is the entry rules' (TJournalEntry); the frame
// binds the controls, forwards its buttons and the workbook's record
// actions, and shows what failed.
//
// Amounts are typed into the Debit or Credit column through the amount
// editor Edit1, laid over the cell (mirrored with the grid in Arabic): a
// value typed under Credit is stored as its negative. A double click in
// the Account or Description column opens the account picker.
class TfrJornaleDetail : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrJornaleDetail(QWidget* owner);
    ~TfrJornaleDetail() override;

    QWidget* pnlMain;
    QWidget* Panel1;
    DataSource* MasterDs;
    DataSource* ChildeDs;
    DBEdit* DBEdit1;
    TDBDateTimePicker* DBDateTimePicker2;
    DBEdit* dbeDescrip;
    DBCheckBox* cbAutoReverse;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    DBLookupComboBox* dbluSource;
    DBLookupComboBox* DBLookupComboBox2;
    DBEdit* DBEdit3;
    DBEdit* DBEdit2;
    DBEdit* DBEdit5;
    DBText* dbtCreator;
    DBText* dbtLastEditor;
    QLabel* lblReversStatus;
    QLabel* imgStatus;
    DBGrid* itemsGrid;
    QLineEdit* Edit1;
    QPushButton* btnBack;
    QPushButton* btnUpdate;
    QPushButton* btnPost;
    QPushButton* btnCancel;
    QPushButton* btnUnPost;
    QPushButton* Button1; // "Change sign"
    QPushButton* btnDuplicate;
    QPushButton* BtnPrint;
    QPushButton* btnDelete;

    bool DetailFrameWasCreated = false;
    bool ChildeIsActive = false;
    int FrameHi = 0;
    int FrameWi = 0;

    // The entry rules the frame forwards to.
    TJournalEntry& Entry() const { return *m_entry; }
    bool EditingIsAllowed() const;

    void MasterAfterScroll();
    void SetBtns();
    Q_INVOKABLE bool OkToClose();

    // FromButton false: called by code; the frame stays on the voucher.
    void btnUpdateClick(bool FromButton = true);
    void btnCancelClick(bool FromButton = true);
    void btnBackClick(bool FromButton = true);
    void btnPostClick(bool FromButton = true);
    void btnUnPostClick();
    void btnDeleteClick();
    void btnDuplicateClick();
    void Button1Click();
    void BtnPrintClick();
    // The account picker for the current item (a new one when there is none).
    void PickAccount();
    // The amount editor over the current Debit or Credit cell, holding text.
    void ShowAmountEditor(const QString& text);
    // Leaving the amount editor: its text becomes the item's amount.
    void Edit1Exit();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildGrid();
    void buildButtons();
    void bindWorkbook();
    void releaseWorkbook();
    bool amountColumn(int column, bool* credit = nullptr) const;
    bool amountEditorKey(QKeyEvent* key);
    void itemsGridDblClick();
    void narrowList(QObject* box, bool entered);

    std::unique_ptr<TJournalEntry> m_entry;
    // The workbook that shows the frame; null in the modal host.
    TfmMainAcc* m_book = nullptr;
    QList<QMetaObject::Connection> m_workbook;
    bool m_editorCredit = false;
    bool m_editorAccount = false; // the editor takes an account number
    bool m_leavingEditor = false;
};
