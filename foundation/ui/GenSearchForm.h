#pragma once

#include "foundation/ui/SearchWindow.h"

// The search window over any table: its rows (optionally restricted by a
// fixed condition of the calling screen) are read into the window's search
// dataset cdsSearch when Select runs; it returns the key and one more field
// of the chosen row. Choosing a criterion changes nothing: the table
// information of this window names no criterion field.
class TfmGenSearch : public SearchWindow {
    Q_OBJECT

public:
    explicit TfmGenSearch(DbConnection& connection, QWidget* parent = nullptr);
    ~TfmGenSearch() override;

    QString RecordReducing;
    QString LookupF;
    qint64 LookupKey = 0;

    // The list dataset; closed whenever the window closes.
    ClientDataSet* cdsSearch() const;

    // Lists the table of TblInfo "TABLE;TEXT FIELD;CONDITION" (the condition
    // a constant of the calling screen; the word search ignores it), with
    // the criteria combo enabled when aCriteriaData has rows; returns the
    // modal result (1 OK, 2 Cancel). After OK, KeyNo is the key and, when
    // LookupFld was given, LookupKey that field of the row (64-bit).
    qint64 Select(const QString& TblInfo, const QString& LookupFld, DataSource* aCriteriaData);

protected:
    void closing() override;

private:
    QueryDataSet* m_search;
};
