// The workbook's module actions, its module panels and the frame commands.

#include "shell/ui/MainAccForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "ledger/MainDm.h"
#include "platform/core/DateText.h"
#include "platform/dataset/ClientDataSet.h"
#include "shell/FrameCommands.h"
#include "shell/WorkBookActions.h"
#include "shell/ui/FrameRegistry.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One toolbar entry. A name that is not null must be spelled exactly as in WorkBookActions:
// toolButton uses the action found for it without a null test.
struct ToolItem {
    const char* action; // null: a separator
    const char* caption;
};

// The initializer_list refers to its elements without owning them, so a ModulePanel belongs in a
// constant table and is not to be put together in a function and kept.
struct ModulePanel {
    const char* name;
    const char* title;
    const char* toolBar;
    std::initializer_list<ToolItem> items;
};

// FormShow shows and hides the panels by their position here: General is 3, Setup 4, Inventory 5.
// A module put in the middle shifts the numbers, and the table in FormShow must change with it. An
// action may stand under two modules, as actVendors does; each place gets its own button for the
// one action.
const ModulePanel ModulePanels[] = {
    {"pnlGenLedger", "General Ledger", "atbGeneralLedger",
     {{"accGlAccounts", "&Accounts"}, {"actFinanCategories", "&Financial categories"}, {"actGenVouch", "&Journal vouchers"},
      {"actAccountTotals", "A&ccount totals"}, {"accCompanyInfo", "C&ompany Info"}, {"actGenLegReports", "&Reports"}}},
    {"pnlAccPayable", "Account Payable", "atbAccPayable",
     {{"actVendors", "&Vendors"}, {"accVendInv", "&Invoices"}, {"accCheques", "&Cheques"}, {"actBankTrans", "&Electronic Payment"},
      {"actApAccTotals", "&Account Totals"}, {nullptr, nullptr}, {"accAccPayReports", "&Reports"}}},
    {"pnlAccReceivable", "Account Receivable", "atbAccReceivable",
     {{"actCustomers", "&Customers "}, {"actAccRecInvoice", "&Invoices"}, {"actCustPayments", "&Payments"},
      {"actCreditNote", "Cr&edit note"}, {"actArAccTotals", "Acc&ount totals"}, {nullptr, nullptr},
      {"accAccRecReports", "&Reports"}}},
    {"pnlGeneral", "General", "atbGeneralOp",
     {{"actTaxes", "&Taxes"}, {"actCurrency", "C&urrencies"}, {"actBanks", "&Banks"}, {"actBankBook", "B&ank Book"},
      {"actBankRecon", "Ba&nk Reconcile"}, {"actCreditCardBrowse", "&Credit cards"}, {"actCardReconcile", "Car&d Reconcile"},
      {"actAssets", "Ass&ets"}, {nullptr, nullptr}, {"Action3", "Sto&res"}, {"accShipers", "&Shippers"}}},
    {"pnlConfig", "Setup", "atbConfig", {{"actPref", "&Preferences"}, {"actConfig", "&Configuration"}}},
    {"pnlInventory", "Inventory", "atbInventory",
     {{"actInvItems", "&Inventory items"}, {"actStoreItems", "&Warehouse items"}, {"actInvCount", "I&nventory count"},
      {"Action1", "&Stock Receipts"}, {"Action2", "S&tock Shipments"}, {"actGoodsMovements", "Stock &Movements"},
      {"actadjusment", "Stock &Adjustments"}, {"actInventReports", "&Reports"}}},
    {"pnlPurchasing", "Purchasing", "atbPurchasing",
     {{"actVendors", "&Vendors"}, {"actVendParts", "V&endor parts"}, {"actPurOrders", "&Purchase orders"},
      {"actReceipts", "&Receipts"}, {"actSupply", "&Supply purchasing"}, {"actPicupReq", "Pick &up request"},
      {"actVendPurReturn", "Ve&nd Purchase Return"}, {nullptr, nullptr}, {"actPurReports", "Rep&orts"}}},
    {"pnlSale", "Sales", "atbSales",
     {{"actCustomers", "&Customers"}, {"actSaleOrders", "&Sale Orders"}, {"actShipments", "&Order shipments"},
      {"actSaleInvoice", "S&ale invoice"}, {"actWorkOrdInv", "&Work order Invoice"}, {nullptr, nullptr},
      {"actSaleReports", "&Reports"}}},
    {"pnlJobCost", "Job costing", "atbJobCost",
     {{"actAddProducts", "&Production"}, {"actServiceInvoice", "&Service invoices"}, {nullptr, nullptr},
      {"actJobCostReport", "&Reports"}}},
};

