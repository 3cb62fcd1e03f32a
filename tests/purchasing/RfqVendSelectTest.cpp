// The vendor selection of a sale order's Create: requests for quotation of
// the order's open quantities for the vendors picked, or the purchase
// orders of its short parts from their preferred vendors, from the stock
// of every branch or of the user's; both selection dialogs in Arabic.

#include "tests/foundation/FoundationTestHome.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/PurOrderRules.h"
#include "purchasing/ui/DuplicateRfqVendSelectForm.h"
#include "purchasing/ui/RfqVendSelectForm.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDm.h"
#include "sales/ui/SaleOrderDetailFrame.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {
class RfqVendSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addVendor(2, QStringLiteral("Desert Tools"));
        book.addVendor(3, QStringLiteral("Coast Trading"));
        exec("INSERT INTO VENDOR_TYPES (CODE, DESCRIPTION) VALUES (3, 'Wholesaler')");
        exec("UPDATE VENDORS SET VENDOR_KIND = 3 WHERE VENDOR_ID = 2");
        exec("UPDATE BRANCHES SET RFQ_PREFIX = 'RQ ' WHERE BRANCH_ID = 1");
        exec("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (3, 'Jeddah store', 2)");
        book.addCustomer(1, QStringLiteral("Nour Trading"));
        book.addPart(10, QStringLiteral("Bolt"));
        book.addPart(11, QStringLiteral("Nut"));
        exec("UPDATE PARTS SET PART_MAKER_ID = 'MK' || PART_ID, LAST_COST = 3, BEST_VENDOR = 1");
        exec("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES (10, 1, 0)");
        // Order 70: 5 bolts and 4 nuts, 1 nut already shipped.
        exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, STORE_ID, STATUS, INTERNAL_REF, ORDER_DATE, CURRENCY_ID,"
             " ITEMS_TOTAL, TAX1, TAX2) VALUES (70, 1, 1, 1, 1, 'SO12/7', CURRENT_DATE, 1, 0, 0, 0)");
        exec("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DELIVERED, COMPLETED)"
             " VALUES (70, 1, 10, 5, 10, 0, 0)");
        exec("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DELIVERED, COMPLETED)"
             " VALUES (70, 2, 11, 4, 10, 1, 0)");
        book.createSales();
        book.mis().cdsBranches->refresh();
        select();
    }
    void TearDown() override
    {
        SalesUi::ModalRunner = nullptr;
        TfrSaleOrderDetail::RfqVendSelect = nullptr;
    }
    void exec(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    void select()
    {
        for (ClientDataSet* data : {book.sales().cdsSaleOrders, book.sales().cdsSaleOrdItems, book.sales().cdsPurOrders,
                                    book.sales().cdsPurOrdItems, book.sales().cdsVendors})
            data->active() ? data->refresh() : data->open();
        ASSERT_TRUE(book.sales().cdsSaleOrders->locate(QStringLiteral("ORDER_ID"), 70));
        book.sales().cdsSaleOrdItems->refresh();
    }
    void pick(VendorSelectionDialog& dialog, std::initializer_list<int> vendors)
    {
        ClientDataSet& list = *book.sales().cdsSelectVendForRfq;
        for (int vendor : vendors) {
            ASSERT_TRUE(list.locate(QStringLiteral("VendorId"), vendor));
            dialog.DBGrid1DblClick();
        }
    }
    // The purchase documents of the order: "vendor status: part:quantity ...".
    QStringList documents()
    {
        return book
            .value(QStringLiteral("SELECT LIST(D, ';') FROM (SELECT O.VENDOR_ID || ' ' || COALESCE(O.STATUS, -1) || ':' || (SELECT LIST(I.PART_ID"
                                  " || '=' || CAST(I.QUANTITY AS INTEGER), ' ') FROM PURCHASE_ORDER_ITEMS I WHERE I.ORDER_ID ="
                                  " O.ORDER_ID) AS D FROM PURCHASE_ORDERS O WHERE O.REQUEST_ID = 70 ORDER BY O.VENDOR_ID)"))
            .toString()
            .split(u';', Qt::SkipEmptyParts);
    }

    ScopedDialogScript dialogs;
    SalesBook book;
};
}

// Both choices exclude each other; the vendor list, its filters and the
// parts to include serve only the requests for the vendors picked; the type
// box filters the list and Delete shows every vendor again.
TEST_F(RfqVendSelect, TheChoicesExcludeEachOtherAndTheTypeFilters)
{
    TfmRfqVendSelect dialog;
    EXPECT_TRUE(dialog.cbSpecificRFQ->isChecked());
    EXPECT_FALSE(dialog.cbGeneralRfq->isChecked());
    EXPECT_TRUE(dialog.rbVendorPartsOnly->isChecked());
    EXPECT_TRUE(dialog.rbAllBranches->isChecked());
    const auto vendorChoiceEnabled = [&] {
        return QList<bool>{dialog.DBGrid1->isEnabled(), dialog.comKind->isEnabled(), dialog.comField->isEnabled(),
                           dialog.rbAllParts->isEnabled()};
    };
    EXPECT_EQ(vendorChoiceEnabled(), (QList<bool>{false, false, false, false}));
    dialog.cbGeneralRfq->click();
    EXPECT_FALSE(dialog.cbSpecificRFQ->isChecked());
    EXPECT_EQ(vendorChoiceEnabled(), (QList<bool>{true, true, true, true}));
    dialog.cbSpecificRFQ->click();
    EXPECT_FALSE(dialog.cbGeneralRfq->isChecked());
    EXPECT_EQ(vendorChoiceEnabled(), (QList<bool>{false, false, false, false}));

    ClientDataSet& list = *book.sales().cdsSelectVendForRfq;
    EXPECT_EQ(list.recordCount(), 3);
    dialog.comKind->setCurrentIndex(dialog.comKind->findData(3));
    dialog.comKindClick();
    EXPECT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(QStringLiteral("VendorId")).asInteger(), 2);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(dialog.comKind, &del);
    EXPECT_EQ(list.recordCount(), 3);
}

