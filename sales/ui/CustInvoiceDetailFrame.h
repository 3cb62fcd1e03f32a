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
// cash panel and the totals), the customer's address, the item rules of
// the entry (price and discount), the stock of a stand-alone invoice on
// save and delete, and Post through the posting service. Frame command 40
// (the list is 41).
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

protected:
    void RecalculateTotals() override;
    void CompleteDocumentFields() override;
    void HeaderDeltaCallback() override;
    void ItemDeltaCallback() override;
    void ItemDataChange(const Field& field) override;
    void ExtraSetBtns() override;
    void BeforeWholeDocumentDeleted() override;
    bool ApplyWholeDocumentDeletion() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The order (or else the project) when the order box got the focus.
    qint64 LastOrderId = 0;
    DataSource* m_allOrders = nullptr;
    DataSource* m_openOrders = nullptr;
    bool m_orderQuestionAsked = false;
    void customerChanged();
    // The invoice's customer's address in CustInfoMemo.
    void showCustomerAddress();
    void showCashPanel();
};
