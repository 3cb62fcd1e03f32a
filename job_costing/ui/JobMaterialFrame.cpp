#include "job_costing/ui/JobMaterialFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ui/JobCostUi.h"
#include "job_costing/ui/MatRequestDetailFrame.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int ListPage = 0;
constexpr int EditPage = 1;

ClientDataSet& projects()
{
    return *dmExtraSale->cdsProjects;
}

ClientDataSet& jobs()
{
    return *dmExtraSale->cdsJobsByProject;
}

void refreshed(ClientDataSet& set)
{
    if (!JobCostUi::Pending(set))
        set.active() ? set.refresh() : set.open();
}
}

TfrJobMaterial::TfrJobMaterial(QWidget* owner)
    : TfrJobMaterial(owner,
                     {dmExtraSale->cdsMatReqByJob, dmExtraSale->cdsMatReqItems, "frJobMaterial", "STOCKED MATERIAL REQUESTS",
                      "Edit Material Request"},
                     nullptr)
{
}

TfrJobMaterial::TfrJobMaterial(QWidget* owner, const TKind& kind, TDocumentFrame* detail) : QWidget(owner), m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.name));
    setProperty("FrameWi", 960);
    setProperty("FrameHi", 540);
    dsJobs = new DataSource(&jobs(), this);
    dsRequests = new DataSource(m_kind.requests, this);
    auto* title = new QLabel(QString::fromLatin1(kind.title), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    dbluProject = new QComboBox(this);
    dbluProject->setObjectName(QStringLiteral("dbluProject"));
    dbluProject->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Project"), this));
    top->addWidget(dbluProject, 1);
    top->addStretch();

    auto* listPage = new QWidget(this);
    grdJobs = JobCostUi::Grid(listPage, dsJobs, "grdJobs",
                              {{"JOB_ID", "Job"}, {"DESCRIPTION", "Description"}, {"START_DATE", "Begin On"},
                               {"CLOSE_DATE", "End On"}, {"Completed", "Closed"}},
                              true);
    grdRequests = JobCostUi::Grid(listPage, dsRequests, "grdRequests",
                                  {{"REQUEST_ID", "Request id"}, {"DESCRIPTION", "Description"}, {"JOB_ID", "Job"},
                                   {"Total", "Total"}, {"REQUEST_DATE", "Request date"}, {"DELIVERY_DATE", "Delivery date"},
                                   {"Status", "Posted"}, {"INTERNAL_REF", "Reference"}},
                                  true);
    btnNewRequest = JobCostUi::Button(listPage, "btnNewRequest", "&New Request");
    btnEditRequest = JobCostUi::Button(listPage, "btnEditRequest", "&Edit Request");
    // The jobs above their requests, each grid the page's width, so that
    // the dates and the requests' eight columns show whole.
    auto* grids = new QVBoxLayout;
    grids->addWidget(grdJobs, 1);
    grids->addWidget(grdRequests, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnNewRequest);
    buttons->addWidget(btnEditRequest);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addLayout(grids, 1);
    listLayout->addLayout(buttons);

    Detail = detail ? detail : new TfrMatRequestDetail(this);
    Detail->setParent(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(listPage, QStringLiteral("Jobs / Material Requests"));
    PageControl1->addTab(Detail, QString::fromLatin1(kind.editPage));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);

    connect(dbluProject, &QComboBox::activated, this, [this] { runFormAction([this] { ProjectChosen(); }); });
    connect(btnNewRequest, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewRequestClick(); }); });
    connect(btnEditRequest, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditRequestClick(); }); });
    grdRequests->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditRequestClick(); }); };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { pageChanging(index); });
    jobs().afterScroll = [this](ClientDataSet&) { JobScrolled(); };

    fillProjects();
    // The last project is shown first.
    if (dbluProject->count() > 0) {
        dbluProject->setCurrentIndex(dbluProject->count() - 1);
        ProjectChosen();
    }
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrJobMaterial::~TfrJobMaterial()
{
    if (dmExtraSale)
        jobs().afterScroll = nullptr;
}

void TfrJobMaterial::fillProjects()
{
    dbluProject->clear();
    ClientDataSet& list = projects();
    if (!list.active())
        return;
    list.setFiltered(false);
    for (list.first(); !list.eof(); list.next())
        dbluProject->addItem(F(list, "DESCRIPTION").asString(), F(list, "PROJECT_ID").asLargeInt());
}

void TfrJobMaterial::ProjectChosen()
{
    const qint64 project = dbluProject->currentData().toLongLong();
    if (project == 0 || !projects().locate(QStringLiteral("PROJECT_ID"), project))
        return;
    m_skip = true;
    refreshed(jobs());
    m_skip = false;
    JobScrolled();
}

void TfrJobMaterial::JobScrolled()
{
    if (m_skip || PageControl1->currentIndex() == EditPage)
        return;
    refreshed(*m_kind.requests);
    refreshed(*dmExtraSale->cdsJobCosts);
    const bool closed = jobs().active() && !jobs().isEmpty() && F(jobs(), "CLOSED").asInteger() == 1;
    btnNewRequest->setEnabled(jobs().active() && !jobs().isEmpty() && !closed);
    Detail->MasterAfterScroll();
}

void TfrJobMaterial::btnNewRequestClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    try {
        const qint64 job = F(jobs(), "JOB_ID").asLargeInt();
        m_kind.requests->setReadOnly(false);
        m_kind.items->setReadOnly(false);
        m_kind.requests->append();
        F(*m_kind.requests, "JOB_ID").setAsLargeInt(job);
        PageControl1->setCurrentIndex(EditPage);
        Detail->MasterAfterScroll();
    } catch (const AppError& error) {
        JobCostUi::ShowAndOfferCancel(error, [this] { m_kind.requests->cancel(); m_kind.requests->cancelUpdates(); });
    }
}

void TfrJobMaterial::btnEditRequestClick()
{
    if (!JobCostUi::ActualEmployee() || m_kind.requests->isEmpty())
        return;
    PageControl1->setCurrentIndex(EditPage);
}

// Leaving the edit page with unsaved changes is refused.
void TfrJobMaterial::pageChanging(int index)
{
    if (index == ListPage && (JobCostUi::Pending(*m_kind.requests) || JobCostUi::Pending(*m_kind.items))) {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(EditPage);
        ShowTranslatedMessage(QStringLiteral("Save or cancel updaes first"));
        return;
    }
    if (index == ListPage)
        JobScrolled();
}

bool TfrJobMaterial::OkToClose()
{
    return Detail->OkToClose();
}

void TfrJobMaterial::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QWidget::showEvent(event);
}

bool TfrJobMaterial::event(QEvent* event)
{
    if (handleEvent(this, event))
        return true;
    return QWidget::event(event);
}
