// The part record: a new part's defaults, the tax boxes and the tax code
// they write, and the save of a new part with its best vendor, through the
// part frame as the user works it.

#include "foundation/Globals.h"
#include "inventory/PartRecord.h"
#include "inventory/ui/InvParttDetailFrame.h"
#include "inventory/ui/PartSearchForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/SalesDm.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReconcileErrorDialog.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/NumberBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using Globals::PrefRec;

namespace {
const QString NotSaved = QStringLiteral("The changes you made was not saved");

// Refused rows stay pending (the user skips them in the update-error window).
class SkipRefusedRows : public ReconcileErrorDialog {
public:
    ReconcileAction ask(ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction) override
    {
        ++asked;
        return ReconcileAction::Skip;
    }
    int asked = 0;
};

class PartRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto dialog = std::make_unique<SkipRefusedRows>();
        reconcile = dialog.get();
        previous = ReconcileErrorDialog::install(std::move(dialog));
        for (int unit = 1; unit <= 3; ++unit)
            exec(QStringLiteral("INSERT INTO PART_UNITS (CODE, DESCRIPTION) VALUES (%1, 'Unit %1')").arg(unit));
        exec("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID, TAX_RECEIVABLE_CATAG_ID)"
             " VALUES (1, 'Sales tax', 5, 'V', 1, 2400, 2400)");
        exec("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID, TAX_RECEIVABLE_CATAG_ID)"
             " VALUES (2, 'Service tax', 10, 'S', 1, 2400, 2400)");
        exec("UPDATE COMPANY SET VEND_PART_SALE_ACC = 3100, PROD_PART_SALE_ACC = 3100, SERVICE_SALE_ACC = 3200");
        book.addVendor(7, QStringLiteral("Gulf Steel"));
        book.addCustomer(1, QStringLiteral("Acme"));
        exec("UPDATE CUSTOMERS SET TAX1_ID = 2, TAX2_ID = 1 WHERE CUSTOMER_ID = 1");
        book.addPart(20, QStringLiteral("Valve"));
        book.addPart(21, QStringLiteral("Old valve"), QStringLiteral("VS"));
        exec("UPDATE PARTS SET SOLD = 1, PURCHASED = 1");
        book.mis().cdsCompany->refresh();
        book.createSales();
        parts().open();
    }
    void TearDown() override { ReconcileErrorDialog::install(std::move(previous)); }
    void exec(const QString& sql) { book.conn().execute(sql); }
    void exec(const char* sql) { exec(QString::fromLatin1(sql)); }
    int count(const QString& sql) { return book.value(sql).toInt(); }
    ClientDataSet& parts() { return *dmMain->cdsInvParts; }
    Field& field(const char* name) { return parts().fieldByName(QString::fromLatin1(name)); }
    // The rows of the part in PARTS, STORE_PARTS and PART_VENDORS.
    QList<int> rowsOf(qint64 part)
    {
        QList<int> rows;
        for (const char* table : {"PARTS", "STORE_PARTS", "PART_VENDORS"})
            rows << count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PART_ID = %2").arg(QString::fromLatin1(table)).arg(part));
        return rows;
    }

    ScopedDialogScript dialogs;
    SalesBook book;
    SkipRefusedRows* reconcile = nullptr;
    std::unique_ptr<ReconcileErrorDialog> previous;
};
}

// A new part takes its group from the preference (0 and anything above 5
// give the vendor part group) and its unit from the preference, lowered to
// the highest unit there is (the preference following it); no preference
// takes the unit list's current code.
TEST_F(PartRecordTest, ANewPartTakesItsGroupAndUnitFromThePreferences)
{
    const struct {
        int groupPreference;
        int group;
        int unitPreference;
        int unit;
    } cases[] = {{7, 1, 9, 3}, {0, 1, 9, 3}, {2, 2, 9, 3}, {2, 2, 0, 1}, {5, 5, 2, 2}};
    dmReport->cdsPartUnits->open();
    for (const auto& c : cases) {
        PrefRec.Inventory.PartGroup = c.groupPreference;
        PrefRec.Inventory.PartUnit = c.unitPreference;
        dmReport->cdsPartUnits->first();
        parts().append();
        EXPECT_EQ(field("PART_GROUP").asInteger(), c.group) << c.groupPreference;
        EXPECT_EQ(field("PART_UNIT").asInteger(), c.unit) << c.unitPreference;
        EXPECT_EQ(PrefRec.Inventory.PartUnit, c.unit) << c.unitPreference;
        EXPECT_TRUE(field("TAX_CODE").asString().isEmpty());
        EXPECT_EQ(field("SOLD").asInteger(), 1);
        parts().cancel();
    }
}

