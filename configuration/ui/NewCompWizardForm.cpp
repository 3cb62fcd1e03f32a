/*
 * Leads the user through the set-up of a new company on four stacked pages and lends the set-up
 * code the screens it needs. The constructor builds the pages and hands NewCompSetup a table of
 * callbacks; the destructor takes the table back. Level is the state everything turns on:
 * runSetup() replaces it with what NewCompSetup::ContinueSetup returns, the Next handlers compare
 * it to decide whether to run, close or turn the page, and PageControl1Change() enables buttons by
 * it. The caller must set Level before the first show, because FormShow() reads it then.
 */
#include "configuration/ui/NewCompWizardForm.h"
#include "configuration/ui/BranchAccSettingsForm.h"
#include "configuration/ui/BranchEdForm.h"

#include "configuration/NewCompSetup.h"
#include "hr/ui/EmpEdForm.h"
#include "hr/ui/EmpListForm.h"
#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "ledger/ui/AccDesignForm.h"
#include "ledger/ui/AccNameFormatForm.h"
#include "platform/ui/DialogSeam.h"
#include "shell/JcMainBooks.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/StartupScreens.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// With no host form the call does nothing, so a set-up step that goes through it passes without a
// screen.
void hostFrame(const char* frameClass, const char* caption)
{
    if (fmHost)
        fmHost->Enter(QString::fromLatin1(frameClass), -1, TranslateMessageText(QString::fromUtf8(caption)));
}

// The company record with its first page only.
void editCompany()
{
    if (fmHost)
        fmHost->Enter(QStringLiteral("TfrCompanyDetail"), 0, TranslateMessageText(QStringLiteral("Company")));
}

// The branch records as the program wired them (none in a bare wizard).
void editBranchRecords(QWidget* parent)
{
    if (ModuleWindows::IsRegistered(QStringLiteral("TfmBranchEd")))
        ModuleWindows::Show(QStringLiteral("TfmBranchEd"), TranslateMessageText(QStringLiteral("Branches")), parent);
}

// The Modify button of the branch row: one branch (picked by name when the
// company has branches, else the head office) in the branch editor with its
// first page only.
void editOneBranch(QWidget* parent)
{
    // The data set belongs to dmMis and is shared, so this function has to leave it out of edit
    // state when it ends.
    ClientDataSet& branches = *dmMis->cdsBranches;
    if (!branches.active())
        branches.open();
    // Both ways of finding the branch return before edit() when they find none, so a cancelled
    // choice leaves the record untouched.
    if (CompanyInteger("BRANCH_TYPE") > 0) {
        if (!StartupScreens::instance().selectRecord(branches, QStringLiteral("NAME"), TranslateMessageText(QStringLiteral("NAME"))))
            return;
    } else if (!branches.locate(QStringLiteral("BRANCH_ID"), 0)) {
        return;
    }
    branches.edit();
    TfmBranchEd editor(parent);
    // Starts at 1, which leaves the tab at index 0 as the only one this loop does not hide.
    for (int tab = 1; tab < editor.PageControl1->count(); ++tab)
        editor.PageControl1->setTabVisible(tab, false);
    editor.exec();
    // An editor closed without posting leaves the record in edit state; cancel() drops those
    // changes and brings the shared data set back to browsing.
    if (branches.state() != DataSetState::Browse)
        branches.cancel();
}

// The configuration and preference hosts, opened when the program has
// them; their buttons and steps are off otherwise.
std::function<void()> hostedWhenThere(const char* frameClass, const char* caption)
{
    // The empty function tests as false, which is how the constructor knows to switch the button
    // off.
    if (!FrameRegistry::IsRegistered(QString::fromLatin1(frameClass)))
        return {};
    // The lambda keeps the bare pointers, not copies of the text, so callers must pass strings
    // that outlive it, such as literals.
    return [frameClass, caption] { hostFrame(frameClass, caption); };
}

void say(const QString& text)
{
    Dialogs::instance().showMessage(DialogKind::Information, {}, text);
}

QPushButton* button(const char* caption, QWidget* parent)
{
    return new QPushButton(QString::fromUtf8(caption), parent);
}

// One page: its rows (a caption and, where the row has one, its Modify
// button) over the page's navigation buttons.
QWidget* page(const QList<std::pair<const char*, QPushButton*>>& rows, const QList<QPushButton*>& navigation)
{
    // The sheet has no parent yet; the stacked widget takes ownership when the constructor adds
    // it.
    auto* sheet = new QWidget;
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [caption, modify] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), sheet), row, 0);
        if (modify)
            grid->addWidget(modify, row, 1);
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* each : navigation)
        buttons->addWidget(each);
    // The buttons were created as children of the wizard. Adding the inner layouts to this one,
    // which is installed on the sheet, makes the sheet their parent, so they show and hide with
    // their page.
    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    return sheet;
}

} // namespace

