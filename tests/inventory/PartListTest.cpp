// The part list: its views, a part's copy after the part frame has gone,
// maker numbers and part fields from the specifications, parts made from a
// maker's bar-code file, and a new part entered from the workbook's
// "Inventory items" in Arabic.

#include "foundation/Translate.h"
#include "inventory/PartList.h"
#include "inventory/ui/AddBarCodeInfoForm.h"
#include "inventory/ui/InvPartsFrame.h"
#include "inventory/ui/InventDrawingsForm.h"
#include "inventory/ui/PartCostDetailForm.h"
#include "inventory/ui/InvParttDetailFrame.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/inventory/ShownWorkbook.h"
#include "tests/sales/SalesBook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Tests put their rows into the book by SQL first and call createModules() after that, so that the
// datasets load them. They then drive PartList or the real forms, and read the result back by SQL,
// which shows what was saved and not only what a form holds.
class PartListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The accounts are written straight to the table, so a company record already loaded does
        // not have them until createModules() refreshes it.
        exec("UPDATE COMPANY SET VEND_PART_SALE_ACC = 3100, PROD_PART_SALE_ACC = 3100, SERVICE_SALE_ACC = 3200");
        // Vendor 7 is the best vendor that the copy test gives to its part.
        book.addVendor(7, QStringLiteral("Gulf Steel"));
    }
    void createModules()
    {
        // The refresh comes before the sales modules are made, so that they find the accounts
        // written in SetUp().
        book.mis().cdsCompany->refresh();
        book.createSales();
        // This picks up the parts a test has inserted by SQL. Parts added that way later need
        // another refresh before the list shows them.
        parts().active() ? parts().refresh() : parts().open();
    }
    void exec(const QString& sql) { book.conn().execute(sql); }
    void exec(const char* sql) { exec(QString::fromLatin1(sql)); }
    QVariant value(const QString& sql) { return book.value(sql); }
    ClientDataSet& parts() { return *dmMain->cdsInvParts; }
    // Walks the dataset as a grid would see it, so a filter in force decides which parts are
    // returned. It leaves the cursor at the end; a test that needs a current part must locate it
    // again.
    QList<qint64> shownParts()
    {
        QList<qint64> shown;
        for (parts().first(); !parts().eof(); parts().next())
            shown << parts().fieldByName(QStringLiteral("PART_ID")).asLargeInt();
        return shown;
    }

    // Declared before the book, so it is built first and destroyed last, and the script is in
    // place for as long as the book lives.
    ScopedDialogScript dialogs;
    SalesBook book;
};
}