// A tax is ticked by its own code, stored alone ("S"), shown again alone
// and taxes a sale line by its rate; an older row of letters ("VS") ticks
// both; codes are matched whole.
TEST_F(PartRecordTest, TheTaxBoxesWriteTheTaxesOwnCodes)
{
    ASSERT_TRUE(parts().locate(QStringLiteral("PART_ID"), 20));
    {
        TfrInvPartDetail frame(nullptr);
        ASSERT_EQ(frame.TaxBoxes.size(), 3);
        EXPECT_EQ(frame.TaxBoxes[0]->text(), QStringLiteral("Sales tax"));
        EXPECT_EQ(frame.TaxBoxes[1]->text(), QStringLiteral("Service tax"));
        EXPECT_TRUE(frame.TaxBoxes[2]->isHidden());
        frame.TaxBoxes[1]->click();
        frame.btnUpdateClick(false);
        EXPECT_EQ(book.value(QStringLiteral("SELECT TAX_CODE FROM PARTS WHERE PART_ID = 20")).toString(), QStringLiteral("S"));
        ASSERT_TRUE(parts().locate(QStringLiteral("PART_ID"), 21));
        EXPECT_TRUE(frame.TaxBoxes[0]->isChecked());
        EXPECT_TRUE(frame.TaxBoxes[1]->isChecked());
        ASSERT_TRUE(parts().locate(QStringLiteral("PART_ID"), 20));
        EXPECT_FALSE(frame.TaxBoxes[0]->isChecked());
        EXPECT_TRUE(frame.TaxBoxes[1]->isChecked());
    }
    ClientDataSet& customers = *dmSales->cdsCustomers;
    customers.active() ? customers.refresh() : customers.open();
    ASSERT_TRUE(customers.locate(QStringLiteral("CUSTOMER_ID"), 1));
    TdmMain::TPartLineTaxes taxes;
    taxes.Kind = 1;
    dmMain->CalcPartLineTaxes(taxes, 20, Money::fromInt(200), &customers);
    EXPECT_EQ(taxes.Tax1Amount.toString(4), QStringLiteral("20.0000"));
    EXPECT_EQ(taxes.Tax2Amount, Money());

    const QList<PartRecord::TTaxBox> boxes{{QStringLiteral("V"), {}}, {QStringLiteral("VAT"), {}}, {QStringLiteral("S"), {}}};
    exec("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID) VALUES (3, 'Value added tax', 15, 'VAT', 1)");
    dmMain->cdsVatTaxes->refresh();
    const struct {
        const char* stored;
        QList<bool> ticked;
        const char* written; // by the boxes ticked
    } cases[] = {{"S", {false, false, true}, "S"},        {"VS", {true, false, true}, "V;S"},
                 {"VAT", {false, true, false}, "VAT"},    {"V;S", {true, false, true}, "V;S"},
                 {"", {false, false, false}, ""},         {"VAT; S ", {false, true, true}, "VAT;S"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PartRecord::TickedTaxes(QString::fromLatin1(c.stored), boxes), c.ticked) << c.stored;
        EXPECT_EQ(PartRecord::TaxCodeOf(boxes, c.ticked), QString::fromLatin1(c.written)) << c.stored;
    }
}

