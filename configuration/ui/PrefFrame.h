#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class QTabWidget;
class TPrefPage;

// The preference host: one page control whose nine sheets carry the
// preference pages, in page order Application, Accounts, Inventory,
// Sales, Acc. Receivable, Purchase, Acc. Payable, POS and Printing. A
// sheet's page is made (by its class name, through the frame registry) the
// first time the sheet is shown and lives as long as the host; showing a
// sheet loads its page from PrefRec, leaving it stores the page back. A
// sheet whose page class is not registered stays empty. It brings itself
// to the interface language when shown. The page shown gives the window
// its help topic (the help index row of its name).
class TfrPref : public QWidget, public FormLanguage {
    Q_OBJECT
    Q_PROPERTY(int FrameHi MEMBER FrameHi)
    Q_PROPERTY(int FrameWi MEMBER FrameWi)

public:
    explicit TfrPref(QWidget* owner);
    ~TfrPref() override;

    // The sheets and their page classes, in page order.
    static constexpr int SheetCount = 9;
    static const char* PageClassOf(int sheet);

    // The close question: the pages made so far are asked in page order,
    // the first with Save false, each later one only while the answer is
    // -1 or 1 (with Save true after a 1, so one Yes saves the later pages
    // unasked); 2 stays (false); 0 closes at once, and the later pages'
    // unsaved edits are dropped (their preferences back to the saved ones).
    Q_INVOKABLE bool OkToClose();

    // The page of a sheet, null until the sheet was first shown.
    TPrefPage* PageOf(int sheet) const;

    QTabWidget* PageControl1;
    int FrameHi = 0;
    int FrameWi = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TabSheetShow(int sheet);
    void TabSheetHide(int sheet);
};

// Registers the preference host and its pages with the frame registry
// (each page class is registered here). A page shown alone in a host window
// is told FrameShown and FrameHidden like any frame there.
void RegisterPrefFrames();