TfmNewCompWizard::TfmNewCompWizard(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmNewCompWizard"));
    setWindowTitle(QStringLiteral("New Company Wizard"));
    PageControl1 = new QStackedWidget(this);
    btnStart = button("Start", this);
    btnNext = button("&Next", this);
    btnEdCompany = button("Modify", this);
    btnEdBranch = button("Modify", this);
    btnAddEmp = button("Modify", this);
    btnPrev1 = button("&Previous", this);
    btnNext1 = button("&Next", this);
    btnEdAccounts = button("Modify", this);
    btnPrev2 = button("&Previous", this);
    btnNext2 = button("&Next", this);
    btnPeriods = button("Modify", this);
    btnCurrency = button("Modify", this);
    btnPrev = button("&Previous", this);
    BitBtn4 = button("Configuration", this);
    BitBtn5 = button("Preferences", this);
    btnFinish = button("Finish", this);
    StatusBar = new QLabel(this);

    PageControl1->addWidget(page({{"Database server files created", nullptr},
                                  {"Company data was completed", btnEdCompany},
                                  {"Branch data was completed", btnEdBranch},
                                  {"Employees and DB users added", btnAddEmp}},
                                 {btnStart, btnNext}));
    PageControl1->addWidget(page({{"Basic financial categories added", nullptr}, {"Financial categ./accounts added", btnEdAccounts}},
                                 {btnPrev1, btnNext1}));
    PageControl1->addWidget(page({{"Fiscal period setup", btnPeriods}, {"Currency data setup", btnCurrency}, {"Bank data setup", nullptr}},
                                 {btnPrev2, btnNext2}));
    PageControl1->addWidget(page({{"Configuration", BitBtn4}, {"Preferences", BitBtn5}, {"Finish", btnFinish}}, {btnPrev}));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(StatusBar);

    // Registration is asked once, here. A frame registered after the wizard was built leaves its
    // button off and its set-up callback empty.
    const std::function<void()> configuration = hostedWhenThere("TFrConfig", "Configuration");
    const std::function<void()> preferences = hostedWhenThere("TfrPref", "Preferences");
    BitBtn4->setEnabled(bool(configuration));
    BitBtn5->setEnabled(bool(preferences));
    if (configuration)
        connect(BitBtn4, &QPushButton::clicked, this, [this, configuration] { runFormAction(configuration); });
    if (preferences)
        connect(BitBtn5, &QPushButton::clicked, this, [this, preferences] { runFormAction(preferences); });
    // Gives the arrows a first state; FormShow() sets them again once the set-up language is
    // settled.
    SwapGlyphs(false);

    // Every handler connected through this helper runs inside runFormAction(), like the actions
    // connected by hand around it.
    const auto on = [this](QPushButton* b, void (TfmNewCompWizard::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    };
    on(btnStart, &TfmNewCompWizard::btnStartClick);
    connect(btnEdCompany, &QPushButton::clicked, this, [this] { runFormAction(editCompany); });
    on(btnNext, &TfmNewCompWizard::btnNextClick);
    on(btnNext1, &TfmNewCompWizard::btnNext1Click);
    on(btnNext2, &TfmNewCompWizard::btnNext2Click);
    on(btnFinish, &TfmNewCompWizard::btnFinishClick);
    on(btnAddEmp, &TfmNewCompWizard::btnAddEmpClick);
    on(btnEdAccounts, &TfmNewCompWizard::btnEdAccountsClick);
    on(btnPeriods, &TfmNewCompWizard::btnPeriodsClick);
    on(btnCurrency, &TfmNewCompWizard::btnCurrencyClick);
    connect(btnEdBranch, &QPushButton::clicked, this, [this] { runFormAction([this] { editOneBranch(this); }); });
    // Going back runs no set-up step, so Level stays as it is and the page entered enables its
    // buttons from it.
    for (QPushButton* previous : {btnPrev1, btnPrev2, btnPrev})
        connect(previous, &QPushButton::clicked, this, [this] { goTo(PageControl1->currentIndex() - 1); });

    // Many of these callbacks hold the wizard's this pointer, so the table may be used only while
    // the wizard lives.
    NewCompSetup::TSetupScreens screens;
    screens.editCompany = editCompany;
    screens.editBranches = [this] { editBranchRecords(this); };
    screens.editFinancialCategories = [] { hostFrame("TfrFinanCategoy", "Financial categories"); };
    screens.editAccountNameFormat = [this] { TfmAccNameFormat(this).exec(); };
    screens.enterDesignPage = [this](int page) { TfmAccDesign(this).Enter(page); };
    screens.showDesignWithHelp = [this] { TfmAccDesign(this).AddHelpTabSheetAndShowForm(); };
    screens.editFiscalPeriods = [] { hostFrame("TfrAccPeriodConfig", "Periods"); };
    screens.editBank = [] { hostFrame("TfrBankDetail", "Bank"); };
    screens.editAccountingControlFields = [] { hostFrame("TfrCompanyWideConfig", "Company wide accounts"); };
    screens.editBranchSettings = [this] {
        // The settings form is opened only after the shared branch data set stands on branch 0;
        // without such a record nothing opens.
        if (dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), 0))
            TfmBranchAccSettings(this).exec();
    };
    screens.editConfiguration = configuration;
    screens.editPreferences = preferences;
    screens.newEmployee = [this] { return TfmEmpEd(this).NewCompanyEmployee(); };
    screens.showEmployees = [this](bool shown) {
        if (shown && !m_employeeList) {
            m_employeeList = new TfmEmpList(this);
            // Closing deletes the list, by the user's hand or by the callback, and the QPointer
            // then turns null. A later call with true makes a new list, and one with false finds
            // nothing to close.
            m_employeeList->setAttribute(Qt::WA_DeleteOnClose);
            m_employeeList->move(geometry().topRight());
            m_employeeList->show();
        } else if (!shown && m_employeeList) {
            m_employeeList->close();
        }
    };
    screens.status = [this](const QString& text) { StatusBar->setText(text); };
    NewCompSetup::SetSetupScreens(screens);
}

