#pragma once

#include "sales/ui/DocumentFrame.h"

class DataSource;
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBText;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The customer invoice frame: the document frame scheme over
// dmSales->cdsCustInvoices and cdsCustInvItems with the invoice's header
// (customer, warehouse, reference, date, year and period, currencies, the
// cash panel with its payment currency, the totals, who entered and last
// changed it), the customer's address, the item rules of the entry (price,
// discount, the list price below cost, the quantity the warehouse lacks),
// the stock of a stand-alone invoice on save and delete, and Post through
// the posting service. Another customer for an invoice with items asks
// first; items wait for a warehouse, a customer and, without a sale order,
// the user's consent. An invoice of a sale order or project keeps its
// warehouse; a replacement invoice names the invoice it replaces. Frame
// command 40 (the list is 41).
class TfrCustInvoiceDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrCustInvoiceDetail(QWidget* owner = nullptr);
    ~TfrCustInvoiceDetail() override;

    DBEdit* edInvoiceId;
    DBLookupComboBox* dbluCustomer;
    QPushButton* BitBtn2;
    DBLookupComboBox* dblOrderNo;
    DBLookupComboBox* dbluStore;
    DBEdit* edReference;
    DBEdit* edDate;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    DBLookupComboBox* dbluCurrexxx;
    DBEdit* edDescription;
    DBCheckBox* cbCash;
    QWidget* pnlCash;
    DBLookupComboBox* dbluCashPaymentMethod;
    DBEdit* edCardNo;
    DBLookupComboBox* dbluCountCurr;
    DBText* txtCreator;
    DBText* txtEditor;
    DBText* txtBranch;
    QPlainTextEdit* CustInfoMemo;
    DBText* txtAmount;
    DBText* txtTaxTotal;
    DBText* txtDiscount;
    DBText* txtPayment;
    DBText* txtBalance;

    void btnPostClick() override;
    void BtnPrintClick() override;
    // Find a customer by phone, or add one in the quick customer form (the
    // number asked when none is given).
    void BitBtn2Click(const QString& mobile = {});
    // The sale order box: entering it lists the customer's orders not yet
    // invoiced; choosing one fills the invoice from it; leaving it lists
    // every order again.
    void dblOrderNoEnter();
    void dblOrderNoClick();
    void dblOrderNoExit();
    // The year box chosen; the period box entered and left.
    void dbluFiscalYearClick();
    void dbluPeriodEnter();
    void dbluPeriodExit();
    void dbluCashPaymentMethodClick();
    // The customer chosen (in the box or by phone): another one for an
    // invoice with items asks before the items go; the invoice takes the
    // customer's currency and shows the address.
    void dbluCustomerClick();
    void dbluStoreClick();
    void dbluDepClick();
    // The user's click on the cash box.
    void cbCashClick();
    // The payment-currency box lists the invoice's and the company's
    // currencies while it has the focus.
    void dbluCountCurrEnter();
    void dbluCountCurrExit();
    // The invoice currency follows the customer: with items it is told
    // that it cannot change.
    void dbluCurrexxxEnter();

protected:
    bool DecideEditingIsAllowed() override;
    void RecalculateTotals() override;
    void CompleteDocumentFields() override;
    void HeaderDeltaCallback() override;
    void ItemDeltaCallback() override;
    void ItemDataChange(const Field& field) override;
    void ItemColumnExit(const QString& fieldName) override;
    bool HeaderCompleteForItems() override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    void ExtraSetBtns() override;
    void BeforeWholeDocumentDeleted() override;
    bool ApplyWholeDocumentDeletion() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The order (or else the project) when the order box got the focus.
    qint64 LastOrderId = 0;
    // The customer the invoice had before the user's choice.
    int LastCustomerId = 0;
    DataSource* m_allOrders = nullptr;
    DataSource* m_openOrders = nullptr;
    bool m_orderQuestionAsked = false;
    // The invoice's customer's address in CustInfoMemo.
    void showCustomerAddress();
    void showCashPanel();
    class BoxEvents;
    BoxEvents* m_boxEvents = nullptr;
};
