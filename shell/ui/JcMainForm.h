#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDateTime>
#include <QMainWindow>
#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
struct TWorkBookCheckScreens;

// The main window ("fmJcMain"): a small window with the main menu, three
// large buttons ("Work book", "Report book", "Statements") and the status
// bar (user, branch, status), from which every module window and dialog
// opens. Each action runs its rights test first (shell/MainWindowRights.h).
// When first shown it runs the start-up steps: the hand-over to the updater
// when an update waits, the unfinished company set-up, the demonstration
// book and printer checks, its caption and status, the applications' menus,
// the Arabic layout, the branch's administering unit, the exchange rates and
// the fiscal year. Options > English / Arabic turns the interface around.
//
// The workbook stays beside it: its menus still work while the workbook is
// open.
//
// The company-book actions of the File menu (select, create, sample
// books, connect, add to the list, change user) run the company-book work
// of shell/JcMainBooks.h and refresh the window after it.
class TfmJcMain : public QMainWindow, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmJcMain(QWidget* parent = nullptr);
    ~TfmJcMain() override;

    // The creation work: nothing while start-up is being stopped. The window
    // takes the size and place it had when last closed (WindowPlacement).
    void FormCreate();
    // The start-up steps, once, right after the window was first shown and
    // painted (the program body calls it).
    void FormShow();

    // The action of the window by name ("actWorkBook"); null when none.
    QAction* action(const QString& name) const;
    // A top-level menu by position (0 File ... 6 Help), and an item of it.
    QMenu* menu(int position) const;
    QAction* menuItem(int top, int sub = -1) const;

    // Caption, status bar, branch filters, printer, administrator actions
    // and mail sender.
    void RefreshMainWindow();
    void ShowUserStatus();
    void AdjustMenusToApplications();
    // The data side of the language switch: the set-up tables, the lists of
    // the first data module, the lookup value lists, the reporting language
    // and the memo texts.
    void DoArabicDataIniitilization();
    void DoEnglishDataIniitilization();
    // Options > Arabic (fromMenu: with the question the user may silence),
    // and at start without a sender; Options > English.
    void actArabicExecute(bool fromMenu = false);
    void actEnglishExecute();
    // "Work book": the checks, then the workbook beside the main window
    // (brought to the front when it is open already).
    void actWorkBookExecute();
    // The workbook closed, its frames asked first; false when one of them
    // keeps it open. The main window's actions that reach what its frames
    // work on (the company books, the set-up, the modules of documents) and
    // the language switch run once it is closed; the payroll, the keyboard,
    // the password and the help run beside it.
    bool closeWorkBook();
    // The help of the interface language: the folder of its pages.
    QString HelpFile() const { return m_helpFolder; }
    // When the administrator lookups were last reloaded (invalid until the
    // workbook first opens).
    QDateTime CurrentTime;
    // The demonstration book last created (company books).
    QString DemoCompName;

    // Answers of the exit question are skipped (the updater took over).
    bool closingWithoutQuestion = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildCentre();
    QAction* addAction(const char* name, const char* caption, void (TfmJcMain::*handler)() = nullptr);
    void startUpSteps();
    bool handOverToUpdater();
    void unfinishedCompanySetup();
    void demoCompanyAndPrinter();
    void exchangeRates();
    void fiscalYear();
    void setLanguageActions();
    TWorkBookCheckScreens checkScreens();

    // Action handlers.
    void runChecked(const QString& name, const std::function<void()>& work);
    void enterFrame(const QString& frameClass, int page = -1);
    // The company row in edit state (a new one when there is none) while the
    // frame is shown in the host.
    void enterOnCompanyRow(const QString& frameClass);
    void showModule(const QString& window, const QString& caption);
    void FilePrintSetup1Execute();
    void actReportsExecute();
    void actEmployeesExecute();
    void actEmpTimeSheetExecute();
    void actLeaveReqExecute();
    void acNewPartExecute();
    void actEditPartExecute();
    void actCompWideConfigExecute();
    void actBranchWideConfigExecute();
    void actConfigCompExecute();
    void actBranchesExecute();
    void actVendPartsExecute();
    void actSecurityExecute();
    void actAuthorityExecute();
    void actErrorListExecute();
    void actDBfixesExecute();
    void actKeyboardExecute();
    void actChngPasWrdExecute();
    // The company books (JcMainBooksActions.cpp).
    void actSelectCompanyExecute();
    void actCreateCompanyExecute();
    void actUseDemoExecute();
    void actSelectDemoExecute();
    void actConnectExecute();
    void actAddCompToListExecute();
    void actChangeUserExecute();
    // actUseDemo enabled on another book, actSelectDemo on the demo book.
    void SetDemoActions();
    void BookChanged();

    QList<QAction*> m_actions;
    QToolBar* ActionToolBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnTesting = nullptr;
    QString m_helpFolder;
    bool m_shown = false;
};

extern TfmJcMain* fmJcMain;
