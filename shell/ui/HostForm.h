#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>
#include <QPointer>

class QMenuBar;

// The modal host window ("fmHost"): shows one frame class, made by name
// through the frame registry, in a modal window. Every part of the program
// that is not the accounting workbook shows frames so: the main window's
// set-up actions, the configuration checks, frames that open a second
// frame. A host that is busy never touches its frame: a further call opens
// a nested host on top of it (NestedHost), freed when that call returns.
//
// A hosted frame is made with the host as owner and fills pnlMain. A frame
// that offers IFrame is told FrameShown when the window shows and
// FrameHidden when it is asked to close (and may then close); any other
// frame that offers OkToClose (FrameRegistry) is asked before the window
// closes, and keeps the window open by answering false. A frame closes its
// host by posting CLOSE_FORM_BY_FRAME (WParam 1) or sending
// HANDLE_FRAME_COMMAND with code 1. The frame is freed when the window has
// closed, before the call returns, also when the modal loop ends by an
// exception.
class TfmHost : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmHost(QWidget* parent = nullptr);
    ~TfmHost() override;

    QWidget* pnlMain;
    QMenuBar* ActionMainMenuBar1;

    // True from the start of Enter until the window closes.
    bool fmHostIsActive = false;
    // Missing items, separated by "," or ";" (or line breaks), that the
    // caller wants on an extra "Missing" page of a company-wide
    // configuration or currency detail frame; cleared when the window closes.
    QString ExtraTabSheetHelpStr;
    // An employee id the main window leaves for the hosted frame.
    int EmpId = 0;

    // Shows the class modally; OneTabPageOnly -1 shows every tab page, else
    // only that page of each page control; FormHeader, when not empty,
    // becomes the caption (and stays for later calls).
    void Enter(const QString& ClassRef, int OneTabPageOnly, const QString& FormHeader);
    // The same without the page choice; with EditingEnabled false the frame
    // is read-only (its panel disabled).
    void Display(const QString& ClassRef, bool EditingEnabled, const QString& FormHeader);
    // The lookup-table frame fixed on one table of its list "ListBox1"
    // (TfrDatBasConfig), and the payroll one (TfrPayPrefrence).
    void ConfigDataBase(int ConfigTblIndex);
    void ConfigPayrollDataBase(int ConfigTblIndex);

    // The hosted frame; null when idle.
    QWidget* Frame() const;
    // The class hosted while busy; empty when idle.
    QString HostedClass() const { return m_hostedClass; }

    // Asks the frame (IFrame's FrameHidden, else its OkToClose); true when
    // the window may close.
    bool FormCloseQuery();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void HandleFrameCommand(int code);
    void createFrame();
    void runModal();
    void showTitle(const QString& FormHeader);
    void configTable(const QString& frameClass, int index);
    void showMissingPage(QWidget* frame);

    QString m_hostedClass;
    QPointer<QWidget> m_frame;
    int ShowOneTabPageOnly = 0;
    bool EditingIsEnabled = true;
    QString CRef;
    // ConfigDataBase: the list item to fix once the frame is made.
    int m_fixedItem = -1;
};

// The host made at start and reused, and the innermost host nested below it
// through Enter (null when none).
extern TfmHost* fmHost;
extern TfmHost* NestedHost;
