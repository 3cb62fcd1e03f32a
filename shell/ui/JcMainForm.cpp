/*
 * Builds the program's main window and runs its commands. The constructor makes the named actions
 * first, because the menus and the big buttons look them up by name; FormShow then runs the
 * start-up steps once. Most commands pass through runChecked, which tests the user's rights,
 * closes the workbook where needed and only then shows a module window, enters a frame in fmHost
 * or calls a handler. Caption, status panels and menus are derived from the shared data in dmMis
 * and Globals, so code that changes the book, the user or the language has to refresh them
 * afterwards.
 */
#include "shell/ui/JcMainForm.h"

#include "foundation/AcceptDefault.h"
#include "foundation/ApplicData.h"
#include "foundation/ArabicLingualAmount.h"
#include "foundation/Globals.h"
#include "foundation/LanguageSwitch.h"
#include "foundation/QtTranslations.h"
#include "foundation/Translate.h"
#include "foundation/ui/ConfirmPasWrd.h"
#include "foundation/ui/ProgramIcon.h"
#include "foundation/ui/SelectRecordForm.h"
#include "foundation/ui/WindowPlacement.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/ProcessMemory.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/PrintUtil.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/StatusPanels.h"
#include "shell/HelpPages.h"
#include "shell/JcMainBooks.h"
#include "shell/JcMainServices.h"
#include "shell/MainWindowRights.h"
#include "shell/ShellModules.h"
#include "shell/UpdaterHandOver.h"
#include "shell/WorkBookChecks.h"
#include "shell/ui/HelpBrowser.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/CompanyBooks.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AccessControlForm.h"
#include "startup/ui/DbUserManagementForm.h"
#include "startup/ui/ErrorLogForm.h"
#include "startup/ui/FixUnpostedEntriesForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TfmJcMain* fmJcMain = nullptr;

