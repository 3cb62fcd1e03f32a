// Stores and their parts on a fresh company book: the store items list with
// its views, its switch between a store's rows and a part's, and its print
// in both languages; the store record saving a new store, its country and
// imported stores, and asking before it goes with changes.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "inventory/ui/StoreDetailFrame.h"
#include "inventory/ui/StorePartsFrame.h"
#include "inventory/ui/StoresFrame.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "reports/StorePartPrint.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Runs without windows: no setup window, no status lines.

// Branch 1's stores 1 "Riyadh main store" and 2 "Aziziyah store", store 3 of
// branch 2; three parts, with what each store holds of them.
class Stores : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.conn().execute(QStringLiteral("UPDATE STORES SET NAME = 'Aziziyah store' WHERE STORE_ID = 2"));
        book.conn().execute(QStringLiteral("UPDATE STORES SET BRANCH_MAIN_STORE = 1 WHERE STORE_ID = 1"));
        book.conn().execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (3, 'Jeddah store', 2)"));
        book.conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('STORES', 4)"));
        book.addPart(10, QStringLiteral("Hex bolt"));
        book.addPart(11, QStringLiteral("Washer"));
        book.addPart(12, QStringLiteral("Nut"));
        book.conn().execute(QStringLiteral("UPDATE PARTS SET PART_BAR_CODE = '62800' || PART_ID"));
        const struct {
            qint64 part;
            int store;
            int onHand;
            int reserved;
            int backOrdered;
        } quantities[] = {{10, 1, 2, 3, 0}, {11, 1, 3, 3, 0}, {12, 1, 5, 0, 1}, {10, 2, 7, 0, 0}};
        for (const auto& q : quantities)
            book.conn().execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED, BACK_ORDERED,"
                                               " ON_ORDER) VALUES (%1, %2, %3, %4, %5, 0)")
                                    .arg(q.part)
                                    .arg(q.store)
                                    .arg(q.onHand)
                                    .arg(q.reserved)
                                    .arg(q.backOrdered));
        book.createModules();
        book.report().SetPartLookup();
        stores().active() ? stores().refresh() : stores().open();
        ASSERT_TRUE(stores().locate(QStringLiteral("STORE_ID"), 1));
        fmMainAcc = &workbook;
    }
    void TearDown() override { fmMainAcc = nullptr; }

    ClientDataSet& stores() { return *dmMain->cdsStores; }
    // The parts (or, showing a part, the stores) of the rows the grid shows.
    static QList<qint64> shown(const TfrStoreParts& frame, const char* key = "PART_ID")
    {
        ClientDataSet& rows = *frame.DBGrid1->dataSource()->dataSet();
        QList<qint64> keys;
        for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
            keys.append(rows.valueAt(recNo, rows.fieldByName(QString::fromLatin1(key))).toLongLong());
        return keys;
    }
    // Picks a row as the user does: the box's list opened, the row reached
    // and Enter pressed.
    static void choose(DBLookupComboBox* box, const char* text)
    {
        const int row = box->findText(QString::fromLatin1(text));
        ASSERT_GE(row, 0) << text;
        box->showPopup();
        QAbstractItemView* list = box->view();
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(box->currentIndex(), row) << text;
    }

    SalesBook book;
    TfmMainAcc workbook;
};
}

// "On hand < reserved" keeps the row holding 2 of 3 reserved and hides the
// one holding 3 of 3; "Back ordered" keeps the row with back orders; both
// keep the rows meeting both; each unticked lets its rows back.
TEST_F(Stores, TheViewsKeepTheRowsShortOfStockOrBackOrdered)
{
    TfrStoreParts frame(workbook.pnlMain);
    ASSERT_EQ(frame.actOnHandLess, workbook.actView3);
    EXPECT_EQ(frame.actOnHandLess->text(), QStringLiteral("On hand < reserved"));
    EXPECT_EQ(frame.actBackOrdered->text(), QStringLiteral("Back ordered"));
    EXPECT_EQ(shown(frame), (QList<qint64>{10, 11, 12}));
    const struct {
        QAction* entry;
        QList<qint64> rows;
    } steps[] = {{frame.actOnHandLess, {10}},
                 {frame.actBackOrdered, {}},
                 {frame.actOnHandLess, {12}},
                 {frame.actBackOrdered, {10, 11, 12}}};
    for (const auto& step : steps) {
        step.entry->trigger();
        EXPECT_EQ(shown(frame), step.rows) << step.entry->text().toStdString() << " " << step.entry->isChecked();
    }
}

