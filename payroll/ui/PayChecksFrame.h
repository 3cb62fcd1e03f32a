#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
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
    QTableWidget* DBGrid1;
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
};