namespace {
const QString UserConfig = QStringLiteral("USER_CONFIG");

// The actions without a handler, shown disabled: the backup, the point of
// sale and the employee payroll set-up.
const QStringList DisabledActions = {
    QStringLiteral("Action2"),
    QStringLiteral("Action6"),
    QStringLiteral("actEmpPayrollSetup"),
};

// The memo texts of the language, when the program has a memo file for it.
void loadMemoTexts(bool arabic)
{
    // A missing file is not an error: LoadMemoTexts is then not called, so this function leaves
    // whatever texts were loaded before in place.
    const QString file = arabic ? QStringLiteral("ARB_MEMOS.TXT") : QStringLiteral("ENG_MEMOS.TXT");
    if (QFile::exists(ApplicData::DocFolder() + file))
        LoadMemoTexts(arabic);
}

// A null, closed or empty dataset counts as having no rows, so after a true answer the caller may
// read fields of the current row.
bool hasRows(const ClientDataSet* dataSet)
{
    return dataSet && dataSet->active() && !dataSet->isEmpty();
}

// The position of a field among the dataset's fields; -1 when it has none.
int fieldIndex(const ClientDataSet& dataSet, const QString& name)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        // Upper and lower case are treated alike: "Name" is found for "NAME". With two matching
        // fields the first one wins.
        if (dataSet.field(i).fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void showText(const QString& english)
{
    ShowTranslatedMessage(english);
}

// Runs one start-up step; a failure is shown and the next step runs.
void step(const std::function<void()>& work)
{
    // AbortError is a silent stop and ends the step without a message, while an AppError is shown.
    // Catching both here lets the following steps go on, and keeps them out of Qt's event loop
    // when a menu slot calls this function.
    try {
        work();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    // The window the action opened is closed: what it freed goes back.
    GiveBackFreedMemory();
}
}

TfmJcMain::TfmJcMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmJcMain"));
    setWindowTitle(QStringLiteral("QUILLMERE ACCOUNTING"));
    setWindowIcon(ProgramIcon());
    // The order matters: buildMenus and buildCentre fetch actions by name from m_actions, which
    // buildActions fills.
    buildActions();
    buildMenus();
    buildCentre();
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Three panels, numbered 0 to 2. ShowUserStatus later replaces these labels, and customEvent
    // accepts no panel beyond this range.
    setupStatusPanels(statusBar(), {100, 100, 150});
    setStatusPanelText(statusBar(), 0, QStringLiteral("User:"));
    setStatusPanelText(statusBar(), 1, QStringLiteral("Branch:"));
    setStatusPanelText(statusBar(), 2, QStringLiteral("Status:"));
    m_helpFolder = HelpPages::HelpFolder(false);
}

TfmJcMain::~TfmJcMain() = default;

// Registers an action under its object name, which serves as the key for menus, rights checks and
// later enabling. With a handler, the trigger goes through runChecked under that same name.
// Without one, nothing is connected, and the caller wires the returned action itself if it is to
// do something.
QAction* TfmJcMain::addAction(const char* name, const char* caption, void (TfmJcMain::*handler)())
{
    auto* action = new QAction(QString::fromLatin1(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    m_actions.append(action);
    const QString actionName = action->objectName();
    if (handler) {
        connect(action, &QAction::triggered, this, [this, handler, actionName] {
            runChecked(actionName, [this, handler] { (this->*handler)(); });
        });
    }
    return action;
}

// A linear search by exact, case-sensitive name, returning null when nothing matches. Most callers
// use the result without a test, so renaming an action means changing each place that names it,
// including names that come from MainWindowRights.
QAction* TfmJcMain::action(const QString& name) const
{
    for (QAction* each : m_actions) {
        if (each->objectName() == name)
            return each;
    }
    return nullptr;
}

// The gate in front of a command. The tests run from the cheapest refusal to the one with an
// effect: rights first, then whether the application is in use, then the closing of the workbook.
// A user who is refused therefore keeps the workbook open. Errors from the work are shown here, so
// handlers may simply throw.
void TfmJcMain::runChecked(const QString& name, const std::function<void()>& work)
{
    try {
        const MainWindowRights::TAnswer answer = MainWindowRights::Check(name, CurrentUserRights());
        if (!answer.allowed) {
            // A refusal may come without a message; the command then just does nothing.
            if (!answer.message.isEmpty())
                showText(answer.message);
            return;
        }
        // Zero means the action is not a preference page of a particular application, so the test
        // is skipped. Otherwise the application must be in the list of those in use.
        if (const int application = MainWindowRights::PreferenceApplication(name);
            application != 0 && !ApplicationInList(application)) {
            showText(QStringLiteral("not supported"));
            return;
        }
        // closeWorkBook runs only for actions that may not run beside the workbook. If the
        // workbook stays open, the action is dropped.
        if (!JcMain::RunsBesideWorkBook(name) && !closeWorkBook())
            return;
        work();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    // The window the action opened is closed: what it freed goes back.
    GiveBackFreedMemory();
}

// The empty header makes the host show its own title instead of one for this frame.
void TfmJcMain::enterFrame(const QString& frameClass, int page)
{
    fmHost->Enter(frameClass, page, {});
}

void TfmJcMain::showModule(const QString& window, const QString& caption)
{
    ModuleWindows::Show(window, TranslateMessageText(caption), this);
}

void TfmJcMain::buildActions()
{
    // The File menu.
    addAction("actSelectCompany", "&Select company", &TfmJcMain::actSelectCompanyExecute);
    addAction("actCreateCompany", "&Create new company database", &TfmJcMain::actCreateCompanyExecute);
    addAction("actUseDemo", "&Use sample company database", &TfmJcMain::actUseDemoExecute);
    addAction("actSelectDemo", "S&elect sample company database", &TfmJcMain::actSelectDemoExecute);
    addAction("actConnect", "C&onnect to different path", &TfmJcMain::actConnectExecute);
    addAction("actAddCompToList", "&Add an existing company to company list", &TfmJcMain::actAddCompToListExecute);
    addAction("actChangeUser", "C&hange user", &TfmJcMain::actChangeUserExecute);
    addAction("FilePrintSetup1", "&Print Setup...", &TfmJcMain::FilePrintSetup1Execute);
    // Exit skips runChecked, since closeEvent asks the question and closes the workbook for every
    // way of closing the window.
    connect(addAction("FileExit1", "E&xit"), &QAction::triggered, this, &QWidget::close);
    // The three buttons.
    addAction("actWorkBook", "Work book", &TfmJcMain::actWorkBookExecute);
    addAction("actReports", "Report book", &TfmJcMain::actReportsExecute);
    // Wired by hand because the work is a module call with its own caption and not a member
    // handler; the rights check still uses the action's name.
    connect(addAction("actStatements", "Statements"), &QAction::triggered, this,
            [this] { runChecked(QStringLiteral("actStatements"), [this] { showModule(QStringLiteral("TfmFinanReports"), QStringLiteral("Statements")); }); });
    // Modules shown modally, by the name their subsystem registers.
    const std::pair<const char*, std::pair<const char*, const char*>> modules[] = {
        {"actProjJobs", {"J&ob Cost Portal", "TfmMainJobCost"}},
        {"actPartSupply", {"Part Suppl&y", "TfmMatPurOrder"}},
        {"actMatOrder", {"&Store material request", "TfmMaterialRequisition"}},
        {"actJobTimeSheetEdt", {"&Job Time Recording", "TfmTimeSheetHours"}},
        {"actTaskByEmp", {"Job tas&ks", "TfmTaskByEmp"}},
        {"actCostCenter", {"&Cost Centers", "TfmCostCenter"}},
        {"actJobAccDesign", {"Job account &design", "TfmJobCostAccount"}},
        {"actMainPayroll", {"P&ayroll Portal", "TfmMainPayroll"}},
        {"actPayPeriods", {"&Pay Periods", "TfmPayrollChecks"}},
        {"actPayMasterSetup", {"&Payroll Master Setup", "TfmPayrollMasters"}},
        {"actAccounts", {"&Accounts", "TfmAccDesign"}},
        {"actClosePeriod", {"&Close period", "TfmFiscalPeriodDetail"}},
        {"actCloseYear", {"C&lose year", "TfmYearCloseCheckList"}},
        {"actMoneyDraw", {"&Money drawing", "TfmMoneyDraw"}},
        {"actImportData", {"I&mport data", "TfmImportTxtData"}},
        {"actIniImportedRecords", {"Ini&tialize records", "TfmIniImpData"}},
        // The inventory's first-use check (a new company's part costs), as
        // the user chooses it.
        {"InitialSetup", {"&Initial setup", "InventoryInitialSetupChosen"}},
    };
    // Each row gives the action name, the menu caption and the window name. The lambda copies the
    // name as a pointer, which is valid after this function returns because it points to a string
    // literal and not into the local table.
    for (const auto& [name, target] : modules) {
        const QString window = QString::fromLatin1(target.second);
        // The ampersand marks the menu's access key and does not belong in a window title: "J&ob
        // Cost Portal" becomes "Job Cost Portal".
        const QString caption = QString::fromLatin1(target.first).remove(u'&');
        connect(addAction(name, target.first), &QAction::triggered, this, [this, name, window, caption] {
            runChecked(QString::fromLatin1(name), [this, window, caption] { showModule(window, caption); });
        });
    }
    // Once the opening balances are declared done, "Initialize records" leaves
    // the menu.
    connect(action(QStringLiteral("actIniImportedRecords")), &QAction::triggered, this, [this] { AdjustMenusToApplications(); });
    // Frames entered in the modal host.
    const std::pair<const char*, std::pair<const char*, const char*>> frames[] = {
        {"actWorkSite", {"&Work sites", "TfrSiteDetail"}},
        {"actMatRequest", {"&Vendor material request", "TfrJobNonStockMaterial"}},
        {"actPeriods", {"&Periods", "TfrAccPeriodConfig"}},
        {"actOperating", {"&Operating", "TfrOperatConfig"}},
        {"actRunning", {"&Running", "TfrAppConfig"}},
        {"actConfigFiscalPeriods", {"&Fiscal periods", "TfrAccPeriodConfig"}},
        {"actDatabasetbls", {"&Data tables", "TfrDatBasConfig"}},
        {"actAppPref", {"&Application", "TfrAppPref"}},
        {"actAccPref", {"A&ccounts", "TfrAccPref"}},
        {"actInvPref", {"&Inventory", "TfrInvPref"}},
        {"actSalesPref", {"&Sales", "TfrSalePref"}},
        {"actAccRecPref", {"Acc&ount Rec.", "TfrAccRecPref"}},
        {"actPurPref", {"&Purchase", "TfrPurPref"}},
        {"actAccPayPref", {"Acco&unt Pay", "TfrAccPayPref"}},
        {"actPosPref", {"P&OS", "TfrCashPref"}},
        {"actPrintPref", {"P&rinting", "TfrPrintingPref"}},
        {"actEditCurrency", {"&Currency", "TfrCurrency"}},
        {"actEditBanks", {"&Banks", "TfrBanks"}},
        {"actEditTaxes", {"&Taxes", "TfrTaxes"}},
    };
    // The same wiring for frames. One frame class may serve two actions, as TfrAccPeriodConfig
    // does for actPeriods and actConfigFiscalPeriods; each is still checked under its own action
    // name, so their rights can differ.
    for (const auto& [name, target] : frames) {
        const QString frameClass = QString::fromLatin1(target.second);
        connect(addAction(name, target.first), &QAction::triggered, this, [this, name, frameClass] {
            runChecked(QString::fromLatin1(name), [this, frameClass] { enterFrame(frameClass); });
        });
    }
    addAction("acNewPart", "&New Part", &TfmJcMain::acNewPartExecute);
    addAction("actEditPart", "&Edit part", &TfmJcMain::actEditPartExecute);
    addAction("actEmployees", "&Employees", &TfmJcMain::actEmployeesExecute);
    addAction("actEmpTimeSheet", "&Regular Time Recording", &TfmJcMain::actEmpTimeSheetExecute);
    addAction("actLeaveReq", "&Leave request", &TfmJcMain::actLeaveReqExecute);
    addAction("actEmpPayrollSetup", "&Employee Config");
    addAction("actEmployerContrib", "E&mployer contribution");
    addAction("Action2", "&POS");
    // The due-VAT voucher on its schedule, run by the general ledger.
    connect(addAction("actVatReturn", "&VAT return"), &QAction::triggered, this, [this] {
        runChecked(QStringLiteral("actVatReturn"), [this] { showModule(QStringLiteral("VatReturn"), QStringLiteral("VAT return")); });
    });
    addAction("actCompWideConfig", "&Company wide accounts", &TfmJcMain::actCompWideConfigExecute);
    addAction("actBranchWideConfig", "&Branch wide accounts", &TfmJcMain::actBranchWideConfigExecute);
    addAction("actConfigComp", "Compan&y", &TfmJcMain::actConfigCompExecute);
    addAction("actBranches", "&Branches", &TfmJcMain::actBranchesExecute);
    addAction("actVendParts", "&Vendor materials", &TfmJcMain::actVendPartsExecute);
    addAction("actSecurity", "&Security", &TfmJcMain::actSecurityExecute);
    addAction("actAuthority", "&Authority", &TfmJcMain::actAuthorityExecute);
    addAction("actErrorList", "&Error list", &TfmJcMain::actErrorListExecute);
    addAction("actDBfixes", "&DB fixes", &TfmJcMain::actDBfixesExecute);
    addAction("Action6", "&Backup");
    // The workbook closes before the interface turns around: it is made
    // anew in the other language when it opens again.
    connect(addAction("actEnglish", "&English"), &QAction::triggered, this, [this] {
        step([this] {
            if (closeWorkBook())
                actEnglishExecute();
        });
    });
    connect(addAction("actArabic", "&Arabic"), &QAction::triggered, this, [this] {
        step([this] {
            if (closeWorkBook())
                actArabicExecute(true);
        });
    });
    // Both keyboard actions share one handler, which only shows a message.
    addAction("actSetArbKeys", "Arabic keyboard (&Z)", &TfmJcMain::actKeyboardExecute);
    addAction("actSetEngKeys", "E&nglish keyboard", &TfmJcMain::actKeyboardExecute);
    addAction("actChngPasWrd", "&Change password", &TfmJcMain::actChngPasWrdExecute);
    connect(addAction("ActHelpContntTbl", "&Table of content"), &QAction::triggered, this,
            [] { HelpBrowser::ShowPage(HelpPages::ContentsPage(ArabicMode)); });
    connect(addAction("actHelpIndex", "&Index"), &QAction::triggered, this,
            [] { HelpBrowser::ShowPage(HelpPages::PageFor(ArabicMode, 0, QStringLiteral("index"))); });
    connect(addAction("actHelpAbout", "&About"), &QAction::triggered, this,
            [] { HelpBrowser::ShowPage(HelpPages::PageFor(ArabicMode, 0, QStringLiteral("about"))); });
    // This needs the actions to exist already, as action returns null for a name not yet
    // registered.
    for (const QString& name : DisabledActions)
        action(name)->setEnabled(false);
    // The window starts as an English one with no demo book known. SetDemoActions and
    // setLanguageActions put both pairs of actions right later.
    action(QStringLiteral("actSelectDemo"))->setEnabled(false);
    action(QStringLiteral("actEnglish"))->setEnabled(false);
}

void TfmJcMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    // A null entry in the list stands for a separator. The same QAction may be added to several
    // menus, as actEmployees and actConnect are, and its enabled and visible state then changes in
    // all of them together.
    const auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!name)
                menu->addSeparator();
            else
                menu->addAction(action(QString::fromLatin1(name)));
        }
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QMenu* general = file->addMenu(QStringLiteral("&General"));
    add(general, {"actConnect"});
    add(file, {"actSelectCompany", "actCreateCompany", "actUseDemo", "actSelectDemo", "actConnect", "actAddCompToList",
               nullptr, "actChangeUser", nullptr, "FilePrintSetup1", nullptr, "FileExit1"});

    // AdjustMenusToApplications finds some entries by position, counting separators: Applications
    // must stay the second menu on the bar, with Job costing at 0 and Payroll at 1, and Materials
    // must stay at 1 inside Job costing. Inserting an entry before one of these means changing the
    // numbers there.
    QMenu* applications = bar->addMenu(QStringLiteral("&Applications"));
    QMenu* jobCosting = applications->addMenu(QStringLiteral("&Job costing"));
    add(jobCosting, {"actProjJobs"});
    QMenu* materials = jobCosting->addMenu(QStringLiteral("&Materials"));
    add(materials, {"acNewPart", "actEditPart", "actPartSupply"});
    add(jobCosting, {"actWorkSite", "actMatRequest", "actMatOrder", nullptr, "actJobTimeSheetEdt", "actTaskByEmp", "actCostCenter", "actJobAccDesign"});
    QMenu* payroll = applications->addMenu(QStringLiteral("P&ayroll"));
    add(payroll, {"actMainPayroll", "actEmployees", nullptr, "actEmpTimeSheet", "actLeaveReq", nullptr, "actPayPeriods"});
    QMenu* payrollSetup = payroll->addMenu(QStringLiteral("Set&up"));
    add(payrollSetup, {"actPayMasterSetup", "actEmpPayrollSetup", "actEmployerContrib"});
    add(applications, {"Action2"});

    QMenu* utilities = bar->addMenu(QStringLiteral("A&ccounting utilities"));
    add(utilities, {"actAccounts", "actPeriods", "actClosePeriod", "actCloseYear", nullptr, "actVatReturn", "actMoneyDraw"});

    // Setup is menu 3 on the bar. Its items count Configuration 0, Preferences 1, actImportData 2
    // and the separator 3, which is the entry addressed as menuItem(3, 3).
    QMenu* setup = bar->addMenu(QStringLiteral("&Setup"));
    QMenu* configuration = setup->addMenu(QStringLiteral("Configuratio&n"));
    add(configuration, {"actCompWideConfig", "actBranchWideConfig"});
    QMenu* application = configuration->addMenu(QStringLiteral("&Application"));
    add(application, {"actOperating", "actRunning"});
    add(configuration, {"actConfigFiscalPeriods", "actDatabasetbls"});
    QMenu* preferences = setup->addMenu(QStringLiteral("&Preferences"));
    add(preferences, {"actAppPref", "actAccPref", "actInvPref", "actSalesPref", "actAccRecPref", "actPurPref", "actAccPayPref",
                      "actPosPref", "actPrintPref"});
    add(setup, {"actImportData", nullptr, "InitialSetup", "actIniImportedRecords"});

    // Administration is menu 4. Company is item 0, Branches 1, General 2 and the separator before
    // Employees 3, which is the entry addressed as menuItem(4, 3).
    QMenu* administration = bar->addMenu(QStringLiteral("A&dministration"));
    add(administration, {"actConfigComp", "actBranches"});
    QMenu* generalAdmin = administration->addMenu(QStringLiteral("&General"));
    add(generalAdmin, {"actEditCurrency", "actEditBanks", "actEditTaxes", nullptr, "actVendParts"});
    add(administration, {nullptr, "actEmployees"});
    QMenu* access = administration->addMenu(QStringLiteral("&Access"));
    add(access, {"actSecurity", "actAuthority"});
    administration->addSeparator();
    QMenu* maintenance = administration->addMenu(QStringLiteral("&Maintenance"));
    add(maintenance, {"actErrorList", "actDBfixes", "Action6"});

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    add(options, {"actEnglish", "actArabic", "actSetArbKeys", "actSetEngKeys", nullptr, "actChngPasWrd"});
    QMenu* help = bar->addMenu(QStringLiteral("H&elp"));
    add(help, {"ActHelpContntTbl", "actHelpIndex", nullptr, "actHelpAbout"});
    ActionToolBar1 = addToolBar(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->hide();
}

void TfmJcMain::buildCentre()
{
    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("pnlCentre"));
    auto* title = new QLabel(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"), centre);
    title->setObjectName(QStringLiteral("lblBackground"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    // The title is scaled from the default font, so it follows the desktop's setting: 10 points
    // become 16.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    auto* picture = new QLabel(centre);
    picture->setObjectName(QStringLiteral("imgLogo"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(ProgramIcon().pixmap(96, 96));
    // A big button is a second face of an action. Clicking it triggers the action, so the same
    // rights checks apply, and a change of the action's enabled state is copied to the button. The
    // caption is copied once, when the button is made.
    const auto bigButton = [this, centre](const char* name, const char* actionName) {
        QAction* source = action(QString::fromLatin1(actionName));
        auto* button = new QPushButton(source->text(), centre);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumHeight(48);
        connect(button, &QPushButton::clicked, source, &QAction::trigger);
        // The button is the context object of this connection, so Qt drops the connection when the
        // button is destroyed and the lambda can't touch a dead pointer.
        connect(source, &QAction::changed, button, [button, source] { button->setEnabled(source->isEnabled()); });
        return button;
    };
    BitBtn1 = bigButton("BitBtn1", "actWorkBook");
    BitBtn2 = bigButton("BitBtn2", "actReports");
    BitBtn3 = bigButton("BitBtn3", "actStatements");
    btnClose = new QPushButton(QStringLiteral("Exit"), centre);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    btnTesting = new QPushButton(QStringLiteral("Dev utilities"), centre);
    btnTesting->setObjectName(QStringLiteral("btnTesting"));
    btnTesting->hide();
    connect(btnTesting, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3})
        buttons->addWidget(button);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnTesting);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(centre);
    layout->addWidget(picture);
    layout->addWidget(title);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->addLayout(bottom);
    setCentralWidget(centre);
}

// Null for a position off the bar, and also for a bar entry that has no submenu.
QMenu* TfmJcMain::menu(int position) const
{
    const QList<QAction*> items = menuBar()->actions();
    return position >= 0 && position < items.size() ? items[position]->menu() : nullptr;
}

// Finds an entry by its place on the bar and in the menu, counting separators as items. It returns
// null when either place does not exist.
QAction* TfmJcMain::menuItem(int top, int sub) const
{
    QMenu* topMenu = menu(top);
    if (!topMenu)
        return nullptr;
    // A negative sub asks for the entry of the menu itself on the bar, for instance to hide the
    // menu as a whole.
    if (sub < 0)
        return topMenu->menuAction();
    const QList<QAction*> items = topMenu->actions();
    return sub < items.size() ? items[sub] : nullptr;
}

void TfmJcMain::FormCreate()
{
    // The program is already on its way out, so neither the caption nor the stored placement is
    // needed.
    if (dmMis->terminating)
        return;
    setWindowTitle(JcMain::MainCaption());
    RestoreWindowPlacement(this, QSize(760, 420));
}

void TfmJcMain::closeEvent(QCloseEvent* event)
{
    // The question comes before the workbook is closed, so answering no leaves the workbook as it
    // is. closingWithoutQuestion skips only the question: a workbook that refuses to close still
    // keeps this window open.
    if ((!closingWithoutQuestion
         && !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Sure you want to exit the application?"))))
        || !closeWorkBook()) {
        event->ignore();
        return;
    }
    // Failing to store the placement must not keep the program open, so the error is logged
    // without a message and the window closes.
    try {
        SaveWindowPlacement(this);
    } catch (const AppError& error) {
        ApplicData::LogClientError(error.message());
    }
    QMainWindow::closeEvent(event);
}

void TfmJcMain::customEvent(QEvent* event)
{
    if (handleEvent(this, event))
        return;
    // The sender counts the panels from 1: wParam 2 clears panel 1, while 0 gives -1 and changes
    // nothing. The event counts as handled either way.
    if (FrameMessageEvent* message = asFrameMessage(event); message && message->message() == UPDATE_REC_INFO_BAR) {
        // Nothing sets the shared record-info text: the panel is cleared.
        const int panel = int(message->wParam()) - 1;
        if (panel >= 0 && panel <= 2)
            setStatusPanelText(statusBar(), panel, {});
        return;
    }
    QMainWindow::customEvent(event);
}

void TfmJcMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    onShow(this, event);
}

// ---- Start-up ----

void TfmJcMain::FormShow()
{
    // The window can be shown more than once, but the start-up questions belong to the first time
    // only. The flag is set before processEvents, so a show handled during that call can't start
    // them a second time.
    if (m_shown)
        return;
    m_shown = true;
    // The window is painted before its first question comes.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The updater comes before the other steps because the window is about to close; company
    // questions would be pointless then.
    dmMis->StopGlobalChecBoxEvent = false;
    if (handOverToUpdater() || dmMis->terminating)
        return;
    startUpSteps();
}

// Returns true whenever an update is waiting, and start-up then stops. The window closes even if
// the updater could not be started; in that case the error is logged and shown first.
bool TfmJcMain::handOverToUpdater()
{
    if (PendingUpdateFolder.isEmpty())
        return false;
    showText(QStringLiteral("New updates will be installed. The application will be closed. Restart fter installation."));
    try {
        UpdaterHandOver::StartUpdater(PendingUpdateFolder, windowTitle(), ArabicMode);
    } catch (const AppError& error) {
        ApplicData::LogClientError(QStringLiteral("The updater was not started: ") + error.message());
        Dialogs::instance().showMessage(DialogKind::Error, {},
                                        TranslateMessageText(QStringLiteral("The updater was not started: ")) + error.message());
    }
    closingWithoutQuestion = true;
    // A timer of zero runs from the event loop, so the close happens after the current show
    // handling has returned and not in the middle of it.
    QTimer::singleShot(0, this, &QWidget::close);
    return true;
}

// Every piece of start-up that may fail runs in its own step, so that a failure in one, such as
// the exchange rates, does not keep the later ones from running. The order counts: the company row
// and the book are settled first, then the caption, menus and language that depend on them, and
// last the checks that may open further windows.
void TfmJcMain::startUpSteps()
{
    step([] {
        // The company's second-language row is not the company.
        ClientDataSet* company = dmMis->cdsCompany;
        // A location ending in 2, such as "ACME2", moves on to the next row. If there is none, the
        // cursor is past the end, and last brings it back onto a real row so that later field
        // reads have a record.
        if (hasRows(company) && company->fieldByName(QStringLiteral("BOOK_LOCATION")).asString().endsWith(u'2')) {
            company->next();
            if (company->eof())
                company->last();
        }
    });
    // An unfinished set-up is dealt with first, because resuming or abandoning it can change which
    // company the following steps see.
    step([this] { unfinishedCompanySetup(); });
    step([this] { demoCompanyAndPrinter(); });
    // Runs after the demo question, which may have opened another company, so the caption and
    // rights are those of the final choice.
    step([this] { RefreshMainWindow(); });
    m_helpFolder = HelpPages::HelpFolder(ArabicMode);
    step([] {
        dmMis->SetCountryNames(ArabicMode);
        dmMis->LoadPayrollTypes();
    });
    step([this] { AdjustMenusToApplications(); });
    // Arabic mode is already on here, so false is passed: the handler then leaves out the question
    // and the mode switch and only turns the window and its data around.
    if (LanguageName == QLatin1String("ARABIC") && ArabicMode)
        step([this] { actArabicExecute(false); });
    step([] { JcMain::PositionWorkingFiscalYear(); });
    step([this] {
        if (!TWorkBookChecks(checkScreens()).CheckBranchAdministration())
            showText(QStringLiteral("Account selection will not be accurate unless the branch administration department or division "
                                    "is set. You must edit branch details"));
    });
    step([] {
        ClientDataSet* company = dmMis->cdsCompany;
        // Without a company row the currency is -1 and the range test below fails, so the amount
        // writer keeps its present country. The test also keeps a number outside 0 to Japan from
        // being cast to TCountry.
        const int currency = hasRows(company) ? company->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger() : -1;
        if (Globals::ArabicAmount && currency >= 0 && currency <= int(TCountry::Japan))
            Globals::ArabicAmount->Currency().SetCountry(TCountry(currency));
    });
    step([this] { exchangeRates(); });
    step([this] { fiscalYear(); });
}

// Offers two questions in turn. Yes to the first resumes the set-up from its last point. No leads
// to the second, where yes abandons the set-up and no leaves it alone, to be asked about again at
// the next start.
void TfmJcMain::unfinishedCompanySetup()
{
    CompanySetupPending = JcMain::SetupIsUnfinished();
    if (!CompanySetupPending)
        return;
    const bool resume = Dialogs::instance().askYesNo(
        {}, TranslateMessageText(QStringLiteral("Company initialization was not complete. You can continue initialization manually, "
                                                "Select another company, Or continue the process from the last point. Do you want "
                                                "to continue from the last step?")));
    if (resume) {
        // Cleared before the resumed work begins, so the flag no longer reads as pending while
        // that work runs or if it ends in an exception.
        CompanySetupPending = false;
        JcMainBooks::ResumeCompanySetup();
    } else if (Dialogs::instance().askYesNo(
                   {}, TranslateMessageText(QStringLiteral("A company under construction...Next time you log to the system,you "
                                                           "will be asked to continue/stop the building process unless you want "
                                                           "to abort. Do you want to abort the building process?")))) {
        JcMain::AbandonCompanySetup();
    }
    CompanySetupPending = false;
}

// Asks about the demo book only while it is the sole entry in the company list; with two or more
// entries a notice is shown instead. The printer is checked only on the paths that don't return
// earlier: with a real company, or after that notice.
void TfmJcMain::demoCompanyAndPrinter()
{
    SetDemoActions();
    if (JcMain::UsingDemoBook()) {
        if (dmMis->cdsCompList->active() && dmMis->cdsCompList->recordCount() < 2) {
            // Asked until the demo company is accepted (the first-run set-up
            // accepts the book it makes).
            if (Globals::ConfigRec.Initialize.ApplicIniLevel >= 5)
                return;
            if (Dialogs::instance().askYesNo(
                    {}, TranslateMessageText(QStringLiteral("Do you want to start using the demo company data?")))) {
                JcMain::AcceptDemoCompany();
            } else if (Dialogs::instance().askYesNo(
                           {}, TranslateMessageText(QStringLiteral("Do you want to create a new company data?")))) {
                // Going through runChecked applies the same rights as the menu would, although the
                // user came here by answering a question.
                runChecked(QStringLiteral("actCreateCompany"), [this] { actCreateCompanyExecute(); });
            } else {
                runChecked(QStringLiteral("actSelectCompany"), [this] { actSelectCompanyExecute(); });
            }
            // The answer may have changed the book in use, so the two demo actions are set again.
            SetDemoActions();
            return;
        }
        showText(QStringLiteral("You are using a DEMO company. You can select another company from the \"Main Menu/File Menu\" later"));
    }
    if (const QString problem = JcMain::PrinterProblem(); !problem.isEmpty())
        showText(problem);
}

void TfmJcMain::exchangeRates()
{
    // The update is a hook that may be empty; the rates are then left as they are. The due date is
    // tested first, so the hook is called only when an update is needed.
    if (JcMain::ExchangeRateUpdateDue(QDate::currentDate()) && ShellHooks::UpdateExchangeRates)
        ShellHooks::UpdateExchangeRates();
}

void TfmJcMain::fiscalYear()
{
    if (!JcMain::FiscalYearMissing())
        return;
    showText(QStringLiteral("You have to add fiscal year data"));
    // Opened before the question because the frame entered below is about these fiscal periods.
    dmMain->cdsBranchPeriodsByYear->open();
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("You can have it set from Main menu/Accounting "
                                                                             "Utilities/Periods. Do you want to do it now?"))))
        enterFrame(QStringLiteral("TfrAccPeriodConfig"));
}

// ---- Caption, status, menus ----

void TfmJcMain::RefreshMainWindow()
{
    // Brings everything that depends on the company and the user up to date: caption, status
    // panels, branch filters, printer, administrator actions and mail sender. Call it after a
    // change of book, user or language; it may be repeated freely, as each part is set anew from
    // the current data.
    setWindowTitle(JcMain::MainCaption());
    ShowUserStatus();
    JcMain::SetUserBranchFilters();
    // An empty name means no printer was chosen in the preferences, and the default printer is
    // then left as it is.
    if (!Globals::PrefRec.App.PrinterName.isEmpty())
        PrintUtil::SetDefaultPrinter(Globals::PrefRec.App.PrinterName);
    // The actions are switched both ways, so they come back when an administrator follows an
    // ordinary user in the same session.
    const bool administrator = MainWindowRights::AdministratorActionsEnabled(CurrentUserRights());
    for (const QString& name : MainWindowRights::AdministratorActions())
        action(name)->setEnabled(administrator);
    JcMain::ChooseMailSender();
}

void TfmJcMain::ShowUserStatus()
{
    // The position of a text in the list is the number of its panel, so the list must keep the
    // order of the panels set up in the constructor.
    const QStringList texts = JcMain::StatusPanelTexts();
    for (int panel = 0; panel < texts.size(); ++panel)
        setStatusPanelText(statusBar(), panel, texts[panel]);
}

void TfmJcMain::AdjustMenusToApplications()
{
    // JcMain decides what the company's applications call for; this method only carries it out.
    // Whole submenus and separators have no action name, so they are reached by position, while
    // single commands are found by name. The positions are those laid down in buildMenus.
    const JcMain::TMenuAdjustment menus = JcMain::AdjustMenusToApplications();
    menuItem(1, 1)->setVisible(menus.payrollMenu);
    menuItem(4, 3)->setVisible(menus.administrationItem3);
    action(QStringLiteral("actEmpTimeSheet"))->setEnabled(menus.empTimeSheet);
    action(QStringLiteral("actJobTimeSheetEdt"))->setEnabled(menus.jobTimeSheet);
    action(QStringLiteral("actPayPeriods"))->setEnabled(menus.payPeriods);
    menuItem(1, 0)->setVisible(menus.jobCostingMenu);
    // Item 1 of Job costing is the Materials submenu, which follows actProjJobs at 0.
    if (QMenu* jobCosting = menuItem(1, 0)->menu())
        jobCosting->actions().at(1)->setVisible(menus.materialsMenu);
    action(QStringLiteral("actIniImportedRecords"))->setVisible(menus.iniImportedRecords);
    action(QStringLiteral("InitialSetup"))->setVisible(menus.initialSetup);
    // The separator before the initial set-up goes with it.
    menuItem(3, 3)->setVisible(false);
}

// ---- Language ----

void TfmJcMain::setLanguageActions()
{
    // Just the language not in use can be chosen. ArabicMode must therefore already hold its new
    // value when this is called.
    action(QStringLiteral("actEnglish"))->setEnabled(ArabicMode);
    action(QStringLiteral("actArabic"))->setEnabled(!ArabicMode);
}

// Reloads the data that differ by language. The data modules get their Arabic set-up before the
// registered switch steps run, so those steps find the new settings in place. The lookup lists are
// refreshed only when dmMain exists. DoEnglishDataIniitilization mirrors this and must be kept in
// line with it.
void TfmJcMain::DoArabicDataIniitilization()
{
    dmReport->LoadArbSetUpData();
    dmMis->SetArabicConfig();
    if (dmMain)
        dmMain->RefreshLookupFieldValList();
    RunLanguageSwitchSteps();
    Globals::SaveReportingLanguage();
    loadMemoTexts(true);
}

void TfmJcMain::DoEnglishDataIniitilization()
{
    dmReport->LoadEngSetUpData();
    dmMis->SetEnglishConfig();
    if (dmMain)
        dmMain->RefreshLookupFieldValList();
    RunLanguageSwitchSteps();
    Globals::SaveReportingLanguage();
    loadMemoTexts(false);
}

// Serves both the menu and the start-up. From the menu it explains the lasting preference,
// switches the mode and adjusts the menus; at start-up the mode is already set and the menus were
// adjusted in the step before, so these parts are left out.
void TfmJcMain::actArabicExecute(bool fromMenu)
{
    if (fromMenu) {
        TfmAcceptDefault question;
        // When the answer is false, the user is told that the switch holds for this session only.
        // The switch itself goes on in both cases.
        if (!question.SelectOrSetDefaultAction(
                TranslateMessageText(QStringLiteral("To start application using Arabic language, set application language from "
                                                    "Main menu/preference/application")),
                QStringLiteral("ReConfirmStartInArabiclanguage"), UserConfig))
            showText(QStringLiteral("Will be set to arabic for this session only"));
        SetArabicMode();
    }
    // The returned state is kept, because the next call needs to know how the window is laid out
    // now.
    FormLanguageIsArabic = SwitchFormLanguage(this, FormLanguageIsArabic, FormFontName);
    setLanguageActions();
    DoArabicDataIniitilization();
    // RefreshMainWindow has to follow, as it writes the texts into the panels that were just set
    // up.
    setupStatusPanels(statusBar(), {150, 150, 150});
    RefreshMainWindow();
    if (fromMenu)
        AdjustMenusToApplications();
    m_helpFolder = HelpPages::HelpFolder(true);
    dmMis->SetCountryNames(true);
    dmMis->LoadPayrollTypes();
    // The preferences are read again last, after the Arabic configuration has been put in place.
    Globals::ReadAllPrefs();
}

// The way back from Arabic. The resources, Qt's own translations and ArabicMode change first,
// because the window reset and the setLanguageActions call below are to work with the new
// language. The workbook was already closed by the slot that calls this.
void TfmJcMain::actEnglishExecute()
{
    fmWarning->ShowConfirmationAgain(
        TranslateMessageText(QStringLiteral("To start using application English language, set application language from Main "
                                            "menu/preference/application")),
        QStringLiteral("ReConfirmStartInEnglishlanguage"), UserConfig);
    SetEnglishResources();
    InstallQtTranslations(false);
    ArabicMode = false;
    // Every window back to its English, left-to-right design.
    for (QWidget* window : QApplication::topLevelWidgets())
        sendFrameMessage(window, RESET_FORM_LANGUAGE, 1, 0);
    setLanguageActions();
    setupStatusPanels(statusBar(), {150, 150, 150});
    DoEnglishDataIniitilization();
    RefreshMainWindow();
    AdjustMenusToApplications();
    m_helpFolder = HelpPages::HelpFolder(false);
    dmMis->SetCountryNames(false);
    dmMis->LoadPayrollTypes();
    Globals::ReadAllPrefs();
}

// ---- The workbook ----

TWorkBookCheckScreens TfmJcMain::checkScreens()
{
    // Supplies the workbook checks with the windows they need, as callbacks, so the checks
    // themselves don't depend on this window's user interface. The callbacks hold this pointer and
    // must not outlive the window; the callers use them in a temporary TWorkBookChecks that is
    // gone when the statement ends.
    TWorkBookCheckScreens screens;
    screens.HostFrame = [](const QString& frameClass, const QString& missing) {
        // The list is set before Enter because the host turns it into the Missing page when its
        // dialog shows, and clears it on closing. Page -1 leaves all tab pages visible, so the
        // user can reach the setting that is missing.
        fmHost->ExtraTabSheetHelpStr = missing;
        fmHost->Enter(frameClass, -1, {});
    };
    screens.BranchAccounts = [this](const QString& missing) {
        // The hook can point out what is missing. Without it the ordinary settings window opens,
        // and the list of missing items is not shown.
        if (ShellHooks::ShowBranchSettingsHelp)
            ShellHooks::ShowBranchSettingsHelp(this, missing);
        else
            showModule(QStringLiteral("TfmBranchAccSettings"), QStringLiteral("Branch wide accounts"));
    };
    screens.SelectUnit = [this](ClientDataSet& units, const QString& title) {
        TfmSelectRecord select(this);
        select.showColumn(QStringLiteral("NAME"), title);
        // A dataset without a NAME field gives -1, which counts as nothing selected, and the
        // selection window is not opened.
        const int name = fieldIndex(units, QStringLiteral("NAME"));
        return name >= 0 && select.Selected(units, name);
    };
    return screens;
}

// Returns true when no workbook is in the way, either because there was none on screen or because
// it has closed. A window may refuse to close, so visibility is tested again after close.
bool TfmJcMain::closeWorkBook()
{
    if (!fmMainAcc || !fmMainAcc->isVisible())
        return true;
    fmMainAcc->close();
    return !fmMainAcc->isVisible();
}

// A workbook already on screen is only brought to the front, without repeating the checks.
// Otherwise it opens only after the administration test and the configuration check have both
// passed; in between, the lookups are reloaded if they are due, so the check sees fresh data.
void TfmJcMain::actWorkBookExecute()
{
    if (fmMainAcc->isVisible()) {
        fmMainAcc->raise();
        fmMainAcc->activateWindow();
        return;
    }
    if (const QString refusal = WorkBookOpening::AdministrationMessage(); !refusal.isEmpty()) {
        showText(refusal);
        return;
    }
    if (WorkBookOpening::LookupReloadDue(CurrentTime, QDateTime::currentDateTime()))
        WorkBookOpening::RefreshLookups();
    // The check may open set-up windows through the callbacks. If it still fails afterwards, the
    // workbook is not shown.
    if (TWorkBookChecks(checkScreens()).CheckWorkBookConfiguration()) {
        fmMainAcc->show();
        fmMainAcc->raise();
        fmMainAcc->activateWindow();
    }
}

// ---- Actions ----

void TfmJcMain::FilePrintSetup1Execute()
{
    // The dialog starts from the printer in the preferences, if one is named. Cancelling returns
    // before anything is stored; accepting updates the preference record, writes it and makes the
    // printer the default at once.
    QPrinter printer;
    if (!Globals::PrefRec.App.PrinterName.isEmpty())
        printer.setPrinterName(Globals::PrefRec.App.PrinterName);
    if (!Dialogs::instance().choosePrinter(&printer, TranslateMessageText(QStringLiteral("Print Setup"))))
        return;
    Globals::PrefRec.App.PrinterName = printer.printerName();
    Globals::WriteAppPrefs();
    PrintUtil::SetDefaultPrinter(printer.printerName());
}

void TfmJcMain::actReportsExecute()
{
    showModule(QStringLiteral("TfmMainReport"), QStringLiteral("Report book"));
}

void TfmJcMain::actEmployeesExecute()
{
    showModule(QStringLiteral("TfmEmpList"), QStringLiteral("Employees"));
}

void TfmJcMain::actEmpTimeSheetExecute()
{
    // Either way in is enough: the right to the application, or the personal option that lets
    // employees enter their own hours. The option is looked up only when the right is missing.
    if (!TRightsRule{true, App(7), 2}.passes(CurrentUserRights())
        && !JcMain::PersonalOptionAllows(QStringLiteral("PersonalTimeSheet"))) {
        showText(QStringLiteral("You are not allowed"));
        return;
    }
    enterFrame(QStringLiteral("TfrShortTimeEntry"));
}

void TfmJcMain::actLeaveReqExecute()
{
    // Users with the right get the frame directly. Others need the personal option, and for them
    // the current employee's id is left in the host first.
    if (TRightsRule{true, App(8), 2}.passes(CurrentUserRights())) {
        enterFrame(QStringLiteral("TfrEmpLeaveRequest"));
        return;
    }
    if (!JcMain::PersonalOptionAllows(QStringLiteral("PersonalLeavRequest"))) {
        showText(QStringLiteral("You are not allowed"));
        return;
    }
    // Must be set before enterFrame: that call blocks until the frame has closed, and the frame is
    // made inside it.
    fmHost->EmpId = dmMis->cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
    enterFrame(QStringLiteral("TfrEmpLeaveRequest"));
}

// Adds parts one after another: each round appends a new row, lets the frame fill it on its first
// page and then asks whether to go on. The row is cancelled if it is still in insert state, so
// answering no never leaves an open record behind.
void TfmJcMain::acNewPartExecute()
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active())
        parts.open();
    dmMis->Inserting = true;
    // The guard resets the flag on each way out, including an error thrown from the frame. Without
    // it, other code reading dmMis->Inserting would go on taking the program for being in the
    // middle of an insert.
    const auto clear = qScopeGuard([] { dmMis->Inserting = false; });
    do {
        parts.append();
        enterFrame(QStringLiteral("TfrInvPartDetail"), 0);
        // A part the frame did not save is not left half made.
        if (parts.state() == DataSetState::Insert)
            parts.cancel();
    } while (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Add another part?"))));
}

