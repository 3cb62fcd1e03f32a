#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBGrid;
class DataSource;

// The records related to a document ("Related Record"): the rows of its
// link entry in dmMain->cdsRelEntryRecords (the link group, the kind of the
// related record and its key). A double click opens the related record of
// kinds 20 to 31 (documents of sales, purchasing and payments, and journal
// vouchers) read-only in the modal host, or says it was not found; the list
// is read again afterwards.
class TfmShowRefrencedInfo : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmShowRefrencedInfo(QWidget* parent = nullptr);

    DBGrid* DBGrid1;
    DataSource* DataSource1;

    // Opens the links of entry RelatedRecRef for the record MainTblRecNo of
    // kind MainTblNo.
    void ShowRecords(qint64 RelatedRecRef, int MainTblNo, qint64 MainTblRecNo);
    // Opens the related record of the current row.
    void DBGridDblClick();
};
