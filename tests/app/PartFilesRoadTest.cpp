// The roads of the part list's windows, in English and in Arabic: the
// vendors' part files a new company's inventory clerk is offered when he
// first opens the work book, and that the sample company imports from the
// part list; what a drawing of stock costed, a purchase order line's part
// in the short part window, and a part made from a document's part search.

#include "tests/app/EmployeeSteps.h"
#include "tests/app/NewCompanySteps.h"
#include "tests/app/RoadLanguages.h"

#include <QLocale>

#include <gtest/gtest.h>

using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::otherLanguageShown;
using RoadLanguages::sampleNames;

namespace {
// The maker's file shipped with the program, and its parts by bar code.
const QString Maker = QStringLiteral("Sample Foods");
const QString MakersParts = QStringLiteral(
    "SELECT PART_BAR_CODE, DESCRIPTION FROM PARTS WHERE PART_BAR_CODE LIKE '628999%' ORDER BY PART_BAR_CODE");
const char* const MakersPartsAsImported = "6289990000012 Green tea, 100 bags\n6289990000029 Date syrup\n"
                                          "6289990000036 Basmati rice\n6289990000043 Olive oil\n"
                                          "6289990000050 Sunflower seeds, salted";

// The maker's data, shown as the file gives it whatever the language.
const QStringList MakersData{Maker, QStringLiteral("Green tea, 100 bags"), QStringLiteral("Date syrup"), QStringLiteral("Basmati rice"),
                             QStringLiteral("Olive oil"), QStringLiteral("Sunflower seeds, salted")};

// The message after the parts were added: how many, and how many were
// passed over, in the road's language.
QString partsAdded(const Road& road, int added)
{
    return road.shown(QStringLiteral("Parts added: %1")).arg(added);
}

// The administrator of the new company adds Omar Stock, who keeps its
// stock: Applications, Payroll, Employees, New; his name, Update, a
// database user with the login "omar" and a temporary password (kept); the
// inventory application ticked and saved, the security level that
// authorizes what he is given, the book's rights granted. She then changes
// user to him; he gives himself a password of his own.
void addInventoryClerk(Road& road)
{
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Employees"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("New"));
    road.waitWindow(QStringLiteral("fmEmpEd"));
    road.fill(QStringLiteral("NAME"), QStringLiteral("Omar"));
    road.fill(QStringLiteral("LAST_NAME"), QStringLiteral("Stock"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("Is the new employee a database user?"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("The employee was not added to the database"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Add/set user and password"));
    road.expect(QStringLiteral("Changing the password will save any already made modifications, Sure to continue?"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("Enter the employee database user ID: "));
    road.type(QStringLiteral("omar"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Do you want to keep/set the user status to active as well?"));
    road.click(QStringLiteral("Yes"));
    road.keep(QStringLiteral("The temporary password is:"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Applicatiion access"));
    road.click(QStringLiteral("A4"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Admin"));
    road.pickFromList(QStringLiteral("Security level"), road.arabic() ? QStringLiteral("نطاق التخويل حسب التحديد")
                                                                      : QStringLiteral("Authorized access as given"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Grant access"));
    road.shot(QStringLiteral("part-files-clerk"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("Exit"));
    EmployeeSteps::changeUserWithKeptPassword(road, QStringLiteral("omar"), QStringLiteral("Omar-own-5531"));
    road.expect(QStringLiteral("Branch manager is not set; Edit the branch to set the manager for correct operations"));
    road.click(QStringLiteral("OK"));
}

// In the vendors' part files window: the sample maker picked and loaded.
void loadTheSampleMaker(Road& road)
{
    road.waitWindow(QStringLiteral("fmAddBarCodeInfo"));
    road.pickFromList(QStringLiteral("cbMakers"), Maker);
    road.readLatin(QStringLiteral("fmAddBarCodeInfo"));
    road.click(QStringLiteral("Load company parts"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("maker's rows"));
}
}

// ---- A new company's first parts from a vendor's part file.

class NewCompanyPartFilesRoad : public ::testing::TestWithParam<Language> {};

// On a new company made with the wizard its administrator adds an inventory
// clerk, who opens the work book first: the company's settings are shown
// (Back), the work book opens and its inventory check sets the cost method
// to first in first out, then asks to add parts now: Yes shows the text
// import (closed as it is), then offers the vendors' part files: Yes opens
// them; the sample maker's file loaded, "Add all records" adds its five
// parts; the check then asks for the company's product inventory category.
// The part list shows the parts; the book holds each with its bar code and
// its row in the branch's store, made for the first part.
TEST_P(NewCompanyPartFilesRoad, TheClerksFirstWorkBookOffersTheVendorsPartFiles)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    addInventoryClerk(road);
    road.answerAlways(QStringLiteral("Edit company info because PRICE_FACTOR is missing"), QStringLiteral("No"));
    road.answerAlways(QStringLiteral("If not set, you have to enter this account for each vendor part manually, Continue?"),
                      QStringLiteral("Yes"));
    road.answerAlways(QStringLiteral("Some of the required accounts are missing."), QStringLiteral("OK"));
    road.answerAlways(QStringLiteral("As long as your work will not involve any activities on the account, no errors will be generated. "
                                     "Continue?"),
                      QStringLiteral("Yes"));
    road.click(QStringLiteral("Work book"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.click(QStringLiteral("Back"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.expect(QStringLiteral("Inventory cost method is not set. It will be set to"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Simple data such as Parts, Customer, Vendors... can be imported from the old system. You can add them now"
                                " or later but at least Parts has to be entered now. Do you want to add parts now?"));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmImportTxtData"));
    road.press(QStringLiteral("Escape"));
    road.expect(QStringLiteral("Part files for some famous vendors are available. Those files include the bar code number, name, part"
                                " and quantities"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Do you want to add some of those files to the system?"));
    road.shot(QStringLiteral("part-files-offered"));
    road.click(QStringLiteral("Yes"));
    loadTheSampleMaker(road);
    road.shot(QStringLiteral("part-files-loaded"));
    road.click(QStringLiteral("Add all records"));
    road.expect(partsAdded(road, 5));
    road.shot(QStringLiteral("part-files-added"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Close"));
    // The check goes on: the new company has no product inventory category.
    road.expect(QStringLiteral("Go to company wide configuration and set the company product inventory account catagory"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Inventory items"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("parts"));
    road.shot(QStringLiteral("part-files-list"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.rows(QStringLiteral("maker's rows")).size(), 5);
    EXPECT_EQ(road.rows(QStringLiteral("parts")).size(), 5) << Road::joined(road.rows(QStringLiteral("parts")));
    EXPECT_EQ(otherLanguageShown(road, MakersData), QStringList());
    EXPECT_EQ(Road::joined(road.bookRows(MakersParts)), MakersPartsAsImported);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT COUNT(*), MIN(S.NAME) FROM STORE_PARTS R JOIN PARTS P ON P.PART_ID = R.PART_ID"
                  " JOIN STORES S ON S.STORE_ID = R.STORE_ID WHERE P.PART_BAR_CODE LIKE '628999%'"))),
              (QStringLiteral("5 ") + road.shown(QStringLiteral("Main Branch Store"))).toStdString());
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT COST_CALC_METHOD FROM COMPANY"))), "2");
}

INSTANTIATE_TEST_SUITE_P(Roads, NewCompanyPartFilesRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- The part list's windows on the sample company.

class PartListWindowsRoad : public ::testing::TestWithParam<Language> {};

// The sample manager opens Inventory items, Import: asked whether to add
// vendors' part files, Yes. The sample maker's file loaded, its date syrup
// is added alone ("Add current"), then "Add all records" adds the four
// others, passing the syrup over. Purchase cost: on "OUT BY PART" the
// screen protector's drawing for the foundations' material is said to be
// drawn by the stock material request. The head office's latest purchase
// order: a double click on its first line's cost shows the line's part in
// the short part window, its type and last price. The book holds the
// maker's five parts once each.
TEST_P(PartListWindowsRoad, ImportDrawingsAndTheShortPartWindow)
{
    const Language language = GetParam();
    const QList<QStringList> drawn = Road::sampleRows(
        language, QStringLiteral("SELECT P.DESCRIPTION FROM MATERIAL_REQUSITIONS R JOIN INVENTORY_PART_COST_DRAWINGS D ON D.ENTRY_ID = R.COST_ID"
                                 " JOIN PARTS P ON P.PART_ID = D.PART_ID WHERE R.REQUEST_ID = 1"));
    ASSERT_EQ(drawn.size(), 1);
    const QList<QStringList> order = Road::sampleRows(
        language, QStringLiteral("SELECT O.ORDER_ID, T.DESCRIPTION, CAST(P.LIST_PRICE AS NUMERIC(18,2)) FROM PURCHASE_ORDERS O"
                                 " JOIN PURCHASE_ORDER_ITEMS I ON I.ORDER_ID = O.ORDER_ID JOIN PARTS P ON P.PART_ID = I.PART_ID"
                                 " JOIN PART_TYPES T ON T.CODE = P.PART_TYPE"
                                 " WHERE O.ORDER_ID = (SELECT MAX(ORDER_ID) FROM PURCHASE_ORDERS WHERE BRANCH_ID = 0)"
                                 " ORDER BY I.ITEM_NO ROWS 1"));
    ASSERT_EQ(order.size(), 1);
    Road road(language);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Inventory items"));
    road.click(QStringLiteral("Import"));
    road.expect(QStringLiteral("Do you want to add some of those files to the system?"));
    road.click(QStringLiteral("Yes"));
    loadTheSampleMaker(road);
    road.clickItem(QStringLiteral("Date syrup"));
    road.click(QStringLiteral("Add current"));
    road.expect(partsAdded(road, 1));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Add all records"));
    road.expect(partsAdded(road, 4));
    road.expect(road.shown(QStringLiteral("Passed over, a part has their bar code already: %1")).arg(1));
    road.shot(QStringLiteral("part-list-import"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Close"));
    road.click(QStringLiteral("Purchase cost"));
    road.waitWindow(QStringLiteral("fmInventDrawings"));
    road.click(QStringLiteral("OUT BY PART"));
    road.clickItem(drawn[0][0]);
    road.clickItem(QStringLiteral("171"));
    road.click(QStringLiteral("selected entry is drawn by"));
    road.read(QStringLiteral("edDrawnBy"));
    road.readLatin(QStringLiteral("fmInventDrawings"));
    road.shot(QStringLiteral("part-list-drawn-by"));
    road.press(QStringLiteral("Escape"));
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Purchase orders"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("orders"));
    road.shot(QStringLiteral("part-list-orders"));
    road.clickItem(order[0][0]);
    road.click(QStringLiteral("Edit"));
    road.doubleClickCell(QStringLiteral("itemsGrid"), 1, QStringLiteral("Cost"));
    road.waitWindow(QStringLiteral("fmPartShortDetail"));
    road.read(QStringLiteral("lblPartType"));
    road.read(QStringLiteral("txtLIST_PRICE"));
    road.readLatin(QStringLiteral("fmPartShortDetail"));
    road.shot(QStringLiteral("part-list-short-part"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.value(QStringLiteral("edDrawnBy")), road.shown(QStringLiteral("DIRECT MATERIAL ID:")) + QStringLiteral(" 1"));
    EXPECT_EQ(road.value(QStringLiteral("lblPartType")), order[0][1]);
    EXPECT_EQ(road.value(QStringLiteral("txtLIST_PRICE")), QLocale(QLocale::English).toString(order[0][2].toDouble(), 'f', 2));
    EXPECT_EQ(otherLanguageShown(road, MakersData), QStringList());
    EXPECT_EQ(Road::joined(road.bookRows(MakersParts)), MakersPartsAsImported);
}

INSTANTIATE_TEST_SUITE_P(Roads, PartListWindowsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A part made from a document's part search.

class PartSearchNewPartRoad : public ::testing::TestWithParam<Language> {};

// The sample manager starts a customer invoice and double-clicks its first
// line's part: the part search offers "New part". The part record opens in
// the host on a new part: a description, the service group, Update. Back in
// the search the new part is the current one: OK puts it on the line. The
// book holds the part with its store row.
TEST_P(PartSearchNewPartRoad, AnInvoicesPartSearchMakesTheMissingPart)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.answerAlways(QStringLiteral("Sure you want to enter an Invoice not related to an existing sale order?"), QStringLiteral("Yes"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Customer"), named("Al Noor Trading", "النور للتجارة"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road invoice"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("PART ID"));
    road.waitWindow(QStringLiteral("fmPartSearch"));
    road.click(QStringLiteral("New part"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road inspection"));
    road.click(QStringLiteral("Financial"));
    road.pickFromList(QStringLiteral("Financial group"), road.shown(QStringLiteral("SERVICE")));
    road.shot(QStringLiteral("search-new-part"));
    road.click(QStringLiteral("Update"));
    road.waitWindow(QStringLiteral("fmPartSearch"));
    road.readCurrent(QStringLiteral("DBGrid1"), QStringLiteral("search"));
    road.shot(QStringLiteral("search-new-part-listed"));
    road.click(QStringLiteral("OK"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("lines"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_TRUE(road.current(QStringLiteral("search")).cells.contains(QStringLiteral("Road inspection")))
        << road.current(QStringLiteral("search")).cells.join(u'|').toStdString();
    const QList<QStringList> lines = road.rows(QStringLiteral("lines"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Road inspection"))) << Road::joined(lines);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT P.PART_GROUP, COUNT(S.STORE_ID) FROM PARTS P LEFT JOIN STORE_PARTS S ON S.PART_ID = P.PART_ID"
                  " WHERE P.DESCRIPTION = 'Road inspection' GROUP BY P.PART_GROUP"))),
              "3 1");
}

INSTANTIATE_TEST_SUITE_P(Roads, PartSearchNewPartRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