// The views combine on the list's filter: products and vendor parts
// together, then only those of them on discount (above 0.09).
TEST_F(PartListTest, TheViewsCombineOnTheList)
{
    // Group 2 answers to "Product Parts", group 1 to "Vendor Parts" and group 3 to neither. Part 4
    // has exactly 0.09 and so does not count as on discount, while part 5 with 0.1 does.
    const struct {
        qint64 id;
        int group;
        const char* discount;
    } rows[] = {{1, 1, "0"}, {2, 2, "0.5"}, {3, 3, "0.5"}, {4, 1, "0.09"}, {5, 2, "0.1"}};
    for (const auto& row : rows) {
        book.addPart(row.id, QStringLiteral("Part %1").arg(row.id), {}, row.group);
        exec(QStringLiteral("UPDATE PARTS SET DISCOUNT = %1 WHERE PART_ID = %2").arg(QString::fromLatin1(row.discount)).arg(row.id));
    }
    createModules();
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    // Declared after the workbook, so it runs first: the global pointer is cleared before the form
    // it points to is destroyed, also when the test ends early.
    const auto gone = qScopeGuard([] { fmMainAcc = nullptr; });
    {
        // The frame has a block of its own, so that it goes while the workbook still lives and the
        // checks after the block can see what it left behind.
        TfrInvParts list(workbook.pnlMain);
        QAction* discount = workbook.actView1;
        // The workbook's actions are shared, and the frame gives them its own captions. Their
        // names therefore say nothing of what they do here, and the captions are checked first.
        QAction* product = workbook.actShowPostedRecords;
        QAction* vendor = workbook.actView3;
        EXPECT_EQ(discount->text(), QStringLiteral("On discount parts"));
        EXPECT_EQ(product->text(), QStringLiteral("Product Parts"));
        EXPECT_EQ(vendor->text(), QStringLiteral("Vendor Parts"));
        EXPECT_EQ(workbook.Print1->text(), QStringLiteral("Print Part Details"));
        EXPECT_EQ(workbook.Prin2->text(), QStringLiteral("Print Part List"));
        EXPECT_EQ(workbook.ActionItems[1]->text(), QStringLiteral("Duplicate Part data"));
        EXPECT_FALSE(workbook.dbcb2->isHidden());
        // Each entry switches its view on or off and the others stay as they were, so the order of
        // the steps matters. Products give 2 and 5; vendor parts add 1 and 4; discount drops those
        // two again. Without products, only 1 and 4 are left to test and neither is on discount,
        // so nothing shows. Without a group, discount gives 2, 3 and 5.
        const struct {
            QAction* entry;
            QList<qint64> shown;
        } steps[] = {{product, {2, 5}}, {vendor, {1, 2, 4, 5}}, {discount, {2, 5}},
                     {product, {}},     {vendor, {2, 3, 5}},       {discount, {1, 2, 3, 4, 5}}};
        for (const auto& step : steps) {
            step.entry->trigger();
            EXPECT_EQ(shownParts(), step.shown) << parts().filter().toStdString();
        }
        // A view is switched on again so that the frame goes with a filter in force; otherwise the
        // check that the list is no longer filtered would prove nothing.
        discount->trigger();
    }
    EXPECT_FALSE(parts().filtered());
    for (QAction* entry : {workbook.actShowPostedRecords, workbook.actView3, workbook.Print1, workbook.ActionItems[1]})
        EXPECT_FALSE(entry->isVisible());
    EXPECT_TRUE(workbook.dbcb2->isHidden());
}

