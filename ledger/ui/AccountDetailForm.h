#pragma once

#include "ledger/ui/ChartRecordPanel.h"

class QPushButton;

// "Account name": one general-ledger account of dmMain->cdsAccounts (the
// caller positions the row or inserts one). The number is never typed: it
// is built from the category, branch and components when the account is
// saved, and an account that another already has is refused. Space in the
// category box searches the categories, in the department box the
// departments. Beside the category box the account picker ("...") and
// "Create Financial category" (a new category in its own dialog, which the
// account then takes).
class TfmAccountDetail : public TChartRecordDialog {
    Q_OBJECT
public:
    explicit TfmAccountDetail(QWidget* parent = nullptr);

    QPushButton* btnPickCategory;
    QPushButton* btnNewCategory;
    // The category picked in the account picker; Cancel changes nothing.
    void btnPickCategoryClick();
    // A new category, entered in the category dialog; a saved one becomes
    // the account's.
    void btnNewCategoryClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setCategory(int category);
};

// Which screen the account's boxes are for: the dialog shows the number as
// "Account ID" and "Short name"; the workbook's frame shows the key ("Account
// no"), the number ("Short name"), the category's number box, the
// category's class and normal side, and the account's signature.
enum class AccountPanelKind { Dialog, Frame };

// The account's boxes on a record panel over dmMain->cdsAccounts, with
// its check before saving and the lookups after; shared by the dialog and
// the workbook's account frame.
void BuildAccountPanel(TChartRecordPanel& panel, AccountPanelKind kind);
