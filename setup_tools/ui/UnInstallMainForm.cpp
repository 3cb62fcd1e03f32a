#include "setup_tools/ui/UnInstallMainForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "platform/ui/DialogSeam.h"
#include "setup_tools/Uninstaller.h"
#include "setup_tools/ui/MainInstallForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfmUninstallMain::TfmUninstallMain(const TSetupIni& ini, QWidget* parent) : LanguageDialog(parent), m_ini(ini)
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
    SpeedButton1 = new QToolButton;
    ShowLanguageButtonText(SpeedButton1);
    ProgressBar1 = new QProgressBar;
    StatusText = new QLabel;

    auto* fields = new QFormLayout;
    fields->addRow(new QLabel(QStringLiteral("ID")), edGuidId);
    fields->addRow(new QLabel(QStringLiteral("Application Name")), edDisplayName);
    fields->addRow(cbRemove);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Status:")));
    status->addWidget(StatusText, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->addLayout(status);
    resize(520, sizeHint().height());

    connect(Button1, &QPushButton::clicked, this, &TfmUninstallMain::Button1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfmUninstallMain::SpeedButton1Click);
}

void TfmUninstallMain::Button1Click()
{
    DialogSeam& dialogs = Dialogs::instance();
    const bool removeFiles = cbRemove->isChecked();
    if (removeFiles
        && dialogs.askYesNoCancel({}, ::tr("Application database files and documents will be deleted. If you want to keep "
                                         "them, exit this application and have them saved then run this program"))
               != DialogAnswer::Yes)
        return;
    StatusText->setText(removeFiles ? ::tr("Deleting application files") : ::tr("Removing the program"));
    TUninstallResult result;
    if (!runFormAction([&] { result = UninstallProduct(m_ini, removeFiles); })) {
        StatusText->clear();
        return;
    }
    ProgressBar1->setValue(100);
    QStringList left;
    if (!result.Kept.isEmpty())
        left << ::tr("These files were left:") << result.Kept;
    if (!result.FoldersLeft.isEmpty())
        left << ::tr("These folders were left non-empty:") << result.FoldersLeft;
    if (!left.isEmpty())
        dialogs.showMessage(DialogKind::Warning, {}, left.join(u'\n'));
    dialogs.showMessage(DialogKind::Information, {}, ::tr("Program was uninstalled"));
    accept();
}

void TfmUninstallMain::SpeedButton1Click() { SwitchSetupToolLanguage(this, this, SpeedButton1); }
