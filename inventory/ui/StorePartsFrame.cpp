/*
 * Shows stock quantities in one grid that switches between two datasets, one by store and one by
 * part. A choice in a box moves the cursor of the shared stores or parts dataset and then reads
 * the matching rows again, so the locate has to come before the reading. Two view entries filter
 * the by-store rows and a third sorts the by-part rows. The destructor takes filters, sorting and
 * check marks off again, as the datasets belong to dmMain and outlive the frame.
 */
#include "inventory/ui/StorePartsFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/ui/PartFormUtil.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "reports/StorePartPrint.h"
#include "startup/ReportDm.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

// A hook shared by all frames of this class. The constructor hides the print entry when it is
// empty, so it has to be set before a frame is made for the entry to show.
std::function<void(qint64 PartId)> TfrStoreParts::PrintPartDetails;

namespace {
ClientDataSet& byStore()
{
    return *dmMain->cdsStorePartsByStore;
}

ClientDataSet& byPart()
{
    return *dmMain->cdsStorePartsByPart;
}

void readAgain(ClientDataSet& rows)
{
    // An open dataset would otherwise keep the rows of the record chosen before.
    rows.active() ? rows.refresh() : rows.open();
}
}

TfrStoreParts::TfrStoreParts(QWidget* owner) : TDocListFrame(byStore(), 0, owner)
{
    setObjectName(QStringLiteral("frStoreParts"));
    btnNew->hide();
    btnEdit->hide();
    btnClose->setText(QStringLiteral("&Close"));
    dbluStore = PartForms::ListBox(Panel1, "dbluStore", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    dbluPart = PartForms::ListBox(Panel1, "dbluPart", dmReport->cdsPartLu, "PART_ID", "DESCRIPTION");
    // The cast is not checked at run time; it relies on the base class having laid out Panel1 in a
    // box layout.
    auto* boxes = static_cast<QBoxLayout*>(Panel1->layout());
    // Positions 0 to 3 put the labels and boxes ahead of what the panel already holds, and the
    // stretch of 1 shares the spare width between the two boxes.
    boxes->insertWidget(0, new QLabel(QStringLiteral("Store"), Panel1));
    boxes->insertWidget(1, dbluStore, 1);
    boxes->insertWidget(2, new QLabel(QStringLiteral("Part"), Panel1));
    boxes->insertWidget(3, dbluPart, 1);
    const struct {
        const char* field;
        const char* title;
        bool figure;
    } columns[] = {{"PART_ID", "Part No", false},        {"BarCode", "Bar Code", false},
                   {"Description", "Description", false}, {"Store", "Store", false},
                   {"Available", "Available", true},      {"PART_LOT", "Lot", false},
                   {"ON_HAND", "On hand", true},          {"ALLOCATED", "Allocated", true},
                   {"BACK_ORDERED", "Back ordered", true}, {"ON_ORDER", "On order", true}};
    for (const auto& column : columns)
        addColumn(column.field, column.title, column.figure);
    readAgain(byStore());
    ClientDataSet& stores = *dmMain->cdsStores;
    // Names the store the rows were just read for. The match is by name, and findText gives -1 for
    // an unknown one, which leaves the box empty. As the signals are connected further down, this
    // runs none of the handlers.
    if (stores.hasRows())
        dbluStore->setCurrentIndex(dbluStore->findText(stores.fieldByName(QStringLiteral("NAME")).asString()));

    connect(dbluStore, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { StoreChosen(); }); });
    connect(dbluPart, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { PartChosen(); }); });
    // A box can also be emptied by code, which activated does not report, so the index is watched
    // as well.
    for (DBLookupComboBox* box : {dbluStore, dbluPart})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box](int index) {
            if (index < 0)
                boxCleared(box);
        });

    actPrintPartDetails = FileEntry(4);
    actPrintStorePartList = FileEntry(5);
    bindEntry(actPrintPartDetails, QStringLiteral("Print Part Details"), [this] {
        // Asked for at the click and not when the entry is bound, since showRows may have switched
        // the dataset in between.
        ClientDataSet& shown = *DataSource1->dataSet();
        if (PrintPartDetails && shown.hasRows())
            PrintPartDetails(shown.fieldByName(QStringLiteral("PART_ID")).asLargeInt());
    });
    if (actPrintPartDetails && !PrintPartDetails)
        actPrintPartDetails->setVisible(false);
    bindEntry(actPrintStorePartList, QStringLiteral("Print Store Part List"), [this] { PrintStorePartListClick(); });
    if (actPrintStorePartList)
        actPrintStorePartList->setEnabled(dbluStore->currentIndex() >= 0);
    // Each row joins the member that keeps an entry, its place in the view menu, its caption and
    // the method it switches, so one loop can set up all three.
    const struct {
        QAction** entry;
        int view;
        const char* caption;
        void (TfrStoreParts::*toggle)(bool);
    } views[] = {{&actSortedByStore, 2, "Sorted by store", &TfrStoreParts::SortByStore},
                 {&actOnHandLess, 3, "On hand < reserved", &TfrStoreParts::ShowOnHandLess},
                 {&actBackOrdered, 4, "Back ordered", &TfrStoreParts::ShowBackOrdered}};
    for (const auto& view : views) {
        // Stored even when null, because later code tests these members before using them.
        QAction* entry = *view.entry = ViewEntry(view.view);
        if (!entry)
            continue;
        entry->setCheckable(true);
        entry->setChecked(false);
        // The method pointer is copied into the lambda, as the table is gone once the constructor
        // ends. A checkable entry flips its mark before it reports a click, so isChecked gives the
        // new state.
        bindEntry(entry, QString::fromLatin1(view.caption), [this, entry, toggle = view.toggle] { (this->*toggle)(entry->isChecked()); });
    }
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrStoreParts::~TfrStoreParts()
{
    for (QAction* entry : {actSortedByStore, actOnHandLess, actBackOrdered})
        if (entry) {
            // The entries come from outside the frame, so they are handed back unmarked and no
            // longer checkable.
            entry->setChecked(false);
            entry->setCheckable(false);
        }
    ClientDataSet& rows = byStore();
    rows.onFilterRecord = nullptr;
    rows.setFilter(QString());
    rows.setFiltered(false);
    rows.close();
    byPart().setIndexFieldNames(QString());
    // Back to the dataset the base class was constructed with, in case the by-part rows were shown
    // last.
    DataSource1->setDataSet(&rows);
}

