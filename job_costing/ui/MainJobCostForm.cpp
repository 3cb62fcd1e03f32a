/*
 * Hosts one job-costing frame at a time and turns numeric commands into frames created by class
 * name. Commands arrive as frame messages or through SendCommand, which shows errors and returns
 * false, while HandleJobCostCommand does the routing and throws on refusal. OpenFrame asks the
 * current frame to close before it makes the next one, so a frame that refuses blocks both its
 * replacement and the closing of the window. Showing the window checks the company's account
 * categories and then rebuilds the dock panel. Execute waits in a nested event loop that hideEvent
 * ends.
 */
#include "job_costing/ui/MainJobCostForm.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "foundation/ui/SelectRecordForm.h"
#include "job_costing/ui/DockMainJobCostForm.h"
#include "ledger/MainDm.h"
#include "payroll/PayrollGen.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/report/ui/QtReportInteraction.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "shell/ShellRights.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

// The destructor clears this when it points to the window being destroyed. The constructor does
// not set it, so creating a window does not register it here.
TfmMainJobCost* fmMainJobCost = nullptr;

namespace {
constexpr int PrintCommand = 300;
constexpr int NewPartCommand = 6;
constexpr int EditPartCommand = 7;
constexpr int ConfigurationCommand = 11;
constexpr int JobCostingApplication = 9;

// The frame class of each command that shows a frame.
QString frameClass(int code)
{
    // The position in the array is the command number, so entries must not be reordered. Commands
    // 6 and 7 share a class and differ only in how OpenFrame prepares the part. The 14 entries
    // cover 0 to 13; -1 or 14 gives an empty string, which the caller takes as no frame.
    static const char* const classes[] = {"TfrBackGround", "TfrCostCenters", "TfrProjects", "TfrProjectJobs",
                                          "TfrJobMaterial", "TfrJobNonStockMaterial", "TfrInvPartDetail", "TfrInvPartDetail",
                                          "TfrMatPurOrder", "TfrSiteDetail", "TfrEmpJobHours", "TfrCompanyWideConfig",
                                          "TfrJobAccounts", "TfrProjInvoices"};
    return code >= 0 && code < int(std::size(classes)) ? QString::fromLatin1(classes[code]) : QString();
}

// Of the commands that show a frame, 0, 6 and 7 are left out: the background and the two inventory
// part commands open without this right.
bool needsJobCostingRight(int code)
{
    return (code >= 1 && code <= 5) || (code >= 8 && code <= 13);
}

// One of the three conditions is enough. The application number is turned into a bit mask by App
// and tested against the user's access bits. A security level of 2 passes by itself, a level of 1
// does not.
bool mayOpenJobCostFrames()
{
    const TUserRights user = CurrentUserRights();
    return user.IsDbAdmin || (quint32(user.ApplicAccess) & App(JobCostingApplication)) != 0 || user.SecurityLevel > 1;
}

// One account category to check: the company column that holds it, the text used when the column
// is set, the text used when it is 0, and the key under which the second text can be silenced.
struct Category {
    const char* column;
    const char* resolveText;
    const char* missingText;
    const char* silencingKey;
};

// The first two share their key: silencing one silences both.
const Category Categories[] = {
    {"WORK_IN_PROCESS_ACC", "Work in process/Work in progress account has to be generated",
     "Work in process/Work in progress account financial category is not set", "ReConJobCostWIPaccounts"},
    {"FACTORY_OVERHEAD_ACC", "Job cost Overhead account has to be generated",
     "Job Cost Overhead account financial category is not set", "ReConJobCostWIPaccounts"},
    {"JOBCOST_PAYROLL_ACC", "Job cost Factory Payroll account has to be generated",
     "Job Cost Factory Payroll account financial category is not set", "ReConfirmSalaryHeads"},
};

// The configuration frame shows only its Inventory and miscellaneous pages.
void showJobCostPagesOnly(QWidget& frame)
{
    auto* pages = frame.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!pages)
        return;
    // The pages are addressed by position, so adding or moving a page in the configuration frame
    // means revising these numbers and the index selected below.
    for (const int hidden : {0, 1, 3, 4, 5})
        pages->setTabVisible(hidden, false);
    pages->setCurrentIndex(2);
}

// The part frame in this window: no Back, a New.
void showPartButtons(QWidget& frame)
{
    if (auto* back = frame.findChild<QWidget*>(QStringLiteral("btnBack")))
        back->hide();
    if (auto* add = frame.findChild<QWidget*>(QStringLiteral("btnNew")))
        add->show();
}

// Returns the error instead of throwing it, so that the throw stays visible where the command
// stops.
AppError ongoingItems()
{
    return AppError(TranslateMessageText(QStringLiteral("Clear on going items before starting other activity")));
}
}

