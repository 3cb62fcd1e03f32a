#pragma once

#include "job_costing/ui/JobMaterialFrame.h"
#include "sales/ui/DocumentFrame.h"

class DBLookupComboBox;

// The edit page of a vendor material request: its header (number, job,
// vendor, description, reference, the cost and customer totals) and its
// items (part, cost centre, requested and received units, cost, the
// customer's cost). Update saves (a vendor is required), Post makes the
// vendor invoice charged to the job's work in process
// (job_costing/VendorRequestPosting.h); "Set customer cost" sets every
// item's customer cost from a factor, shown with the customer's cost column
// only for a service work order. A posted request is read-only. "Print
// request" prints it, "Email PDF" mails it as a PDF to the project's
// customer.
class TfrVendRequestDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrVendRequestDetail(QWidget* owner);

    DBLookupComboBox* dbluVendor;
    // The job, one of the request's project that is not closed ("job was
    // not found", "This job is already closed" clear it otherwise); chosen
    // while the request has no items.
    DBLookupComboBox* dbluJob;
    QPushButton* btnEmail;
    QPushButton* btnSetCustCost;

    void btnPostClick() override;
    void BtnPrintClick() override;
    // "CUSTOMER COST FACTOR": the factor asked, 0 doing nothing.
    void btnSetCustCostClick();
    void JobChosen();

protected:
    bool DecideEditingIsAllowed() override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    bool SaveDocument() override;
    void RecalculateTotals() override;
    void ItemDataChange(const Field& field) override;
    void ExtraSetBtns() override;
    bool HeaderCompleteForItems() override;
    bool ConfirmLeavingHost() override { return false; }

private:
    void showCustomerCost();
};

// Vendor material requests of the jobs (job-cost command 5, "VENDOR
// MATERIAL REQUESTS"; the main window's "Vendor material request" in the
// modal host): the project chosen, its jobs above the chosen job's vendor
// requests, a request made or edited on the second page.
class TfrJobNonStockMaterial : public TfrJobMaterial {
    Q_OBJECT
public:
    explicit TfrJobNonStockMaterial(QWidget* owner);
};
