#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class ClientDataSet;
class DBCheckBox;
class DBText;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSplitter;
class QStackedLayout;
class QStatusBar;
class QToolBar;
class QPushButton;
struct TFrameCommand;
struct TWorkBookAction;

// The accounting workbook ("fmMainAcc", caption "Work book"): the
// module window of the general ledger, payables, receivables, inventory,
// purchasing, sales, job costing and the general set-up, shown beside the
// main window by its "Work book" action. It owns no data: it shows one list
// frame (MainFrame) in pnlMain and at most one detail frame (DetailFrame)
// in pnlDetail, made by class name through the frame registry, switches
// them on its module actions (shell/WorkBookActions.h) and on the frame
// commands frames send it (HANDLE_FRAME_COMMAND, shell/FrameCommands.h),
// asks a frame that offers OkToClose before it is freed, and sets the title,
// help context and status bar for what is shown.
//
// Frames are freed later (deleteLater), never inside the handler of the
// frame that asked for the change: a frame may send a command that replaces
// it from its own button and go on running until its handler returns.
//
// What a hosted frame may use: CurMasterDataSet (lists), CurChildeDataSet
// (details), the data-aware text and check boxes dbTxt1, dbcb1 to dbcb3
// with their flags, the filter panel pnlSearchFilter (CurFilterFrame), the
// File slots Print1 to Print3, the View slots, actFilter1 to actFilter3,
// the record actions, actImportClipData, actImportXmlData, Action10 to
// Action14, actFormPref, MainFrame, DetailFrame and LastRecord.
class TfmMainAcc : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmMainAcc(QWidget* parent = nullptr);
    ~TfmMainAcc() override;

    // ---- Layout ----
    QMenuBar* ActionMainMenuBar1;
    QLabel* pnlTitle;
    QWidget* pnlSearchFilter;
    QToolBar* databaseActionToolBar;
    QLabel* Label1;
    QLineEdit* edDescrip;
    DBText* dbTxt1;
    DBCheckBox* dbcb1;
    DBCheckBox* dbcb2;
    DBCheckBox* dbcb3;
    QWidget* pnlMenu;
    QWidget* pnlBase;
    QSplitter* spltWorkArea;
    QWidget* pnlMain;
    QWidget* pnlDetail;
    QStatusBar* StatusBar1;

    // The menu slots a list frame fills, and the workbook's own items.
    QAction* Print1;
    QAction* Prin2;
    QAction* Print3;
    QAction* actView1;
    QAction* actShowPostedRecords;
    QAction* actView3;
    QAction* actView4;
    QAction* actFilter1;
    QAction* actFilter2;
    QAction* actFilter3;
    QAction* actRecordUpdate;
    QAction* actRecordPost;
    QAction* actRecordCancel;
    QAction* actRecordDelete;
    QAction* actImportClipData;
    QAction* actImportXmlData;
    QList<QAction*> ActionItems; // Action10 .. Action14
    QAction* actFormPref;
    // Tools > Preferences: the preference frame of the list shown, in the
    // modal host (nothing for a list without one).
    QAction* actPageSetup;
    QAction* Action7; // the account lookups' filter switch
    QAction* actFormHelp;
    QAction* actCloseMainAcc;

    // ---- State the frames read and set ----
    QWidget* MainFrame = nullptr;
    QWidget* DetailFrame = nullptr;
    ClientDataSet* CurMasterDataSet = nullptr;
    ClientDataSet* CurChildeDataSet = nullptr;
    QWidget* CurFilterFrame = nullptr;
    qint64 LastRecord = 0;
    bool dbTxtIsShown = false;
    bool dbcb1IsShown = false;
    bool dbcb2IsShown = false;
    bool dbcb3IsShown = false;
    int CurFrameWidth = 0;
    int CurFrameHieght = 0;

    // The action of a module (by its name, "accGlAccounts"); null when none.
    QAction* moduleAction(const QString& name) const;
    // The item of the menu bar at a top-level position and, for sub >= 0,
    // the sub-item at that position (positions from 0, separators counted).
    QAction* menuItem(int top, int sub = -1) const;
    // The nine module panels, in accordion order; the one open.
    const QList<QWidget*>& modulePanels() const { return m_panels; }
    QWidget* openModulePanel() const;
    // The window's help context (from the help index by frame name); a
    // frame that chooses its own topic gives it here.
    int helpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }

    void ClearRecInfoBar() {}
    // A list's filter panels (its actFilter1 to actFilter3 entries): the
    // chosen one (which, from 1) goes into pnlSearchFilter, shown, with its
    // entry ticked, the others out of it; the shown panel chosen again hides
    // the place, its filter left in force.
    void ShowFilterPanel(const QList<QWidget*>& panels, int which);
    // Hides pnlSearchFilter.
    void ShowCalculater();
    void HideCalculater() {}

    // Runs a module action as its toolbar button does (rights test first);
    // a frame command runs it without a sender.
    void RunModuleAction(const QString& name, bool fromCommand = false);
    // Carries out a frame command (also what HANDLE_FRAME_COMMAND does).
    void HandleFrameCommand(int code);
    // Closes the frames, asking them first; false when one refused.
    bool CloseFrames();
    void ShowBackgroundFrame();
    void SetFrameTitle(const QString& title);
    // Opens the module panel (as a click on its title does).
    void OpenModulePanel(QWidget* panel);
    // Moves the current list to the first row matching the locate edit.
    void edDescripChange();

    bool FormCloseQuery();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    void buildPanels();
    void buildActions();
    QWidget* buildToolBarRow();
    void FormShow();

    bool ShowMainFrame(QAction* action, const QString& frameClass);
    bool ShowDetailFrame(const QString& frameClass);
    bool ShowReportSplitView(QAction* action, const QString& frameClass, int width);
    void ShowReportDetailFrame(const QString& frameClass, char layout);
    // The user may run the action; otherwise its refusal is shown, then
    // the background frame.
    bool rightsAllow(const TWorkBookAction& action);
    void runListAction(const TWorkBookAction& action, QAction* sender);
    void runChooserAction(const TWorkBookAction& action, QAction* sender);
    void runSettingsAction(const TWorkBookAction& action, QAction* sender);
    void showDetailCommand(const TFrameCommand& command);
    Q_SLOT void showDetailStatus();
    void showTotalsCommand(const TFrameCommand& command);
    void showReportCommand(const TFrameCommand& command);
    void fillPeriodLabels(QWidget* frame);
    void setStatus(const QString& module, const QString& mode);
    QWidget* makeFrame(const QString& frameClass, QWidget* panel);
    void releaseFrame(QWidget*& frame);
    // The action whose frame is shown is disabled; the one before enabled.
    void takeLastAction(QAction* action);
    void recordFrameSize(QWidget* frame);
    void setListMenus(bool list);
    // The list and the detail panels in the one place (one shown) or side
    // by side in the splitter.
    void placePanels(bool besideEachOther);
    // The list's or the detail's panel shown in the one place.
    void showPanel(QWidget* panel);
    void setSplitView(bool on);
    void swapNavigationIcons();

    QList<QWidget*> m_panels;
    QList<QAction*> m_moduleActions;
    QStackedLayout* m_work = nullptr;
    QPointer<QAction> LastAction;
    int m_helpContext = 0;
    bool m_splitShown = false;
    // The module and the mode the status shows for the detail frame.
    QString m_detailModule;
    QString m_detailMode;
};

// The workbook made at start and reused.
extern TfmMainAcc* fmMainAcc;

// A closing list's filter panels deleted, taken out of the place they
// stand in; the workbook (when there is one) hides its filter place when
// one of them was shown there.
void ReleaseFilterPanels(TfmMainAcc* book, const QList<QWidget*>& panels);