// A best vendor that is not in the vendor list stops the save before
// anything is written; a known one brings the part's store row and vendor
// part in the same save, the maker's number kept when the vendor-part
// number is not given; saving again adds no vendor part; a vendor part the
// database refuses leaves none of the three rows.
TEST_F(PartRecordTest, ANewPartIsSavedWithItsStoreRowAndVendorPartOrNotAtAll)
{
    const auto newPart = [this](const QVariant& vendor) {
        parts().append();
        field("DESCRIPTION").setAsString(QStringLiteral("Gate valve"));
        field("PART_MAKER_ID").setAsString(QStringLiteral("MK-77"));
        field("BEST_VENDOR").setValue(vendor);
        return field("PART_ID").asLargeInt();
    };
    const qint64 unknown = newPart(999);
    {
        TfrInvPartDetail frame(nullptr);
        try {
            frame.btnUpdateClick(false);
            ADD_FAILURE() << "saved with an unknown vendor";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Vendor was not found"));
        }
        EXPECT_EQ(rowsOf(unknown), (QList<int>{0, 0, 0}));

        parts().edit();
        field("BEST_VENDOR").setAsInteger(7);
        dialogs->expect({DialogKind::Input, QStringLiteral("Enter the vendor Part Number"), DialogAnswer::Cancel});
        frame.btnUpdateClick(false);
        EXPECT_EQ(rowsOf(unknown), (QList<int>{1, 1, 1}));
        EXPECT_EQ(book.value(QStringLiteral("SELECT VENDOR_PART_ID FROM PART_VENDORS WHERE PART_ID = %1").arg(unknown)).toString(),
                  QStringLiteral("MK-77"));
        EXPECT_EQ(book.value(QStringLiteral("SELECT STORE_ID FROM STORE_PARTS WHERE PART_ID = %1").arg(unknown)).toInt(),
                  dmMain->cdsStores->fieldByName(QStringLiteral("STORE_ID")).asInteger());
        EXPECT_TRUE(dmReport->cdsPartLu->locate(QStringLiteral("PART_ID"), unknown));

        parts().edit();
        field("DESCRIPTION").setAsString(QStringLiteral("Gate valve, brass"));
        frame.btnUpdateClick(false);
        EXPECT_EQ(rowsOf(unknown), (QList<int>{1, 1, 1}));
        EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM PARTS WHERE PART_ID = %1").arg(unknown)).toString(),
                  QStringLiteral("Gate valve, brass"));
    }
    dialogs->verifyFinished();

    exec("CREATE EXCEPTION VENDOR_PART_REFUSED 'No vendor parts today'");
    exec("CREATE TRIGGER PART_VENDORS_REFUSE FOR PART_VENDORS BEFORE INSERT AS BEGIN EXCEPTION VENDOR_PART_REFUSED; END");
    book.conn().clearStatementCache();
    const qint64 refused = newPart(7);
    TfrInvPartDetail frame(nullptr);
    dialogs->expect({DialogKind::Input, QStringLiteral("Enter the vendor Part Number"), DialogAnswer::Ok, QStringLiteral("V7-1")});
    dialogs->expect({DialogKind::Message, NotSaved});
    frame.btnUpdateClick(false);
    dialogs->verifyFinished();
    EXPECT_EQ(reconcile->asked, 1);
    EXPECT_EQ(rowsOf(refused), (QList<int>{0, 0, 0}));
    EXPECT_GT(parts().changeCount(), 0);
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
}

// Update's look at the group: a missing company sale category of groups 1
// to 3 is only told; a part of another group that is not sold and names
// no category is refused.
TEST_F(PartRecordTest, TheGroupCheckTellsOrRefuses)
{
    const struct {
        int group;
        int sold;
        int category;
        bool companyCategories;
        const char* notice; // null: refused
    } cases[] = {{1, 1, 0, false, "Vendor Part sale account is not set"},
                 {2, 1, 0, false, "Product Part sale account is not set"},
                 {3, 1, 0, false, "Service sale account is not set"},
                 {1, 1, 0, true, ""},
                 {4, 0, 4100, false, ""},
                 {4, 1, 0, false, ""},
                 {4, 0, 0, true, nullptr},
                 {0, 0, 0, true, nullptr}};
    ASSERT_TRUE(parts().locate(QStringLiteral("PART_ID"), 20));
    for (const auto& c : cases) {
        exec(c.companyCategories ? "UPDATE COMPANY SET VEND_PART_SALE_ACC = 3100, PROD_PART_SALE_ACC = 3100, SERVICE_SALE_ACC = 3200"
                                 : "UPDATE COMPANY SET VEND_PART_SALE_ACC = 0, PROD_PART_SALE_ACC = 0, SERVICE_SALE_ACC = 0");
        book.mis().cdsCompany->refresh();
        parts().edit();
        field("PART_GROUP").setAsInteger(c.group);
        field("SOLD").setAsInteger(c.sold);
        field("MONEY_TRANS_FINANCIAL").setAsInteger(c.category);
        if (c.notice) {
            const QString notice = PartRecord::GroupNotice(parts());
            EXPECT_TRUE(*c.notice == 0 ? notice.isEmpty() : notice.startsWith(QString::fromLatin1(c.notice)))
                << c.group << ": " << notice.toStdString();
        } else {
            EXPECT_THROW(PartRecord::GroupNotice(parts()), AppError) << c.group;
        }
        parts().cancel();
    }
}

