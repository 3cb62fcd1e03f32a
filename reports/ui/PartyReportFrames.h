#pragma once

#include "reports/ui/ReportFrame.h"

#include <QStringList>

class QButtonGroup;
class QListWidget;
class QPushButton;
class QRadioButton;

// The receivable and payable report frames over the party lists of
// dmSales: overdue invoices, aged balances, the receivable charges and
// payment analysis and the check register. One window of periods of a
// fiscal year, one party or all; each frame sets the party report kind of
// its report before it prints, so it prints alike from the workbook's
// choosers and from the report book.
class TfrRepPartyReport : public TfrReportFrame {
    Q_OBJECT
public:
    // What a member lists and prints.
    enum class Party { Customers, Vendors, Banks };
    struct TSpec {
        const char* name;
        const char* title1;
        const char* title2;
        Party party;
        const char* partyCaption;
        const char* keepOnlyCaption; // null: no keep-only box
        bool postingPeriod;          // defaults D1 (else D2), then D3
        int kind;                    // PartyReportKind
        const char* report;
    };

    QDateEdit* dtpFiscalYear;
    DBLookupComboBox* cbFromPeriod;
    DBLookupComboBox* cbToPeriod;
    QCheckBox* cbOneAccount;
    DBLookupComboBox* cbParty;
    QCheckBox* cbKeepOnly = nullptr;
    QProgressBar* ProgressBar1;
    QPushButton* BtnPrint;

    void BtnPrintClick();

protected:
    TfrRepPartyReport(QWidget* AOwner, const TSpec& Spec);

private:
    // The selection of the member's rows (without ORDER BY) and its
    // parameters for the window of the print.
    QString selection(QVariantMap& Params) const;
    void keepPartiesWithRows(ClientDataSet& Parties, ClientDataSet& Rows) const;

    TSpec m_spec;
};

class TfrRepAccRecOverdue : public TfrRepPartyReport {
    Q_OBJECT
public:
    explicit TfrRepAccRecOverdue(QWidget* AOwner);
};

class TfrRepAccPayOverdue : public TfrRepPartyReport {
    Q_OBJECT
public:
    explicit TfrRepAccPayOverdue(QWidget* AOwner);
};

class TfrRepAccRecAged : public TfrRepPartyReport {
    Q_OBJECT
public:
    explicit TfrRepAccRecAged(QWidget* AOwner);
};

class TfrRepAccPayAged : public TfrRepPartyReport {
    Q_OBJECT
public:
    explicit TfrRepAccPayAged(QWidget* AOwner);
};

class TfrRepAccRecInvAnalysis : public TfrRepPartyReport {
    Q_OBJECT
public:
    explicit TfrRepAccRecInvAnalysis(QWidget* AOwner);
};

class TfrRepAccPayCheckReg : public TfrRepPartyReport {
    Q_OBJECT
public:
    explicit TfrRepAccPayCheckReg(QWidget* AOwner);
};

// The customer statement ("Customer Statement"): the open invoices due by
// today of a window of periods (or entered between two dates) for one
// customer, every customer, or the customers ticked in the list, one
// statement each, to the screen or the printer. Each statement carries its
// own customer's contact and the user printing as creator; a statement
// that fails does not stop the others, and the failed ones are named at the
// end.
class TfrRepAccRecStatement : public TfrReportFrame {
    Q_OBJECT
public:
    explicit TfrRepAccRecStatement(QWidget* AOwner);

    QCheckBox* cbPeriod;
    QCheckBox* cbDate;
    DBLookupComboBox* cbFromPeriod;
    DBLookupComboBox* cbToPeriod;
    QDateEdit* dtpFromDate;
    QDateEdit* dtpToDate;
    QDateEdit* dtpFiscalYear;
    DBLookupComboBox* dbluCustomer;
    QButtonGroup* rgPrintFor;
    QListWidget* lbCustomers;
    QCheckBox* cbOnlyDue;
    QButtonGroup* rgDestination;
    QPushButton* BtnPrint;

    void BtnPrintClick();
    // One statement for the customer the customer list stands on; false
    // when it was skipped (nothing due and "Print if invoices are due").
    bool PrintCustomerStatement(int CustomerId);

private:
    void fillCustomerChoices();
    QString m_periodText;
};
