#pragma once

#include "sales/ui/DocListFrame.h"

class QPushButton;

// The credit note list (list command 59, detail 58): the credit notes of
// the user's branch; the views "Not posted", "Coupons" and "Outstanding"
// (View entries 1 to 3) combine on the list's filter; the prints
// "Customer Credit Note" and "Print Credit Note List" (File entries 4 and
// 5); Email sends the current note as PDF to the customer of its invoice;
// the workbook's status box shows Posted.
class TfrCustReturns : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrCustReturns(QWidget* owner);
    ~TfrCustReturns() override;

    QPushButton* btnEmail;

    // Each toggles its view and flips its check.
    void actShowNonePostedExecute();
    void actViewCopounsDeffRefundExecute();
    void actShowOutStandingExecute();
    // A view checked or unchecked: 1 not posted, 2 coupons, 3 outstanding.
    void SetView(int view, bool checked);
    bool ViewChecked(int view) const { return m_views[view - 1]; }
    void btnEmailClick();

private:
    bool m_views[3] = {false, false, false};
};
