/*
 * Builds the tabbed configuration host and the save, cancel and close steps its pages share. The
 * host creates a page by class name when its tab is first shown, then keeps it, so unsaved edits
 * survive a change of tab. A page's own Save and the host's close both end in SaveConfigPages,
 * which collects the changes of the given pages into one ConfigHost::Changes before a single
 * ConfigHost::Save. The host's constructor already creates the first page, so the frame classes
 * have to be registered before a host is made.
 */
#include "configuration/ui/ConfigFrame.h"

#include "banking/ui/FrameHelp.h"
#include "configuration/ConfigHost.h"
#include "configuration/ui/ConfigPages.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"
#include "shell/ui/FrameRegistry.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

void ShowConfigFailure(const AppError& error)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
}

namespace {

struct Sheet {
    const char* name;
    const char* caption;
    const char* frameClass;
};
// A row's position is its tab index, used alike for Sheets, the tabs and m_pages. Index 2, for
// example, is the tab "Company" with the frame TfrCompConfig.
const Sheet Sheets[] = {
    {"tpAppConfig", "Application", "TfrAppConfig"},
    {"tpAccPeriod", "Periods", "TfrAccPeriodConfig"},
    {"tpCompConfig", "Company", "TfrCompConfig"},
    {"tsOperating", "Operating", "TfrOperatConfig"},
    {"tabDataBase", "DataBase", "TfrDatBasConfig"},
};
}

TConfigPage::TConfigPage(QWidget* owner, const QString& pageName) : TBaseFrame(owner), PageName(pageName)
{
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveChanges(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        Cancel();
        setButtons();
    });
}

// The buttons exist from the constructor on and are only moved into the row here; the derived page
// still has to place the returned row in its own layout.
QWidget* TConfigPage::buttonRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->addStretch();
    btnSave->setParent(row);
    btnCancel->setParent(row);
    layout->addWidget(btnSave);
    layout->addWidget(btnCancel);
    return row;
}

// Changed is pure virtual and reads the derived page's controls, so call this only once those are
// built, never from the base constructor.
void TConfigPage::setButtons()
{
    const bool changed = Changed();
    btnSave->setEnabled(changed);
    btnCancel->setEnabled(changed);
}

bool TConfigPage::SaveChanges()
{
    const bool saved = SaveConfigPages({this});
    // After a successful save Saved() has already run, so Changed compares with the new values;
    // after a failure the buttons stay enabled for another try.
    setButtons();
    return saved;
}

int TConfigPage::OkToClose(bool Save)
{
    if (!Changed())
        return -1;
    if (Save)
        return SaveChanges() ? 1 : 2;
    const QString question =
        TranslateMessageText(QStringLiteral("Changes are not saved for \"%1\", Save changes?"))
            .arg(TranslateMessageText(PageName));
    switch (Dialogs::instance().askYesNoCancel({}, question)) {
    case DialogAnswer::Yes:
        return SaveChanges() ? 1 : 2;
    case DialogAnswer::No:
        Cancel();
        setButtons();
        return 0;
    default:
        return 2;
    }
}

bool SaveConfigPages(const QList<TConfigPage*>& pages)
{
    ConfigHost::Changes changes;
    try {
        // Nothing is written while the changes are gathered, so a page that refuses stops the save
        // for all of them.
        for (TConfigPage* page : pages) {
            if (!page->AddChanges(changes))
                return false;
        }
        ConfigHost::Save(changes);
    } catch (const AbortError&) {
        // An abort ends the save without a message from here, unlike the AppError below.
        return false;
    } catch (const AppError& error) {
        ShowConfigFailure(error);
        return false;
    }
    // Reached only when ConfigHost::Save returned, so no page takes its values as saved after a
    // failed write.
    for (TConfigPage* page : pages)
        page->Saved();
    return true;
}

TFrConfig::TFrConfig(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FrConfig"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (const Sheet& sheet : Sheets) {
        auto* tab = new QWidget;
        tab->setObjectName(QString::fromLatin1(sheet.name));
        new QVBoxLayout(tab);
        tab->layout()->setContentsMargins(0, 0, 0, 0);
        PageControl1->addTab(tab, QString::fromLatin1(sheet.caption));
        m_pages.append(nullptr);
    }
    (new QVBoxLayout(this))->addWidget(PageControl1);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrConfig::TabSheetShow);
    // The first tab became current before the signal was connected, so its page is made by this
    // direct call.
    TabSheetShow(0);
    TellFramesOnPages(PageControl1);
}

QWidget* TFrConfig::Page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index] : nullptr;
}

void TFrConfig::TabSheetShow(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    if (!m_pages[index]) {
        QWidget* tab = PageControl1->widget(index);
        QWidget* page = FrameRegistry::Create(QString::fromLatin1(Sheets[index].frameClass), tab);
        tab->layout()->addWidget(page);
        m_pages[index] = page;
        // During the host's constructor the tab is not yet visible, so the first page gets no
        // FrameShown from here.
        if (IFrame* frame = QueryIFrame(page); frame && tab->isVisible())
            frame->FrameShown();
    }
    // The help follows the page shown.
    GiveFrameHelpContext(m_pages[index]);
}

bool TFrConfig::OkToClose()
{
    QList<TConfigPage*> changed;
    for (QWidget* page : m_pages) {
        // A tab never opened holds null, which the cast passes on as null, so it counts as
        // unchanged.
        auto* configPage = qobject_cast<TConfigPage*>(page);
        if (configPage && configPage->Changed())
            changed.append(configPage);
    }
    if (!changed.isEmpty()) {
        const QString question =
            TranslateMessageText(QStringLiteral("Changes are not saved for \"%1\", Save changes?"))
                .arg(TranslateMessageText(changed.first()->PageName));
        switch (Dialogs::instance().askYesNoCancel({}, question)) {
        case DialogAnswer::Yes:
            if (!SaveConfigPages(changed))
                return false;
            break;
        case DialogAnswer::No:
            for (TConfigPage* page : changed)
                page->Cancel();
            return true;
        default:
            return false;
        }
    }
    // The pages that keep their own work (the lookup tables) ask for it.
    for (QWidget* page : m_pages) {
        if (page && !qobject_cast<TConfigPage*>(page) && !FrameRegistry::OkToClose(page))
            return false;
    }
    return true;
}

namespace {
template <class Page>
void registerPage()
{
    // Turns the page's answer into the registry's yes or no: -1, 0 and 1 allow the close, 2
    // refuses it.
    FrameRegistry::Register<Page>([](QWidget* frame) { return static_cast<Page*>(frame)->OkToClose(false) != 2; });
}
}

void RegisterConfigFrames()
{
    FrameRegistry::Register<TFrConfig>();
    registerPage<TfrAppConfig>();
    registerPage<TfrCompConfig>();
    registerPage<TfrOperatConfig>();
}
