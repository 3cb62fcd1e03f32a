/*
 * Turns the browse and edit pages of the list frame into two editing pages, each with its own
 * dataset. DataSource1 is moved between m_first and the job history, and since the inherited
 * buttons and record handling work through DataSet(), they follow it. m_page holds the page last
 * settled on, while the tab control may already have turned; PageControl1Change brings the two
 * together or turns the tab back. The derived class ends its constructor with FinishTwoPages, and
 * OkToClose runs the inherited close check once per dataset.
 */
#include "hr/ui/PayrollTwoPagesFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "hr/ExtraDm.h"
#include "hr/PayrollRights.h"
#include "hr/ui/EmpFrameParts.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrPayrollTwoPages::TfrPayrollTwoPages(ClientDataSet& firstPage, QWidget* owner, const char* firstCaption,
                                       const char* historyCaption)
    : TfrPayrollListFrame(firstPage, owner, CloseQuestion::B), m_first(&firstPage)
{
    QList<ClientDataSet*> kept{dmMis->cdsEmployees, dmExtra->cdsJobHistory};
    // The first page may be cdsEmpJobs itself, and then the base's guard already keeps its
    // settings.
    if (m_first != dmExtra->cdsEmpJobs)
        kept << dmExtra->cdsEmpJobs;
    m_keptHere = std::make_unique<DataSetSettingsGuard>(kept);
    dmExtra->cdsEmpJobs->opened();
    dmExtra->cdsJobHistory->opened();
    dsEmp = new DataSource(&dmMis->cdsEmployees->opened(), this);
    dsCompJobs = new DataSource(dmExtra->cdsEmpJobs, this);
    dsJobHist = new DataSource(dmExtra->cdsJobHistory, this);
    // No page is added: tab 0 is the inherited browse page, left for the derived class to fill,
    // and tab 1 the inherited edit page.
    tsHistory = tsEdit;
    PageControl1->setTabText(0, QString::fromLatin1(firstCaption));
    PageControl1->setTabText(1, QString::fromLatin1(historyCaption));
    DBGrid1->hide();
    btnDelete->show();
    // The base hides these for its browse page, but here both pages edit.
    pnlEdit->show();

    dbgJobs = NamedGrid("dbgJobs", dsCompJobs);
    dbgJobs->setReadOnly(true);
    PayrollFrameUtil::AddGridColumns(dbgJobs, {{"EMP_JOB_ID", "Job No"}, {"JOB_TITLE", "Name"}});
    dbgHistory = NamedGrid("dbgHistory", dsJobHist);
    dbgHistory->setReadOnly(true);
    PayrollFrameUtil::AddGridColumns(dbgHistory,
                                     {{"EMPLOYEE_ID", "Employee No"}, {"START_DATE", "Start date"}, {"END_DATE", "End date"}});
    dbluHistEmp = PayrollFrameUtil::BoundLookup("dbluHistEmp", dsJobHist, "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast", this);
    // The history's JOB_ID is filled from the list's EMP_JOB_ID; the two key fields differ in
    // name.
    dbluHistJob = PayrollFrameUtil::BoundLookup("dbluHistJob", dsJobHist, "JOB_ID", dmReport->cdsEmpJobLu, "EMP_JOB_ID", "JOB_TITLE", this);
    dtpStartDate = PayrollFrameUtil::BlankDatePicker(dsJobHist, "dtpStartDate", "START_DATE");
    dtpEndDate = PayrollFrameUtil::BlankDatePicker(dsJobHist, "dtpEndDate", "END_DATE");
    dbluHistDep = PayrollFrameUtil::BoundLookup("dbluHistDep", dsJobHist, "DEPARTMENT_ID", dmReport->cdsDepLu, "DEPARTMENT_ID", "DESCRIPTION", this);
    auto* boxes = new QFormLayout;
    PayrollFrameUtil::AddFormRow(boxes, "lblHistEmp", "Employee", dbluHistEmp);
    PayrollFrameUtil::AddFormRow(boxes, "lblHistJob", "Job held", dbluHistJob);
    PayrollFrameUtil::AddFormRow(boxes, "lblStartDate", "Start date", dtpStartDate);
    PayrollFrameUtil::AddFormRow(boxes, "lblEndDate", "End date", dtpEndDate);
    PayrollFrameUtil::AddFormRow(boxes, "lblHistDep", "Department", dbluHistDep);
    auto* history = new QVBoxLayout;
    history->addWidget(dbgHistory, 1);
    history->addLayout(boxes);
    auto* page = new QHBoxLayout(EditPage());
    page->addWidget(dbgJobs, 1);
    page->addLayout(history, 2);

    for (DataSource* source : {dsEmp, dsCompJobs, dsJobHist})
        WatchSource(source);
    ClientDataSet& employees = *dmMis->cdsEmployees;
    // The filter is off while its text changes and then takes effect in one step. For a user of
    // branch 3, just the employees whose BRANCH_ID is 3 remain; m_keptHere puts the former filter
    // back.
    employees.setFiltered(false);
    employees.setFilter(FilterBuilder::equals(QStringLiteral("BRANCH_ID"), EmpFrameParts::UserBranch()).text());
    employees.setFiltered(true);
}