TfmNewCompWizard::~TfmNewCompWizard()
{
    // The callbacks point into this object, so they must be withdrawn before it is gone.
    NewCompSetup::SetSetupScreens({});
}

void TfmNewCompWizard::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // A window can get further show events, for example when it is hidden and shown again; the
    // flag keeps them from sending the user back to the first page. It is set before the action,
    // so a show event during FormShow() does not start it twice.
    if (!m_shown) {
        m_shown = true;
        runFormAction([this] { FormShow(); });
    }
}

void TfmNewCompWizard::FormShow()
{
    PageControl1->setCurrentIndex(0);
    // Called by hand because no signal of the stacked widget is connected to it, and because the
    // caller's Level was not yet known in the constructor.
    PageControl1Change(0);
    NewCompSetup::SetupChoice().FilesFolder = JcMainBooks::WizardFilesFolder();
    // ArabicSetup is read only after this call, so the arrows follow the settled language.
    NewCompSetup::SettleSetupLanguage(Level);
    SwapGlyphs(NewCompSetup::SetupChoice().ArabicSetup);
    if (dmReport)
        dmReport->AdminLoadLookUpData(-1);
}

bool TfmNewCompWizard::runSetup()
{
    // Level is assigned only once ContinueSetup() has returned, so a run that ends in an exception
    // leaves the old level and can be repeated.
    return runFormAction([this] { Level = NewCompSetup::ContinueSetup(Level); });
}

void TfmNewCompWizard::closeWhenDone(bool done)
{
    if (done)
        accept();
}

void TfmNewCompWizard::goTo(int page)
{
    // Out of range requests are ignored, so Previous may pass the current index minus 1 without a
    // check of its own.
    if (page < 0 || page >= PageControl1->count())
        return;
    // Page 0 cannot be left forward while Level is below 1: after a failed first run, goTo(1)
    // returns here and the user stays.
    if (PageControl1->currentIndex() == 0 && page > 0 && Level < 1)
        return;
    PageControl1->setCurrentIndex(page);
    PageControl1Change(page);
}

void TfmNewCompWizard::btnStartClick()
{
    // Switched off before the run, which stops a second press. Since FormCloseQuery() looks at
    // this button, the wizard may also be closed from now on, even if the run fails.
    btnStart->setEnabled(false);
    runSetup();
    if (Level >= 4)
        return closeWhenDone(true);
    // Enabled after a failed run too. Next is then the way to try again, because btnNextClick()
    // runs the set-up while Level is below 2.
    for (QPushButton* b : {btnNext, btnEdCompany, btnEdBranch, btnAddEmp})
        b->setEnabled(true);
}

