#pragma once

#include "sales/ui/DocListFrame.h"

class QPushButton;

// The electronic payment list (workbook command 53, the transfer 52) over
// dmSales->cdsBankTrans: the bank transfers and card payments of the
// user's branch, newest first, with the workbook's Posted box. While it
// lives the File menu prints the current transfer and the list, and View 1
// toggles the "Not Posted" view. Pending changes of the transfers found
// when the list opens are dropped (told).
class TfrBankTrans : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrBankTrans(QWidget* owner = nullptr);

    QPushButton* btnEmail; // "Email": no action yet
    void actViewNonePostedMoneyTransfer() { ToggleNotPostedView(); }
};