// A part chosen shows its rows in every store, "Sorted by store" in the
// order of the stores' names; the store chosen again shows the store's
// rows. A store of another branch is not found; the print of the store's
// parts is offered while a store is chosen.
TEST_F(Stores, ThePartsRowsAndTheStoresRowsTakeTurns)
{
    // Every branch's stores in the store box, as a screen that lets the
    // lookup's branch filter go shows them.
    dmReport->cdsStoreLu->setFiltered(false);
    TfrStoreParts frame(workbook.pnlMain);
    EXPECT_EQ(frame.dbluStore->currentText(), QStringLiteral("Riyadh main store"));
    EXPECT_TRUE(frame.actPrintStorePartList->isVisible() && frame.actPrintStorePartList->isEnabled());
    choose(frame.dbluPart, "Hex bolt");
    EXPECT_TRUE(frame.ShowingPart);
    frame.actSortedByStore->trigger();
    EXPECT_EQ(shown(frame, "STORE_ID"), (QList<qint64>{2, 1}));
    ClientDataSet& rows = *frame.DBGrid1->dataSource()->dataSet();
    EXPECT_EQ(rows.valueAt(1, rows.fieldByName(QStringLiteral("STORE_NAME"))).toString(), QStringLiteral("Aziziyah store"));
    ASSERT_TRUE(rows.locate(QStringLiteral("STORE_ID"), 1));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Available")).asMoney(), money("-1"));
    choose(frame.dbluStore, "Aziziyah store");
    EXPECT_FALSE(frame.ShowingPart);
    EXPECT_EQ(shown(frame), (QList<qint64>{10}));
    ClientDataSet& storeRows = *frame.DBGrid1->dataSource()->dataSet();
    EXPECT_EQ(storeRows.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Hex bolt"));
    EXPECT_EQ(storeRows.fieldByName(QStringLiteral("BarCode")).asString(), QStringLiteral("6280010"));
    {
        ScopedDialogScript refused({{DialogKind::Error, QStringLiteral("Store was not found")}});
        choose(frame.dbluStore, "Jeddah store");
        refused->verifyFinished();
    }
    EXPECT_EQ(shown(frame), (QList<qint64>{10}));
    // Delete in the store box: no store, no print.
    QKeyEvent deleteKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(frame.dbluStore, &deleteKey);
    EXPECT_EQ(frame.dbluStore->currentIndex(), -1);
    EXPECT_FALSE(frame.actPrintStorePartList->isEnabled());
}

// The store's parts print with the store's name, in each printing language.
TEST_F(Stores, TheStorePartListPrintsInBothLanguages)
{
    ReportSystem::setInteraction(std::make_unique<QuietPrints>());
    const auto quiet = qScopeGuard([] { ReportSystem::setInteraction(nullptr); });
    ASSERT_TRUE(installReportFamilies({InvPartsFamily}, ApplicData::ReportsFolder()));
    TfrStoreParts frame(workbook.pnlMain);
    const struct {
        int language;
        bool arabic;
        const char* expected[3];
    } cases[] = {{2, false, {"Store Inventory Part List", "Store name: Riyadh main store", "Washer"}},
                 {1, true, {"قائمة أصناف المستودع", "Riyadh main store", "6280012"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        ArabicInterface interface(book, c.arabic);
        const QString pdf = book.fixture.home().home.path(QStringLiteral("store-%1.pdf").arg(c.language));
        PrintStorePartList(frame.dbluStore->currentText(), pdf);
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : c.expected)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
}

// A new store is flagged as the branch's main store though the branch has
// one; saved, it joins the store lookup, and its country's name follows
// the country chosen.
TEST_F(Stores, ANewStoreIsSavedAsTheBranchsMainStore)
{
    TfrStores list(workbook.pnlMain);
    EXPECT_EQ(stores().indexName(), QStringLiteral("ndxName"));
    list.btnNewClick();
    ASSERT_EQ(stores().state(), DataSetState::Insert);
    TfrStoreDetail frame(workbook.pnlDetail);
    EXPECT_TRUE(frame.EditingIsAllowed);
    stores().fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Olaya store"));
    stores().fieldByName(QStringLiteral("COUNTRY_CODE")).setAsInteger(682);
    ScopedDialogScript none;
    EXPECT_TRUE(frame.btnUpdateClick(false));
    none->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT BRANCH_MAIN_STORE || ' ' || BRANCH_ID || ' ' || COUNTRY FROM STORES"
                                        " WHERE NAME = 'Olaya store'"))
                  .toString(),
              QStringLiteral("1 1 Saudi Arabia"));
    EXPECT_FALSE(dmReport->cdsStoreLu->lookup(QStringLiteral("NAME"), QStringLiteral("Olaya store"), QStringLiteral("STORE_ID")).isNull());
}

