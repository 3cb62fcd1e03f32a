/*
 * Shows what setup.ini says about the product and runs the installation on request. The
 * constructor fills the fields and hands them to the shared layOut. The click handler passes the
 * user's choices to InstallPackage, whose callback drives the base class's progress bar and status
 * line, and closes the window with accept() after success.
 */
#include "setup_tools/ui/MainInstallForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "platform/ui/DialogSeam.h"
#include "setup_tools/Installer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

TfmMainInstall::TfmMainInstall(const QString& packageFolder, const TSetupIni& ini, QWidget* parent)
    : TSetupToolForm(parent), m_package(packageFolder)
{
    setObjectName(QStringLiteral("fmMainInstall"));
    setWindowTitle(QStringLiteral("Quillmere product installer application"));
    edGuidId = new QLineEdit(ini.GuidId);
    edGuidId->setReadOnly(true);
    edDisplayName = new QLineEdit(ini.ApplicFullName);
    edDisplayName->setReadOnly(true);
    edDskTopShortCutName = new QLineEdit(ini.DskTopShortCutName);
    for (QLineEdit* data : {edGuidId, edDisplayName, edDskTopShortCutName})
        MarkTextAsData(data);
    cbAddShortCut = new QCheckBox(QStringLiteral("Add short cut to the desktop"));
    cbAddShortCut->setChecked(ini.AddShortCut);
    btnInstall = new QPushButton(QStringLiteral("Install"));
    Button5 = new QPushButton(QStringLiteral("Exit"));

    auto* fields = new QFormLayout;
    fields->addRow(new QLabel(QStringLiteral("Application GUID")), edGuidId);
    fields->addRow(new QLabel(QStringLiteral("Application Name")), edDisplayName);
    fields->addRow(new QLabel(QStringLiteral("Desktop short cut name")), edDskTopShortCutName);
    fields->addRow(cbAddShortCut);
    layOut(fields, {btnInstall, Button5});

    connect(btnInstall, &QPushButton::clicked, this, &TfmMainInstall::btnInstallClick);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmMainInstall::btnInstallClick()
{
    // Declared outside the action so that the notices are still there once runFormAction has
    // returned.
    TInstallResult result;
    const bool installed = runFormAction([&] {
        // A name of blanks only is trimmed to an empty one, which stands for the product's display
        // name.
        result = InstallPackage(m_package, {cbAddShortCut->isChecked(), edDskTopShortCutName->text().trimmed()},
                                [this](const QString& text, int percent) {
                                    StatusText->setText(text);
                                    ProgressBar1->setValue(percent);
                                    // The installation runs inside this click handler, so the
                                    // window would not repaint until its end without this call.
                                    QApplication::processEvents();
                                });
    });
    // Text and bar go back to their starting state, so a new attempt does not begin with the
    // figures of the failed one.
    if (!installed) {
        StatusText->clear();
        ProgressBar1->reset();
        return;
    }
    DialogSeam& dialogs = Dialogs::instance();
    if (!result.Notices.isEmpty())
        dialogs.showMessage(DialogKind::Information, {}, result.Notices.join(u'\n'));
    // The leading "::" picks the translation service's function; plain tr would find QObject's
    // member of that name.
    dialogs.showMessage(DialogKind::Information, {}, ::tr("Program was installed successfully"));
    accept();
}
