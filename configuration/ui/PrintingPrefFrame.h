#pragma once

#include "configuration/ui/PrefPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The Printing preference page (section PRINT_JOB): the language reports
// are printed in, the kind of header and footer, the terms and validity
// texts for all customers and vendors, and the printer, folder and file of
// the PDF documents sent by mail. Leaving the page also writes the
// reporting language at once (SaveReportingLanguage).
class TfrPrintingPref : public TPrefPage {
    Q_OBJECT

public:
    explicit TfrPrintingPref(QWidget* AOwner, WId AParentWnd = 0);
    ~TfrPrintingPref() override;

    TPrefRadioGroup* rgDatabaseText;
    TPrefRadioGroup* rgPrintingLanguage;
    TPrefRadioGroup* rgHeaderKind;
    QLineEdit* edEnglishTerms;
    QLineEdit* edArabicTerms;
    QLineEdit* edEnglishvalidity;
    QLineEdit* edArabicValidity;
    QCheckBox* cbUseGenInfoForAllCust;
    QLineEdit* edCashInvCurrency;
    QComboBox* cbxEmailPrinterNames;
    QLineEdit* edEmailPathForPdfDoc;
    QLineEdit* edEmailFileForPdfDoc;

protected:
    void LoadStep() override;
    bool StoreStep() override;
    bool ControlsChanged() const override;

private:
    // The page's values as they would be stored.
    Globals::TPrintJobPref Shown() const;
};
