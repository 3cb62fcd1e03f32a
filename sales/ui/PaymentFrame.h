#pragma once

#include "sales/ui/DocListFrame.h"

// The customer payment list (list command 49, detail 48): the payments of
// the user's branch, newest first; the view "Not posted" (View entry 1)
// shows the unposted ones only; the workbook's status box shows Posted.
class TfrPayments : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrPayments(QWidget* owner);
    ~TfrPayments() override;

    // Toggles the "Not posted" view and flips its check.
    void actViewNonePostedCustPaymentExecute();
    bool NotPostedShown() const { return m_notPosted; }

private:
    bool m_notPosted = false;
};