// Runs before the base destructor, so the settings go back in two steps: employees, history and
// jobs here, the first page's dataset there.
TfrPayrollTwoPages::~TfrPayrollTwoPages()
{
    for (DataSource* source : {dsEmp, dsCompJobs, dsJobHist}) {
        source->onStateChange = nullptr;
        source->onDataChange = nullptr;
    }
    DataSource1->setDataSet(m_first);
    // RecordChanged sets the flag on whichever dataset is shown, so both may still be read-only
    // from the last record.
    for (ClientDataSet* rows : {m_first, dmExtra->cdsJobHistory})
        rows->setReadOnly(false);
    m_keptHere.reset();
}

void TfrPayrollTwoPages::WatchSource(DataSource* source)
{
    source->onStateChange = [this](DataSource&) { SetBtns(); };
    source->onDataChange = [this](DataSource&, const Field* field) {
        // Calls without a field are passed over; a move to another record reaches the buttons
        // through RecordChanged.
        if (field && !SkipDataChngEvent)
            SetBtns();
    };
}

void TfrPayrollTwoPages::FinishTwoPages()
{
    // DataSource1 still stands on the first page here, so this gives the scroll handler to
    // m_first; the history gets its own below.
    FinishConstruction();
    dmExtra->cdsJobHistory->afterScroll = [this](ClientDataSet&) {
        // RecordChanged works on the dataset DataSource1 shows. Without this check, a history
        // scroll behind the first page would be handled as a move in the first page's data.
        if (OnHistoryPage())
            runFormAction([this] { RecordChanged(); });
    };
}

// Goes by the dataset and not by the tab, so it also answers rightly inside OkToClose, which moves
// DataSource1 without turning the page.
bool TfrPayrollTwoPages::OnHistoryPage() const
{
    return DataSource1->dataSet() == dmExtra->cdsJobHistory;
}

bool TfrPayrollTwoPages::DecideEditingIsAllowed() const
{
    return PayrollRights::MayChangePayrollRecords(!OnHistoryPage());
}

bool TfrPayrollTwoPages::ConfirmDelete()
{
    // The inherited delete does not ask about the database administrator, unlike New and Edit, so
    // it is done here.
    if (CurUserIsDbAdmin) {
        ShowTranslatedMessage(QStringLiteral("an actual employee is required to do this operation"));
        return false;
    }
    return Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Sure you want to delete?")))
           == DialogAnswer::Yes;
}

void TfrPayrollTwoPages::showPage(int page)
{
    m_page = page;
    DataSource1->setDataSet(page == 0 ? m_first : dmExtra->cdsJobHistory);
    pnlBrowse->show();
    pnlEdit->show();
    // Changing the dataset is not a scroll, so the rights, read-only flag and buttons for the new
    // page are worked out by a direct call.
    RecordChanged();
}

// The tab has already turned when this runs, while m_page and DataSource1 still mean the page
// being left. Going from 0 to 1 with an edit that will not post: currentIndex is 1, m_page is 0,
// keepPage turns the tab back to 0, and showPage is not reached.
void TfrPayrollTwoPages::PageControl1Change()
{
    const int page = PageControl1->currentIndex();
    if (m_turning || page == m_page)
        return;
    const auto keepPage = [this] {
        // setCurrentIndex comes back into PageControl1Change; the raised flag makes that inner
        // call return at once.
        m_turning = true;
        PageControl1->setCurrentIndex(m_page);
        m_turning = false;
    };
    ClientDataSet& left = DataSet();
    try {
        left.checkBrowseMode();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        keepPage();
        return;
    }
    // A save that fails keeps the page, its message shown, the changes there
    // to mend.
    if (left.hasPendingChanges() && !SaveOrDropChanges([this] { return btnUpdateClick(); }, [this] { btnCancelClick(); })) {
        keepPage();
        return;
    }
    showPage(page);
}

// Hides the base's method, which is not virtual, so a call through a TfrPayrollListFrame reference
// checks just the dataset shown.
bool TfrPayrollTwoPages::OkToClose()
{
    const int shown = m_page;
    for (const int page : {1, 0}) {
        DataSource1->setDataSet(page == 0 ? m_first : dmExtra->cdsJobHistory);
        if (!TfrPayrollListFrame::OkToClose()) {
            // The page whose changes kept the frame, shown.
            m_turning = true;
            PageControl1->setCurrentIndex(page);
            m_turning = false;
            m_page = page;
            return false;
        }
    }
    // The loop ends on the first page's dataset. The tab has not moved, so the source must match
    // it again in case the frame stays open.
    DataSource1->setDataSet(shown == 0 ? m_first : dmExtra->cdsJobHistory);
    return true;
}
