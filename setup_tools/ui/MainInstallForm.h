#pragma once

#include "setup_tools/SetupIni.h"
#include "setup_tools/ui/SetupToolForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The installer's window: the package's product, the desktop entry's
// choice, Install and Exit, the language button, progress and status.
// Install installs the package (Installer.h); success closes the window,
// a failure is shown and the window stays.
class TfmMainInstall : public TSetupToolForm {
    Q_OBJECT

public:
    TfmMainInstall(const QString& packageFolder, const TSetupIni& ini, QWidget* parent = nullptr);

    void btnInstallClick();

    QLineEdit* edGuidId;
    QLineEdit* edDisplayName;
    QLineEdit* edDskTopShortCutName;
    QCheckBox* cbAddShortCut;
    QPushButton* btnInstall;
    QPushButton* Button5;

private:
    QString m_package;
};
