#pragma once

#include "banking/ui/RecordListFrame.h"

class QPushButton;

// The bank list (workbook command 29, record 28) over dmMain->cdsBanks: the
// bank's key, name, account number, rate and currency. New and Edit open
// the bank record beside the list in the workbook, and in a modal host of
// their own elsewhere (the main window's "Banks" shows the list in the
// modal host). "Bank book" and "Reconcile" open the bank book and the
// reconciliation in the modal host. Close leaves the workbook's frames or
// closes the host.
class TfrBanks : public TRecordListFrame {
    Q_OBJECT
public:
    explicit TfrBanks(QWidget* owner = nullptr);

    QPushButton* Button1; // "Bank book"
    QPushButton* Button2; // "Reconcile"

    void Button1Click();
    void Button2Click();
};