void TfmJcMain::actEditPartExecute()
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active())
        parts.open();
    TfmSelectRecord select(this);
    // The last index is kept inside the dataset: with ten fields it is 3, with two fields it is 1.
    if (!select.DoSelect(parts, 64, std::min(3, parts.fieldCount() - 1)))
        return;
    // The row is looked up again by its key, and if it can't be found nothing is put into edit
    // state.
    if (!parts.locate(QStringLiteral("PART_ID"), select.Resint64))
        return;
    parts.edit();
    enterFrame(QStringLiteral("TfrInvPartDetail"), 0);
    // A row still in edit state was not saved by the frame, so its changes are dropped.
    if (parts.state() == DataSetState::Edit)
        parts.cancel();
}

// Shows a frame that edits the company record. An empty table gets a new row and a filled one has
// its current row put into edit state, so the frame finds a record it can write to in both cases.
void TfmJcMain::enterOnCompanyRow(const QString& frameClass)
{
    ClientDataSet& company = *dmMis->cdsCompany;
    if (company.isEmpty())
        company.append();
    else
        company.edit();
    enterFrame(frameClass);
    // What the frame did not save is not left pending.
    if (company.state() != DataSetState::Browse)
        company.cancel();
}

void TfmJcMain::actCompWideConfigExecute()
{
    enterOnCompanyRow(QStringLiteral("TfrCompanyWideConfig"));
}

