#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBGrid;
class DataSource;
class DbConnection;
class QListWidget;
class QLineEdit;
class QueryDataSet;

// "fmSetLastKey": the next key of a table in KEYS, shown and reset. "TBL
// NAMES" lists the tables of the company database; the one clicked is
// TblName. "Get Info" shows its KEYS row's NEW_KEY ("KEYS TBL TABLE LAST
// KEY", empty without a row), the highest value of its key column ("TABLE
// LAST KEY") and, in the grid, its rows of the highest keys. "Set Last Key"
// runs the next-key service with the "New Key" number negated, so that the
// table's next key becomes the larger of that number and the highest key
// plus 2. A "New Key" that is no number and the database's errors are
// shown.
class TfmSetLastKey : public LanguageDialog {
    Q_OBJECT

public:
    // The rows of a table the grid shows, highest keys first.
    static constexpr int RowsShown = 100;

    // transCounter: the first data module's LastTrans.
    TfmSetLastKey(DbConnection& connection, int& transCounter, QWidget* parent = nullptr);
    ~TfmSetLastKey() override;

    QString TblName;
    QListWidget* lbTables;
    QLineEdit* edTableLastKey;
    QLineEdit* edKeysLastKey;
    QLineEdit* edNewKey;
    DBGrid* DBGrid1;

    void btnGetInfoClick();
    void btnSetLastKeyClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DbConnection& m_connection;
    int& m_transCounter;
    QueryDataSet* m_rows;
    DataSource* m_rowSource;
};