QString text(const char* english, bool asIs)
{
    const QString value = QString::fromLatin1(english);
    return asIs ? value : TranslateMessageText(value);
}

// Mirrors a frame's page control in Arabic mode. Outside it, or for a null frame or one without a
// PageControl1, nothing changes.
void rightToLeftPages(QWidget* frame)
{
    if (!ArabicMode || !frame)
        return;
    if (auto* pages = frame->findChild<QTabWidget*>(QStringLiteral("PageControl1")))
        SetRightToLeftLayout(pages);
}

// A button of a module toolbar: its own caption, the action's state.
QToolButton* toolButton(QToolBar* bar, QAction* action, const char* caption)
{
    auto* button = new QToolButton(bar);
    // The toolbar's name keeps the names apart when one action has two buttons: actVendors gives
    // btnactVendors_atbAccPayable and btnactVendors_atbPurchasing.
    button->setObjectName(QStringLiteral("btn") + action->objectName() + u'_' + bar->objectName());
    button->setText(QString::fromLatin1(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setAutoRaise(true);
    const auto follow = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
    // The signal reports later changes; the state the action already has, such as disabled by
    // buildActions, must be copied once here.
    follow();
    bar->addWidget(button);
    return button;
}
}

// Names each action after its table entry, the key by which moduleAction finds it. Has to run
// before buildPanels, whose buttons need the actions.
void TfmMainAcc::buildActions()
{
    for (const TWorkBookAction& entry : WorkBookActions::All()) {
        auto* action = new QAction(QString::fromLatin1(entry.caption), this);
        action->setObjectName(QString::fromLatin1(entry.name));
        m_moduleActions.append(action);
        const QString name = QString::fromLatin1(entry.name);
        // An entry of kind Nothing gets no connection, so triggering it does nothing. Its action
        // is disabled, and its buttons with it, apart from actWorkOrdInv, which stays enabled.
        if (entry.kind == TWorkBookAction::Kind::Nothing) {
            // Inventory count and the job-costing reports have no handler.
            action->setEnabled(name == QLatin1String("actWorkOrdInv"));
            continue;
        }
        connect(action, &QAction::triggered, this, [this, name] { RunModuleAction(name); });
    }
}

void TfmMainAcc::buildPanels()
{
    pnlMenu = new QWidget(this);
    pnlMenu->setObjectName(QStringLiteral("pnlMenu"));
    pnlMenu->setFixedWidth(157);
    auto* header = new QLabel(QStringLiteral("QUILLMERE"), pnlMenu);
    header->setObjectName(QStringLiteral("pnlMenuHeader"));
    header->setAlignment(Qt::AlignCenter);
    header->setStyleSheet(QStringLiteral("QLabel { background: #606060; color: white; font-weight: bold; padding: 4px; }"));
    auto* body = new QWidget(pnlMenu);
    body->setObjectName(QStringLiteral("pnlMenuBody"));
    // Must stay a QVBoxLayout that belongs to the panels' parent: OpenModulePanel reaches it
    // through parentWidget()->layout() and casts it without a test.
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    for (const ModulePanel& module : ModulePanels) {
        auto* panel = new QWidget(body);
        panel->setObjectName(QString::fromLatin1(module.name));
        auto* title = new QPushButton(QString::fromLatin1(module.title), panel);
        title->setObjectName(QString::fromLatin1(module.name) + QStringLiteral("Title"));
        title->setFixedHeight(18);
        // The workbook is a dialog: a title that took its default would be
        // clicked by Enter in any field that passes Enter on.
        title->setAutoDefault(false);
        title->setFlat(true);
        title->setAutoFillBackground(true);
        title->setStyleSheet(QStringLiteral("QPushButton { background: #87ceeb; border: none; font-weight: bold; }"));
        connect(title, &QPushButton::clicked, this, [this, panel] { OpenModulePanel(panel); });
        auto* bar = new QToolBar(panel);
        bar->setObjectName(QString::fromLatin1(module.toolBar));
        bar->setOrientation(Qt::Vertical);
        for (const ToolItem& item : module.items) {
            if (!item.action)
                bar->addSeparator();
            else
                toolButton(bar, moduleAction(QString::fromLatin1(item.action)), item.caption);
        }
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(title);
        layout->addWidget(bar, 1);
        column->addWidget(panel);
        m_panels.append(panel);
    }
    column->addStretch(0);
    auto* layout = new QVBoxLayout(pnlMenu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(body, 1);
}

void TfmMainAcc::RunModuleAction(const QString& name, bool fromCommand)
{
    const TWorkBookAction* entry = WorkBookActions::Find(name);
    if (!entry)
        return;
    // A command passes no sender: takeLastAction then enables the action used before and disables
    // none.
    QAction* sender = fromCommand ? nullptr : moduleAction(name);
    switch (entry->kind) {
    case TWorkBookAction::Kind::List:
        runListAction(*entry, sender);
        break;
    case TWorkBookAction::Kind::Chooser:
        runChooserAction(*entry, sender);
        break;
    case TWorkBookAction::Kind::Settings:
        runSettingsAction(*entry, sender);
        break;
    case TWorkBookAction::Kind::Detail:
        // Title and status wait until the frame is there, because SetFrameTitle reads DetailFrame
        // for the help context.
        if (rightsAllow(*entry) && ShowDetailFrame(QString::fromLatin1(entry->frameClass))) {
            SetFrameTitle(text(entry->title, entry->titleAsIs));
            setStatus(text(entry->module, entry->moduleAsIs), WorkBookActions::StatusText(*entry, true));
        }
        break;
    case TWorkBookAction::Kind::Nothing:
        break;
    }
}

// More than a test: a refusal shows the message and goes back to the background frame, which
// closes the frames in use if they agree. Callers must return at once on false and not rely on
// MainFrame or DetailFrame being what they were.
bool TfmMainAcc::rightsAllow(const TWorkBookAction& entry)
{
    const WorkBookActions::TRightsAnswer answer = WorkBookActions::Check(entry, CurrentUserRights());
    if (answer.allowed)
        return true;
    ShowTranslatedMessage(answer.message);
    ShowBackgroundFrame();
    return false;
}

void TfmMainAcc::runListAction(const TWorkBookAction& entry, QAction* sender)
{
    if (!rightsAllow(entry))
        return;
    // False when an open frame refuses to close; title and status then go on describing that
    // frame.
    if (!ShowMainFrame(sender, QString::fromLatin1(entry.frameClass)))
        return;
    recordFrameSize(MainFrame);
    if (qstrcmp(entry.name, "accCompanyInfo") == 0)
        rightToLeftPages(MainFrame);
    SetFrameTitle(text(entry.title, entry.titleAsIs));
    setStatus(text(entry.module, entry.moduleAsIs), WorkBookActions::StatusText(entry, true));
}

// Opens a report chooser. actGenLegReports gets the splitter, with the chooser at 200 and room for
// a report beside it; the other choosers fill pnlMain by themselves until ShowReportDetailFrame
// puts the two panels side by side.
void TfmMainAcc::runChooserAction(const TWorkBookAction& entry, QAction* sender)
{
    if (!rightsAllow(entry))
        return;
    const QString frameClass = QString::fromLatin1(entry.frameClass);
    if (qstrcmp(entry.name, "actGenLegReports") == 0) {
        if (!ShowReportSplitView(sender, frameClass, 200))
            return;
        recordFrameSize(MainFrame);
        CurFrameWidth += 30;
    } else {
        if (MainFrame && FrameRegistry::ClassOf(MainFrame) == frameClass)
            return;
        // Ask before anything changes: after a refusal the old frame, its disabled action and its
        // title must still belong together.
        if (!CloseFrames())
            return;
        takeLastAction(sender);
        MainFrame = makeFrame(frameClass, pnlMain);
        showPanel(pnlMain);
        recordFrameSize(MainFrame);
    }
    SetFrameTitle(TranslateMessageText(QString::fromLatin1(entry.title)));
    setStatus(TranslateMessageText(QString::fromLatin1(entry.module)), WorkBookActions::StatusText(entry, true));
}

void TfmMainAcc::runSettingsAction(const TWorkBookAction& entry, QAction* sender)
{
    if (!ShowMainFrame(sender, QString::fromLatin1(entry.frameClass)))
        return;
    SetFrameTitle(TranslateMessageText(QString::fromLatin1(entry.title)));
    if (!ArabicMode)
        return;
    rightToLeftPages(MainFrame);
    if (auto* pages = MainFrame->findChild<QTabWidget*>(QStringLiteral("PageControl1")); pages && pages->count() > 1) {
        // Setting page 0 when it is already current would change nothing; going by way of page 1
        // makes the control really switch pages after the mirroring. It ends on the first page
        // either way.
        pages->setCurrentIndex(1);
        pages->setCurrentIndex(0);
    }
}

// Carries out a command code passed on by customEvent. Background, Ignored and List are finished
// here; the other kinds first need the rights of the action they name. A code not in the table is
// ignored.
void TfmMainAcc::HandleFrameCommand(int code)
{
    const TFrameCommand* command = FrameCommands::Find(code);
    if (!command)
        return;
    using K = TFrameCommand::Kind;
    if (command->kind == K::Background) {
        ShowBackgroundFrame();
        return;
    }
    if (command->kind == K::Ignored)
        return;
    // The rights test for a list is made inside RunModuleAction, so this leaves before the one
    // below; testing twice would show a refusal twice.
    if (command->kind == K::List) {
        RunModuleAction(QString::fromLatin1(command->target), true);
        return;
    }
    // A detail or report frame passes the rights of the action that opens
    // its list or chooser.
    const TWorkBookAction* list = WorkBookActions::Find(QString::fromLatin1(command->rightsOf));
    if (list && !rightsAllow(*list))
        return;
    if (command->kind == K::Detail)
        showDetailCommand(*command);
    else if (command->kind == K::Totals)
        showTotalsCommand(*command);
    else if (command->kind == K::Report)
        showReportCommand(*command);
}

// A later command may find the same frame still open, so the signal below is connected as unique:
// a second connection would run showDetailStatus twice for one change.
void TfmMainAcc::showDetailCommand(const TFrameCommand& command)
{
    if (!ShowDetailFrame(QString::fromLatin1(command.target)))
        return;
    recordFrameSize(DetailFrame);
    if (command.pagesRightToLeft)
        rightToLeftPages(DetailFrame);
    if (command.code == 42)
        pnlTitle->clear();
    SetFrameTitle(text(command.title, command.titleAsIs));
    // Kept in members because showDetailStatus runs again later from the frame's signal, when the
    // command is no longer at hand. They must be set before the call.
    m_detailModule = text(command.module, command.moduleAsIs);
    m_detailMode = TranslateMessageText(QString::fromLatin1(command.mode));
    showDetailStatus();
    // A document frame says whether the document it shows is posted, also
    // once it is posted there.
    if (DetailFrame->metaObject()->indexOfProperty("PostedShown") >= 0)
        connect(DetailFrame, SIGNAL(PostedShownChanged()), this, SLOT(showDetailStatus()), Qt::UniqueConnection);
    // Called by name, so the frame class needs SetBtns as a slot or invokable method; the compiler
    // does not check it.
    if (command.code == 24)
        QMetaObject::invokeMethod(DetailFrame, "SetBtns");
    if (command.code == 36)
        DetailFrame->setProperty("LastRecord", qint64(0));
}

// A posted document shows its posted state, never the frame's editing mode.
void TfmMainAcc::showDetailStatus()
{
    // Without a frame this is false. A frame that has no PostedShown gives an invalid QVariant,
    // which also reads as false, and the mode text is shown.
    const bool posted = DetailFrame && DetailFrame->property("PostedShown").toBool();
    setStatus(m_detailModule, TranslateMessageText(QStringLiteral("Status: "))
                                  + (posted ? TranslateMessageText(QStringLiteral("POSTED")) : m_detailMode));
}

void TfmMainAcc::showTotalsCommand(const TFrameCommand& command)
{
    showDetailCommand(command);
    // showDetailCommand returns nothing, so the class tells whether the frame opened: after a
    // refusal DetailFrame is still the old one and its labels must be left alone.
    if (!DetailFrame || FrameRegistry::ClassOf(DetailFrame) != QLatin1String(command.target))
        return;
    fillPeriodLabels(DetailFrame);
    ClientDataSet* accounts = dmMain ? dmMain->cdsAccounts : nullptr;
    if (!accounts || !accounts->active() || accounts->isEmpty())
        return;
    for (const auto& [label, field] : {std::pair("lblAccNmbr", "ACCOUNT_NAME"), std::pair("lblAccName", "DESCRIPTION")}) {
        auto* target = DetailFrame->findChild<QLabel*>(QString::fromLatin1(label));
        if (const Field* value = accounts->findField(QString::fromLatin1(field)); target && value)
            target->setText(value->asString());
    }
}

// Writes description and end date of the k-th period into label k, for up to 13 periods in the
// dataset's current order. Beyond the last period, places from 7 on are hidden with their edits:
// with 12 periods place 13 goes, with 4 periods places 5 and 6 keep their text and 7 to 13 go.
void TfmMainAcc::fillPeriodLabels(QWidget* frame)
{
    ClientDataSet* periods = dmMain ? dmMain->cdsPeriods : nullptr;
    if (!periods || !periods->active())
        return;
    // This moves the cursor of the shared cdsPeriods and does not put it back, so a caller cannot
    // count on its current record afterwards.
    periods->first();
    for (int k = 1; k <= 13; ++k) {
        auto* label = frame->findChild<QLabel*>(QStringLiteral("lblPeriod%1").arg(k));
        QWidget* edit = frame->findChild<QWidget*>(QStringLiteral("edit%1").arg(k));
        if (!periods->eof()) {
            if (label)
                label->setText(TranslateMessageText(periods->fieldByName(QStringLiteral("DESCRIPTION")).asString())
                               + u':' + DateText::formatDate(periods->fieldByName(QStringLiteral("END_DATE")).asDate()));
            periods->next();
        } else if (k >= 7) {
            if (label)
                label->hide();
            if (edit)
                edit->hide();
        }
    }
}

void TfmMainAcc::showReportCommand(const TFrameCommand& command)
{
    ShowReportDetailFrame(QString::fromLatin1(command.target), command.layout);
    // The suffix keeps its leading blanks; the dictionary holds its words.
    const QString suffix = QString::fromLatin1(command.title);
    // For a suffix of " by vendor" this is "by vendor", found at position 1; left(1) gives back
    // the one blank, and the words are looked up without it. A suffix of blanks alone leaves the
    // title as it is.
    const QString words = suffix.trimmed();
    if (!words.isEmpty())
        pnlTitle->setText(pnlTitle->text() + suffix.left(suffix.indexOf(words)) + TranslateMessageText(words));
}
