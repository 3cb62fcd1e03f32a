#pragma once

#include <QList>
#include <QString>
#include <memory>

class ClientDataSet;

// What saving a stock document moves, without a window: the quantities on
// hand (ON_HAND of STORE_PARTS) of the stores its header names, inside the
// save's transaction (the master/detail save's callbacks), so that a save
// that fails moves nothing. A stock movement takes each line's quantity out
// of its sending store (FROM_STORE) and puts it into its receiving store
// (TO_STORE); an inventory adjustment puts its signed quantity into its
// store (STORE_ID); a material request for a job reserves (ALLOCATED) the
// units still to hand out (QUANTITY - DELIVERED) in its store and takes
// the units handed out (DELIVERED) off hand. An edited document moves exactly the difference, a
// store changed in the header moves the lines it held, and a deleted
// document gives everything back. Parts that keep no stock (groups above
// 2) move nothing; a missing store row is made.
class TStockDocumentSave {
public:
    // A store column of the header and the sign with which a line's
    // quantity reaches that store; reserves: the line's quantity is
    // requested, its DELIVERED handed out (a material request); signed: a
    // line's quantity is a gain or (negative) a loss (an adjustment);
    // holds: the store must hold what leaves it (a movement's sending
    // store), else the save is refused naming the store, the part, what the
    // store holds for the document and what the document takes.
    struct TStoreColumn {
        QString column;
        int sign = 1;
        bool reserves = false;
        bool isSigned = false;
        bool holds = false;
    };
    // The save context is taken when the save is made (the stores of the
    // header, a copy of the items as they stand); lives for one save.
    TStockDocumentSave(ClientDataSet& Header, ClientDataSet& Items, QList<TStoreColumn> Stores);
    ~TStockDocumentSave();
    TStockDocumentSave(const TStockDocumentSave&) = delete;
    TStockDocumentSave& operator=(const TStockDocumentSave&) = delete;

    // The saves of the documents (a production puts its products into its
    // store).
    static QList<TStoreColumn> MovementStores();
    static QList<TStoreColumn> AdjustmentStores();
    static QList<TStoreColumn> RequestStores();
    static QList<TStoreColumn> ProductionStores();

    // A line of quantity 0 is refused ("Quantity can not be 0", shown)
    // unless the document is being deleted; a negative quantity or delivery
    // but on an adjustment ("A quantity can not be negative"); on a request,
    // a line that hands out more than it requests ("Delivered can not be
    // more than requested").
    bool QuantitiesAreValid() const;
    // Checks and saves (nothing written, the changes kept, when refused);
    // true when committed (or the user dropped the changes after a failure,
    // as the master/detail save allows).
    bool Save();

    // The master/detail save's callbacks (dmMis->cdsParentDelta and
    // cdsChildDelta hold the change logs).
    void ParentDeltaCallback();
    void ChildDeltaCallback();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
