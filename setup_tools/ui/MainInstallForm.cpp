#include "setup_tools/ui/MainInstallForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "platform/ui/DialogSeam.h"
#include "setup_tools/Installer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

void ShowLanguageButtonText(QToolButton* button)
{
    button->setText(ArabicMode ? QStringLiteral("E") : QStringLiteral("ع"));
}

void SwitchSetupToolLanguage(LanguageDialog* form, FormLanguage* language, QToolButton* button)
{
    if (ArabicMode) {
        SetEnglishResources();
        ArabicMode = false;
        resetFormToEnglish(form);
        language->FormLanguageIsArabic = false;
    } else {
        SetArabicMode();
        language->FormLanguageIsArabic = SwitchFormLanguage(form, language->FormLanguageIsArabic, language->FormFontName);
    }
    ShowLanguageButtonText(button);
    fitWindowToContents(form);
}

TfmMainInstall::TfmMainInstall(const QString& packageFolder, const TSetupIni& ini, QWidget* parent)
    : LanguageDialog(parent), m_package(packageFolder)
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
    SpeedButton1 = new QToolButton;
    ShowLanguageButtonText(SpeedButton1);
    ProgressBar1 = new QProgressBar;
    StatusText = new QLabel;

    auto* fields = new QFormLayout;
    fields->addRow(new QLabel(QStringLiteral("Application GUID")), edGuidId);
    fields->addRow(new QLabel(QStringLiteral("Application Name")), edDisplayName);
    fields->addRow(new QLabel(QStringLiteral("Desktop short cut name")), edDskTopShortCutName);
    fields->addRow(cbAddShortCut);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(btnInstall);
    buttons->addWidget(Button5);
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Status:")));
    status->addWidget(StatusText, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->addLayout(status);
    resize(520, sizeHint().height());

    connect(btnInstall, &QPushButton::clicked, this, &TfmMainInstall::btnInstallClick);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfmMainInstall::SpeedButton1Click);
}

void TfmMainInstall::btnInstallClick()
{
    TInstallResult result;
    const bool installed = runFormAction([&] {
        result = InstallPackage(m_package, {cbAddShortCut->isChecked(), edDskTopShortCutName->text().trimmed()},
                                [this](const QString& text, int percent) {
                                    StatusText->setText(text);
                                    ProgressBar1->setValue(percent);
                                    QApplication::processEvents();
                                });
    });
    if (!installed)
        return;
    DialogSeam& dialogs = Dialogs::instance();
    if (!result.Notices.isEmpty())
        dialogs.showMessage(DialogKind::Information, {}, result.Notices.join(u'\n'));
    dialogs.showMessage(DialogKind::Information, {}, ::tr("Program was installed successfully"));
    accept();
}

void TfmMainInstall::SpeedButton1Click() { SwitchSetupToolLanguage(this, this, SpeedButton1); }