TfmMainJobCost::TfmMainJobCost(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMainJobCost"));
    setWindowTitle(QStringLiteral("Job Cost Portal"));
    pnlFrameParent = new QWidget(this);
    pnlFrameParent->setObjectName(QStringLiteral("pnlFrameParent"));
    auto* layout = new QVBoxLayout(pnlFrameParent);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(pnlFrameParent);
    resize(1000 + 150, 509);
}

TfmMainJobCost::~TfmMainJobCost()
{
    // Another window may have been registered in the meantime; its pointer must survive this one's
    // destruction.
    if (fmMainJobCost == this)
        fmMainJobCost = nullptr;
}

void TfmMainJobCost::Execute()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    m_loop = &loop;
    // Showing the window can bring up dialogs, and the window may be hidden again before this
    // point. Entering the loop then would wait for a hide that has already happened.
    if (isVisible())
        loop.exec();
    // The loop is a local object, so the pointer must not outlive this call; hideEvent tests it
    // before use.
    m_loop = nullptr;
}

bool TfmMainJobCost::CloseCurrentFrame()
{
    if (!CurFrame)
        return true;
    if (!FrameRegistry::OkToClose(CurFrame))
        return false;
    // CurFrame is cleared before the teardown, so code that runs during it no longer finds the old
    // frame. The frame is hidden and taken out of the layout at once because deleteLater keeps it
    // alive for a while, which is needed when the request to close came from the frame itself.
    QWidget* frame = CurFrame;
    CurFrame = nullptr;
    frame->hide();
    pnlFrameParent->layout()->removeWidget(frame);
    frame->deleteLater();
    return true;
}

void TfmMainJobCost::HandleJobCostCommand(int code)
{
    // Exit and print are handled before the class lookup, since 20 and 300 have no frame class and
    // would be dropped there. Exit works in two steps: with a frame shown it closes only that
    // frame, and the next exit closes the window.
    if (code == ExitCommand) {
        if (CurFrame) {
            if (!CloseCurrentFrame())
                throw ongoingItems();
            return;
        }
        if (DockForm && DockForm->ActiveBtn)
            DockForm->ActiveBtn->setEnabled(true);
        close();
        return;
    }
    if (code == PrintCommand) {
        PrintWindow();
        return;
    }
    // An unknown code is ignored without an error, so SendCommand reports it as done.
    if (frameClass(code).isEmpty())
        return;
    if (needsJobCostingRight(code) && !mayOpenJobCostFrames()) {
        ShowTranslatedMessage(QStringLiteral("A manager or an employee with payroll access is needed"));
        // The user has already seen the reason, so AbortError is thrown: SendCommand returns false
        // for it without a second message.
        throw AbortError();
    }
    OpenFrame(code);
}

bool TfmMainJobCost::PickPartToEdit()
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active())
        parts.open();
    TfmSelectRecord select(this);
    // The last argument is kept within the dataset's fields: with 5 fields it is 2, with only 2
    // fields it is 1.
    if (!select.DoSelect(parts, 64, std::min(2, parts.fieldCount() - 1)))
        return false;
    // The dialog hands back a key, while edit works on the current row, so the dataset has to be
    // moved to the picked part first.
    if (!parts.locate(QStringLiteral("PART_ID"), select.Resint64))
        return false;
    parts.edit();
    return true;
}

void TfmMainJobCost::OpenFrame(int code)
{
    // A cancelled pick changes nothing, the panel's buttons included.
    if (code == EditPartCommand && !PickPartToEdit())
        throw AbortError();
    if (code == NewPartCommand)
        dmMain->cdsInvParts->append();
    if (!CloseCurrentFrame())
        throw ongoingItems();
    QWidget* frame = nullptr;
    try {
        // The frame belongs to the window until it is fully prepared and becomes CurFrame only
        // after that. If a step fails, CurFrame stays null, the half-made frame is deleted, the
        // panel's active button is enabled again and the error goes on to the caller.
        frame = FrameRegistry::Create(frameClass(code), this);
        if (code == ConfigurationCommand)
            showJobCostPagesOnly(*frame);
        if (code == NewPartCommand || code == EditPartCommand)
            showPartButtons(*frame);
    } catch (...) {
        delete frame;
        if (DockForm && DockForm->ActiveBtn)
            DockForm->ActiveBtn->setEnabled(true);
        throw;
    }
    // The window only grows, and each direction is judged separately. A frame needing 600 in
    // height in a panel of 400 makes the window 650 high; one needing 1200 in width in a panel of
    // 1000 makes it 1400 wide. The additions leave room for what surrounds the panel, such as the
    // dock.
    const QSize need = FrameRegistry::FrameSize(frame);
    QSize size = this->size();
    if (pnlFrameParent->height() < need.height())
        size.setHeight(need.height() + 50);
    if (pnlFrameParent->width() < need.width())
        size.setWidth(need.width() + 200);
    resize(size);
    frame->setParent(pnlFrameParent);
    pnlFrameParent->layout()->addWidget(frame);
    CurFrame = frame;
    // Done before the frame is shown, so it does not appear in the old language first.
    FrameRegistry::SwitchFrameLanguage(frame);
    frame->show();
}

