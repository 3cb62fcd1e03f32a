/*
 * Builds the printing page and moves its values to and from PrefRec.PrintJob. LoadStep fills the
 * controls; Shown does the reverse into a copy, and both the store step and the change test use
 * that copy, so they agree on what counts as an edit. Saving, asking and dropping come from
 * TPrefPage, through the part bound in the constructor. A new field on the page needs a control, a
 * line in LoadStep and a line in Shown.
 */
#include "configuration/ui/PrintingPrefFrame.h"

#include "platform/report/PrintUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Globals;

namespace {
QLineEdit* edit(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}
}

TfrPrintingPref::TfrPrintingPref(QWidget* AOwner, WId AParentWnd)
    : TPrefPage(AOwner, AParentWnd, PrefPartOf(&TPrefRec::PrintJob, WritePrintJobPrefs))
{
    setObjectName(QStringLiteral("frPrintingPref"));
    // Both layouts already sit in Body. The left one takes the radio groups, the right one the
    // text and mail groups.
    const auto [left, right] = TwoColumns();

    rgDatabaseText = new TPrefRadioGroup("rgDatabaseText", QStringLiteral("Database text"),
          {QStringLiteral("English"), QStringLiteral("Local Language")}, this);
    // The position of an item is the value stored: 0 follows the application, 1 is Arabic, 2 is
    // English. Reordering the captions would change what saved settings mean.
    rgPrintingLanguage = new TPrefRadioGroup("rgPrintingLanguage", QStringLiteral("Report Printing  language"),
          {QStringLiteral("Print Report in Application Language"), QStringLiteral("Print Arabic Reports Always"),
                QStringLiteral("Print English  Reports Always")},
          this);
    rgHeaderKind = new TPrefRadioGroup("rgHeaderKind", QStringLiteral("Report Header and footer"),
          {QStringLiteral("Preprinted"), QStringLiteral("Text"), QStringLiteral("Image")}, this);
    left->addWidget(rgDatabaseText);
    left->addWidget(rgPrintingLanguage);
    left->addWidget(rgHeaderKind);
    left->addStretch();

    auto* texts = new QGroupBox(QStringLiteral("Text for all customers and vendors"), this);
    texts->setObjectName(QStringLiteral("gbTexts"));
    auto* textForm = new QFormLayout(texts);
    edEnglishTerms = edit("edEnglishTerms", texts);
    edArabicTerms = edit("edArabicTerms", texts);
    edEnglishvalidity = edit("edEnglishvalidity", texts);
    edArabicValidity = edit("edArabicValidity", texts);
    textForm->addRow(new QLabel(QStringLiteral("English terms"), texts), edEnglishTerms);
    textForm->addRow(new QLabel(QStringLiteral("Arabic Terms"), texts), edArabicTerms);
    textForm->addRow(new QLabel(QStringLiteral("English validity"), texts), edEnglishvalidity);
    textForm->addRow(new QLabel(QStringLiteral("Arabic Validity"), texts), edArabicValidity);
    cbUseGenInfoForAllCust = new QCheckBox(QStringLiteral("Use the setting whenever not defined"), texts);
    cbUseGenInfoForAllCust->setObjectName(QStringLiteral("cbUseGenInfoForAllCust"));
    textForm->addRow(cbUseGenInfoForAllCust);
    // Outside the form layout and hidden: it only carries CashInvCurrency from LoadStep to Shown.
    // Without hide it would appear unplaced inside the group.
    edCashInvCurrency = edit("edCashInvCurrency", texts);
    edCashInvCurrency->hide();
    right->addWidget(texts);

    auto* mail = new QGroupBox(QStringLiteral("EMAIL ATTACHMENT DOCUMENT"), this);
    mail->setObjectName(QStringLiteral("gbEmailAttachment"));
    auto* mailForm = new QFormLayout(mail);
    mailForm->addRow(note(QStringLiteral("Currently PDF and HTML only supported for english documents. For Arabic document,  you need to windows"), mail));
    mailForm->addRow(note(QStringLiteral("version supports printing to PDF. Select the printer and set the file directory and name for a temporary file."), mail));
    cbxEmailPrinterNames = new QComboBox(mail);
    cbxEmailPrinterNames->setObjectName(QStringLiteral("cbxEmailPrinterNames"));
    // Being editable, the box can hold a printer name that is not in its list.
    cbxEmailPrinterNames->setEditable(true);
    edEmailPathForPdfDoc = edit("edEmailPathForPdfDoc", mail);
    edEmailFileForPdfDoc = edit("edEmailFileForPdfDoc", mail);
    mailForm->addRow(new QLabel(QStringLiteral("Windows PDF document:"), mail), cbxEmailPrinterNames);
    mailForm->addRow(new QLabel(QStringLiteral("File path"), mail), edEmailPathForPdfDoc);
    mailForm->addRow(new QLabel(QStringLiteral("File name"), mail), edEmailFileForPdfDoc);
    right->addWidget(mail);
    right->addStretch();
}