// Leaving the record with a change asks to save: Cancel keeps the frame and
// the change, No drops it.
TEST_F(Stores, LeavingWithAChangeAsksFirst)
{
    TfrStoreDetail frame(workbook.pnlDetail);
    stores().edit();
    stores().fieldByName(QStringLiteral("CITY")).setAsString(QStringLiteral("Riyadh"));
    {
        ScopedDialogScript cancel({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"),
                                    DialogAnswer::Cancel}});
        EXPECT_FALSE(frame.OkToClose());
        cancel->verifyFinished();
    }
    EXPECT_GT(stores().changeCount(), 0);
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    {
        ScopedDialogScript no({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::No}});
        EXPECT_TRUE(frame.OkToClose());
        no->verifyFinished();
    }
    EXPECT_EQ(stores().changeCount(), 0);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT CITY FROM STORES WHERE STORE_ID = 1")).isNull());
}

// The stores kept in "STORES.CDS" come in as new stores of the branch,
// each saved as Update saves it; the file goes when all came in.
TEST_F(Stores, ImportedStoresAreSavedOneByOne)
{
    ClientDataSet kept;
    kept.fieldDefs().add(QStringLiteral("STORE_ID"), FieldType::SmallInt);
    kept.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 200);
    kept.fieldDefs().add(QStringLiteral("CITY"), FieldType::String, 60);
    kept.createDataSet();
    kept.appendRecord({90, QStringLiteral("Kharj store"), QStringLiteral("Al Kharj")});
    kept.appendRecord({91, QStringLiteral("Qassim store"), QStringLiteral("Buraydah")});
    const QString file = QDir(ApplicData::TempFolder()).filePath(QStringLiteral("STORES.CDS"));
    kept.saveToFile(file);
    TfrStoreDetail frame(workbook.pnlDetail);
    ScopedDialogScript none;
    frame.btnImport->click();
    none->verifyFinished();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(NAME || '/' || CITY || '/' || BRANCH_ID, ';') FROM"
                                        " (SELECT NAME, CITY, BRANCH_ID FROM STORES WHERE STORE_ID > 3 ORDER BY STORE_ID)"))
                  .toString(),
              QStringLiteral("Kharj store/Al Kharj/1;Qassim store/Buraydah/1"));
    EXPECT_FALSE(dmReport->cdsStoreLu->lookup(QStringLiteral("NAME"), QStringLiteral("Qassim store"), QStringLiteral("STORE_ID")).isNull());
}
