#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBGrid;
class DataSource;

// The records related to a document ("Related records"): the rows of its
// link entry in dmMain->cdsRelEntryRecords (the linked record kinds and
// keys), read-only. The least of the shell's related-records viewer that
// the document frames open.
class TfmShowRefrencedInfo : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmShowRefrencedInfo(QWidget* parent = nullptr);

    DBGrid* DBGrid1;
    DataSource* DataSource1;

    // Opens the links of entry RelatedRecRef for the record MainTblRecNo of
    // kind MainTblNo.
    void ShowRecords(qint64 RelatedRecRef, int MainTblNo, qint64 MainTblRecNo);
};
