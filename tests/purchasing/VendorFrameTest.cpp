// The vendor detail frame, the quick vendor form and the vendor import,
// offscreen, answered through the dialog seam: who may change or add a
// vendor, a failed save keeps the frame, a new vendor in the lookup list,
// the vendor's contacts, and an import file with bad rows.

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/ScriptedDialogs.h"
#include "ledger/DocumentImport.h"
#include "purchasing/VendorImport.h"
#include "purchasing/ui/ShortVendForm.h"
#include "purchasing/ui/VendorDetailFrame.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/ContactDetailForm.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReconcileErrorDialog.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/NumberBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Refused rows stay pending (the user skips them in the update-error window).
class SkipRefusedRows : public ReconcileErrorDialog {
public:
    ReconcileAction ask(ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction) override
    {
        return ReconcileAction::Skip;
    }
};

class VendorFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = ReconcileErrorDialog::install(std::make_unique<SkipRefusedRows>());
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.conn().execute(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (2, 'Head Office Vendor', 1, 0)"));
        book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                           " STATUS, TERMINATED) VALUES (3, 'Huda', 'Nasser', 'HUDA', 1, 0, 1, 0)"));
        book.mis().cdsEmployees->refresh();
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = 1"));
        book.mis().cdsCompany->refresh();
    }
    void TearDown() override
    {
        SalesUi::ModalRunner = nullptr;
        CurUserIsDepHead = false;
        ReconcileErrorDialog::install(std::move(previous));
    }
    ClientDataSet& vendors() { return *book.sales().cdsVendors; }
    void showVendor(int id) { ASSERT_TRUE(vendors().locate(QStringLiteral("VENDOR_ID"), id)); }
    int vendorCount(const QString& where = QStringLiteral("1 = 1"))
    {
        return book.value(QStringLiteral("SELECT COUNT(*) FROM VENDORS WHERE ") + where).toInt();
    }

    SalesBook book;
    std::unique_ptr<ReconcileErrorDialog> previous;
};
}

// In Arabic, letters typed into the vendor's number boxes (credit limit,
// discount, days) are refused naming each box in Arabic.
TEST_F(VendorFrame, LettersInTheNumberBoxesAreRefusedNamingTheBoxInArabic)
{
    book.createSales();
    showVendor(1);
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfrVendorDetail frame(nullptr);
    const QStringList refusals = NumberBoxRefusals(frame);
    EXPECT_GE(refusals.size(), 4) << refusals.join(u'\n').toStdString();
    EXPECT_EQ(LatinNamedRefusals(refusals), QStringList()) << refusals.join(u'\n').toStdString();
    vendors().cancel();
}

// Above level 1 every vendor may be changed; at level 1 only a branch-0
// vendor by a branch-0 head of department; otherwise the vendor is
// read-only and Delete does nothing.
TEST_F(VendorFrame, WhoMayChangeAVendor)
{
    const struct {
        const char* name;
        int employee;
        bool depHead;
        int vendor;
        bool editable;
    } cases[] = {
        {"level 4, a branch-1 vendor", 1, false, 1, true},
        {"level 1 of branch 1, a branch-1 vendor", 2, false, 1, false},
        {"level 1 of branch 1 heading his department, a branch-0 vendor", 2, true, 2, false},
        {"level 1 head of department of branch 0, a branch-0 vendor", 3, true, 2, true},
        {"level 1 head of department of branch 0, a branch-1 vendor", 3, true, 1, false},
        {"level 1 of branch 0, not a head", 3, false, 2, false},
    };
    book.createSales();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        book.logIn(c.employee);
        CurUserIsDepHead = c.depHead;
        showVendor(c.vendor);
        TfrVendorDetail frame(nullptr);
        EXPECT_EQ(frame.EditingIsAllowed, c.editable);
        EXPECT_EQ(vendors().readOnly(), !c.editable);
        if (!c.editable) {
            frame.btnDeleteClick();
            EXPECT_EQ(vendorCount(QStringLiteral("VENDOR_ID = %1").arg(c.vendor)), 1);
        }
    }
}

// A save the data refuses (a vendor without currency) tells why and keeps
// the changes (Back stays disabled); a correct new vendor is saved and is
// in the vendor lookup list at once.
TEST_F(VendorFrame, AFailedSaveKeepsTheFrameAndANewVendorJoinsTheLookupList)
{
    book.createSales();
    vendors().append();
    TfrVendorDetail frame(nullptr);
    EXPECT_TRUE(frame.EditingIsAllowed);
    const int key = vendors().fieldByName(QStringLiteral("VENDOR_ID")).asInteger();
    vendors().fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("مؤسسة النخيل"));
    vendors().fieldByName(QStringLiteral("CURRENCY_ID")).clear();
    EXPECT_THROW(vendors().fieldByName(QStringLiteral("MOBILE")).setAsString(QString(16, u'5')), AppError);
    {
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Currency Id")},
                                   {DialogKind::Message, QStringLiteral("The changes you made was not saved")}});
        frame.btnUpdateClick();
        script->verifyFinished();
    }
    EXPECT_TRUE(vendors().hasPendingChanges());
    EXPECT_FALSE(frame.btnBack->isEnabled());
    EXPECT_EQ(vendorCount(), 2);

    vendors().fieldByName(QStringLiteral("CURRENCY_ID")).setAsInteger(1);
    frame.btnUpdateClick(false);
    EXPECT_FALSE(vendors().hasPendingChanges());
    EXPECT_EQ(vendorCount(), 3);
    EXPECT_TRUE(book.report().cdsVendLu->locate(QStringLiteral("VENDOR_ID"), key));
    EXPECT_EQ(book.report().cdsVendLu->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("مؤسسة النخيل"));
}

