#pragma once

#include "sales/ui/DocumentFrame.h"

#include <functional>

class DBEdit;
class DBLookupComboBox;
class DBText;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the vendor selection of the sale order's Create decided: the
// purchase orders of the short parts from their preferred vendors (when
// the dialog was closed with that choice), from the stock of every branch
// or of the user's branch only.
struct TRfqVendChoice {
    bool FromPreferredVendors = false;
    bool UserBranchOnly = false;
};

// The sale document frame: a request for quotation, the quotation, the
// order and its end, over dmSales->cdsSaleOrders and cdsSaleOrdItems. The
// status box drives the workflow (the rules of sales/SaleOrderRules.h),
// Complete closes the current line, Create makes the order's invoices
// (completed or closed) or, after the vendor selection, requests for
// quotation and the purchase orders of its short parts. The customer
// chosen gives the order its currency, title and terms box; a department
// chosen its originator. A double click on the items grid searches a part
// (part, bar code, description), shows the part's store quantities
// (quantity) or its cost layers (price). The items grid shows and titles its
// columns by the order's state. It writes no voucher: there is no Post.
// Frame command 36 (the list is 37).
class TfrSaleOrderDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrSaleOrderDetail(QWidget* owner = nullptr);
    ~TfrSaleOrderDetail() override;

    DBEdit* edOrderId;
    DBLookupComboBox* dbluCustomer;
    DBLookupComboBox* dbluStore;
    DBLookupComboBox* dbluStatus;
    DBLookupComboBox* dbluCurrency;
    DBEdit* edOrderDate;
    DBEdit* edDeliveryOn;
    DBEdit* edTitle;
    DBEdit* edInternalRef;
    DBEdit* edReference;
    DBText* txtItemsTotal;
    DBText* txtTax1;
    DBText* txtTax2;
    QPlainTextEdit* Memo1;
    // The customer's terms, display only.
    QLineEdit* Edit1;
    // Shows more or less of the header.
    QPushButton* BitBtn2;
    QPushButton* btnSetToDone;
    QPushButton* btnCreate;
    QPushButton* btnOrdInv;

    // The state the order had when it was loaded or last changed.
    int PreStatus = 0;

    void dbluStatusClick();
    void btnSetToDoneClick();
    void btnCreateClick();
    void BtnPrintClick() override;
    void dbluCustomerClick();
    void dbluDepClick();
    // The header between its short (165) and full (325) heights.
    void BitBtn2Click();

    // The vendor selection Create shows before it makes purchase orders
    // (the purchasing dialog, set where the program is wired); without
    // one the preferred vendors' orders are made from every branch's stock.
    static std::function<TRfqVendChoice(QWidget* parent)> RfqVendSelect;

protected:
    bool DecideEditingIsAllowed() override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    void ItemsLoaded() override;
    void ItemDeltaCallback() override;
    void RecalculateTotals() override;
    void ExtraSetBtns() override;
    bool HeaderCompleteForItems() override;
    void ItemDataChange(const Field& field) override;
    void BeforeWholeDocumentDeleted() override;
    bool ApplyWholeDocumentDeletion() override;
    void itemsGridDblClick() override;

private:
    void showCustomer();
    // The item columns of the state: a request shows neither prices nor
    // deliveries, a quotation its shortfall ("Back Ord") and what the branch
    // has ("On hand") without Done, an order what was delivered and what
    // remains; titled in the frame's language (arabic).
    void showItemColumns(int status, bool arabic);
    int m_deletedStore = 0;
    // An invoice was made from the order shown.
    bool m_invIssued = false;
};
