#pragma once

#include "sales/ui/DocumentFrame.h"

#include <memory>

class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBText;
class QPlainTextEdit;
class QPushButton;

// The vendor check frame: the document frame scheme over
// dmSales->cdsChecks and cdsCheckItems. The header names the vendor paid,
// the bank paid from with its cheque number (proposed from the bank's
// numbering, given for good at the first save), the date, year and period;
// each line names one of the vendor's posted invoices that still owe,
// picked by a double click in its Invoice column, and what the check pays
// of it, with the cash discount of the line that closes it. Update saves
// the check and pays its lines into their invoices in one transaction;
// Post writes the payables voucher; Print issues the cheque of a posted
// check once (the list's "Issue check"). A posted check is read-only for
// everyone. Frame command 32 (the list is 33); the modal host, the
// related-records viewer and the vendor history show it too.
class TfrCheckDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrCheckDetail(QWidget* owner = nullptr);
    ~TfrCheckDetail() override;

    DBEdit* DBEdit14;
    DBLookupComboBox* dbluVendor;
    DBEdit* DBDateTimePicker1;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    DBLookupComboBox* dblubank;
    DBEdit* dbeCheckNo;
    DBCheckBox* DBCheckBox1;
    DBText* DBEdit4;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn3;
    DBText* DBText2;
    DBText* DBText1;
    DBText* DBText3;

    bool PostedInvWarningWasShown = false;

    void dbluVendorClick();
    void dblubankClick();
    void dbluFiscalYearClick();
    // "Outstanding": the vendors of the branch's invoices that still owe.
    void BitBtn3Click();

protected:
    bool DecideEditingIsAllowed() override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    void CompleteDocumentFields() override;
    void HeaderDeltaCallback() override;
    void ItemDeltaCallback() override;
    void RecalculateTotals() override;
    void ExtraSetBtns() override;
    bool SaveDocument() override;
    void btnPostClick() override;
    void BtnPrintClick() override;
    bool HeaderCompleteForItems() override;
    void ItemColumnExit(const QString& fieldName) override;
    QString ItemKeyField() const override;
    bool ItemDoubleClicked(const Field& field) override;
    bool ApplyWholeDocumentDeletion() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickInvoice();
    void showVendorAddress();
    void enableHeaderBoxes();
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
};
