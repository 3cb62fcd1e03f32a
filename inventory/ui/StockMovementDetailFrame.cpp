/*
 * Lays out a movement's header and item grid and keeps its sending and receiving stores apart.
 * Both boxes draw on the same store list, and a choice in either runs sameStores, which undoes it
 * when the two sides match. The mode methods let the base class work first, then lift the store
 * filter, set whether the boxes are open and show the receiver's address. HeaderCompleteForItems
 * holds back items until both stores are chosen.
 */
#include "inventory/ui/StockMovementDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "purchasing/ui/HeaderControls.h"
#include "sales/SalesDmShared.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace {
constexpr int MovementListCommand = 57;
constexpr int MovementRecordKind = 35;
}

// The base class gets what sets a movement apart from other stock documents: its two datasets, the
// store columns whose quantities an update moves, and the posting function that btnPostClick runs.
TfrStockMovementDetail::TfrStockMovementDetail(QWidget* owner)
    : TStockDocumentFrame(*dmMain->cdsStockMovements, *dmMain->cdsStockMovItems, MovementListCommand, MovementRecordKind,
                          TStockDocumentSave::MovementStores(), PostStockMovement, owner)
{
    setObjectName(QStringLiteral("frStockMovementDetail"));
    auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    dbluFromStore = HeaderControls::Lookup(pnlMain, MasterDs, "dbluFromStore", "FROM_STORE", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    dbluToStore = HeaderControls::Lookup(pnlMain, MasterDs, "dbluToStore", "TO_STORE", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    // Warehouse names are long: the boxes take the width of the longest.
    dbluFromStore->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    dbluToStore->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Movement No"), edit("DBEdit1", "MOVEMENT_ID", true));
    left->addRow(label("Date"), edit("DBDateTimePicker1", "ENTRY_DATE"));
    left->addRow(label("From Store"), dbluFromStore);
    left->addRow(label("To Store"), dbluToStore);
    // The address memo, like the year and period boxes below, was made by the base constructor and
    // is only given its place here.
    left->addRow(label("Address"), memAddress);
    right->addRow(label("Year"), dbluFiscalYear);
    right->addRow(label("Period"), dbluPeriod);
    right->addRow(label("Remarks"), edit("DBEdit2", "DESCRIPTION"));
    right->addRow(label("Charge %"), edit("DBEdit3", "COST_FACTOR"));
    auto* note = new QLabel(QStringLiteral("The originator of this should be any branch except the head office. From branch ")
                                + QStringLiteral("to branch should be done using two entries one to HO and the other from HO"),
                            pnlMain);
    note->setWordWrap(true);
    right->addRow(note);
    auto* layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left);
    layout->addLayout(right);

    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("PART_ID")).setTitle(QStringLiteral("Part no"));
    columns.add(QStringLiteral("Description"));
    columns.add(QStringLiteral("QUANTITY")).setTitle(QStringLiteral("Quantity"));
    GridColumn& sent = columns.add(QStringLiteral("COST"));
    sent.setTitle(QStringLiteral("Sender Cost"));
    // Both costs are for reading only; of the columns added here, the part, description and
    // quantity are not locked.
    sent.setReadOnly(true);
    GridColumn& received = columns.add(QStringLiteral("TO_COST"));
    received.setTitle(QStringLiteral("Rec. Cost"));
    received.setReadOnly(true);

    // Only the user's choice raises activated, so the clearing done in sameStores does not lead
    // back into these handlers.
    connect(dbluFromStore, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluFromStoreClick(); }); });
    connect(dbluToStore, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluToStoreClick(); }); });
    FinishConstruction();
}

bool TfrStockMovementDetail::sameStores(DBLookupComboBox* chosen, const char* field)
{
    const Field& from = F(Header(), "FROM_STORE");
    const Field& to = F(Header(), "TO_STORE");
    // A side not chosen yet cannot clash. FROM_STORE 3 with TO_STORE null returns false, while 3
    // and 3 goes on to the message and the clearing.
    if (from.isNull() || to.isNull() || from.asInteger() != to.asInteger())
        return false;
    ShowTranslatedMessage(QStringLiteral("The source and destination stores should not be the same"));
    // Only the field of the box just used is emptied; the store on the other side stays, and the
    // focus returns to the box for another choice.
    F(Header(), field).clear();
    chosen->setFocus();
    return true;
}

void TfrStockMovementDetail::dbluFromStoreClick()
{
    // The result is not needed: the memo shows the receiving store, which a choice or a clearing
    // on this side leaves as it was.
    sameStores(dbluFromStore, "FROM_STORE");
}

void TfrStockMovementDetail::dbluToStoreClick()
{
    if (!sameStores(dbluToStore, "TO_STORE"))
        ShowAddress("TO_STORE");
}

void TfrStockMovementDetail::NewDocumentMode()
{
    TStockDocumentFrame::NewDocumentMode();
    // Lifted again at each change of mode, because the store list is shared and its filter may
    // have been set since the frame was built.
    ShowStoresOfAllBranches();
    // Opened outright, as BrowseMode may have locked the boxes for the document shown before.
    dbluFromStore->setEnabled(true);
    dbluToStore->setEnabled(true);
    ShowAddress("TO_STORE");
}

void TfrStockMovementDetail::BrowseMode()
{
    TStockDocumentFrame::BrowseMode();
    ShowStoresOfAllBranches();
    // The stores stay once the movement has items.
    dbluFromStore->setEnabled(!HasItems());
    // One item line locks both boxes together; an items dataset that is closed or empty leaves
    // both open.
    dbluToStore->setEnabled(!HasItems());
    ShowAddress("TO_STORE");
}

bool TfrStockMovementDetail::HeaderCompleteForItems()
{
    // Store number 0 counts as not chosen, so FROM_STORE 4 with TO_STORE 0 is refused. The focus
    // then goes to the sending store, whichever side is lacking.
    if (F(Header(), "FROM_STORE").asInteger() != 0 && F(Header(), "TO_STORE").asInteger() != 0)
        return true;
    ShowTranslatedMessage(QStringLiteral("The Store has to be selected before adding items"));
    dbluFromStore->setFocus();
    return false;
}
