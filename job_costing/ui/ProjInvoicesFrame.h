#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class DataSource;
class DBEdit;
class DBGrid;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

// Project invoices (job-costing command 13, and the modal host of the
// projects frame's "Close project"): the projects with each one's invoices,
// and the invoice being edited with one item per job and cost centre.
// Choosing the work order of a new invoice stores it with its items at once
// (CreateProjectInvoice); the charged amounts are typed into the items and
// saved with "&Update". The frame only binds and forwards: the rules are in
// job_costing/ProjectInvoice.h and the prints in reports/ProjInvoicePrint.h.
class TfrProjInvoices : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrProjInvoices(QWidget* owner);
    ~TfrProjInvoices() override;

    QTabWidget* PageControl1;
    DBGrid* grdProjects;
    DBGrid* grdInvoices;
    QPushButton* btnNewInvoice;
    QPushButton* btnEditJob;
    QComboBox* dbluWorkOrder;
    QLabel* lblStatus;
    DBEdit* edInvoiceId;
    DBEdit* edAmount;
    DBEdit* edDescription;
    DBGrid* grdItems;
    QPushButton* btnDelete;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnCloseJob;
    QPushButton* btnPrint;
    QPushButton* btnEmail;

    bool FrameWasCreated = false;
    bool EditingIsAllowed = true;
    bool SkipDataChngEvent = false;

    Q_INVOKABLE bool OkToClose();
    void SetBtns();
    void btnNewInvoiceClick();
    void btnEditJobClick();
    void WorkOrderChosen(int index);
    void btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();
    void btnCloseJobClick();
    void btnPrintClick();
    void btnEmailClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void invoiceChanged();
    void showInvoice(bool shown);
    qint64 currentInvoice() const;

    DataSource* dsProjects;
    DataSource* dsInvoices;
    DataSource* dsItems;
    bool m_newInvoice = false;
};