void TfmNewCompWizard::SwapGlyphs(bool arabicSetup)
{
    const QIcon previousGlyph = style()->standardIcon(QStyle::SP_ArrowLeft);
    const QIcon nextGlyph = style()->standardIcon(QStyle::SP_ArrowRight);
    // The glyph stands left of the text in either language: drawn right to
    // left, the text beside it would be cut at the button's edge.
    for (const auto& [previous, next] : {std::pair{btnPrev1, btnNext1}, std::pair{btnPrev2, btnNext2}, std::pair{btnPrev, btnNext}}) {
        previous->setIcon(arabicSetup ? nextGlyph : previousGlyph);
        next->setIcon(arabicSetup ? previousGlyph : nextGlyph);
        for (QPushButton* b : {previous, next}) {
            b->setLayoutDirection(Qt::LeftToRight);
            // SwapGlyphs() runs more than once; Qt moves a filter that is already installed
            // instead of adding it a second time.
            b->installEventFilter(this);
        }
    }
}

bool TfmNewCompWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        // Setting the direction sends another such event, but the button is then left to right, so
        // the nested call stops at this test.
        if (auto* b = qobject_cast<QPushButton*>(watched); b && b->isRightToLeft())
            b->setLayoutDirection(Qt::LeftToRight);
    }
    return LanguageDialog::eventFilter(watched, event);
}

void TfmNewCompWizard::btnNextClick()
{
    // The order of the tests matters: the last one must see the Level that runSetup() has just
    // replaced. From level 1, a run that gives 2 turns to page 1, and one that gives 4 closes the
    // wizard. After a failed run the page still turns, but with its Next button off; going back
    // and pressing Next tries again.
    if (Level < 2 && runSetup() && Level >= 4)
        return closeWhenDone(true);
    goTo(1);
}

void TfmNewCompWizard::btnNext1Click()
{
    // Here only level 5 closes the wizard. A run that reaches 4 still goes on to page 2, where the
    // next button then finds nothing left to run.
    if (Level < 3 && runSetup() && Level == 5)
        return closeWhenDone(true);
    goTo(2);
}

void TfmNewCompWizard::btnNext2Click()
{
    // Skipped at level 4, so pressing Next again after going back only turns the page.
    if (Level < 4 && runSetup() && Level == 5)
        return closeWhenDone(true);
    goTo(3);
}

void TfmNewCompWizard::btnFinishClick()
{
    NewCompSetup::FinishSetup();
    // Reached only when FinishSetup() returned, so a failed finish keeps both the old level and
    // the open wizard.
    Level = 5;
    closeWhenDone(true);
}

void TfmNewCompWizard::btnAddEmpClick()
{
    if (NewCompSetup::AddNewEmployeeWithDbUser())
        JcMainBooks::OfferAuthorities();
}

void TfmNewCompWizard::btnEdAccountsClick()
{
    TfmAccDesign design(this);
    design.exec();
}

void TfmNewCompWizard::btnPeriodsClick()
{
    hostFrame("TfrAccPeriodConfig", "Periods");
}

void TfmNewCompWizard::btnCurrencyClick()
{
    hostFrame("TfrCurrencyDetail", "Add/Edit Currency data Form");
}

void TfmNewCompWizard::PageControl1Change(int page)
{
    switch (page) {
    case 0:
        // From level 1 on, Start is off as soon as the page is entered, which also lets a wizard
        // resumed at that level be closed at once.
        btnStart->setEnabled(Level < 1);
        for (QPushButton* b : {btnNext, btnEdCompany, btnEdBranch, btnAddEmp})
            b->setEnabled(Level >= 1);
        break;
    case 1:
        btnNext1->setEnabled(Level >= 2);
        btnEdAccounts->setEnabled(Level >= 2);
        break;
    case 2:
        for (QPushButton* b : {btnNext2, btnPeriods, btnCurrency})
            b->setEnabled(Level >= 3);
        break;
    // The last page has no level test: its two frame buttons were settled in the constructor, and
    // Finish stays enabled.
    default:
        break;
    }
}

bool TfmNewCompWizard::FormCloseQuery()
{
    // The button's state serves as the flag. It goes off when Start is pressed, or when page 0 is
    // entered with Level at 1 or more.
    if (!btnStart->isEnabled())
        return true;
    say(TranslateMessageText(
        QStringLiteral("Press on start to initialize basic elements then you can close without continuation if you want")));
    return false;
}

void TfmNewCompWizard::reject()
{
    // Escape reaches a dialog's reject() without a close event, so the question is asked here as
    // well as in closeEvent().
    if (FormCloseQuery())
        LanguageDialog::reject();
}

void TfmNewCompWizard::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        LanguageDialog::closeEvent(event);
    else
        event->ignore();
}
