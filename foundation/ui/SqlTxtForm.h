#pragma once

#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DBGrid;
class DataSource;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;

// "SQL source": the user pastes tab-separated master records and their
// detail records (SqlTxtImport.h) into Memo1; "Process" reads them into
// cdsMaster and cdsDetail, which the caller has given its field definitions
// and created before showing the window, and reads after "Accept". A
// failure shows why and leaves the datasets as they were before that
// "Process". "Replace" (cmbOldSep) "with" (cmbNewSep) "at column" (Edit1)
// changes separators in the columns named. The pages "Master data
// arrangement" and "Detail data arrangement" show the datasets and the
// lines as pasted, once the memo is left with another line count.
class TfmSqlTxt : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmSqlTxt(QWidget* parent = nullptr);
    ~TfmSqlTxt() override;

    ClientDataSet* cdsMaster;
    ClientDataSet* cdsDetail;
    QComboBox* cmbOldSep;
    QComboBox* cmbNewSep;
    QLineEdit* Edit1;
    QButtonGroup* RadioGroup2;
    QLabel* lblMasterDetail;
    QPlainTextEdit* Memo1;
    QListWidget* lbFields;
    QTableWidget* sgMaster;
    QTableWidget* sgDetail;
    DBGrid* DBGrid1;
    DBGrid* DBGrid2;

    void Button3Click(); // "Process"
    void Button4Click(); // "Clear"
    void RadioGroup2Click();
    void Memo1Exit();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int lineCount = 0;
    DataSource* dsMaster;
    DataSource* dsDetail;
};
