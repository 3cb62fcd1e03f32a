#pragma once

#include "sales/ui/MasterRecordFrame.h"

class ClientDataSet;
class DBEdit;
class DBLookupComboBox;
class QGridLayout;

// What the two record frames of a store share (TfrStoreDetail in the
// workbook, TfrSiteStore in the modal host): a master record frame over
// the current row of dmMain->cdsStores with the store's number (read
// only), name, addresses, city, state, zip, phone, fax, contact, e-mail and
// branch. Delete is enabled like Back and deletes only where the row may
// be changed.
class TStoreRecordFrame : public TMasterRecordFrame {
    Q_OBJECT
public:
    DBEdit* edStoreId;
    DBEdit* edName;
    DBLookupComboBox* dbluBranch;

protected:
    // Site: the twin's captions ("Site No", "Site Name").
    TStoreRecordFrame(QWidget* owner, bool Site);
    QGridLayout* Fields() const { return m_fields; }
    // A labelled box of the form, in the next place.
    void addField(const char* caption, QWidget* box);
    DBEdit* addEdit(const char* name, const char* caption, const char* field);

private:
    QGridLayout* m_fields;
    int m_place = 0;
};

ClientDataSet& StoresDataSet();
