#pragma once

#include "foundation/ui/LanguageDialog.h"
#include "setup_tools/SetupIni.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// The installer's window: the package's product, the desktop entry's
// choice, Install and Exit, the language button, progress and status.
// Install installs the package (Installer.h); success closes the window,
// a failure is shown and the window stays.
class TfmMainInstall : public LanguageDialog {
    Q_OBJECT

public:
    TfmMainInstall(const QString& packageFolder, const TSetupIni& ini, QWidget* parent = nullptr);

    void btnInstallClick();
    void SpeedButton1Click();

    QLineEdit* edGuidId;
    QLineEdit* edDisplayName;
    QLineEdit* edDskTopShortCutName;
    QCheckBox* cbAddShortCut;
    QPushButton* btnInstall;
    QPushButton* Button5;
    QToolButton* SpeedButton1;
    QProgressBar* ProgressBar1;
    QLabel* StatusText;

private:
    QString m_package;
};

// The language button of the setup tools: "E" while the interface is
// Arabic, "ع" otherwise; a click switches the interface language and the
// form with it.
void SwitchSetupToolLanguage(LanguageDialog* form, FormLanguage* language, QToolButton* button);
void ShowLanguageButtonText(QToolButton* button);
