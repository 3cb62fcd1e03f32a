#pragma once

#include "sales/ui/DocumentFrame.h"

class DBLookupComboBox;

// The edit page of a stock material request: its header (number, job,
// store, description, reference, the cost, tax and customer totals) and
// its items (cost centre, part found by the part search, cost, requested
// and delivered units, tax). Update saves with the store quantities,
// Delete deletes the whole request giving its store back what it held,
// Post posts it to the job's work in process. A posted request, one of a
// closed job and one the user may not change (MatReqMayBeChanged) are
// read-only; one of another department, where the branch restricts views
// to departments, shows no header. Choosing a part proposes its cost and
// computes its tax; a quantity above the store's shows the other stores'.
class TfrMatRequestDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrMatRequestDetail(QWidget* owner);
    // dmMain->cdsFiscalYears back on the current fiscal year ("The current
    // fiscal year was not found" when it is gone).
    ~TfrMatRequestDetail() override;

    DBLookupComboBox* dbluStore;
    // Beside the store, shown by the request dialog only: a new store made
    // in the store detail frame, then offered in the store list.
    QPushButton* btnAddStore;
    // The request's fiscal year and its period (the period list holds the
    // chosen year's periods while it has the focus).
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    // The job, one of the request's project that is not closed ("job was
    // not found", "This job is already closed" clear it otherwise).
    DBLookupComboBox* dbluJob;
    QPushButton* btnClearRequestDate;
    QPushButton* btnClearDeliveryDate;
    // "Print invoice": the request as the invoice of its delivered material.
    QPushButton* btnPrintInvoice;
    QPushButton* btnEmail;

    void btnPostClick() override;
    // "Print request" and "Email PDF": the request printed, or mailed as a
    // PDF to its project's customer.
    void BtnPrintClick() override;
    void btnEmailClick();
    void JobChosen();
    void btnAddStoreClick();
    // Another fiscal year chosen: made current in dmMain->cdsFiscalYears,
    // the period emptied.
    void FiscalYearChosen();
    // A date's clear button: the header's date emptied.
    void ClearDate(const char* field);

protected:
    bool DecideEditingIsAllowed() override;
    void BrowseMode() override;
    void NewDocumentMode() override;
    bool SaveDocument() override;
    void RecalculateTotals() override;
    void ItemDataChange(const Field& field) override;
    void ItemColumnExit(const QString& fieldName) override;
    bool ApplyWholeDocumentDeletion() override;
    bool HeaderCompleteForItems() override;
    void ExtraSetBtns() override;
    bool ConfirmLeavingHost() override { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The header's lists and buttons that follow the edit right.
    QList<QWidget*> headerChoices() const;
};
