#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QRadioButton;
class QTableWidget;

// The pay checks of the user's branch's pay periods: the period's checks of
// the kind chosen, printed all or one at a time through the report engine
// (PayChecks.h numbers and marks each before it is drawn).
class TfrPayChecks : public QWidget {
    Q_OBJECT
public:
    explicit TfrPayChecks(QWidget* owner);

    Q_INVOKABLE bool OkToClose() { return true; }
    void SetBtns() {}

    QComboBox* cbPeriod;
    QRadioButton* rbEmployee;
    QRadioButton* rbBeneficiary;
    QComboBox* dbluBranchSel; // shown, never enabled
    QTabWidget* PageControl1;
    QWidget* tsPeriodChecks;
    QWidget* tsEmpCheckDetails;  // the current check and the amounts it pays
    QWidget* tsBenefCheckDetails; // the wage lists and the current list's text
    QTableWidget* DBGrid1;
    QLineEdit* edCheckNo;
    QLabel* lblPayee;
    QLineEdit* edPayee;
    QLineEdit* edNetAmount;
    QLineEdit* edIban;
    QLineEdit* edPayPeriod;
    QLineEdit* edBank;
    QLineEdit* edCurrency;
    QLineEdit* edIssuedOn;
    QTableWidget* DBGrid2; // the amounts of the current check
    QPlainTextEdit* Memo1;  // the current wage list's text
    QCheckBox* cbCheckNo;
    QCheckBox* cbPrePrinted;
    QLineEdit* edSignee;
    QLineEdit* edIssuedAt;
    QPushButton* BtnPrint;
    QPushButton* BtnPrintOne;
    QTableWidget* DBGrid4; // the period's bank wage lists
    QPushButton* BtnPrintList;

    qint64 CurrentPeriod() const;
    // Prints the period's checks of the chosen kind, or the current check;
    // to the PDF file when given, else through the engine's settings.
    void BtnPrintClick(bool oneCheck, const QString& fileName = {});
    // Prints the current wage list, likewise.
    void BtnPrintListClick(const QString& fileName = {});

private:
    void readPeriods();
    void readChecks();
    void readLists();
    void readCheck();
    void readList();
    void kindChosen();
    void pageShown();
};