// Once the part frame has gone, the data module's rule is the part's again:
// a copy takes the categories of its department and division, a new key,
// no best vendor and no accumulated quantity, and no store or vendor row.
TEST_F(PartListTest, ACopyAfterThePartFrameTakesTheCategoriesOfItsDepartment)
{
    book.addPart(30, QStringLiteral("Ball valve"));
    // Each of these values differs from what a fresh part would have, so the checks can tell a
    // value carried over from one that was reset.
    exec("UPDATE PARTS SET DEP_ID = 2, DIV_ID = 0, BEST_VENDOR = 7, QUANTITY_ACCUM = 5, PART_MAKER_ID = 'BV-1' WHERE PART_ID = 30");
    // The row is for department 2 and division 0, the same pair the part has, and its three
    // accounts are the ones the copy must show.
    exec("INSERT INTO PART_INVENT_ACCOUNTS (DEP_ID, DIV_ID, INVENTORY_FINAN_ACC, SALE_FINAN_ACC, SALE_COST_FINAN_ACC)"
         " VALUES (2, 0, 1310, 4110, 5110)");
    createModules();
    // The accounts expected below are meant for a book without a department chart, so the test
    // stops here if there is one.
    ASSERT_TRUE(book.mis().DepDivOrgChart.isEmpty());
    ASSERT_TRUE(parts().locate(QStringLiteral("PART_ID"), 30));
    // The frame is built and deleted at once, so that only what it leaves behind on the shared
    // dataset can change the copy. DuplicatePart() takes no argument and copies the current part,
    // so the list must still stand on part 30 afterwards.
    delete new TfrInvPartDetail(nullptr);
    const qint64 copy = PartList::DuplicatePart();
    ASSERT_GT(copy, 30);
    EXPECT_EQ(value(QStringLiteral("SELECT INVENTORY_FINAN_ACC FROM PARTS WHERE PART_ID = %1").arg(copy)).toLongLong(), 1310);
    EXPECT_EQ(value(QStringLiteral("SELECT SALE_FINAN_ACC FROM PARTS WHERE PART_ID = %1").arg(copy)).toLongLong(), 4110);
    EXPECT_EQ(value(QStringLiteral("SELECT SALE_COST_FINAN_ACC FROM PARTS WHERE PART_ID = %1").arg(copy)).toLongLong(), 5110);
    EXPECT_TRUE(value(QStringLiteral("SELECT BEST_VENDOR FROM PARTS WHERE PART_ID = %1").arg(copy)).isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT QUANTITY_ACCUM FROM PARTS WHERE PART_ID = %1").arg(copy)).toDouble(), 0.0);
    // The maker number is carried over as it is, unlike the best vendor and the accumulated
    // quantity.
    EXPECT_EQ(value(QStringLiteral("SELECT PART_MAKER_ID FROM PARTS WHERE PART_ID = %1").arg(copy)).toString(), QStringLiteral("BV-1"));
    for (const char* table : {"STORE_PARTS", "PART_VENDORS"})
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PART_ID = %2").arg(QString::fromLatin1(table)).arg(copy)).toInt(), 0)
            << table;
    // The list is left on the copy, not on the part it was made from.
    EXPECT_EQ(parts().fieldByName(QStringLiteral("PART_ID")).asLargeInt(), copy);
}

// The maker number is the specification before its "/" and five digits of
// the bar code from its third; the part field the text after the "/",
// added once to the part fields.
TEST_F(PartListTest, SetPartMakerDerivesMakerNumbersAndPartFields)
{
    // From the bar code 6281234567890 the five digits starting at the third are 81234, and they
    // follow a colon. "XY-2/valves" differs from the first field only in case and must find it
    // again. "Plain text" has no "/", so nothing stands before the colon and no part field is set.
    const struct {
        qint64 id;
        const char* specification;
        const char* makerId;
        const char* field;
    } rows[] = {{40, "ABC-77/Valves", "ABC-77:81234", "Valves"},
                {41, "XY-2/valves", "XY-2:81234", "Valves"},
                {42, "Plain text", ":81234", nullptr}};
    for (const auto& row : rows) {
        book.addPart(row.id, QStringLiteral("Part %1").arg(row.id));
        exec(QStringLiteral("UPDATE PARTS SET SPECEFICATION = '%1', PART_BAR_CODE = '6281234567890' WHERE PART_ID = %2")
                 .arg(QString::fromLatin1(row.specification))
                 .arg(row.id));
    }
    createModules();
    // The count takes in every part handled, also the one whose specification has no "/".
    EXPECT_EQ(PartList::SetPartMakers(), 3);
    // UPPER makes the count catch a second field that differs only in case, which would show that
    // the existing one was not found.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PART_FIELDS WHERE UPPER(DESCRIPTION) = 'VALVES'")).toInt(), 1);
    for (const auto& row : rows) {
        EXPECT_EQ(value(QStringLiteral("SELECT PART_MAKER_ID FROM PARTS WHERE PART_ID = %1").arg(row.id)).toString(),
                  QString::fromLatin1(row.makerId));
        // The left join keeps the row of a part without a field, so that the value comes back null
        // and can be compared with the empty text expected.
        const QVariant field = value(QStringLiteral("SELECT F.DESCRIPTION FROM PARTS P LEFT JOIN PART_FIELDS F ON F.CODE = P.PART_FIELD"
                                                    " WHERE P.PART_ID = %1")
                                         .arg(row.id));
        EXPECT_EQ(field.toString(), row.field ? QString::fromLatin1(row.field) : QString()) << row.id;
    }
}

// A maker's file made parts: the unit letters of the net weight, a weight
// of 1 for a packaged quantity that is not a number, the specification
// from maker, brand and colour; the dialog's filter (a field by its title,
// a value typed and Enter) keeps the rows of one brand and "Add all
// records" makes and saves only those.
TEST_F(PartListTest, AMakersBarCodeFileMakesParts)
{
    // The unit is found with or without a space before it, and with spaces around the whole. The
    // weight comes from the packaged quantity and not from the net weight: "500 g" with "abc"
    // gives the unit g and the weight 1.
    const struct {
        const char* netWeight;
        const char* measurement;
        const char* packaged;
        double weight;
    } weights[] = {{"500 g", "g", "abc", 1}, {" 1.5 kg ", "kg", "12", 12}, {"750ml", "ml", "", 1}, {"", "", "2.5", 2.5}};
    for (const auto& w : weights) {
        EXPECT_EQ(PartList::MeasurementOf(QString::fromLatin1(w.netWeight)), QString::fromLatin1(w.measurement)) << w.netWeight;
        EXPECT_EQ(PartList::WeightOf(QString::fromLatin1(w.packaged)), w.weight) << w.packaged;
    }
    createModules();
    QTemporaryDir folder;
    ClientDataSet makers;
    makers.fieldDefs().add(QStringLiteral("FileName"), FieldType::String, 60);
    makers.createDataSet();
    // The list holds the name without its ending; the dialog has to find GULF.xml from it.
    makers.appendRecord({QStringLiteral("GULF")});
    makers.saveToFile(folder.filePath(QStringLiteral("PartFiles.xml")), DataFormat::Xml);
    ClientDataSet info;
    // PART_ID holds the maker's bar code here, not the key a part has in the book. No picture
    // field is declared, so a file has to be usable without one.
    for (const char* name : {"PART_ID", "product_name", "brand", "packaged_quantity", "color", "manufacturer", "net_weight"})
        info.fieldDefs().add(QString::fromLatin1(name), FieldType::String, 100);
    info.createDataSet();
    // This row has the awkward values: spaces around the name, a packaged quantity that is not a
    // number, and no colour. The next one has a proper value in each of these places, and the
    // third has another brand for the filter to leave out.
    info.appendRecord({QStringLiteral("6280000000011"), QStringLiteral(" Green tea "), QStringLiteral("Leaf"), QStringLiteral("abc"),
                       QString(), QStringLiteral("Gulf Foods"), QStringLiteral("500 g")});
    info.appendRecord({QStringLiteral("6280000000028"), QStringLiteral("Black tea"), QStringLiteral("Leaf"), QStringLiteral("12"),
                       QStringLiteral("Red"), QStringLiteral("Gulf Foods"), QStringLiteral("1 kg")});
    info.appendRecord({QStringLiteral("6280000000035"), QStringLiteral("Coffee"), QStringLiteral("Bean"), QStringLiteral("1"),
                       QString(), QStringLiteral("Gulf Foods"), QStringLiteral("250 g")});
    info.saveToFile(folder.filePath(QStringLiteral("GULF.xml")), DataFormat::Xml);

    TfmAddBarCodeInfo dialog;
    // The folder has to be set before LoadMakers(), which reads the list from it.
    dialog.Folder = folder.path();
    dialog.LoadMakers();
    ASSERT_EQ(dialog.cbMakers->count(), 1);
    // No maker is picked by hand: with a single entry in the list, loading must work with the one
    // the dialog already stands on.
    dialog.btnLoadClick();
    EXPECT_EQ(dialog.Info().recordCount(), 3);
    // Fields are found by their name in the entry's data, while the user sees the title, so the
    // next check makes sure that the two belong together.
    dialog.cbFilterField->setCurrentIndex(dialog.cbFilterField->findData(QStringLiteral("brand")));
    EXPECT_EQ(dialog.cbFilterField->currentText(), QStringLiteral("Brand"));
    dialog.show();
    // The form has to be on the screen and its events handled before the edit takes the focus and
    // the keys typed below.
    QApplication::processEvents();
    dialog.edFilterValue->setFocus();
    QTest::keyClicks(dialog.edFilterValue, QStringLiteral("Leaf"));
    QTest::keyClick(dialog.edFilterValue, Qt::Key_Return);
    EXPECT_EQ(dialog.Info().recordCount(), 2);
    // The answer is scripted before the click, because the message comes up while btnAddAllClick()
    // is still running.
    dialogs->expect({DialogKind::Information, QStringLiteral("Parts added: 2")});
    dialog.btnAddAllClick();
    dialogs->verifyFinished();
    // Three rows were loaded and two pass the filter, so the coffee must not be in the book.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PARTS")).toInt(), 2);
    const auto column = [this](const char* barCode, const char* name) {
        return value(QStringLiteral("SELECT %1 FROM PARTS WHERE PART_BAR_CODE = '%2'")
                         .arg(QString::fromLatin1(name), QString::fromLatin1(barCode)));
    };
    EXPECT_EQ(column("6280000000011", "DESCRIPTION").toString(), QStringLiteral("Green tea"));
    EXPECT_EQ(column("6280000000011", "MEASUREMENTS").toString(), QStringLiteral("g"));
    EXPECT_EQ(column("6280000000011", "WEIGHT").toDouble(), 1.0);
    // Without a colour the text ends after the brand. The black tea below has one and gets "-
    // Color: Red" added.
    EXPECT_EQ(column("6280000000011", "SPECEFICATION").toString(), QStringLiteral("Gulf Foods/Leaf"));
    EXPECT_EQ(column("6280000000028", "WEIGHT").toDouble(), 12.0);
    EXPECT_EQ(column("6280000000028", "SPECEFICATION").toString(), QStringLiteral("Gulf Foods/Leaf- Color: Red"));
}

// In Arabic: "Inventory items", New, a description, group 1, a tax ticked
// and Update; the workbook is back on its right-to-left list, which shows
// the part, and the part has its store row.
TEST_F(PartListTest, ANewPartFromTheWorkbookInArabic)
{
    // The tax has to be in the book before the modules load, since the part frame offers a box for
    // it further down.
    exec("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID, TAX_RECEIVABLE_CATAG_ID)"
         " VALUES (1, 'VAT', 15, 'V', 1, 2400, 2400)");
    createModules();
    const ArabicInterface arabic(book, true);
    const ShownWorkbook<TfrInvParts, TfrInvPartDetail> workbook("actInvItems");
    auto* list = workbook.list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->layoutDirection(), Qt::RightToLeft);
    QApplication::processEvents();
    QTest::mouseClick(list->btnNew, Qt::LeftButton);
    auto* frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(workbook->pnlDetail->isVisible());
    auto* description = frame->findChild<QLineEdit*>(QStringLiteral("edDESCRIPTION"));
    ASSERT_NE(description, nullptr);
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("Gate valve"));
    // The group and the taxes are on another page, which has to be in front before they can be
    // used as a user would.
    frame->PageControl1->setCurrentWidget(frame->tsFinancial);
    // The Arabic frame lists the translated names, so the entry is looked up by the translation of
    // "VENDOR PART" and not by the English text.
    const int group = frame->dbluGroup->findText(TranslateMessageText(QStringLiteral("VENDOR PART")));
    ASSERT_GE(group, 0);
    frame->dbluGroup->setCurrentIndex(group);
    // Setting the index in code does not send activated(), which Qt sends only for a choice by the
    // user. It is sent by hand so that whatever the frame does on a choice is done here too.
    emit frame->dbluGroup->activated(group);
    ASSERT_FALSE(frame->TaxBoxes[0]->isHidden());
    frame->TaxBoxes[0]->click();
    // The frame laid out, as on the screen, before its button is clicked.
    QApplication::processEvents();
    QTest::mouseClick(frame->btnUpdate, Qt::LeftButton);
    // No message was scripted, so saving must not have asked or told the user anything.
    dialogs->verifyFinished();

    // The workbook must go back to the very frame it had before, not to a new list.
    EXPECT_EQ(workbook->MainFrame, list);
    EXPECT_TRUE(workbook->pnlMain->isVisible());
    EXPECT_FALSE(workbook->pnlDetail->isVisible());
    // A part that was not saved gives a null value, which reads as 0, so the next line stops the
    // test before the checks that need its key.
    const qint64 part = value(QStringLiteral("SELECT PART_ID FROM PARTS WHERE DESCRIPTION = 'Gate valve'")).toLongLong();
    ASSERT_GT(part, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT TAX_CODE FROM PARTS WHERE PART_ID = %1").arg(part)).toString(), QStringLiteral("V"));
    EXPECT_EQ(value(QStringLiteral("SELECT PART_GROUP FROM PARTS WHERE PART_ID = %1").arg(part)).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS WHERE PART_ID = %1").arg(part)).toInt(), 1);
    EXPECT_TRUE(list->DataSet().locate(QStringLiteral("PART_ID"), part));
    EXPECT_EQ(list->DBGrid1->layoutDirection(), Qt::RightToLeft);
}

// Departments and divisions in bulk: every part, or those of a group (and a
// type); "Only if part group is" without a group chosen changes every part.
// The changes are applied only when the user confirms their number; the
// list's filter is given back.
TEST_F(PartListTest, DepartmentsAndDivisionsAreSetInBulk)
{
    const struct {
        qint64 id;
        int group;
        int type;
    } rows[] = {{1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {4, 3, 1}};
    for (const auto& row : rows) {
        book.addPart(row.id, QStringLiteral("Part %1").arg(row.id), {}, row.group);
        exec(QStringLiteral("UPDATE PARTS SET PART_TYPE = %1 WHERE PART_ID = %2").arg(row.type).arg(row.id));
    }
    createModules();
    // The filter hides part 4, yet the cases without a restriction expect it to be changed: the
    // assignment works on every part and not only on those the user sees.
    parts().setFilter(QStringLiteral("PART_ID < 4"));
    parts().setFiltered(true);
    // The first case takes group 1 and type 1, so part 1 alone; the second leaves the type out and
    // ignores its value 2, so parts 1 and 2. Group 0 stands for none chosen and takes all four.
    // The last ignores group 2 since its restriction is off. Each case has a department of its
    // own, so the query below finds only its own changes.
    const struct {
        bool onlyGroup;
        int group;
        bool onlyType;
        int type;
        int department;
        QList<qint64> changed;
        bool confirmed;
    } cases[] = {{true, 1, true, 1, 5, {1}, true},
                 {true, 1, false, 2, 6, {1, 2}, true},
                 {true, 0, false, 0, 7, {1, 2, 3, 4}, true},
                 {false, 2, false, 0, 8, {1, 2, 3, 4}, false}};
    for (const auto& c : cases) {
        PartList::TBulkAssignment assignment;
        assignment.department = c.department;
        assignment.division = 2;
        assignment.onlyGroup = c.onlyGroup;
        assignment.group = c.group;
        assignment.onlyType = c.onlyType;
        assignment.type = c.type;
        QList<std::pair<int, int>> progress;
        EXPECT_EQ(PartList::AssignDepartments(assignment, [&progress](int done, int total) { progress.append({done, total}); }),
                  c.changed.size());
        // The last report must have done equal to total, or a progress bar would stop short of its
        // end. At least one report is needed, since last() may not be called on an empty list.
        EXPECT_EQ(progress.last(), std::pair(int(c.changed.size()), int(c.changed.size())));
        EXPECT_EQ(parts().filter(), QStringLiteral("PART_ID < 4"));
        // The question is asked by ApplyBulkChanges() and not by the assignment, so it is scripted
        // between the two. Its number must match the parts changed.
        dialogs->expect({DialogKind::YesNo, QStringLiteral("There are %1 changes").arg(c.changed.size()),
                         c.confirmed ? DialogAnswer::Yes : DialogAnswer::No});
        EXPECT_EQ(PartList::ApplyBulkChanges(), c.confirmed);
        const QString changed =
            QStringLiteral("SELECT LIST(PART_ID) FROM (SELECT PART_ID FROM PARTS WHERE DEP_ID = %1 AND DIV_ID = 2 ORDER BY PART_ID)")
                .arg(c.department);
        QStringList expected;
        for (qint64 id : c.changed)
            expected << QString::number(id);
        // When the user says no, no part has the new department. LIST over no rows is null, which
        // reads as empty text.
        EXPECT_EQ(value(changed).toString(), c.confirmed ? expected.join(u',') : QString()) << c.department;
    }
    dialogs->verifyFinished();
    // The last case was refused, so its four changes must have been dropped and not left waiting
    // for the next save.
    EXPECT_EQ(parts().changeCount(), 0);
}

// The cost drawings: the drawings of the part chosen, oldest first, and the
// document each drawing costed (a shipment, else material drawn for a job,
// else a customer invoice); the remaining layers of a part leave out the
// emptied ones.
TEST_F(PartListTest, TheDrawingsNameTheDocumentsTheyCosted)
{
    book.addPart(7, QStringLiteral("Steel bolt"));
    book.addCustomer(1, QStringLiteral("Acme"));
    // Layer 1 is used up with a quantity of 0 and layer 2 still holds 4, so only the second may
    // appear among the remaining layers at the end.
    exec("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY) VALUES (1, 1300, 7, 2, 0)");
    exec("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY) VALUES (2, 1300, 7, 3, 4)");
    // Drawing 56 is inserted before 55, so a list that merely kept the order of insertion would
    // fail the check for oldest first.
    exec("INSERT INTO INVENTORY_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY) VALUES (56, 7, 1, 1)");
    exec("INSERT INTO INVENTORY_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY) VALUES (55, 7, 1, 5)");
    exec(QStringLiteral("INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, PERIOD, FISCAL_YEAR, POSTED, COST_ID)"
                        " VALUES (900, 1, CURRENT_DATE, %1, 1, 55)")
             .arg(book.yearStart()));
    book.addCustomerInvoice(800, 1, QDate::currentDate(), {{QStringLiteral("COST_ID"), 56}});
    // No drawing 57 is inserted, only a document that names it, so DrawnBy() has to find its
    // answer through the COST_ID of the documents.
    exec("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, DESCRIPTION, POSTED, COST_ID) VALUES (700, 'Bolts for the frame', 1, 57)");
    createModules();
    // ShowPartDrawings() is given no part and works on the one the part list stands on.
    ASSERT_TRUE(parts().locate(QStringLiteral("PART_ID"), 7));
    TfmInventDrawings drawings;
    drawings.ShowPartDrawings();
    ClientDataSet& byPart = *drawings.grdPartDrawings->dataSource()->dataSet();
    QList<qint64> entries;
    for (byPart.first(); !byPart.eof(); byPart.next())
        entries << byPart.fieldByName(QStringLiteral("ENTRY_ID")).asLargeInt();
    EXPECT_EQ(entries, (QList<qint64>{55, 56}));
    EXPECT_EQ(TfmInventDrawings::DrawnBy(55), QStringLiteral("SHIPMENT ID: 900"));
    EXPECT_EQ(TfmInventDrawings::DrawnBy(56), QStringLiteral("INVOICE ID: 800"));
    EXPECT_EQ(TfmInventDrawings::DrawnBy(57), QStringLiteral("DIRECT MATERIAL ID: 700"));
    // A number no document names gives empty text, not an error.
    EXPECT_EQ(TfmInventDrawings::DrawnBy(58), QString());
    // The button goes with the page: it is off on the second page and on again on the third, where
    // the drawings of the part are used for the click below.
    drawings.PageControl1->setCurrentIndex(1);
    EXPECT_FALSE(drawings.btnDrawnBy->isEnabled());
    drawings.PageControl1->setCurrentIndex(2);
    EXPECT_TRUE(drawings.btnDrawnBy->isEnabled());
    // The walk above left the cursor at the end. The button works on the current drawing, so the
    // list is put back on 55, the one the shipment costed.
    byPart.first();
    drawings.btnDrawnByClick();
    EXPECT_EQ(drawings.edDrawnBy->text(), QStringLiteral("SHIPMENT ID: 900"));

    TfmPartCostDetail layers;
    // The form takes the part as text and needs it before LoadLayers().
    layers.PartNo = QStringLiteral("7");
    layers.LoadLayers();
    ClientDataSet& remaining = *layers.DataSource1->dataSet();
    // The test stops here unless exactly one layer is left, because the cost below is read from
    // the current record.
    ASSERT_EQ(remaining.recordCount(), 1);
    EXPECT_EQ(remaining.fieldByName(QStringLiteral("COST")).asMoney(), Money::fromInt(3));
}
