#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <functional>

class ClientDataSet;
class DBGrid;
class DBNavigator;
class DataSource;
class ListLookupCombo;
class QSpinBox;

// "Related Records": the links between records stored for one record kind
// (the third data module's related-record links), in a grid with a
// navigator that moves, deletes and refreshes; "Select a table" chooses the
// record kind (the lookup module's record kinds, CODE and DESCRIPTION),
// whose links OpenRelatedRecordsOfTable then opens; the two number boxes
// (from, "TO") narrow the kinds listed to the codes between them when from
// is below to. "Update" applies the deletions (no refused row tolerated),
// "Cancel" drops them. The links are opened when the window shows and
// closed when it closes.
class TfmReleatedRecords : public LanguageDialog {
    Q_OBJECT

public:
    using OpenLinksOfKind = std::function<void(qint64 code)>;

    TfmReleatedRecords(ClientDataSet& cdsRelTblRecords, ClientDataSet& recordKinds,
                       OpenLinksOfKind OpenRelatedRecordsOfTable, QWidget* parent = nullptr);
    ~TfmReleatedRecords() override;

    DBGrid* DBGrid1;
    DBNavigator* DBNavigator1;
    ListLookupCombo* dbluTables;
    QSpinBox* edFrom;
    QSpinBox* edTo;

    void TableChosen();
    void FilterKinds();
    void btnUpdateClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    ClientDataSet& m_links;
    ClientDataSet& m_kinds;
    OpenLinksOfKind m_openLinks;
    DataSource* m_linkSource;
    DataSource* m_kindSource;
};
