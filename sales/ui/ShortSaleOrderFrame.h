#pragma once

#include "sales/ui/DocumentFrame.h"

class DBEdit;
class DBLookupComboBox;
class DBText;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TQuickSale;

// The quick sale: a counter sale of parts kept in memory (TQuickSale) until
// Post turns it into a direct-sale invoice. Nothing reaches the database
// before Post; Update only settles the edits, "Clear data" starts over.
// Shown by the workbook's "Sale invoice" action in its detail panel; Back
// closes the frames (frame command 1).
class TfrShortSaleOrder : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrShortSaleOrder(QWidget* owner = nullptr);
    ~TfrShortSaleOrder() override;

    TQuickSale* Sale;
    QLabel* lblCountry;
    DBEdit* edOrderId;
    DBLookupComboBox* dbluCustomer;
    QPushButton* BitBtn6;
    DBLookupComboBox* dbluStore;
    DBLookupComboBox* dbluCurrency;
    DBEdit* edOrderDate;
    DBEdit* edDeliveryOn;
    DBEdit* edTerms;
    QCheckBox* dbcbCash;
    DBEdit* edDescription;
    DBEdit* edInternalRef;
    DBText* txtItemsTotal;
    DBText* txtTax1;
    DBText* txtTax2;
    DBText* txtTotal;
    QPlainTextEdit* Memo1;
    QPushButton* btnClear;

    // Pending edits that cannot be posted are told and cancelled (false);
    // open edits asked about ("Data was modified, Do you want to save").
    Q_INVOKABLE bool OkToClose();
    void btnUpdateClick();
    void btnClearClick();
    void dbcbCashClick();
    void BitBtn6Click();
    void btnPostClick() override;
    void BtnPrintClick() override;

protected:
    bool DecideEditingIsAllowed() override { return true; }
    void BrowseMode() override;
    void RecalculateTotals() override;
    void ExtraSetBtns() override;
    bool HeaderCompleteForItems() override;
    void ItemDataChange(const Field& field) override;
    bool ApplyWholeDocumentDeletion() override { return true; }

private:
    TfrShortSaleOrder(TQuickSale* sale, QWidget* owner);
    void showSale();
    void showNextSale();
};
