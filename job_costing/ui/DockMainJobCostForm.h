#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDockWidget>

class QPushButton;
class TfmMainJobCost;

// The button panel of the job-costing window ("Job Costing"), docked on the
// window's left edge, floatable and closable. Each button sends the window
// its job-cost command; the button whose command went last (ActiveBtn) is
// disabled while its frame is shown.
class TfmDockMainJobCost : public QDockWidget, public FormLanguage {
    Q_OBJECT
public:
    TfmDockMainJobCost(TfmMainJobCost& window, QWidget* parent);

    // Makes the panel of the window with id as its tag, shows it and clears
    // ActiveBtn.
    static TfmDockMainJobCost* CreateDockForm(int id, TfmMainJobCost& window);

    int Tag = 0;
    QPushButton* ActiveBtn = nullptr;
    // The button that sends code, or null.
    QPushButton* Button(int code) const;
    // The command of the button went; a refused one leaves the states.
    void ButtonClick(QPushButton* button, int code);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    TfmMainJobCost& m_window;
};