// AbortError ends the command silently, as its cause is already known to the user, while an
// AppError is shown. Other exceptions pass through to the caller.
bool TfmMainJobCost::SendCommand(int code)
{
    try {
        HandleJobCostCommand(code);
        return true;
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
    }
    return false;
}

void TfmMainJobCost::PrintWindow()
{
    printWindowToPage(*this, QString());
}

void TfmMainJobCost::FormShow()
{
    CheckCategories();
    MakeDockForm();
}

void TfmMainJobCost::CheckCategories()
{
    ClientDataSet* company = dmMis->cdsCompany;
    if (!company || !company->active() || !company->hasRows())
        return;
    QStringList collected;
    TfmAcceptDefault question;
    for (const Category& each : Categories) {
        // A category that is set goes to AskMissingAccount with its number; one that is 0 takes
        // the silencing question instead. Texts for which that question returns true are gathered
        // and shown together, one per line, after the loop.
        const int category = F(*company, each.column).asInteger();
        if (category != 0) {
            AskMissingAccount(category, TranslateMessageText(QString::fromLatin1(each.resolveText)));
            continue;
        }
        const QString text = TranslateMessageText(QString::fromLatin1(each.missingText));
        if (question.SelectOrSetDefaultAction(text, QString::fromLatin1(each.silencingKey), QStringLiteral("USER_CONFIG")))
            collected << text;
    }
    if (!collected.isEmpty())
        Dialogs::instance().showMessage(DialogKind::Message, {}, collected.join(QLatin1Char('\n')));
}

void TfmMainJobCost::MakeDockForm()
{
    // Each show of the window makes a new panel, so earlier ones are removed first to avoid piling
    // up. findChildren returns its own list, which is why panels can be taken away during the
    // loop.
    for (TfmDockMainJobCost* old : findChildren<TfmDockMainJobCost*>()) {
        removeDockWidget(old);
        old->hide();
        old->deleteLater();
    }
    DockForm = TfmDockMainJobCost::CreateDockForm(1, *this);
    // Dock areas are not mirrored right to left: the panel goes where the reader starts.
    addDockWidget(isRightToLeft() ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea, DockForm);
    resizeDocks({DockForm}, {150}, Qt::Horizontal);
}

void TfmMainJobCost::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window, and must not repeat the checks or rebuild the panel. Errors are caught here because
    // Qt does not support exceptions leaving an event handler.
    if (!event->spontaneous()) {
        try {
            FormShow();
        } catch (const AbortError&) {
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
        }
    }
}

void TfmMainJobCost::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // Minimising also sends a hide event, but the window still counts as visible then, so Execute
    // keeps waiting. Only a real hide ends the loop.
    if (m_loop && !isVisible())
        m_loop->quit();
}

void TfmMainJobCost::closeEvent(QCloseEvent* event)
{
    // Closing the window obeys the same rule as changing frames: if the shown frame refuses, the
    // event is ignored and the window stays open.
    if (CurFrame && !CloseCurrentFrame()) {
        ShowTranslatedMessage(QStringLiteral("Clear on going items before starting other activity"));
        event->ignore();
        return;
    }
    event->accept();
    QMainWindow::closeEvent(event);
}

void TfmMainJobCost::customEvent(QEvent* event)
{
    // A job-cost message carries its command number in wParam. A frame command of 1 is treated as
    // exit, which takes away the shown frame, or closes the window when there is none. Other
    // messages go to the base class.
    if (FrameMessageEvent* message = asFrameMessage(event)) {
        if (message->message() == HANDLE_JOBCOST_COMMAND) {
            SendCommand(int(message->wParam()));
            return;
        }
        if (message->message() == HANDLE_FRAME_COMMAND && message->wParam() == 1) {
            SendCommand(ExitCommand);
            return;
        }
    }
    QMainWindow::customEvent(event);
}

bool TfmMainJobCost::event(QEvent* event)
{
    // The language support sees each event first; when it returns true the event is finished and
    // QMainWindow does not get it.
    if (handleEvent(this, event))
        return true;
    return QMainWindow::event(event);
}