// Requests for the vendors picked: with the vendor's parts only a vendor
// who sells none of the order's parts gets nothing; with all parts it gets
// every open line and vendor-part rows for them. The type filter does not
// hide a picked vendor from the generation.
TEST_F(RfqVendSelect, RequestsForThePickedVendors)
{
    const struct {
        bool allParts;
        std::initializer_list<int> vendors;
        const char* told;
        QStringList documents;
    } cases[] = {
        {false, {3}, "no purchase RFQ were created", {}},
        {false, {1, 3}, "1 Purchase orders were created", {QStringLiteral("1 0:10=5")}},
        {true, {3}, "1 Purchase orders were created", {QStringLiteral("1 0:10=5"), QStringLiteral("3 0:10=5 11=3")}},
    };
    for (const auto& c : cases) {
        select();
        TfmRfqVendSelect dialog;
        dialog.cbGeneralRfq->click();
        (c.allParts ? dialog.rbAllParts : dialog.rbVendorPartsOnly)->setChecked(true);
        pick(dialog, c.vendors);
        dialog.comKind->setCurrentIndex(dialog.comKind->findData(3));
        dialog.comKindClick();
        ScopedDialogScript script({{DialogKind::Message, QString::fromLatin1(c.told)}});
        dialog.btnGenerateClick();
        script->verifyFinished();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_FALSE(dialog.Choice().FromPreferredVendors);
        EXPECT_FALSE(book.sales().cdsSelectVendForRfq->active());
        EXPECT_EQ(documents(), c.documents) << c.told;
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS WHERE VENDOR_ID = 3")).toInt(), 2);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(INTERNAL_REF) FROM PURCHASE_ORDERS WHERE VENDOR_ID = 3")).toString(),
              QStringLiteral("SO12/RQ")
                  + PurOrderRules::KeyLast3Digits(
                      book.value(QStringLiteral("SELECT ORDER_ID FROM PURCHASE_ORDERS WHERE VENDOR_ID = 3")).toLongLong()));
}

// Create on a quotation shows the selection: Generate with the preferred
// vendors' choice orders the short parts from their best vendor, judged by
// the stock of every branch or of the user's branch only; a dialog closed
// without Generate makes nothing.
TEST_F(RfqVendSelect, CreateOrdersTheShortPartsAfterTheSelection)
{
    // Enough bolts and nuts, but only in the other branch's store.
    exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED, BACK_ORDERED, ON_ORDER) VALUES (10, 3, 50, 0, 0, 0)");
    exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED, BACK_ORDERED, ON_ORDER) VALUES (11, 3, 50, 0, 0, 0)");
    TfrSaleOrderDetail::RfqVendSelect = &TfmRfqVendSelect::Choose;
    const struct {
        bool generate;
        bool userBranch;
        const char* told; // nullptr: nothing said
        QStringList documents;
    } cases[] = {
        {false, true, nullptr, {}},
        {true, false, "all parts are in stock", {}},
        {true, true, "1 purchase orders were created", {QStringLiteral("1 0:10=5 11=3")}},
    };
    for (const auto& c : cases) {
        select();
        TfrSaleOrderDetail frame;
        ASSERT_TRUE(frame.btnCreate->isEnabled());
        bool shown = false;
        SalesUi::ModalRunner = [&](QDialog& dialog) {
            auto* selection = qobject_cast<TfmRfqVendSelect*>(&dialog);
            shown = selection != nullptr;
            if (!selection)
                return int(QDialog::Rejected);
            (c.userBranch ? selection->rbUserBranch : selection->rbAllBranches)->setChecked(true);
            if (c.generate)
                selection->btnGenerate->click();
            else
                selection->reject();
            return selection->result();
        };
        ScopedDialogScript script;
        if (c.told)
            script->expect({DialogKind::Message, QString::fromLatin1(c.told)});
        frame.btnCreateClick();
        script->verifyFinished();
        EXPECT_TRUE(shown);
        EXPECT_EQ(documents(), c.documents) << c.generate << " " << c.userBranch;
    }
}

// Both selection dialogs read right to left with their own captions in
// Arabic.
TEST_F(RfqVendSelect, TheDialogsInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    struct Back {
        FoundationTestHome& home;
        ~Back() { home.endTranslation(); }
    } back{home};
    TfmRfqVendSelect selection;
    selection.show();
    EXPECT_EQ(selection.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(selection.windowTitle(), QStringLiteral("نموذج اختيار الموردين لطلبات عروض الأسعار"));
    EXPECT_EQ(selection.cbSpecificRFQ->text(), QStringLiteral("إنشاء طلبات عروض الأسعار من المورد المفضل لكل صنف"));
    EXPECT_EQ(selection.rbUserBranch->text(), QStringLiteral("مخازن فرع المستخدم"));
    EXPECT_EQ(selection.btnSelAll->text(), QStringLiteral("اختيار كل السجلات"));
    selection.close();
    TfmDuplicateRfqVendSelect duplicate;
    duplicate.show();
    EXPECT_EQ(duplicate.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(duplicate.rbAllVendors->text(), QStringLiteral("جميع الموردين"));
    EXPECT_EQ(duplicate.btnUnSelAll->text(), QStringLiteral("إلغاء اختيار كل السجلات"));
    duplicate.close();
}
