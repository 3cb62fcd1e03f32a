#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QList>

class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

// What the installer's and the uninstaller's windows share: the fields
// above the progress bar, the language button on the leading side of the
// buttons, and the status line.
class TSetupToolForm : public LanguageDialog {
    Q_OBJECT

public:
    explicit TSetupToolForm(QWidget* parent = nullptr);

    // "E" while the interface is Arabic, "ع" otherwise; a click switches the
    // interface language and the window with it.
    QToolButton* SpeedButton1;
    QProgressBar* ProgressBar1;
    QLabel* StatusText;

    void SpeedButton1Click();

protected:
    // The window's title, in the interface language, is the title of the
    // messages the tool shows.
    void showEvent(QShowEvent* event) override;
    // Lays the window out; called by the constructor of each window.
    void layOut(QFormLayout* fields, const QList<QPushButton*>& buttons);

private:
    void showLanguageButtonText();
};
