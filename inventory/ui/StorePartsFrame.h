#pragma once

#include "sales/ui/DocListFrame.h"

#include <functional>

class DBLookupComboBox;

// The store items list of the workbook ("Warehouse items"): the parts of a
// store with their quantities (dmMain->cdsStorePartsByStore, the store
// chosen in dbluStore), or the rows of one part in every store
// (dmMain->cdsStorePartsByPart, the part chosen in dbluPart), read only.
// Delete in either box empties it; a store not in the branch's stores says
// "Store was not found", a part not in the part list "Part was not found".
// The workbook's File menu gets "Print Part Details" (the current row's
// part, when PrintPartDetails is set) and "Print Store Part List" (enabled
// while a store is chosen); its View menu "Sorted by store" (a part's rows
// in the order of their stores' names), "On hand < reserved" (the rows
// holding less than is reserved for them) and "Back ordered" (the rows
// with back orders), each ticked and unticked in turn.
class TfrStoreParts : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrStoreParts(QWidget* owner = nullptr);
    ~TfrStoreParts() override;

    DBLookupComboBox* dbluStore;
    DBLookupComboBox* dbluPart;
    QAction* actPrintPartDetails = nullptr;
    QAction* actPrintStorePartList = nullptr;
    QAction* actSortedByStore = nullptr;
    QAction* actOnHandLess = nullptr;
    QAction* actBackOrdered = nullptr;
    bool ShowingPart = false;

    // The part details print of the part screens (set by the program's
    // wiring); without it the entry stays hidden.
    static std::function<void(qint64 PartId)> PrintPartDetails;

    void StoreChosen();
    void PartChosen();
    void PrintStorePartListClick();
    void SortByStore(bool on);
    void ShowOnHandLess(bool on);
    void ShowBackOrdered(bool on);
    void btnEditClick() override {}

private:
    void showRows(ClientDataSet& rows);
    void boxCleared(DBLookupComboBox* box);
    void applyViews();
    bool m_onHandLess = false;
    bool m_backOrdered = false;
};