// Leaving with changes: Cancel keeps the frame, No drops the changes.
TEST_F(VendorFrame, LeavingWithChangesAsks)
{
    book.createSales();
    showVendor(1);
    TfrVendorDetail frame(nullptr);
    vendors().edit();
    vendors().fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Gulf Supplies Co"));
    vendors().post();
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel}});
        EXPECT_FALSE(frame.OkToClose());
        script->verifyFinished();
    }
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::No}});
    EXPECT_TRUE(frame.OkToClose());
    EXPECT_EQ(vendors().changeCount(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM VENDORS WHERE VENDOR_ID = 1")).toString(), QStringLiteral("Gulf Supplies"));
}

// A contact made through the contact dialog is the vendor's (type 2) and is
// saved by the contacts page's Update.
TEST_F(VendorFrame, AContactIsTheVendors)
{
    book.createSales();
    showVendor(1);
    TfrVendorDetail frame(nullptr);
    frame.PageControl1->setCurrentWidget(frame.tsContacts);
    QString caption;
    SalesUi::ModalRunner = [&](QDialog& dialog) {
        auto& contact = static_cast<TfmContactDetail&>(dialog);
        caption = contact.windowTitle();
        ClientDataSet* contacts = contact.DataSource1->dataSet();
        contacts->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Khalid"));
        contacts->post();
        return int(QDialog::Accepted);
    };
    frame.btnNewClick();
    EXPECT_EQ(caption, QStringLiteral("VENDOR: Gulf Supplies Contact detail info"));
    EXPECT_TRUE(frame.btnUpdateContact->isEnabled());
    frame.btnUpdateContactClick();
    EXPECT_FALSE(frame.btnCancelCntact->isEnabled());
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM CONTACTS WHERE COMPANY_ID = 1 AND CONTACT_TYPE = 2")).toString(),
              QStringLiteral("Khalid"));
}

// The quick vendor form: a user the vendor rule refuses is told and nothing
// is kept; a manager's new vendor is saved and joins the lookup list.
TEST_F(VendorFrame, TheQuickVendorFormKeepsTheVendorRule)
{
    book.createSales();
    book.logIn(2);
    {
        vendors().append();
        vendors().fieldByName(QStringLiteral("MOBILE")).setAsString(QStringLiteral("0500000001"));
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("You are not allowed to add vendors")}});
        TfmShortVend form;
        form.show();
        script->verifyFinished();
        EXPECT_FALSE(vendors().hasPendingChanges());
        EXPECT_FALSE(form.btnUpdate->isEnabled());
    }
    book.logIn(1);
    vendors().append();
    vendors().fieldByName(QStringLiteral("CURRENCY_ID")).setAsInteger(1);
    vendors().fieldByName(QStringLiteral("MOBILE")).setAsString(QStringLiteral("0500000002"));
    TfmShortVend form;
    form.show();
    vendors().fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Walk-in vendor"));
    form.btnUpdateClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(vendorCount(QStringLiteral("MOBILE = '0500000002'")), 1);
    EXPECT_TRUE(book.report().cdsVendLu->locate(QStringLiteral("NAME"), QStringLiteral("Walk-in vendor")));
}

namespace {
struct ImportRow {
    const char* name;
    const char* mobile;
    int currency; // 0: none given
    bool taken;
    const char* reason;
};

void writeVendorFile(const QString& file, const QList<ImportRow>& rows, DataFormat format)
{
    ClientDataSet packet;
    packet.fieldDefs().add(QStringLiteral("VENDOR_ID"), FieldType::Integer);
    packet.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 200);
    packet.fieldDefs().add(QStringLiteral("MOBILE"), FieldType::String, 40);
    packet.fieldDefs().add(QStringLiteral("CURRENCY_ID"), FieldType::SmallInt);
    packet.fieldDefs().add(QStringLiteral("OLD_SYSTEM_CODE"), FieldType::String, 10);
    packet.createDataSet();
    int key = 1;
    for (const ImportRow& row : rows)
        packet.appendRecord({key++, QString::fromUtf8(row.name), QString::fromLatin1(row.mobile),
                             row.currency ? QVariant(row.currency) : QVariant(), QStringLiteral("X")});
    packet.saveToFile(file, format);
}
}