// In Arabic, letters typed into the part's number boxes (prices, costs,
// limits) are refused naming each box in Arabic.
TEST_F(PartRecordTest, LettersInTheNumberBoxesAreRefusedNamingTheBoxInArabic)
{
    ASSERT_TRUE(parts().locate(QStringLiteral("PART_ID"), 20));
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfrInvPartDetail frame(nullptr);
    const QStringList refusals = NumberBoxRefusals(frame);
    EXPECT_GE(refusals.size(), 3) << refusals.join(u'\n').toStdString();
    EXPECT_EQ(LatinNamedRefusals(refusals), QStringList()) << refusals.join(u'\n').toStdString();
    parts().cancel();
}

// The notes typed go into the part with its save; a saved row left with a
// change asks on closing, Cancel keeping the frame and No dropping the
// change; a deletion the database refuses stays pending, told, and Cancel
// brings the part back.
TEST_F(PartRecordTest, NotesClosingAndARefusedDeletion)
{
    ASSERT_TRUE(parts().locate(QStringLiteral("PART_ID"), 20));
    TfrInvPartDetail frame(nullptr);
    frame.show();
    frame.activateWindow();
    frame.PageControl1->setCurrentWidget(frame.tsTransactions);
    frame.memoNotes->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(frame.BlobEdit);
    QTest::keyClicks(frame.memoNotes, QStringLiteral("Keep dry"));
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    frame.btnUpdateClick(false);
    EXPECT_EQ(book.value(QStringLiteral("SELECT NOTES FROM PARTS WHERE PART_ID = 20")).toString(), QStringLiteral("Keep dry"));
    EXPECT_TRUE(frame.btnBack->isEnabled());

    parts().edit();
    field("DESCRIPTION").setAsString(QStringLiteral("Valve, changed"));
    parts().post();
    dialogs->expect({DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel});
    EXPECT_FALSE(frame.OkToClose());
    dialogs->expect({DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::No});
    EXPECT_TRUE(frame.OkToClose());
    EXPECT_EQ(field("DESCRIPTION").asString(), QStringLiteral("Valve"));

    exec("CREATE EXCEPTION PART_KEPT 'Parts stay'");
    exec("CREATE TRIGGER PARTS_KEEP FOR PARTS BEFORE DELETE AS BEGIN EXCEPTION PART_KEPT; END");
    book.conn().clearStatementCache();
    dialogs->expect({DialogKind::Message, NotSaved});
    frame.btnDeleteClick(false);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PARTS WHERE PART_ID = 20")), 1);
    EXPECT_GT(parts().changeCount(), 0);
    frame.btnCancelClick(false);
    EXPECT_EQ(parts().changeCount(), 0);
    EXPECT_TRUE(parts().locate(QStringLiteral("PART_ID"), 20));
    dialogs->verifyFinished();
}

