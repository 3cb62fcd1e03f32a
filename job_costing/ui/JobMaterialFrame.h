#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class DataSource;
class DBGrid;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class ClientDataSet;
class TDocumentFrame;

// Stock material requests of the jobs (job-cost command 4, "STOCKED
// MATERIAL REQUESTS"): the project chosen, its jobs above the chosen job's
// requests on the first page; a request made or edited on the second
// (TfrMatRequestDetail: saved with its store quantities, posted to the
// job's work in process). Requests of a closed job are read-only. A job or
// a request is found by the locate lists or the posted and unposted
// request searches.
class TfrJobMaterial : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrJobMaterial(QWidget* owner);
    ~TfrJobMaterial() override;

    QComboBox* dbluProject;
    QCheckBox* cbEmpProjects;
    QComboBox* dbluLocByJob;
    QComboBox* dbluMat;
    QPushButton* btnSearchPosted;
    QPushButton* btnSearchUnposted;
    QTabWidget* PageControl1;
    DBGrid* grdJobs;
    DBGrid* grdRequests;
    QPushButton* btnNewRequest;
    QPushButton* btnEditRequest;
    // The stock requests' list page only: "Print request" and "Print
    // invoice", the job's requests as a list (none on the vendor requests).
    QPushButton* btnPrintList = nullptr;
    QPushButton* btnPrintInvoiceList = nullptr;
    TDocumentFrame* Detail;

    Q_INVOKABLE bool OkToClose();
    void ProjectChosen();
    void JobScrolled();
    void btnNewRequestClick();
    void btnEditRequestClick();
    // The project, job and request of a job, then of a request (0: none)
    // shown; a key of 0 or not found stops the chain.
    void LocateJob(qint64 Job, qint64 Request = 0);
    void LocateRequest(qint64 Request);
    // "Search in posted requests" / "Search in unposed requests".
    void SearchRequests(bool Posted);
    // "Show employee projects only": the logged-in employee's projects, or
    // every project again.
    void EmpProjectsToggled();
    // The current job's details, read-only, in the modal host.
    void grdJobsDblClick();

protected:
    // The requests a member frame works on: the jobs' requests and their
    // items, the frame's name, title and edit page, and the requests' table
    // in the book (for the locate list and the searches).
    struct TKind {
        ClientDataSet* requests;
        ClientDataSet* items;
        const char* name;
        const char* title;
        const char* editPage;
        const char* table;
    };
    TfrJobMaterial(QWidget* owner, const TKind& kind, TDocumentFrame* detail);

    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fillProjects();
    void fillLocateLists();
    void selectProject(qint64 project);
    void pageChanging(int index);

    TKind m_kind;
    DataSource* dsJobs;
    DataSource* dsRequests;
    bool m_skip = false;
};
