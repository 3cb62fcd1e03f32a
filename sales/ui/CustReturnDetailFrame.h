#pragma once

#include "sales/ui/DocumentFrame.h"

class ClientDataSet;
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBText;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The credit note frame: the document frame scheme over
// dmSales->cdsCreditNotes and cdsCreditNoteItems. A new note is made for a
// posted invoice chosen in the invoice box (or typed into Edit1): its
// stocked items come over as sold, the user lowers or deletes what was not
// returned; Update saves header and items with the returned quantities put
// back on hand in the invoice's store; Post posts the note (the reversing
// voucher, the cost given back, the invoice voided and replaced); "Create
// payment voucher" pays a refund still owed from a bank chosen in a list.
// A posted note is read-only for every user. Frame command 58 (the list is
// 59).
class TfrCustReturnDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrCustReturnDetail(QWidget* owner = nullptr);
    ~TfrCustReturnDetail() override;

    DBEdit* DBEdit14;
    DBEdit* DBDateTimePicker2;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    DBLookupComboBox* dbluInvoiceNo;
    QLineEdit* Edit1;
    DBEdit* DBEdit5;
    DBEdit* DBEdit3;
    QLineEdit* dbluCurren;
    DBCheckBox* dbcbCash;
    DBEdit* DBEdit6;
    DBLookupComboBox* dbluRefund;
    DBText* DBEdit4;
    DBText* DBEdit2;
    DBEdit* edDiscount;
    DBText* DBEdit7;
    QPlainTextEdit* Memo1;
    QLabel* lblStore;
    DBText* Creater;
    DBText* Editor;
    DBText* Branch;
    QLabel* imgPosted;
    QPushButton* BitBtn4;
    QPushButton* btnPayment;
    // The refund methods: CODE 1 to 4 with their texts.
    ClientDataSet* RefundMethods;

    void btnPostClick() override;
    // Prints the credit note itself.
    void BtnPrintClick() override;
    // "Create payment voucher": the bank chosen in "Select bank"; any other
    // end writes nothing and keeps the refund owed.
    void btnPaymentClick();
    // The invoice box: entering it lists the posted invoices only; choosing
    // one fills the note; leaving it lists every invoice again.
    void dbluInvoiceNoEnter();
    void dbluInvoiceNoClick();
    void dbluInvoiceNoExit();
    // An invoice number typed by hand: taken when it is one of the
    // branch's invoices, else the box is emptied; leaving runs the choice.
    void Edit1Change();
    void Edit1Exit();
    // The refund box offers "Cash" and "Coupon" while it has the focus.
    void dbluRefundEnter();
    void dbluRefundExit();
    void dbluPeriodEnter();
    void dbluPeriodExit();
    void dbluFiscalYearClick();
    void BitBtn4Click();
    // Entering the items' Discount column: what the amount is for, until
    // the user ticks not to see it again.
    void itemsGridColEnter();

protected:
    bool DecideEditingIsAllowed() override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    void CompleteDocumentFields() override;
    void ItemDeltaCallback() override;
    void RecalculateTotals() override;
    void ExtraSetBtns() override;
    bool HeaderCompleteForItems() override;
    void BeforeWholeDocumentDeleted() override;
    bool ApplyWholeDocumentDeletion() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillRefundMethodList();
    void ShowCustomerAddress();
    void showInvoiceFacts();
    void maskDiscount(bool masked);
    QString m_savedInvoiceFilter;
    bool m_savedInvoiceFiltered = false;
    bool m_invoiceBoxFiltered = false;
};
