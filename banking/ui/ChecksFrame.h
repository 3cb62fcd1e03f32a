#pragma once

#include "sales/ui/DocListFrame.h"

// The cheque list (workbook command 33, the cheque 32) over
// dmSales->cdsChecks: the cheques of the user's branch, newest first,
// ordered by a title click on the key, the vendor, the date or the bank.
// While it lives the File menu issues the current cheque ("Issue check",
// offered while the cheque is posted and not yet printed), prints its
// details and the list, and View 1 toggles the "Not Posted" view.
class TfrChecks : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrChecks(QWidget* owner = nullptr);
    ~TfrChecks() override;

    // Prints the current cheque and marks it printed when the user accepts
    // the print-out.
    void PrintCheck();
    void actViewNonePostedChecks() { ToggleNotPostedView(); }

private:
    void updateIssueEntry();
};
