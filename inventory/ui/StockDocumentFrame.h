#pragma once

#include "inventory/StockDocumentSave.h"
#include "inventory/StockPosting.h"
#include "sales/ui/DocumentFrame.h"

#include <functional>
#include <memory>

class DBLookupComboBox;
class QPlainTextEdit;

// A movement may go to a store of any branch: the store lookup is not
// narrowed to the user's branch while the movements are shown (a document
// frame lets the narrowing go when it closes).
void ShowStoresOfAllBranches();

// What the frames of the stock documents (movements and adjustments)
// share: Update saves with the quantity moves of the document's stores
// (inventory/StockDocumentSave.h, a line of 0 refused), a deletion gives
// them back, Post runs the document's posting with input off while its
// transaction is open, the period box offers the periods of the chosen
// year, a double click on the description searches the part, and the
// address memo shows a store's address.
class TStockDocumentFrame : public TDocumentFrame {
    Q_OBJECT
public:
    using TPosting = std::function<TStockPostOutcome(ClientDataSet& Header, ClientDataSet& Items)>;
    TStockDocumentFrame(ClientDataSet& header, ClientDataSet& items, int listCommand, int recordKind,
                        QList<TStockDocumentSave::TStoreColumn> stores, TPosting posting, QWidget* owner);
    ~TStockDocumentFrame() override;

    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    QPlainTextEdit* memAddress;

    void btnPostClick() override;

protected:
    // The store whose address the memo shows (the header's field).
    void ShowAddress(const char* storeField);
    void CompleteDocumentFields() override;
    void HeaderDeltaCallback() override;
    void ItemDeltaCallback() override;
    bool ApplyWholeDocumentDeletion() override;
    void ExtraSetBtns() override;
    bool ItemDoubleClicked(const Field& field) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool HasItems() const;

private:
    QList<TStockDocumentSave::TStoreColumn> m_stores;
    TPosting m_posting;
    std::unique_ptr<TStockDocumentSave> m_save;
};