// Puts one branch row into edit or insert state before opening the settings window. With no
// branches yet a new row is appended without a question; otherwise the user selects a branch
// first. Whatever is still pending after the window closes is cancelled.
void TfmJcMain::actBranchWideConfigExecute()
{
    ClientDataSet& branches = *dmMis->cdsBranches;
    if (branches.isEmpty()) {
        branches.append();
    } else {
        TfmSelectRecord select(this);
        const QString title = TranslateMessageText(QStringLiteral("BRANCH"));
        select.showColumn(QStringLiteral("NAME"), title);
        const int name = fieldIndex(branches, QStringLiteral("NAME"));
        // Leaving the selection ends the command before edit is called, so there is nothing to
        // cancel.
        if (name < 0 || !select.Selected(branches, name, title))
            return;
        branches.edit();
    }
    showModule(QStringLiteral("TfmBranchAccSettings"), QStringLiteral("Branch wide accounts"));
    if (branches.state() != DataSetState::Browse)
        branches.cancel();
}

void TfmJcMain::actConfigCompExecute()
{
    enterOnCompanyRow(QStringLiteral("TfrCompanyDetail"));
}

void TfmJcMain::actBranchesExecute()
{
    ClientDataSet& company = *dmMis->cdsCompany;
    // A company without a row counts as having no branch type, which leads to the single-branch
    // window TfmBranchEd. A BRANCH_TYPE above 0 leads to TfmBranches.
    const bool branches = hasRows(&company) && company.fieldByName(QStringLiteral("BRANCH_TYPE")).asInteger() > 0;
    showModule(branches ? QStringLiteral("TfmBranches") : QStringLiteral("TfmBranchEd"), QStringLiteral("Branches"));
}

