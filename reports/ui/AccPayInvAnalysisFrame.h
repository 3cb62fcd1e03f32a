#pragma once

#include "reports/ui/ReportFrame.h"

class DBLookupComboBox;
class QCheckBox;
class QDateEdit;
class QProgressBar;
class QPushButton;

// The payables charges and payment analysis: the vendor invoices of a range
// of periods of one fiscal year, for one vendor or all, each with its cheque
// payments and debit memos, printed as "Charges and Payment Analysis" of the
// open payables project.
class TfrRepAccPayInvAnalysis : public TfrReportFrame {
    Q_OBJECT
public:
    explicit TfrRepAccPayInvAnalysis(QWidget* AOwner);

    QDateEdit* dtpFiscalYear;
    DBLookupComboBox* cbFromPeriod;
    DBLookupComboBox* cbToPeriod;
    QCheckBox* cbOneAccount;
    DBLookupComboBox* cbVendor;
    QProgressBar* ProgressBar1;
    QPushButton* BtnPrint;

    void BtnPrintClick();
};
