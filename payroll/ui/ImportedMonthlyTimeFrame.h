#pragma once

#include "payroll/MonthlyTimeImport.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

// The monthly time import (payroll action 3, also in the modal host): a
// month's totals per employee read from a TAB, semicolon or comma separated
// file, shown in a summary the user may correct, and on Update spread over
// the days of the chosen pay period, each employee saved on his own; the
// memo lists the file, then every rejected line and refused employee.
class TfrImportedMonthlyTime : public QWidget {
    Q_OBJECT
public:
    explicit TfrImportedMonthlyTime(QWidget* owner);

    Q_INVOKABLE bool OkToClose();

    QComboBox* dbluPeriod;
    QComboBox* dbluEmp;
    QLineEdit* edFilePath;
    QToolButton* SpeedButton2;  // chooses the file
    QRadioButton* rbTab;
    QRadioButton* rbSemicolon;
    QRadioButton* rbComma;
    QPushButton* btnImport;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* SpeedButton1;  // New
    QPushButton* Button4;       // Edit
    QPushButton* Button2;       // New period
    QPushButton* Button5;       // the format help
    QPushButton* btnPrint;      // the period's time sheets
    QPlainTextEdit* Memo1;
    QTableWidget* dbGrid1;

    // The summary as it stands: one line per employee.
    const std::vector<MonthlyTimeLine>& Summary() const { return m_summary; }

private:
    void importData();
    void update();
    void cancel();
    void newLine();
    void editLine();
    void newPeriod();
    void chooseFile();
    void showSummary();
    void setWaiting(bool waiting);
    void loadPeriods(qint64 chosen = 0);
    QChar separator() const;

    std::vector<MonthlyTimeLine> m_summary;
};

// The values of a summary line, each in a field of its own; Update takes
// them when every field holds a number or nothing.
class TfmEditImpTimeSheet : public QDialog {
    Q_OBJECT
public:
    TfmEditImpTimeSheet(MonthlyTimeLine& line, const QString& name, QWidget* parent);

    QLineEdit* Values[MonthlyTimeValueCount];
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

private:
    void updateLine();
    MonthlyTimeLine& m_line;
};

// The captions of the summary's value columns, in file order (English).
const char* MonthlyTimeValueCaption(MonthlyTimeValue value);