// The main window's "New Part" and "Edit part" show the record in the modal
// host: Update saves and closes the host; a part put in edit is shown as
// it is being edited, and Cancel drops the edit and closes the host.
TEST_F(PartRecordTest, TheRecordInTheModalHost)
{
    FrameRegistry::Register<TfrInvPartDetail>();
    TfmHost host;
    fmHost = &host;
    const auto done = qScopeGuard([] {
        fmHost = nullptr;
        FrameRegistry::Unregister(QStringLiteral("TfrInvPartDetail"));
    });
    const auto enter = [&host](const std::function<void(TfrInvPartDetail&)>& work) {
        QTimer::singleShot(0, [&host, work] {
            auto* frame = qobject_cast<TfrInvPartDetail*>(host.Frame());
            ASSERT_NE(frame, nullptr);
            work(*frame);
        });
        host.Enter(QStringLiteral("TfrInvPartDetail"), -1, QString());
        EXPECT_EQ(host.Frame(), nullptr);
    };
    parts().append();
    const qint64 part = field("PART_ID").asLargeInt();
    enter([this](TfrInvPartDetail& frame) {
        field("DESCRIPTION").setAsString(QStringLiteral("Check valve"));
        frame.btnUpdate->click();
    });
    EXPECT_EQ(rowsOf(part), (QList<int>{1, 1, 0}));

    ASSERT_TRUE(parts().locate(QStringLiteral("PART_ID"), 20));
    parts().edit();
    field("DESCRIPTION").setAsString(QStringLiteral("Valve, being edited"));
    enter([this](TfrInvPartDetail& frame) {
        EXPECT_EQ(frame.findChild<QLineEdit*>(QStringLiteral("edDESCRIPTION"))->text(), QStringLiteral("Valve, being edited"));
        EXPECT_TRUE(frame.btnUpdate->isEnabled());
        frame.btnCancel->click();
    });
    EXPECT_EQ(parts().state(), DataSetState::Browse);
    EXPECT_EQ(field("DESCRIPTION").asString(), QStringLiteral("Valve"));
}

// The part search's "New part" (a document's line wanting a part not
// entered yet): the part record on a new part in the modal host; saved,
// the part is listed and current, ready to be chosen; cancelled, nothing is
// left. A user who may not change parts is not offered it.
TEST_F(PartRecordTest, TheSearchsNewPartEntersANewPartAndListsIt)
{
    FrameRegistry::Register<TfrInvPartDetail>();
    TfmHost host;
    fmHost = &host;
    const auto done = qScopeGuard([] {
        fmHost = nullptr;
        FrameRegistry::Unregister(QStringLiteral("TfrInvPartDetail"));
    });
    TfmPartSearch search;
    search.Tag = QStringLiteral("TfrInvPartDetail");
    search.Prepare(0);
    ASSERT_FALSE(search.btnNewPart->isHidden());
    ClientDataSet& listed = *search.DBGrid1->dataSource()->dataSet();
    const int before = listed.recordCount();
    const auto enter = [&host, &search](const std::function<void(TfrInvPartDetail&)>& work) {
        QTimer::singleShot(0, [&host, work] {
            auto* frame = qobject_cast<TfrInvPartDetail*>(host.Frame());
            ASSERT_NE(frame, nullptr);
            work(*frame);
        });
        search.btnNewPart->click();
    };
    enter([this](TfrInvPartDetail& frame) {
        EXPECT_EQ(parts().state(), DataSetState::Insert);
        field("DESCRIPTION").setAsString(QStringLiteral("Gate valve"));
        frame.btnUpdate->click();
    });
    ASSERT_EQ(listed.recordCount(), before + 1);
    EXPECT_EQ(listed.fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Gate valve"));
    EXPECT_EQ(rowsOf(listed.fieldByName(QStringLiteral("PART_ID")).asLargeInt()), (QList<int>{1, 1, 0}));

    enter([this](TfrInvPartDetail& frame) {
        field("DESCRIPTION").setAsString(QStringLiteral("Butterfly valve"));
        frame.btnCancel->click();
    });
    EXPECT_EQ(listed.recordCount(), before + 1);
    EXPECT_EQ(parts().state(), DataSetState::Browse);
    EXPECT_EQ(parts().changeCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PARTS WHERE DESCRIPTION = 'Butterfly valve'")), 0);

    ClientDataSet& user = *book.mis().cdsCurEmp;
    user.edit();
    user.fieldByName(QStringLiteral("SECURITY_LEVEL")).setAsInteger(1);
    user.post();
    search.Prepare(0);
    EXPECT_TRUE(search.btnNewPart->isHidden());
}
