#pragma once

#include "configuration/TextImport.h"
#include "foundation/ui/LanguageDialog.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

// "Copy text data to a database table": the field-name line and the data
// lines typed or pasted on "Main" are copied into the table chosen from the
// tables open to the import (the TextImport service: one transaction, all
// lines or none). Refused lines are listed with their reasons on "Not
// saved"; "Help" explains the format. The key column comes from the
// table's primary key and cannot be typed. "New Form for entering needed
// data" opens another instance for the referenced rows.
class TfmImportTxtData : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmImportTxtData(QWidget* parent = nullptr);
    ~TfmImportTxtData() override;

    QTabWidget* PageControl1;
    QButtonGroup* RadioGroup1;     // "Field names and data field separator"
    QPlainTextEdit* memFldNames;
    QPlainTextEdit* memTblData;
    QListWidget* lbTblNames;
    QListWidget* lbFieldNames;     // NOT NULL columns ticked, not to be changed
    QPushButton* Button4;          // "Get keys"
    QLineEdit* edPrimKey;          // read-only: the catalogue's primary key
    QLineEdit* edNumOffset;        // "key offset"
    QPushButton* Button10;         // the import date format
    QPushButton* Button8;          // "Change field value"
    QLineEdit* Edit1;
    QPushButton* Button1;          // "Save list text data to DB"
    QLabel* lblRecCount;
    QPushButton* btnNewForm;
    QTableWidget* DBGrid2;         // the refused lines: line, reason, text
    QPushButton* Button3;          // "<--- Cancel all"

    void lbTblNamesClick();
    void Button4Click();
    void Button10Click();
    void Button8Click();
    void Button1Click();
    void Button3Click();
    void btnNewFormClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString chosenTable() const;
    void listRefused(const QList<TextImport::TRefusal>& refused, const QStringList& lines);

    QString tmpdateFormat;
    QChar tmpDateSep;
};
