#pragma once

#include "banking/ui/RecordListFrame.h"

class QPushButton;

// The credit card list (workbook command 61, the record 60) over
// dmMain->cdsCreditCards: the card's key, name, masked number, fee rate and
// account number. New and Edit open the card record beside the list
// in the workbook, and in the modal host elsewhere; "Reconcile" opens the
// card statements' reconciliation in the modal host. Close leaves the
// workbook's frames or closes the host.
class TfrCreditCards : public TRecordListFrame {
    Q_OBJECT
public:
    explicit TfrCreditCards(QWidget* owner = nullptr);

    QPushButton* Button2; // "Reconcile"
    void Button2Click();
};
