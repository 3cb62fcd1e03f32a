#pragma once

#include <QObject>
#include <QtGlobal>

class ClientDataSet;

// A counter sale kept in memory until it becomes a customer invoice: a
// header (cdsInvSaleOrd) and its lines (cdsInvSaleOrdItems), neither
// connected to the database. Post writes a direct-sale invoice (no order;
// the store's stock lowered by each line) in one transaction, with the
// user's account department and payment method 1 (cash) when the terms say
// "Cash", and empties both sets; the next sale numbers its lines from 1
// again.
class TQuickSale : public QObject {
    Q_OBJECT
public:
    explicit TQuickSale(QObject* parent = nullptr);
    ~TQuickSale() override;

    ClientDataSet* cdsInvSaleOrd;
    ClientDataSet* cdsInvSaleOrdItems;

    // A new sale: the next running number, the preferred warehouse (else
    // the first store of the user's branch) and its branch.
    void NewSale();
    // The terms box's "Cash" ticked or cleared.
    void SetCash(bool Cash);
    // Whether the terms are the translated "Cash".
    bool IsCash() const;
    // The customer chosen: the sale takes the customer's currency.
    void CustomerChosen();
    // The store chosen: the sale takes its branch, else the user's.
    void StoreChosen();
    // The line's part chosen: its list price, normalized to the customer's
    // type and the sale's currency.
    void PriceCurrentLine();
    // ITEMS_TOTAL, TAX1 and TAX2 from the lines by the order tax rule
    // ("There was an error calculating the taxes" when it fails).
    void RecalculateTotals();
    // The invoice written; the sets emptied. A failure raises its reason
    // and keeps the sale as it was.
    qint64 Post();
    // Empties lines and header.
    void Clear();

private:
    qint64 m_lastOrder = 0;
};