// An import file with bad rows applies the good ones (new keys, in the
// lookup list) and keeps the bad ones beside it with their reasons; the
// same in both packet forms.
TEST_F(VendorFrame, AnImportKeepsTheRejectedRowsWithTheirReasons)
{
    const QList<ImportRow> rows = {
        {"Atlas Trading", "0501111111", 2, true, ""},
        {"", "0502222222", 1, false, "The vendor name is missing"},
        {"Very long mobile vendor", "05033333333333333", 1, false, "The field MOBILE is longer than 15 characters"},
        {"Unknown money vendor", "0504444444", 9, false, "The currency 9 is not known"},
        {"شركة الواحة", "0505555555", 0, true, ""},
    };
    book.createSales();
    showVendor(1);
    TfrVendorDetail frame(nullptr);
    for (DataFormat format : {DataFormat::Binary, DataFormat::Xml}) {
        SCOPED_TRACE(format == DataFormat::Xml ? "XML" : "binary");
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("vendors.cds"));
        writeVendorFile(file, rows, format);
        const int before = vendorCount();
        const QString atlas = QStringLiteral("NAME = 'Atlas Trading' AND CURRENCY_ID = 2 AND VENDOR_ID > 2");
        const int atlasBefore = vendorCount(atlas);
        {
            ScopedDialogScript script({{DialogKind::Warning, QStringLiteral("Error occurred while importing")}});
            frame.btnImportClick(file);
            script->verifyFinished();
        }
        EXPECT_EQ(vendorCount(), before + 2);
        EXPECT_EQ(vendorCount(atlas), atlasBefore + 1);
        EXPECT_TRUE(book.report().cdsVendLu->locate(QStringLiteral("NAME"), QStringLiteral("شركة الواحة")));
        EXPECT_TRUE(QFile::exists(file));

        ClientDataSet rejected;
        rejected.loadFromFile(RefusedRows::FileOf(file));
        ASSERT_EQ(rejected.recordCount(), 3);
        int i = 0;
        for (const ImportRow& row : rows) {
            if (row.taken)
                continue;
            SCOPED_TRACE(row.reason);
            rejected.setRecNo(++i);
            EXPECT_EQ(rejected.fieldByName(QStringLiteral("MOBILE")).asString(), QString::fromLatin1(row.mobile));
            EXPECT_EQ(rejected.fieldByName(QStringLiteral("REJECT_REASON")).asString(), QString::fromLatin1(row.reason));
        }
    }
}

// A user who may not add vendors imports nothing; a damaged file is refused
// whole.
TEST_F(VendorFrame, AnImportIsRefusedWholeForAUserWithoutTheRightOrADamagedFile)
{
    book.createSales();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("vendors.xml"));
    writeVendorFile(file, {{"Atlas Trading", "0501111111", 1, true, ""}}, DataFormat::Xml);
    book.logIn(2);
    EXPECT_THROW(VendorImport::ImportVendors(file), AppError);
    EXPECT_EQ(vendorCount(), 2);
    book.logIn(1);
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    damaged.close();
    EXPECT_THROW(VendorImport::ImportVendors(file), AppError);
    EXPECT_EQ(vendorCount(), 2);
}

// In Arabic, a vendor file that is empty, binary junk, a data packet cut
// short or gone is refused with its cause in Arabic and adds no vendor.
TEST_F(VendorFrame, ABadVendorFileIsRefusedWithItsCauseInArabic)
{
    book.createSales();
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good.xml"));
    writeVendorFile(good, {{"Atlas Trading", "0501111111", 1, true, ""}}, DataFormat::Xml);
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray packet = whole.readAll();
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    const struct {
        const char* name;
        QByteArray bytes; // none: no such file
        const char* refusal;
    } cases[] = {
        {"empty.xml", "", "الملف empty.xml فارغ"},
        {"junk.xml", QByteArray("\x7f" "ELF\x02\x01\x00\x00\xff", 9), "الملف junk.xml تالف أو ليس حزمة بيانات"},
        {"cut.xml", packet.left(packet.size() / 2), "الملف cut.xml تالف أو ليس حزمة بيانات"},
        {"gone.xml", QByteArray(), "لا يمكن قراءة الملف gone.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        if (QByteArray(c.name) != "gone.xml") {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        EXPECT_EQ(thrownMessage([&] { VendorImport::ImportVendors(path); }), QString::fromUtf8(c.refusal));
        EXPECT_EQ(vendorCount(), 2);
        EXPECT_FALSE(QFile::exists(RefusedRows::FileOf(path)));
    }
}

// In Arabic the frame is laid out right to left with its texts translated.
TEST_F(VendorFrame, TheFrameIsArabicRightToLeft)
{
    book.createSales();
    showVendor(1);
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    struct Back {
        FoundationTestHome& home;
        ~Back() { home.endTranslation(); }
    } back{home};
    TfrVendorDetail frame(nullptr);
    EXPECT_TRUE(frame.FormLanguageIsArabic);
    EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(frame.PageControl1->tabText(frame.PageControl1->indexOf(frame.tsContacts)), QStringLiteral("جهات الاتصال"));
    EXPECT_NE(frame.PageControl1->tabText(frame.PageControl1->indexOf(frame.tsAccounting)), QStringLiteral("Accounting"));
}
