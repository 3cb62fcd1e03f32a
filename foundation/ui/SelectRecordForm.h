#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QtGlobal>

class ClientDataSet;
class DBGrid;
class DataSource;

// The one-column pick list ("Select Record Form"): a read-only grid
// (DBGrid1, whole rows selected, one column with a bold title) on
// DataSource1, "Select" (OK, default) and "Cancel". A double click on the
// grid selects too.
//
// Direct use: a caller sets DataSource1's dataset and the field and title
// of the grid's column (showColumn), shows the window and reads its own
// dataset's current row after OK.
class TfmSelectRecord : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmSelectRecord(QWidget* parent = nullptr);
    ~TfmSelectRecord() override;

    // The result of DoSelect by its ResType.
    qint8 ResInt8 = 0;
    qint16 ResInt16 = 0;
    qint32 ResInt32 = 0;
    qint64 Resint64 = 0;

    DataSource* DataSource1;
    DBGrid* DBGrid1;

    // Lists field aFld (an index among aCds's fields) of a copy of aCds,
    // ordered by that field, under the field's name. On OK the first field
    // of the chosen row goes, cut to the width, into ResInt8, ResInt16 or
    // ResInt32 for ResType 8, 16 or 32, whole into Resint64 for 64 (any
    // other ResType stores nothing) and the result is true; false on
    // Cancel. aCds itself does not move.
    bool DoSelect(ClientDataSet& aCds, int ResType, int aFld);
    // Lists field aFld of aCds itself, ordered by it, under title (empty:
    // the field's name); true on OK with aCds on the chosen row. aCds keeps
    // its former order in every case.
    bool Selected(ClientDataSet& aCds, int aFld, const QString& title = {});
    // The grid's one column: the field it shows and its title (empty: the
    // field's name).
    void showColumn(const QString& fieldName, const QString& title = {});

private:
    void storeResult(qint64 key, int ResType);
};