void TfmJcMain::actVendPartsExecute()
{
    // The page to show is decided by MainWindowRights, so the choice is made in the same place as
    // the other rights.
    enterFrame(QStringLiteral("TfrVendParts"), MainWindowRights::VendPartsPage());
}

void TfmJcMain::actSecurityExecute()
{
    TfmDbUserManagement window(*dmMis, this);
    window.exec();
}

void TfmJcMain::actAuthorityExecute()
{
    TfmAccessControl window(*dmMis, this);
    window.exec();
}

void TfmJcMain::actErrorListExecute()
{
    TfmErrorLog window(*dmMis, this);
    window.exec();
}

void TfmJcMain::actDBfixesExecute()
{
    // The sales module is fetched by its registered name, so this file does not need that module's
    // own header.
    TfmFixUnpostedEntries window(dmMis->sqlConn, dmMain, ShellModules::Module(QStringLiteral("dmSales")), this);
    window.exec();
}

void TfmJcMain::actKeyboardExecute()
{
    // The keyboard layout belongs to the desktop, so the program only tells the user where to
    // change it.
    showText(QStringLiteral("Switch the keyboard with your desktop's shortcut"));
}

// Tests for a database user before opening the dialog, so nobody types a new password that could
// not be stored. The result of the change is then reported in one of three messages.
void TfmJcMain::actChngPasWrdExecute()
{
    if (!JcMain::HasDatabaseUser()) {
        showText(QStringLiteral("You have not been added to the database users. Ask an administrator to add you"));
        return;
    }
    TfmConfirmPasWrd dialog(this);
    // Cancelling is reported by throwing: runChecked, through which this handler is called,
    // catches the AppError and shows its text.
    if (dialog.exec() != QDialog::Accepted)
        throw AppError(TranslateMessageText(QStringLiteral("Nothing was changed")));
    switch (JcMain::ChangePassword(dialog.PassWord)) {
    case JcMain::PasswordChange::Changed:
        showText(QStringLiteral("Password was modified successfully"));
        break;
    case JcMain::PasswordChange::Failed:
        showText(QStringLiteral("Your old password is still in use due to error in updating"));
        break;
    // The user is looked for again during the change, so this answer is possible in spite of the
    // test above and gets the same message.
    case JcMain::PasswordChange::NoDatabaseUser:
        showText(QStringLiteral("You have not been added to the database users. Ask an administrator to add you"));
        break;
    }
}
