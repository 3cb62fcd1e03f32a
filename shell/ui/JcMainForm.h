#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QMainWindow>

// The main window: the first form of the program and its main window. An
// empty shell for now; its modules, company books and language actions
// come with the shell's own work. It switches its language when shown and
// takes the language message RESET_FORM_LANGUAGE (FormLanguage).
class TfmJcMain : public QMainWindow, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmJcMain(QWidget* parent = nullptr);
    ~TfmJcMain() override;

    // The creation work: nothing while start-up is being stopped. The window
    // takes the size and place it had when last closed (WindowPlacement).
    void FormCreate();
    // The switch to Arabic (ArabicMode set): the window's layout, texts and
    // fonts (SwitchFormLanguage), and its caption.
    void actArabicExecute();

protected:
    // Keeps the window's size and place for the next run.
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    bool m_arabicShown = false;
};

extern TfmJcMain* fmJcMain;
