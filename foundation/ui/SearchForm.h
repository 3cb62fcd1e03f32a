#pragma once

#include "foundation/ui/SearchWindow.h"

// The search window over a table held in a client dataset of a data
// module (customers, vendors, financial categories, parts, orders): find by
// code, by description, by a criterion (rows of the table whose criterion
// field equals the chosen key) or by words inside a field.
class TfmSearch : public SearchWindow {
    Q_OBJECT

public:
    // The connection the word and criterion searches read the table from.
    explicit TfmSearch(DbConnection& connection, QWidget* parent = nullptr);
    ~TfmSearch() override;

    QString CritFieldName;
    // The caller's dataset shown as the list.
    ClientDataSet* cds = nullptr;
    // Set by some callers before Select; the window does not use them.
    ClientDataSet* HostCds = nullptr;

    // Shows aCds, with TblInfo "TABLE;TEXT FIELD;CRITERION FIELD" and the
    // criteria of aCriteriaData (hidden when null or without rows); returns
    // the modal result (1 OK, 2 Cancel). After OK, KeyNo is the key.
    qint64 Select(ClientDataSet& aCds, const QString& TblInfo, DataSource* aCriteriaData);

protected:
    void comboCriteriaClick() override;
};