TfrPrintingPref::~TfrPrintingPref() = default;

void TfrPrintingPref::LoadStep()
{
    const TPrintJobPref& job = PrefRec.PrintJob;
    rgDatabaseText->setItemIndex(job.DatabaseText);
    rgPrintingLanguage->setItemIndex(job.PrintingLanguage);
    rgHeaderKind->setItemIndex(job.HeaderKind);
    edEnglishTerms->setText(job.EnglishTerms);
    edArabicTerms->setText(job.ArabicTerms);
    edEnglishvalidity->setText(job.EnglishValidity);
    edArabicValidity->setText(job.ArabicValidity);
    cbUseGenInfoForAllCust->setChecked(job.UseGenInfoForAllCust);
    edCashInvCurrency->setText(job.CashInvCurrency);
    // The printer list is read anew at each load. Adding items to an empty box selects the first
    // one and puts its name in the edit, so the stored name is set last.
    cbxEmailPrinterNames->clear();
    cbxEmailPrinterNames->addItems(PrintUtil::PrinterNames());
    cbxEmailPrinterNames->setEditText(job.EmailPrinterName);
    edEmailPathForPdfDoc->setText(job.EmailPathForPdfDoc);
    edEmailFileForPdfDoc->setText(job.EmailFileForPdfDoc);
}

TPrintJobPref TfrPrintingPref::Shown() const
{
    // Starting from the present values keeps any field that has no control here, so it cannot
    // count as a change.
    TPrintJobPref job = PrefRec.PrintJob;
    // A group with no item checked keeps its value.
    if (rgDatabaseText->itemIndex() >= 0)
        job.DatabaseText = rgDatabaseText->itemIndex();
    if (rgPrintingLanguage->itemIndex() >= 0)
        job.PrintingLanguage = rgPrintingLanguage->itemIndex();
    // For example, a stored HeaderKind of 7 in a newly made page matches none of the three
    // buttons, itemIndex gives -1 and the 7 is kept.
    if (rgHeaderKind->itemIndex() >= 0)
        job.HeaderKind = rgHeaderKind->itemIndex();
    job.EnglishTerms = edEnglishTerms->text();
    job.ArabicTerms = edArabicTerms->text();
    job.EnglishValidity = edEnglishvalidity->text();
    job.ArabicValidity = edArabicValidity->text();
    job.UseGenInfoForAllCust = cbUseGenInfoForAllCust->isChecked();
    job.CashInvCurrency = edCashInvCurrency->text();
    // This is the edit text, so a name typed by hand is taken as well as one picked from the list.
    job.EmailPrinterName = cbxEmailPrinterNames->currentText();
    job.EmailPathForPdfDoc = edEmailPathForPdfDoc->text();
    job.EmailFileForPdfDoc = edEmailFileForPdfDoc->text();
    return job;
}

bool TfrPrintingPref::StoreStep()
{
    // Runs on leaving the page as well as on Save. PrefRec is set first because the call below
    // takes no argument and gets nothing from the page directly.
    PrefRec.PrintJob = Shown();
    SaveReportingLanguage();
    return true;
}

bool TfrPrintingPref::ControlsChanged() const
{
    // Compares whole structures on a fresh copy, so a control set back to its stored value no
    // longer counts as changed.
    return !(Shown() == PrefRec.PrintJob);
}
