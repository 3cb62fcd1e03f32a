/*
 * Builds the workbook window and manages the frames shown in it. Menus, actions and module panels
 * are made first, then the place where a main frame and a detail frame share a stack or stand side
 * by side in a splitter. To open another list, the frames in use are asked through OkToClose and
 * released, and a new one is made by class name in its panel; menus, title and status then follow
 * it. Frames answer through HANDLE_FRAME_COMMAND events, which customEvent hands to
 * HandleFrameCommand. MainFrame, DetailFrame, LastAction and CurFilterFrame are state these steps
 * share.
 */
#include "shell/ui/MainAccForm.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/GlobalsUi.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/FrameDefaultButton.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/KeptHintLabel.h"
#include "platform/ui/KeptMenuBar.h"
#include "platform/ui/StatusPanelBar.h"
#include "platform/ui/StatusPanels.h"
#include "shell/ShellRights.h"
#include "shell/WorkBookTools.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HelpBrowser.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"

#include <QActionEvent>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TfmMainAcc* fmMainAcc = nullptr;

namespace {
// The place of the frames: as wide as the frame shown needs (the window
// widens for it), as high as the window lets it be, the frame scrolled up
// and down when it is higher (a screen 800 high, the taller boxes of the
// Arabic fonts).
class FrameScroll : public QScrollArea {
public:
    explicit FrameScroll(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("scrFrames"));
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The width leaves room for the vertical bar even while it is hidden, so the bar covers no
    // part of the frame when it comes: a frame that needs 700 with a bar of 16 asks for 716.
    QSize minimumSizeHint() const override
    {
        const int width = widget() ? widget()->minimumSizeHint().width() : 0;
        return {width + verticalScrollBar()->sizeHint().width(), QScrollArea::minimumSizeHint().height()};
    }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A frame of another size asks the window to lay itself out anew.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

// While it lives, the menu bar hears of its items' changes once, after the
// last: it lays all its titles out again at each change it hears of.
class OneMenuBarLayout : public QObject {
public:
    // A menu bar of the desktop's own takes each changed item to the
    // desktop: it hears of every one.
    explicit OneMenuBarLayout(QMenuBar* bar) : m_bar(bar->isNativeMenuBar() ? nullptr : bar)
    {
        if (m_bar)
            m_bar->installEventFilter(this);
    }
    ~OneMenuBarLayout() override
    {
        if (!m_bar)
            return;
        // The filter goes first: the event sent below would otherwise come back to eventFilter and
        // be swallowed like the rest.
        m_bar->removeEventFilter(this);
        // One event stands for all that were held back, since the bar lays out its titles anew at
        // each one. The pointer is null if nothing changed or if the last changed action has been
        // deleted since.
        if (m_changed) {
            QActionEvent changed(QEvent::ActionChanged, m_changed);
            QCoreApplication::sendEvent(m_bar, &changed);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_bar || event->type() != QEvent::ActionChanged)
            return false;
        m_changed = static_cast<QActionEvent*>(event)->action();
        return true;
    }

private:
    QMenuBar* m_bar;
    QPointer<QAction> m_changed;
};

// While it lives, the window lays itself out once, after the last of the
// parts a switch between a list and its entry frame shows and hides (the
// panels, the list's menus, the locate box and the boxes beside it): each
// part shown would lay the whole window out again on its way.
class OneWindowLayout {
public:
    // A layout already disabled belongs to an outer guard. This one then does nothing, so the
    // window is laid out when the outermost guard ends and not earlier.
    explicit OneWindowLayout(QWidget* window) : m_layout(window->layout())
    {
        if (m_layout && m_layout->isEnabled())
            m_layout->setEnabled(false);
        else
            m_layout = nullptr;
    }
    ~OneWindowLayout()
    {
        if (!m_layout)
            return;
        // The order counts: activate does nothing on a disabled layout, nor on one that still
        // counts as up to date, a state that invalidate ends.
        m_layout->setEnabled(true);
        m_layout->invalidate();
        m_layout->activate();
    }
    OneWindowLayout(const OneWindowLayout&) = delete;
    OneWindowLayout& operator=(const OneWindowLayout&) = delete;

private:
    QLayout* m_layout;
};

// The inventory's first-use check, registered by the program's wiring.
const QString InventoryInitialSetup = QStringLiteral("InventoryInitialSetup");

// The dataset of the focused data-aware control or grid; else the list's.
ClientDataSet* focusedDataSet(ClientDataSet* fallback)
{
    // Goes up from the focused widget, since the focus may sit in an editor inside a grid or
    // control. A control without a dataset does not end the search; its parents are tried next.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        DataSource* source = nullptr;
        if (auto* control = dynamic_cast<DataAwareControl*>(widget))
            source = control->dataSource();
        else if (auto* grid = qobject_cast<DBGrid*>(widget))
            source = grid->dataSource();
        if (source && source->dataSet())
            return source->dataSet();
    }
    return fallback;
}

QAction* navigationAction(QToolBar* bar, const char* name, const char* caption, QStyle::StandardPixmap icon)
{
    QAction* action = bar->addAction(QApplication::style()->standardIcon(icon), QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The caption may be empty: the slot stays hidden until something fills and shows it, and
// setListMenus goes by that visibility for the Action menu.
QAction* hiddenAction(QMenu* menu, const char* name, const char* caption)
{
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setVisible(false);
    return action;
}
}

// buildActions has to come before buildPanels, which looks the actions up, and buildMenus before
// the layout takes the menu bar. No frame is made here; FormShow opens the first one when the
// window is shown.
TfmMainAcc::TfmMainAcc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmMainAcc"));
    setWindowTitle(QStringLiteral("Work book"));
    // A window of its own beside the main window, whose menus go on working
    // while the work book is open.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    FrameRegistry::Register<TfrBackGround>();

    pnlTitle = newKeptHintLabel(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"), this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFixedHeight(49);
    pnlTitle->setFocusPolicy(Qt::StrongFocus);
    pnlTitle->setAlignment(Qt::AlignCenter);
    pnlTitle->setStyleSheet(QStringLiteral("QLabel { background: #808080; color: white; font-weight: bold; font-size: 14pt; }"));

    pnlSearchFilter = new QWidget(this);
    pnlSearchFilter->setObjectName(QStringLiteral("pnlSearchFilter"));
    pnlSearchFilter->setFixedHeight(66);
    (new QVBoxLayout(pnlSearchFilter))->setContentsMargins(0, 0, 0, 0);
    pnlSearchFilter->hide();

    buildMenus();
    buildActions();
    buildPanels();
    // The workbook's own default, never shown: a button that once had the
    // focus does not stay drawn as the default.
    auto* noDefault = new QPushButton(this);
    noDefault->setFocusPolicy(Qt::NoFocus);
    noDefault->hide();
    noDefault->setDefault(true);
    // Its frames' buttons show the default as the focus comes and goes
    // without the dialog looking through all its buttons each time.
    SetFrameHost(this);

    // The list and the detail frame share one place, one raised over the
    // other: going from one to the other lays nothing out again and leaves
    // the window as large as it is. A report chooser shows both side by
    // side in the splitter.
    pnlBase = new QWidget(this);
    pnlBase->setObjectName(QStringLiteral("pnlBase"));
    m_work = new QStackedLayout(pnlBase);
    spltWorkArea = new QSplitter(Qt::Horizontal, pnlBase);
    spltWorkArea->setObjectName(QStringLiteral("spltWorkArea"));
    spltWorkArea->setChildrenCollapsible(false);
    pnlMain = new QWidget(pnlBase);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlDetail = new QWidget(pnlBase);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    for (QWidget* panel : {pnlMain, pnlDetail}) {
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        m_work->addWidget(panel);
    }
    m_work->addWidget(spltWorkArea);

    StatusBar1 = new StatusPanelBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setupStatusPanels(StatusBar1, {200, 50});

    auto* frames = new FrameScroll(this);
    frames->setWidget(pnlBase);
    pnlBase->installEventFilter(frames);
    auto* work = new QHBoxLayout;
    work->addWidget(pnlMenu);
    work->addWidget(frames, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(ActionMainMenuBar1);
    layout->addWidget(pnlTitle);
    layout->addWidget(pnlSearchFilter);
    layout->addWidget(buildToolBarRow());
    layout->addLayout(work, 1);
    layout->addWidget(StatusBar1);
    resize(900, 600);
}

// The search stops at direct children: a frame deletes its own children, and a deeper search would
// leave pointers to them in the list being deleted.
TfmMainAcc::~TfmMainAcc()
{
    // Frames go before the workbook's own parts: they give back the actions
    // and boxes they took, also frames released but not yet freed.
    for (QWidget* panel : {pnlDetail, pnlMain})
        qDeleteAll(panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// The order of the top entries is fixed by setListMenus, which finds them by position: File 0,
// Edit 1, View 2, Filter 3, Record 4, Action 5, Tools 6. A new menu goes behind these, or the
// numbers there must change.
void TfmMainAcc::buildMenus()
{
    ActionMainMenuBar1 = new KeptMenuBar(this);
    ActionMainMenuBar1->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    QMenu* file = ActionMainMenuBar1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    for (const auto& [name, caption] : {std::pair("FileSaveAs1", "Save &As..."), std::pair("FilePrintSetup1", "Print Set&up..."),
                                        std::pair("FilePageSetup1", "Pa&ge Setup...")}) {
        QAction* action = file->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(false);
    }
    // The slots take their captions from the list frame that fills them.
    Print1 = hiddenAction(file, "Print1", "");
    Prin2 = hiddenAction(file, "Prin2", "");
    Print3 = hiddenAction(file, "Print3", "");
    file->addSeparator();
    QAction* run = file->addAction(QStringLiteral("&Run..."));
    run->setObjectName(QStringLiteral("FileRun1"));
    run->setEnabled(false);
    actCloseMainAcc = file->addAction(QStringLiteral("&Close"));
    actCloseMainAcc->setObjectName(QStringLiteral("actCloseMainAcc"));
    connect(actCloseMainAcc, &QAction::triggered, this, [this] { done(QDialog::Accepted); });

    QMenu* edit = ActionMainMenuBar1->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    for (const auto& [caption, slot] : {std::pair("Cu&t", "cut"), std::pair("&Copy", "copy"), std::pair("&Paste", "paste"),
                                        std::pair("Select &All", "selectAll"), std::pair("&Undo", "undo"),
                                        std::pair("&Delete", "del")}) {
        const char* method = slot;
        connect(edit->addAction(QString::fromLatin1(caption)), &QAction::triggered, this, [method] {
            // The slot is called by name on whatever has the focus. With a widget that has no such
            // slot nothing happens; Qt merely prints a warning.
            if (QWidget* focused = QApplication::focusWidget())
                QMetaObject::invokeMethod(focused, method);
        });
    }

    QMenu* view = ActionMainMenuBar1->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    actView1 = view->addAction(QStringLiteral("&All records"));
    actView1->setObjectName(QStringLiteral("actView1"));
    actShowPostedRecords = hiddenAction(view, "actShowPostedRecords", "&Posted");
    actView3 = hiddenAction(view, "actView3", "");
    actView4 = hiddenAction(view, "actView4", "");

    QMenu* filter = ActionMainMenuBar1->addMenu(QStringLiteral("F&ilter"));
    filter->setObjectName(QStringLiteral("mnuFilter"));
    actFilter1 = hiddenAction(filter, "actFilter1", "");
    actFilter2 = hiddenAction(filter, "actFilter2", "");
    actFilter3 = hiddenAction(filter, "actFilter3", "");

    QMenu* record = ActionMainMenuBar1->addMenu(QStringLiteral("&Record"));
    record->setObjectName(QStringLiteral("mnuRecord"));
    actRecordUpdate = record->addAction(QStringLiteral("&Update"));
    actRecordPost = record->addAction(QStringLiteral("&Post"));
    actRecordCancel = record->addAction(QStringLiteral("&cancel"));
    actRecordDelete = record->addAction(QStringLiteral("&delete"));
    record->addSeparator();
    actImportClipData = record->addAction(QStringLiteral("&Import data from clipboard"));
    actImportXmlData = new QAction(QStringLiteral("Import &XML data"), this);

    QMenu* actions = ActionMainMenuBar1->addMenu(QStringLiteral("&Action"));
    actions->setObjectName(QStringLiteral("mnuAction"));
    actions->menuAction()->setVisible(false);
    for (int i = 10; i <= 14; ++i) {
        ActionItems.append(hiddenAction(actions, qPrintable(QStringLiteral("Action%1").arg(i)), ""));
    }

    QMenu* tools = ActionMainMenuBar1->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    actPageSetup = tools->addAction(QStringLiteral("Preferences"));
    actPageSetup->setObjectName(QStringLiteral("actPageSetup"));
    connect(actPageSetup, &QAction::triggered, this, [this] {
        const QString preference =
            WorkBookTools::PreferenceFrameFor(MainFrame ? FrameRegistry::ClassOf(MainFrame) : QString());
        if (!preference.isEmpty() && fmHost)
            fmHost->Enter(preference, -1, QString());
    });
    Action7 = tools->addAction(QStringLiteral("Filter account lookups"));
    Action7->setObjectName(QStringLiteral("Action7"));
    Action7->setCheckable(true);
    // The click has already flipped the tick when this runs; setting it to the value returned
    // makes it show the state of the filter itself. setChecked sends no triggered, so this does
    // not call itself.
    connect(Action7, &QAction::triggered, this,
            [this] { Action7->setChecked(WorkBookTools::ToggleAccountLookupFilter()); });

    actFormPref = ActionMainMenuBar1->addAction(QStringLiteral("&Preferences"));
    actFormPref->setObjectName(QStringLiteral("actFormPref"));
    actFormHelp = ActionMainMenuBar1->addAction(QStringLiteral("&Help"));
    actFormHelp->setObjectName(QStringLiteral("actFormHelp"));
    connect(actFormHelp, &QAction::triggered, this,
            [this] { HelpBrowser::ShowHelpOf(this, m_helpContext, {DetailFrame, MainFrame}); });
}

QWidget* TfmMainAcc::buildToolBarRow()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel3"));
    panel->setFixedHeight(32);
    databaseActionToolBar = new QToolBar(panel);
    databaseActionToolBar->setObjectName(QStringLiteral("databaseActionToolBar"));
    databaseActionToolBar->setIconSize(QSize(16, 16));
    // Makes the click handler for one dataset method. The dataset is looked up at each click,
    // because focus and frames change after the row is built.
    const auto onDataSet = [this](void (ClientDataSet::*move)()) {
        return [this, move] {
            // With no dataset found from the focus, the child dataset is used while a detail frame
            // exists, the master otherwise. A detail frame left open behind the list counts too.
            ClientDataSet* dataSet = focusedDataSet(DetailFrame ? CurChildeDataSet : CurMasterDataSet);
            if (!dataSet || !dataSet->active())
                return;
            // Qt does not support exceptions that leave a slot, so a dataset error is shown here.
            try {
                (dataSet->*move)();
            } catch (const AppError& error) {
                ShowApplicationError(error);
            }
        };
    };
    connect(navigationAction(databaseActionToolBar, "DataSetRefresh1", "Refresh", QStyle::SP_BrowserReload),
            &QAction::triggered, this, onDataSet(&ClientDataSet::refresh));
    connect(navigationAction(databaseActionToolBar, "DataSetCancel1", "Cancel", QStyle::SP_DialogCancelButton),
            &QAction::triggered, this, onDataSet(&ClientDataSet::cancel));
    connect(navigationAction(databaseActionToolBar, "DataSetFirst1", "First", QStyle::SP_MediaSkipBackward),
            &QAction::triggered, this, onDataSet(&ClientDataSet::first));
    connect(navigationAction(databaseActionToolBar, "DataSetPrior1", "Prior", QStyle::SP_MediaSeekBackward),
            &QAction::triggered, this, onDataSet(&ClientDataSet::prior));
    connect(navigationAction(databaseActionToolBar, "DataSetNext1", "Next", QStyle::SP_MediaSeekForward),
            &QAction::triggered, this, onDataSet(&ClientDataSet::next));
    connect(navigationAction(databaseActionToolBar, "DataSetLast1", "Last", QStyle::SP_MediaSkipForward),
            &QAction::triggered, this, onDataSet(&ClientDataSet::last));
    Label1 = new QLabel(QStringLiteral("Locate"), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    edDescrip = new QLineEdit(panel);
    edDescrip->setObjectName(QStringLiteral("edDescrip"));
    edDescrip->setToolTip(QStringLiteral("Press on the field title before locating"));
    connect(edDescrip, &QLineEdit::textEdited, this, [this] { edDescripChange(); });
    dbTxt1 = new DBText(panel);
    dbTxt1->setObjectName(QStringLiteral("dbTxt1"));
    dbcb1 = new DBCheckBox(panel);
    dbcb2 = new DBCheckBox(panel);
    dbcb3 = new DBCheckBox(panel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 0, 2, 0);
    row->addWidget(databaseActionToolBar);
    row->addWidget(Label1);
    row->addWidget(edDescrip);
    row->addWidget(dbTxt1);
    int n = 1;
    for (DBCheckBox* box : {dbcb1, dbcb2, dbcb3}) {
        box->setObjectName(QStringLiteral("dbcb%1").arg(n++));
        row->addWidget(box);
    }
    row->addStretch();
    // The locate box leaves its place empty behind a detail frame and takes
    // no room the boxes beside it leave: nothing in the row moves when the
    // list and a detail frame change places.
    edDescrip->setSizePolicy(QSizePolicy::Preferred, edDescrip->sizePolicy().verticalPolicy());
    for (QWidget* widget : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(edDescrip)}) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
    for (QWidget* widget : {static_cast<QWidget*>(dbTxt1), static_cast<QWidget*>(dbcb1), static_cast<QWidget*>(dbcb2),
                            static_cast<QWidget*>(dbcb3)})
        widget->hide();
    return panel;
}

// Shows filter panel number which, counted from 1, or closes it when it is the one on view. The
// number must lie within panels and be at most 3, as there are three menu entries.
void TfmMainAcc::ShowFilterPanel(const QList<QWidget*>& panels, int which)
{
    QWidget* panel = panels[which - 1];
    QAction* entries[] = {actFilter1, actFilter2, actFilter3};
    // CurFilterFrame outlives a strip hidden by ShowDetailFrame. Choosing the entry then brings
    // the panel back; it is closed here when the strip can be seen.
    if (CurFilterFrame == panel && pnlSearchFilter->isVisible()) {
        entries[which - 1]->setChecked(false);
        pnlSearchFilter->hide();
        panel->hide();
        CurFilterFrame = nullptr;
        return;
    }
    for (int n = 0; n < 3; ++n) {
        entries[n]->setChecked(n == which - 1);
        if (n < panels.size() && panels[n] != panel) {
            panels[n]->hide();
            pnlSearchFilter->layout()->removeWidget(panels[n]);
        }
    }
    if (pnlSearchFilter->layout()->indexOf(panel) < 0)
        pnlSearchFilter->layout()->addWidget(panel);
    panel->show();
    CurFilterFrame = panel;
    pnlSearchFilter->show();
}

// A panel once shown has pnlSearchFilter as its parent, so deleting the frame that made it would
// not delete it; this does. The panels are gone afterwards, and the pointers in the list must not
// be used.
void ReleaseFilterPanels(TfmMainAcc* book, const QList<QWidget*>& panels)
{
    if (book && book->CurFilterFrame && panels.contains(book->CurFilterFrame)) {
        book->CurFilterFrame = nullptr;
        book->pnlSearchFilter->hide();
    }
    for (QWidget* panel : panels) {
        if (QLayout* layout = panel->parentWidget() ? panel->parentWidget()->layout() : nullptr)
            layout->removeWidget(panel);
        delete panel;
    }
}

QAction* TfmMainAcc::moduleAction(const QString& name) const
{
    for (QAction* action : m_moduleActions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Positions count hidden entries too, so they do not move as menus come and go. A negative sub
// gives the top entry itself; a position out of range gives null.
QAction* TfmMainAcc::menuItem(int top, int sub) const
{
    const QList<QAction*> items = ActionMainMenuBar1->actions();
    if (top < 0 || top >= items.size())
        return nullptr;
    QAction* item = items[top];
    if (sub < 0)
        return item;
    const QList<QAction*> subItems = item->menu() ? item->menu()->actions() : QList<QAction*>();
    return sub < subItems.size() ? subItems[sub] : nullptr;
}

QWidget* TfmMainAcc::openModulePanel() const
{
    for (QWidget* panel : m_panels) {
        if (panel->property("open").toBool())
            return panel;
    }
    return nullptr;
}

// Opens one panel and closes the rest. The stretch factor of 1 gives the open panel the spare
// height of the column. A click on the title of the open panel leaves it open, and null closes
// all.
void TfmMainAcc::OpenModulePanel(QWidget* panel)
{
    for (QWidget* each : m_panels) {
        const bool open = each == panel;
        each->setProperty("open", open);
        if (auto* bar = each->findChild<QToolBar*>())
            bar->setVisible(open);
        auto* column = static_cast<QVBoxLayout*>(each->parentWidget()->layout());
        column->setStretchFactor(each, open ? 1 : 0);
    }
}

void TfmMainAcc::ShowCalculater()
{
    pnlSearchFilter->hide();
}

// ---- Frames ----

QWidget* TfmMainAcc::makeFrame(const QString& frameClass, QWidget* panel)
{
    QWidget* frame = FrameRegistry::Create(frameClass, panel);
    panel->layout()->addWidget(frame);
    FrameRegistry::SwitchFrameLanguage(frame);
    return frame;
}

void TfmMainAcc::releaseFrame(QWidget*& frame)
{
    if (!frame)
        return;
    QWidget* old = std::exchange(frame, nullptr);
    old->hide();
    if (QWidget* panel = old->parentWidget(); panel && panel->layout())
        panel->layout()->removeWidget(old);
    // Deleted from the event loop, so code of the frame that is still on the call stack can
    // finish. Until then it remains a child of its panel.
    old->deleteLater();
}

// Keeps the action of the shown main frame disabled, so its button cannot open it again, and
// enables the one before it. Null just enables the previous one. Callers do this after CloseFrames
// has agreed, or the wrong button would be greyed after a refusal.
void TfmMainAcc::takeLastAction(QAction* action)
{
    if (LastAction)
        LastAction->setEnabled(true);
    LastAction = action;
    if (action)
        action->setEnabled(false);
}

void TfmMainAcc::recordFrameSize(QWidget* frame)
{
    const QSize size = FrameRegistry::FrameSize(frame);
    CurFrameWidth = size.width();
    CurFrameHieght = size.height();
}

void TfmMainAcc::setListMenus(bool list)
{
    const OneMenuBarLayout oneLayout(ActionMainMenuBar1);
    for (int position : {2, 3, 6}) {
        if (QAction* item = menuItem(position))
            item->setVisible(list);
    }
    // The "Action" menu shows with a list that gave it items.
    const auto given = [](QAction* item) { return item->isVisible(); };
    // Not tested for null: the bar must have its Action menu at position 5. An item counts as
    // given once it has been made visible.
    menuItem(5)->setVisible(list && std::any_of(ActionItems.cbegin(), ActionItems.cend(), given));
    actImportXmlData->setEnabled(list);
    actImportClipData->setEnabled(!list);
    edDescrip->setVisible(list);
    Label1->setVisible(list);
}

void TfmMainAcc::placePanels(bool besideEachOther)
{
    // The parent of pnlMain tells the present arrangement; both panels move together, so one is
    // enough.
    if ((pnlMain->parentWidget() == spltWorkArea) == besideEachOther)
        return;
    if (besideEachOther) {
        spltWorkArea->addWidget(pnlMain);
        spltWorkArea->addWidget(pnlDetail);
        m_work->setCurrentWidget(spltWorkArea);
        // The splitter has a handle between the panels again just now, so the remembered state is
        // applied to it.
        setSplitView(m_splitShown);
        return;
    }
    // Inserting takes the panels out of the splitter. Which page is on top is left to showPanel.
    m_work->insertWidget(0, pnlMain);
    m_work->insertWidget(1, pnlDetail);
}

void TfmMainAcc::showPanel(QWidget* panel)
{
    placePanels(false);
    // The panel going hides first: the focus leaves it as a hidden widget's
    // does, and the panel coming takes none it did not ask for. Both change
    // at once; with the user's animation on, their pictures move on top.
    QWidget* going = panel == pnlMain ? pnlDetail : pnlMain;
    // The panel coming takes the place of the one going before it shows,
    // as the stack would give it afterwards: its picture starts there.
    if (panel->isHidden() && !going->isHidden())
        panel->setGeometry(going->geometry());
    Globals::AnimateFormWindow(true, going);
    Globals::AnimateFormWindow(false, panel);
    m_work->setCurrentWidget(panel);
}

void TfmMainAcc::setSplitView(bool on)
{
    m_splitShown = on;
    // Handle 1 lies between the two panels and exists while both are in the splitter. m_splitShown
    // keeps the wish until placePanels moves them there.
    if (spltWorkArea->count() > 1)
        spltWorkArea->handle(1)->setVisible(on);
}

// Releases both frames or neither: all questions are asked before the first release, so a refusal
// leaves the list and its detail as they were. With no MainFrame it returns true and touches
// nothing.
bool TfmMainAcc::CloseFrames()
{
    if (!MainFrame)
        return true;
    // Every frame that can hold unsaved work is asked, the detail frame
    // first.
    if ((DetailFrame && !FrameRegistry::OkToClose(DetailFrame)) || !FrameRegistry::OkToClose(MainFrame))
        return false;
    releaseFrame(DetailFrame);
    releaseFrame(MainFrame);
    if (m_splitShown) {
        setSplitView(false);
        spltWorkArea->setSizes({700, 700});
    }
    showPanel(pnlMain);
    return true;
}

// Shows the list frame of this class. If it is already there it is raised as it stands, without
// questions and with the detail frame kept behind it; else the old frames must agree to close.
// False means a frame refused and stays.
bool TfmMainAcc::ShowMainFrame(QAction* action, const QString& frameClass)
{
    if (MainFrame && FrameRegistry::ClassOf(MainFrame) == frameClass) {
        {
            const OneWindowLayout oneLayout(this);
            setListMenus(true);
            showPanel(pnlMain);
            // ShowDetailFrame hides these boxes but leaves the flags alone, so the flags say which
            // ones the list had.
            dbcb1->setVisible(dbcb1IsShown);
            dbcb2->setVisible(dbcb2IsShown);
            dbcb3->setVisible(dbcb3IsShown);
        }
        widenWindowForGrids(*MainFrame);
        return true;
    }
    setListMenus(true);
    if (!CloseFrames())
        return false;
    takeLastAction(action);
    // The boxes and flags of the old list are cleared before makeFrame, so that what the new frame
    // shows while it is made is not undone.
    for (QWidget* control : {static_cast<QWidget*>(dbTxt1), static_cast<QWidget*>(dbcb1), static_cast<QWidget*>(dbcb2),
                             static_cast<QWidget*>(dbcb3)})
        control->hide();
    dbTxtIsShown = dbcb1IsShown = dbcb2IsShown = dbcb3IsShown = false;
    MainFrame = makeFrame(frameClass, pnlMain);
    // A list's columns fill the place, also when a detail frame widened
    // the window: no empty strip at the list's far edge.
    for (DBGrid* grid : MainFrame->findChildren<DBGrid*>())
        grid->setFillsView(true);
    // Needed a second time: the new frame may have made items of the Action menu visible.
    setListMenus(true);
    showPanel(pnlMain);
    if (CurFilterFrame)
        pnlSearchFilter->show();
    widenWindowForGrids(*MainFrame);
    return true;
}

// Puts the detail frame on top of the list, which stays alive below. An open detail of the same
// class is used again as it is; false means one of another class refused to close.
bool TfmMainAcc::ShowDetailFrame(const QString& frameClass)
{
    // A detail frame of another class (another detail of the same list)
    // is asked and replaced: the list must not show the wrong detail.
    if (DetailFrame && FrameRegistry::ClassOf(DetailFrame) != frameClass) {
        if (!FrameRegistry::OkToClose(DetailFrame))
            return false;
        releaseFrame(DetailFrame);
    }
    if (!DetailFrame) {
        DetailFrame = makeFrame(frameClass, pnlDetail);
        const QSize size = FrameRegistry::FrameSize(DetailFrame);
        // The window grows for the frame and does not shrink: from 900 by 600, a frame of 800 by
        // 520 gives max(900, 950) by max(600, 620), so 950 by 620.
        resize(std::max(width(), size.width() + 150), std::max(height(), size.height() + 100));
    }
    {
        const OneWindowLayout oneLayout(this);
        setListMenus(false);
        if (CurFilterFrame)
            pnlSearchFilter->hide();
        showPanel(pnlDetail);
        for (DBCheckBox* box : {dbcb1, dbcb2, dbcb3})
            box->hide();
        ShowCalculater();
    }
    widenWindowForGrids(*DetailFrame);
    return true;
}

bool TfmMainAcc::ShowReportSplitView(QAction* action, const QString& frameClass, int width)
{
    if (MainFrame && FrameRegistry::ClassOf(MainFrame) == frameClass)
        return false;
    if (!CloseFrames())
        return false;
    takeLastAction(action);
    MainFrame = makeFrame(frameClass, pnlMain);
    placePanels(true);
    pnlMain->show();
    pnlDetail->hide();
    setSplitView(true);
    spltWorkArea->setSizes({width, 700 - width});
    return true;
}

// Replaces the report beside the chooser without asking the old one. The layout letter counts when
// no report was open: D keeps the sizes, B gives the chooser 200, and other letters leave 350 to
// the report. With a splitter 900 wide that makes 200 and 700 for B, 550 and 350 otherwise; at 500
// wide the chooser still gets 200.
void TfmMainAcc::ShowReportDetailFrame(const QString& frameClass, char layout)
{
    placePanels(true);
    if (DetailFrame) {
        releaseFrame(DetailFrame);
    } else if (layout == 'D') {
        pnlDetail->show();
    } else {
        pnlDetail->show();
        setSplitView(true);
        const int mainWidth = layout == 'B' ? 200 : std::max(spltWorkArea->width() - 350, 200);
        spltWorkArea->setSizes({mainWidth, spltWorkArea->width() - mainWidth});
    }
    DetailFrame = makeFrame(frameClass, pnlDetail);
    pnlDetail->show();
}

// Also picks the help context from the frame pointers, so it has to be called after the frames
// have been changed, not before.
void TfmMainAcc::SetFrameTitle(const QString& title)
{
    pnlTitle->setText(title);
    ClientDataSet* index = dmMis ? dmMis->cdsHelpContext : nullptr;
    const auto contextOf = [index](QWidget* frame) -> int {
        // 0 stands for no context: no frame, no open index, or no row for the frame's object name.
        if (!frame || !index || !index->active())
            return 0;
        const QVariant found = index->lookup(QStringLiteral("FormName"), frame->objectName(), QStringLiteral("IndexNo"));
        return found.isNull() ? 0 : found.toInt();
    };
    if (!DetailFrame) {
        if (const int context = contextOf(MainFrame))
            m_helpContext = context;
        return;
    }
    const int detail = contextOf(DetailFrame);
    const int main = contextOf(MainFrame);
    m_helpContext = detail == m_helpContext && main != 0 ? main : detail;
}

// Closes what is open and shows the background frame. If a frame refuses, nothing changes, title
// and status included. The null action enables the button of the module just left.
void TfmMainAcc::ShowBackgroundFrame()
{
    if (!MainFrame) {
        setSplitView(false);
        showPanel(pnlMain);
    } else if (!CloseFrames()) {
        return;
    }
    ShowMainFrame(nullptr, QStringLiteral("TfrBackGround"));
    SetFrameTitle(TranslateMessageText(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM")));
    setStatus({}, {});
}

void TfmMainAcc::setStatus(const QString& module, const QString& status)
{
    setStatusPanelText(StatusBar1, 0, module);
    setStatusPanelText(StatusBar1, 1, status);
}

// Searches the list as the user types. The ordering decides how: plain index fields take the text
// as it is, and the named indexes NDXID, NDXNAME and NDXDATE take a number, a text and a date.
// Another index name starts no search.
void TfmMainAcc::edDescripChange()
{
    if (!CurMasterDataSet) {
        ShowTranslatedMessage(QStringLiteral("Not implemented yet"));
        return;
    }
    ClientDataSet& list = *CurMasterDataSet;
    const QString text = edDescrip->text();
    const LocateOptions options = LocateOption::CaseInsensitive | LocateOption::PartialKey;
    try {
        if (!list.indexFieldNames().isEmpty()) {
            list.locate(list.indexFieldNames(), text, options);
            return;
        }
        const QString index = list.indexName().toUpper();
        if (index == QLatin1String("NDXID")) {
            bool number = false;
            const qint64 key = text.toLongLong(&number);
            // "12" searches for the key 12, while "12a" is no number and empties the box, as does
            // a key that is not found.
            if (!number || !list.locate(list.indexFields(QStringLiteral("NdxID")), key, options))
                edDescrip->clear();
        } else if (index == QLatin1String("NDXNAME")) {
            if (!list.locate(list.indexFields(QStringLiteral("NdxName")), text, options))
                edDescrip->clear();
        } else if (index == QLatin1String("NDXDATE")) {
            const QDate date = DateText::readDate(text);
            if (!date.isValid() || !list.locate(list.indexFields(QStringLiteral("ndxDate")), date, options))
                edDescrip->clear();
        }
    } catch (const AppError&) {
        edDescrip->clear();
    }
}

void TfmMainAcc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. FormShow would then close the user's frames and go back to the background.
    if (!event->spontaneous())
        FormShow();
}

// Each call exchanges the pictures, so a second call puts them back. It must be called once for
// each change of reading direction.
void TfmMainAcc::swapNavigationIcons()
{
    const auto swap = [this](const char* a, const char* b) {
        QAction* first = databaseActionToolBar->findChild<QAction*>(QString::fromLatin1(a));
        QAction* second = databaseActionToolBar->findChild<QAction*>(QString::fromLatin1(b));
        if (!first || !second)
            return;
        const QIcon icon = first->icon();
        first->setIcon(second->icon());
        second->setIcon(icon);
    };
    swap("DataSetFirst1", "DataSetLast1");
    swap("DataSetPrior1", "DataSetNext1");
}

// Runs each time the program shows the window and starts afresh from the first panel and the
// background. A screen with 1000 free gives a height of 900; one with 640 gives the floor of 600,
// since nine tenths would be 576.
void TfmMainAcc::FormShow()
{
    // As tall as its screen lets it be, room left for the window's frame: a
    // document shows as many of its lines as it can.
    resize(900, std::max(600, screen()->availableGeometry().height() * 9 / 10));
    // Taken before the switch, which may change the flag; with equal values the icons stay as they
    // are.
    const bool wasArabic = FormLanguageIsArabic;
    FormLanguageIsArabic = SwitchFormLanguage(this, FormLanguageIsArabic, FormFontName);
    // Read right to left, first and last, prior and next change places.
    if (FormLanguageIsArabic != wasArabic)
        swapNavigationIcons();
    OpenModulePanel(m_panels.value(0));
    ShowBackgroundFrame();
    // The panels of the applications in use; the general and set-up panels always.
    const std::pair<int, int> byApplication[] = {{1, 0}, {2, 1}, {3, 2}, {4, 5}, {5, 6}, {6, 7}, {9, 8}};
    // Pairs an application code with a panel's position in ModulePanels: code 4 shows panel 5,
    // Inventory, and 9 shows 8, Job costing. Positions 3 and 4 are not listed, so they are not
    // hidden here.
    for (const auto& [code, index] : byApplication)
        m_panels[index]->setVisible(ApplicationInList(code));
    // With the inventory panel comes the inventory's first-use check.
    if (ApplicationInList(4) && ModuleWindows::IsRegistered(InventoryInitialSetup))
        runFormAction([this] { ModuleWindows::Show(InventoryInitialSetup, QString(), this); });
}

// Asks like CloseFrames, but then shows no panel, as the window is about to close. LastAction is
// enabled and forgotten so that no module stays greyed.
bool TfmMainAcc::FormCloseQuery()
{
    if (MainFrame && ((DetailFrame && !FrameRegistry::OkToClose(DetailFrame)) || !FrameRegistry::OkToClose(MainFrame)))
        return false;
    releaseFrame(DetailFrame);
    releaseFrame(MainFrame);
    if (LastAction)
        LastAction->setEnabled(true);
    LastAction = nullptr;
    return true;
}

// In a QDialog the Close entry, Escape and the window's close button all end here, so this is
// where a frame that refuses can keep the window open.
void TfmMainAcc::done(int result)
{
    if (!FormCloseQuery())
        return;
    QDialog::done(result);
}

void TfmMainAcc::keyPressEvent(QKeyEvent* event)
{
    // Enter that no field took goes to the shown frame's own default button
    // and to no other: not to a button clicked earlier, nor to the first one
    // of the workbook.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A button counts when it is default, visible and a frame's own default button. The hidden
        // noDefault from the constructor fails on visibility, so with no frame button the key is
        // ignored and QDialog does not get to click anything.
        const QList<QPushButton*> buttons = findChildren<QPushButton*>();
        if (std::none_of(buttons.begin(), buttons.end(), [](QPushButton* button) {
                return button->isDefault() && button->isVisible() && IsFrameDefaultButton(button);
            })) {
            event->ignore();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TfmMainAcc::customEvent(QEvent* event)
{
    const bool wasArabic = FormLanguageIsArabic;
    if (handleEvent(this, event)) {
        if (wasArabic && !FormLanguageIsArabic)
            swapNavigationIcons();
        return;
    }
    FrameMessageEvent* message = asFrameMessage(event);
    if (!message) {
        QDialog::customEvent(event);
        return;
    }
    if (message->message() == HANDLE_FRAME_COMMAND) {
        try {
            HandleFrameCommand(int(message->wParam()));
        } catch (const AppError& error) {
            ShowApplicationError(error);
        }
        // Done after a failed command too. The focus goes to the title and no longer rests in a
        // frame the command may have hidden or released.
        pnlTitle->setFocus();
    }
}
