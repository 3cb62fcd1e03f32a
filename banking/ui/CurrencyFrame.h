#pragma once

#include "banking/ui/RecordListFrame.h"

class QPushButton;

// The currency list (workbook command 19, record 18) over
// dmMain->cdsCurrency. New and Edit open the currency record beside the list
// in the workbook, and in the modal host elsewhere (the main window's
// "Currency" shows the list in the modal host). "Update rates" opens the
// rate table form when the company has a credit card or two currencies.
// Close leaves the workbook's frames or closes the host.
class TfrCurrency : public TRecordListFrame {
    Q_OBJECT
public:
    explicit TfrCurrency(QWidget* owner = nullptr);

    QPushButton* btnUpdXchngRate; // "Update rates"

    void btnUpdXchngRateClick();
};
