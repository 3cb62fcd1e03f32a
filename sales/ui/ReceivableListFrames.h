#pragma once

#include "sales/ui/DocListFrame.h"

#include <functional>

class ClientDataSet;
class DataSource;
class QPushButton;
class TCustInvFilterPanel;
class TfrCustInvDateFilter;
class TfrCustInvPersonFilter;

namespace ReceivableLists {
struct TDocumentMail;
}

// The list frames of the receivables and sales areas of the workbook, each
// a TDocListFrame over a dataset of dmSales that opens its area's detail
// frame.

// The lists' document e-mail, over the current row of a dataset with an
// EMAILED column.
namespace DocumentMail {
// A document not e-mailed yet, or one the user wants sent again ("Email
// already been sent, Do you want to resend it?").
bool MayResend(ClientDataSet& Documents);
// Prints the document to a private PDF (Print given its path) and mails
// it; a failed send is shown ("Failed to send, error: "); after a first
// successful send EMAILED is set once the user confirms "Was email sending
// successful?". The PDF is removed in every outcome.
void Send(ClientDataSet& Documents, const ReceivableLists::TDocumentMail& Mail, const QString& Stem,
          const std::function<void(const QString&)>& Print);
}

// Customers (list command 35, detail 34): History opens the customer's
// transaction history.
class TfrCustomers : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrCustomers(QWidget* owner);

    QPushButton* btnHistory;
    void btnNewClick() override;
    void btnEditClick() override;
    void btnHistoryClick();
};

// Sale orders and quotations (37, detail 36): Email sends a quotation as
// PDF to the customer or the order's contact.
class TfrSaleOrders : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrSaleOrders(QWidget* owner);
    ~TfrSaleOrders() override;

    QPushButton* btnEmail;
    void btnEditClick() override;
    void btnNewClick() override;
    void btnEmailClick();

private:
    void turnToBillOfLading();
};

// Customer invoices (41, detail 40; 151 under job costing): the views
// Outstanding, Not Posted, Cash and Void, the filter panels of customers
// and dates, Duplicate and Email, the status boxes Posted and Printed.
class TfrCustInvoices : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrCustInvoices(QWidget* owner);
    ~TfrCustInvoices() override;

    QPushButton* btnEmail;
    QPushButton* btnDuplicate;
    TfrCustInvPersonFilter* PersonFilter;
    TfrCustInvDateFilter* DateFilter;

    void btnNewClick() override;
    void btnEditClick() override;
    void btnEmailClick();
    void btnDuplicateClick();
    // A view checked or unchecked (View entries 1 to 4 in this order).
    void SetView(int view, bool checked);
    bool ViewChecked(int view) const { return m_views[view - 1]; }
    // The Filter entry of a panel chosen: shown in the workbook's filter
    // place, or hidden again when it was shown (1 persons, 2 dates).
    void ShowFilter(int which);

private:
    void bindWorkbook();
    void releaseWorkbook();
    void updatePrintEntry();
    bool m_views[4] = {false, false, false, false};
    DataSource* m_checkSource = nullptr;
};

// Shipments (43, detail 42): View "Not Posted"; New only while a sale order
// is on order.
class TfrShipments : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrShipments(QWidget* owner);

private:
    bool m_notPosted = false;
};
