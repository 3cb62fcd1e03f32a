#pragma once

#include "sales/ui/DocumentFrame.h"

#include <functional>

class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBText;
class DataSource;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The vendor invoice frame (frame command 26; back to the list with 27)
// over dmSales->cdsVendInvoice and its account lines cdsVendInvItems, a
// member of the document frame scheme. AMOUNT follows the lines (their sum
// less TOTAL_TAX); the save completes PAYMENT of a cash invoice (AMOUNT +
// TOTAL_TAX - DISCOUNT, else 0) and moves no ledger balance: balances move
// once, when the invoice's voucher is posted. A posted invoice is read-only
// for everyone. "New" beside the vendor finds a vendor by mobile number or
// makes one in the quick vendor form, under the vendor frame's rule.
// A cash invoice's method chooses the account it is paid from (cash, a
// bank's for a cheque or transfer, a company card's). Choosing one of the
// vendor's received, not yet invoiced purchase orders replaces the lines
// with the order's received stock and taxes.
class TfrAccPayInvDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrAccPayInvDetail(QWidget* owner);

    DBEdit* DBEdit14;
    DBCheckBox* cbCash;
    DBLookupComboBox* dbluCashPaymentMethod;
    DBLookupComboBox* dbluVendor;
    QPushButton* BitBtn2;
    // "Entered by:", "Last editor:" and "Branch:": the invoice's creator,
    // last editor and branch.
    DBText* DBText2;
    DBText* DBText1;
    DBText* DBText3;
    DBLookupComboBox* dblOrderNo;
    DBEdit* edDescrip;
    DBEdit* dbedDiscount;
    DBLookupComboBox* dbluCountCurr;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    DBEdit* DBDateTimePicker2;
    // Shows more or less of the header.
    QPushButton* btnFullInfo;
    // The cash payment method's caption, shown with its box for a cash
    // invoice only.
    QLabel* lblCashMethod;
    // The debit memos' returns, shown only for an invoice a memo adjusted.
    QLabel* lblReturns;
    DBEdit* edReturns;

    // The cash box has the focus: its change is the user's.
    bool CheckBoxIsClicked = false;
    // The vendor shown when the vendor box got the focus; 0 outside it.
    int LastVendorId = 0;
    // The order shown when the order box got the focus; 0 outside it.
    qint64 LastOrderId = 0;

    // Post: the payables posting of the invoice shown (changes not yet
    // saved are refused, "Press update button first"); a failure is shown,
    // a posted invoice takes the frame back to the list.
    void btnPostClick() override;
    // The invoice shown printed ("Account Payable Invoice").
    void BtnPrintClick() override;
    // The vendor chosen: due and discount dates from the vendor's days;
    // withCurrency (a user's choice): the vendor's currency. Another vendor
    // than LastVendorId drops the lines when the user agrees ("Old order
    // items will be deleted. Continue?"), else keeps the previous vendor.
    void dbluVendorClick(bool withCurrency = true);
    // A vendor found by mobile number, or made in the quick vendor form
    // (mobile given stands for the user's answer).
    void BitBtn2Click(const QString& mobile = {});
    // The cash display; byUser (the user ticked or unticked Cash): the
    // currency paid becomes the invoice currency's (none without a vendor).
    void cbCashClick(bool byUser = false);
    // The paying account of the method chosen; banks and cards are picked
    // from lists.
    void dbluCashPaymentMethodClick();
    // Another fiscal year chosen: it becomes the current year of the
    // ledger's list and the invoice's period is cleared.
    void dbluFiscalYearClick();
    // The order box lists the vendor's orders not yet invoiced while it
    // has the focus (a posted invoice is refused).
    void dblOrderNoEnter();
    void dblOrderNoExit();
    // An order chosen: its lines replace the invoice's (asked when another
    // order's lines are there); the box is then closed.
    void dblOrderNoClick(qint64 orderId);
    // The department chosen makes its head (or an employee of the user's
    // own department) the originator.
    void dbluDepClick();
    // The period box lists the periods of the invoice's fiscal year while
    // it has the focus.
    void dbluPeriodEnter();
    void dbluPeriodExit();
    // A due date typed: the discount date follows it.
    void DBDateTimePicker2Click();
    // The header panel 260 pixels high when it is 200 or less, else 185.
    void btnFullInfoClick();

    // The account picker of a line's double click: true with an account
    // chosen (the categories' picker by default).
    std::function<bool(qint64& account)> PickAccount;

protected:
    bool DecideEditingIsAllowed() override;
    void BrowseMode() override;
    void CompleteDocumentFields() override;
    void RecalculateTotals() override;
    bool HeaderCompleteForItems() override;
    void NewDocumentMode() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString ItemKeyField() const override;
    bool ItemDoubleClicked(const Field& field) override;

private:
    void showOrderAmongAllOrders();
    // Typed on a line's account (its number or its name's start): the
    // editor over the cell, and the account of what was typed picked as
    // the typing ends (Return, another key or the focus elsewhere).
    QLineEdit* m_accountEditor = nullptr;
    bool m_leavingAccountEditor = false;
    bool accountColumnSelected() const;
    void showAccountEditor(const QString& typed);
    void accountEditorLeft();
    bool accountEditorKey(QKeyEvent* key);
    DataSource* m_allOrders = nullptr;
    DataSource* m_openOrders = nullptr;
    bool m_dueDateTyped = false;
};