void TfrStoreParts::showRows(ClientDataSet& rows)
{
    ShowingPart = &rows == &byPart();
    DataSource1->setDataSet(&rows);
    GridColumns& columns = DBGrid1->columns();
    // The store's name is in the field "Store" of one dataset and "STORE_NAME" of the other.
    // Testing for both names lets the column be renamed in either direction, and a repeated call
    // changes nothing. The other columns keep their field names in both.
    for (int n = 0; n < columns.count(); ++n)
        if (columns[n].fieldName() == QLatin1String("Store") || columns[n].fieldName() == QLatin1String("STORE_NAME"))
            columns[n].setFieldName(ShowingPart ? QStringLiteral("STORE_NAME") : QStringLiteral("Store"));
}

void TfrStoreParts::StoreChosen()
{
    const QVariant store = dbluStore->keyValue();
    if (store.isNull())
        return;
    ClientDataSet& stores = *dmMain->cdsStores;
    if (!stores.active())
        stores.open();
    // Thrown before any rows are read, so the grid still shows what it showed.
    if (!stores.locate(QStringLiteral("STORE_ID"), store))
        throw AppError(TranslateMessageText(QStringLiteral("Store was not found")));
    readAgain(byStore());
    // When the by-store rows are already in the grid, reading them again is enough.
    if (ShowingPart)
        showRows(byStore());
    if (actPrintStorePartList)
        actPrintStorePartList->setEnabled(true);
}

void TfrStoreParts::PartChosen()
{
    const QVariant part = dbluPart->keyValue();
    if (part.isNull())
        return;
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active())
        parts.open();
    if (!parts.locate(QStringLiteral("PART_ID"), part))
        throw AppError(TranslateMessageText(QStringLiteral("Part was not found")));
    readAgain(byPart());
    showRows(byPart());
    // The sort entry may have been checked while the by-part dataset was closed, when SortByStore
    // does nothing; the order is set now that the rows are open.
    if (actSortedByStore && actSortedByStore->isChecked())
        SortByStore(true);
}

void TfrStoreParts::boxCleared(DBLookupComboBox* box)
{
    // An emptied part box needs no action; only the store list's print entry depends on a box.
    if (box == dbluStore && actPrintStorePartList)
        actPrintStorePartList->setEnabled(false);
}

void TfrStoreParts::PrintStorePartListClick()
{
    if (dbluStore->currentIndex() < 0)
        return;
    PrintStorePartList(dbluStore->currentText());
}

void TfrStoreParts::SortByStore(bool on)
{
    // A closed dataset is left alone. The entry keeps its check mark, and PartChosen applies the
    // order later.
    if (byPart().active())
        byPart().setIndexFieldNames(on ? QStringLiteral("STORE_NAME") : QString());
}

void TfrStoreParts::ShowOnHandLess(bool on)
{
    // Kept in a member so that applyViews can combine this view with the back ordered one.
    m_onHandLess = on;
    applyViews();
}

void TfrStoreParts::ShowBackOrdered(bool on)
{
    m_backOrdered = on;
    applyViews();
}

void TfrStoreParts::applyViews()
{
    ClientDataSet& rows = byStore();
    // Both filters are set anew from the two flags, so switching one view off leaves the other in
    // force. With only the back ordered view on, the function is empty and the text lets through
    // rows with BACK_ORDERED above 0.
    rows.onFilterRecord = m_onHandLess ? &TdmMain::cdsStorePartsFilterRecord : std::function<bool(ClientDataSet&)>();
    rows.setFilter(m_backOrdered
                       ? FilterBuilder::compare(QStringLiteral("BACK_ORDERED"), FilterBuilder::Compare::Greater, 0).text()
                       : QString());
    // Switched off first, so that the next call is a real change even when a view was already on
    // and the new filter is taken up. With both flags false it stays off.
    rows.setFiltered(false);
    rows.setFiltered(m_onHandLess || m_backOrdered);
}
