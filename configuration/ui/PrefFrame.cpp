/*
 * Builds the tabbed preference window from a table and runs its pages from the show and hide
 * events of the tab sheets. An event filter on each sheet turns a show into making the page once
 * and loading it, and a hide into storing it. The pages are children of their sheets, so the
 * widget tree is the record of which pages exist. Closing walks the sheets in tab order and skips
 * those without a page. A page class has to be in the frame registry before its sheet can fill.
 */
#include "configuration/ui/PrefFrame.h"

#include "banking/ui/FrameHelp.h"
#include "configuration/ui/AccPayPrefFrame.h"
#include "configuration/ui/AccPrefFrame.h"
#include "configuration/ui/AccRecPrefFrame.h"
#include "configuration/ui/AppPrefFrame.h"
#include "configuration/ui/CashPrefFrame.h"
#include "configuration/ui/InvPrefFrame.h"
#include "configuration/ui/PrefPage.h"
#include "configuration/ui/PrintingPrefFrame.h"
#include "configuration/ui/PurPrefFrame.h"
#include "configuration/ui/SalePrefFrame.h"
#include "shell/ui/FrameRegistry.h"

#include <QEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
struct Sheet {
    const char* name;
    const char* caption;
    const char* pageClass;
};

// The row number is also the tab position and the prefSheet property, so moving a row moves its
// tab. A row too many does not compile; a missing one would leave null pointers.
const Sheet Sheets[TfrPref::SheetCount] = {{"tabApp", "Application", "TfrAppPref"},
      {"tabAcc", "Accounts", "TfrAccPref"},
      {"tabInv", "Inventory", "TfrInvPref"},
      {"tabSales", "Sales", "TfrSalePref"},
      {"tabAccRec", "Acc. Receivable", "TfrAccRecPref"},
      {"tabPur", "Purchase", "TfrPurPref"},
      {"tabAccPay", "Acc. Payable", "TfrAccPayPref"},
      {"tabPOS", "POS", "TfrCashPref"},
      {"tabPrintJob", "Printing", "TfrPrintingPref"}};

const char* const SheetIndex = "prefSheet";
}

TfrPref::TfrPref(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frPref"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    for (int i = 0; i < SheetCount; ++i) {
        auto* sheet = new QWidget(PageControl1);
        sheet->setObjectName(QString::fromLatin1(Sheets[i].name));
        sheet->setProperty(SheetIndex, i);
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        PageControl1->addTab(sheet, QString::fromLatin1(Sheets[i].caption));
        // Installed after addTab, so events raised by adding the sheet do not reach the filter.
        sheet->installEventFilter(this);
    }
    resize(760, 560);
    FrameHi = height();
    FrameWi = width();
}

TfrPref::~TfrPref()
{
    // Done while PageControl1 and its sheets still exist, so their later teardown stores no page.
    // The loop counts on all nine tabs still being there.
    for (int i = 0; i < SheetCount; ++i)
        PageControl1->widget(i)->removeEventFilter(this);
}

const char* TfrPref::PageClassOf(int sheet)
{
    return sheet >= 0 && sheet < SheetCount ? Sheets[sheet].pageClass : "";
}

TPrefPage* TfrPref::PageOf(int sheet) const
{
    QWidget* page = PageControl1->widget(sheet);
    return page ? page->findChild<TPrefPage*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool TfrPref::eventFilter(QObject* watched, QEvent* event)
{
    const QVariant index = watched->property(SheetIndex);
    // Spontaneous events come from the window system, for example on minimise and restore, and
    // neither store nor reload a page. isValid tests that the property exists, so sheet 0 passes
    // too.
    if (index.isValid() && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            TabSheetShow(index.toInt());
        else if (event->type() == QEvent::Hide)
            TabSheetHide(index.toInt());
    }
    return QWidget::eventFilter(watched, event);
}

void TfrPref::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrPref::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

void TfrPref::TabSheetShow(int sheet)
{
    TPrefPage* page = PageOf(sheet);
    if (!page) {
        const QString pageClass = QString::fromLatin1(PageClassOf(sheet));
        if (!FrameRegistry::IsRegistered(pageClass))
            return;
        QWidget* sheetWidget = PageControl1->widget(sheet);
        QWidget* made = FrameRegistry::Create(pageClass, sheetWidget);
        page = qobject_cast<TPrefPage*>(made);
        // Null both when nothing was made and when the object is not a TPrefPage. Deleting null
        // does nothing, and the sheet is tried again at its next show.
        if (!page) {
            delete made;
            return;
        }
        sheetWidget->layout()->addWidget(page);
        page->show();
    }
    page->FrameShown();
    // The help follows the page shown.
    GiveFrameHelpContext(page);
}

void TfrPref::TabSheetHide(int sheet)
{
    if (TPrefPage* page = PageOf(sheet))
        page->FrameHidden();
}

bool TfrPref::OkToClose()
{
    int answer = -1;
    bool first = true;
    for (int i = 0; i < SheetCount; ++i) {
        TPrefPage* page = PageOf(i);
        if (!page)
            continue;
        if (!first && answer == 2)
            return false;
        if (!first && answer == 0) {
            page->DropChanges();
            continue;
        }
        // Only the answer just before counts. After a 1 the next changed page is saved unasked; an
        // unchanged page gives -1, and the changed one after it asks again.
        const bool save = !first && answer == 1;
        // The question stands over the page it asks about.
        if (!save && page->Changed())
            PageControl1->setCurrentIndex(i);
        answer = page->OkToClose(save);
        first = false;
    }
    return answer != 2;
}

namespace {
// A page shown alone (the main window's preference actions) asks about its
// edits when its window closes, as the host does about a page left: what
// the controls hold is taken first.
template <class Page>
void registerPage()
{
    FrameRegistry::Register<Page>([](QWidget* frame) {
        auto* page = static_cast<Page*>(frame);
        // Storing first still leaves room for a No: the edits are then in PrefRec's part, and
        // DropChanges puts the saved one back.
        page->FrameHidden();
        return page->OkToClose(false) != 2;
    });
}
}

// Each page class named in Sheets needs its line here, or IsRegistered fails and its sheet stays
// empty.
void RegisterPrefFrames()
{
    FrameRegistry::Register<TfrPref>();
    registerPage<TfrAppPref>();
    registerPage<TfrAccPref>();
    registerPage<TfrInvPref>();
    registerPage<TfrSalePref>();
    registerPage<TfrAccRecPref>();
    registerPage<TfrPurPref>();
    registerPage<TfrAccPayPref>();
    registerPage<TfrCashPref>();
    registerPage<TfrPrintingPref>();
}
