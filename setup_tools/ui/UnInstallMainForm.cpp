/*
 * Shows which product will be uninstalled and removes it when the button is clicked. The
 * constructor fills the read-only fields and the check box from the setup record, of which the
 * form keeps its own copy. Button1Click confirms, calls UninstallProduct inside runFormAction,
 * reports what was left and accepts the dialog.
 */
#include "setup_tools/ui/UnInstallMainForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "platform/ui/DialogSeam.h"
#include "setup_tools/Uninstaller.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

TfmUninstallMain::TfmUninstallMain(const TSetupIni& ini, QWidget* parent) : TSetupToolForm(parent), m_ini(ini)
{
    setObjectName(QStringLiteral("fmUninstallMain"));
    setWindowTitle(QStringLiteral("Quillmere product uninstall application"));
    edGuidId = new QLineEdit(ini.GuidId);
    edGuidId->setReadOnly(true);
    edDisplayName = new QLineEdit(ini.ApplicFullName);
    edDisplayName->setReadOnly(true);
    MarkTextAsData(edGuidId);
    MarkTextAsData(edDisplayName);
    cbRemove = new QCheckBox(QStringLiteral("Remove Files"));
    cbRemove->setChecked(ini.Remove);
    Button1 = new QPushButton(QStringLiteral("Start UnInstall"));

    auto* fields = new QFormLayout;
    fields->addRow(new QLabel(QStringLiteral("ID")), edGuidId);
    fields->addRow(new QLabel(QStringLiteral("Application Name")), edDisplayName);
    fields->addRow(cbRemove);
    layOut(fields, {Button1});

    connect(Button1, &QPushButton::clicked, this, &TfmUninstallMain::Button1Click);
}

void TfmUninstallMain::Button1Click()
{
    DialogSeam& dialogs = Dialogs::instance();
    const bool removeFiles = cbRemove->isChecked();
    // The question is asked when files are to be deleted; an answer other than Yes leaves the
    // window open with nothing done.
    if (removeFiles
        && dialogs.askYesNoCancel({}, ::tr("Application database files and documents will be deleted. If you want to keep "
                                         "them, exit this application and have them saved then run this program"))
               != DialogAnswer::Yes)
        return;
    StatusText->setText(removeFiles ? ::tr("Deleting application files") : ::tr("Removing the program"));
    TUninstallResult result;
    // On failure the status text is cleared and the window stays, so the user can try again.
    if (!runFormAction([&] { result = UninstallProduct(m_ini, removeFiles); })) {
        StatusText->clear();
        return;
    }
    ProgressBar1->setValue(100);
    QStringList left;
    // Each list goes in under its own heading, and both end up in a single warning.
    if (!result.Kept.isEmpty())
        left << ::tr("These files were left:") << result.Kept;
    if (!result.FoldersLeft.isEmpty())
        left << ::tr("These folders were left non-empty:") << result.FoldersLeft;
    if (!left.isEmpty())
        dialogs.showMessage(DialogKind::Warning, {}, left.join(u'\n'));
    dialogs.showMessage(DialogKind::Information, {}, ::tr("Program was uninstalled"));
    // Makes exec() return Accepted, which the tool's main routine turns into exit code 0.
    accept();
}
