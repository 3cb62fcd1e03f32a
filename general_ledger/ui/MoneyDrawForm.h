#pragma once

#include "foundation/ui/LanguageDialog.h"

class DataSource;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
class QPushButton;
class TDBDateTimePicker;

// "Money drawing": the register of the owners' drawings (dmMain's
// cdsMoneyDraws), one entry per drawing, and "&Post", which turns the
// current entry into a journal voucher left unposted for review (the
// MoneyDraw service). Entries are read-only for a user without the editing
// right; "&Update" and "&Cancel" are offered while changes are pending,
// "New entry", "Delete" and "&Post" only when nothing is pending, "&Post"
// further only for an entry not yet posted. Closing with changes asks
// "Data was modified, Do you want to save".
class TfmMoneyDraw : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmMoneyDraw(QWidget* parent = nullptr);
    ~TfmMoneyDraw() override;

    DataSource* DataSource1;
    DBEdit* DBEdit1;                       // "Entry id", read-only
    TDBDateTimePicker* DBDateTimePicker1;  // "date"
    DBEdit* DBEdit5;                       // "Draw amount"
    DBLookupComboBox* DBLookupComboBox1;   // the account paid from
    QPushButton* BitBtn7;                  // picks a bank
    DBEdit* DBEdit10;                      // "Check no"
    DBEdit* DBEdit6;                       // "remarks"
    QPushButton* btnNew;
    DBNavigator* DBNavigator1;
    QPushButton* Button1;                  // "Set/Check default account"
    DBGrid* DBGrid1;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnPost;
    QPushButton* btnDelete;

    bool EditingIsAllowed = false;
    bool SkipDataChngEvent = false;

    Q_INVOKABLE bool OkToClose();
    void btnNewClick();
    void btnUpdateClick();
    void btnCancelClick();
    // Writes the voucher of the current entry; the notice "Review and post
    // the created journal voucher" follows only when one was written.
    void btnPostClick();
    // The bank list: the chosen bank's account becomes the entry's.
    void BitBtn7Click();
    // The company's dividend category on the "GL Accounts" page of the
    // company-wide accounts, in the modal host.
    void Button1Click();
    void SetBtns();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void AfterScroll();
    bool changed() const;
    bool m_attached = false;
};
