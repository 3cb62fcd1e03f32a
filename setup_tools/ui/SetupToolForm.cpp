/*
 * Builds the common body of the setup tools' windows and switches their language while they are
 * open. The constructor only creates the shared widgets; the derived window must then call layOut,
 * which places them.
 */
#include "setup_tools/ui/SetupToolForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "platform/ui/ApplicationTitle.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TSetupToolForm::TSetupToolForm(QWidget* parent)
    : LanguageDialog(parent), SpeedButton1(new QToolButton), ProgressBar1(new QProgressBar), StatusText(new QLabel)
{
    showLanguageButtonText();
    connect(SpeedButton1, &QToolButton::clicked, this, &TSetupToolForm::SpeedButton1Click);
}

void TSetupToolForm::layOut(QFormLayout* fields, const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addWidget(SpeedButton1);
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Status:")));
    status->addWidget(StatusText, 1);
    // Setting the layout on the window makes it the parent of the widgets placed in it, which were
    // created without one and are deleted with it from then on.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ProgressBar1);
    layout->addLayout(row);
    layout->addLayout(status);
    resize(520, sizeHint().height());
}

void TSetupToolForm::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    setApplicationTitle(windowTitle());
}

void TSetupToolForm::showLanguageButtonText()
{
    // The button names the language a click leads to, not the current one.
    SpeedButton1->setText(ArabicMode ? QStringLiteral("E") : QStringLiteral("ع"));
}

void TSetupToolForm::SpeedButton1Click()
{
    if (ArabicMode) {
        SetEnglishResources();
        ArabicMode = false;
        resetFormToEnglish(this);
        FormLanguageIsArabic = false;
    } else {
        SetArabicMode();
        FormLanguageIsArabic = SwitchFormLanguage(this, FormLanguageIsArabic, FormFontName);
    }
    showLanguageButtonText();
    // showEvent does not run on a switch, so the title of the messages is renewed here.
    setApplicationTitle(windowTitle());
    fitWindowToContents(this);
}
