#pragma once

#include "foundation/ui/SearchWindow.h"

class DBGrid;
class DataSource;
class QLabel;

// The account picker ("fmAccSearch"): the search window over a list whose
// first field is a key and whose second a title (in every use, the
// financial categories of dmReport->cdsFinanLu with "FINANCIAL;DESCRIPTION"),
// with, beside it, the accounts of the row shown (dmReport->cdsAccNmbrLu,
// the accounts whose number begins with the category's four digits). On OK
// key32 is the chosen row's key (a category) and key64 the chosen account
// (0 when the category has none); Cancel leaves both as they were. The
// account list is unfiltered again when the window closes.
class TfmAccSearch : public SearchWindow {
    Q_OBJECT

public:
    explicit TfmAccSearch(QWidget* parent = nullptr);
    ~TfmAccSearch() override;

    int key32 = 0;
    qint64 key64 = 0;

    QLabel* Label3;
    DBGrid* DBGrid2;

    // Shows aCds with TblInfo "TABLE;TITLE FIELD;CRITERION FIELD" (the
    // criteria are not used); returns 1 for OK, 2 for Cancel.
    int Select(ClientDataSet& aCds, const QString& TblInfo, DataSource* aCriteriaData = nullptr);

protected:
    void done(int result) override;
    // A long account name (a job's account names its job and cost centre)
    // widens the window once it shows rather than reaching past the list.
    void showEvent(QShowEvent* event) override;

private:
    void DataSourceDataChange();
    DataSource* m_accounts;
    bool m_choosing = false;
};

// The picker made at its first use and kept for the whole run (for the
// first data module it was made with).
TfmAccSearch& AccSearch();
// A category and one of its accounts picked from the financial categories;
// false when cancelled.
bool PickCategoryAccount(int& category, qint64& account);
