#pragma once

#include "setup_tools/SetupIni.h"
#include "setup_tools/ui/SetupToolForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The uninstaller's window: the product of the record's Setup.ini, "Remove
// Files", "Start UnInstall", the language button, progress and status.
// With "Remove Files" the user confirms first; the removal itself is
// UninstallProduct (Uninstaller.h). What stayed is reported, then "Program
// was uninstalled" and the window closes; a refusal is shown and the window
// stays.
class TfmUninstallMain : public TSetupToolForm {
    Q_OBJECT

public:
    explicit TfmUninstallMain(const TSetupIni& ini, QWidget* parent = nullptr);

    void Button1Click();

    QLineEdit* edGuidId;
    QLineEdit* edDisplayName;
    QCheckBox* cbRemove;
    QPushButton* Button1;

private:
    TSetupIni m_ini;
};
