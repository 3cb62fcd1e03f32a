// The business-area preference pages over a company book, driven offscreen
// as a user would: their values reach the preferences, Save writes their
// section to the settings file, Cancel puts the saved values back.

#include "configuration/BusinessPrefs.h"
#include "configuration/ui/AccPayPrefFrame.h"
#include "configuration/ui/AccRecPrefFrame.h"
#include "configuration/ui/CashPrefFrame.h"
#include "configuration/ui/InvPrefFrame.h"
#include "configuration/ui/PurPrefFrame.h"
#include "configuration/ui/SalePrefFrame.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using namespace Globals;

namespace BusinessPrefPagesTesting {
// Reads the file through a newly opened store, so the answer is what was written and not what a
// page holds. The default "(none)" tells a key that is absent from one stored with an empty value,
// which some tests expect.
QString storedPref(const char* section, const char* key)
{
    return ApplicData::SettingsStore().readString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("(none)"));
}

// The user picks the row showing text.
void pickRow(QComboBox* box, const QString& text)
{
    // A missing text gives -1, and the assertion then leaves only this helper. Setting the index
    // raises the box's change signal but not the one for a user's choice, so a page has to take
    // its value from the box itself or from the change.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

// The selected old text is replaced by the first key. The keys go straight to the box and the
// focus does not leave it afterwards, so the page must still pick the text up when it saves or is
// left.
void typeOnPage(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A click on the button's face: a check box or radio button takes it on
// its mark, at the start of its line.
void pressOnPage(QAbstractButton* button)
{
    // A check box or radio button reacts only over its mark and text. When the widget is wider
    // than that, a click in its middle would hit nothing.
    const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    // The mark is 8 pixels inside the starting edge, which in Arabic is the right one: in a button
    // 200 wide, x is 8 in English and 192 in Arabic.
    const int x = button->isRightToLeft() ? button->width() - 8 : 8;
    QTest::mouseClick(button, Qt::LeftButton, {}, marked ? QPoint(x, button->height() / 2) : button->rect().center());
}

// The preference pages see a company book as after a login: the ledger's
// book (Sara of branch 1 logged in), its lookup lists and set-up values
// loaded, the preferences as read from a fresh settings file.
class BusinessPrefPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        book = std::make_unique<LedgerBook>();
        DbConnection& db = book->conn();
        // The rows are inserted before the report module is made, because its lists are filled
        // from the tables by the load calls further down. Rows added after that would not be
        // offered by the pages.
        db.execute(QStringLiteral("INSERT INTO SHIPERS (SHIPER_ID, COMPANY) VALUES (1, 'Gulf Freight')"));
        db.execute(QStringLiteral("INSERT INTO SHIPERS (SHIPER_ID, COMPANY) VALUES (2, 'Desert Couriers')"));
        // Stores 1 and 3 belong to the user's branch and store 2 to another, which lets a test see
        // whether the store list is limited to the branch.
        db.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Riyadh main store', 1)"));
        db.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (2, 'Jeddah store', 2)"));
        db.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (3, 'Riyadh spare store', 1)"));
        db.execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (1, 'Riyal')"));
        db.execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (2, 'Dollar')"));
        report = std::make_unique<TdmReport>();
        // The global pointer is set before the loading starts, so code that goes through dmReport
        // finds the same module that this fixture owns.
        dmReport = report.get();
        report->OpenGenLookUpTbls();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book->createLedger();
        ReadAllPrefs();
        // PrefRec holds the values in effect and SavedPrefRec those last saved. Making them equal
        // is what "nothing changed" means to the pages, so a test that alters PrefRec as its
        // starting point copies it again.
        SavedPrefRec = PrefRec;
    }
    void TearDown() override
    {
        // The module goes before the book whose data it was loaded from, and the global pointer is
        // cleared so that it does not point to a deleted object.
        report.reset();
        dmReport = nullptr;
        book.reset();
    }

    std::unique_ptr<LedgerBook> book;
    std::unique_ptr<TdmReport> report;
};
}
using namespace BusinessPrefPagesTesting;

TEST_F(BusinessPrefPagesTest, ShipperAndShippingMethodKeepTheirOwnKeysAcrossARestart)
{
    {
        // The page lives in its own block, so that it is gone before the restart is played and the
        // second page cannot take anything from it.
        TfrSalePref page(nullptr);
        page.show();
        page.FrameShown();
        pickRow(page.dblShiper, QStringLiteral("Desert Couriers"));
        pickRow(page.dbluSaleOrdShpMethod, QStringLiteral("Collect"));
        pressOnPage(page.btnSave);
    }
    // The two choices have different keys, 2 and 3, so a key saved under the other's name would be
    // noticed.
    EXPECT_EQ(storedPref("SALES", "Shiper"), QStringLiteral("2"));
    EXPECT_EQ(storedPref("SALES", "SaleOrdShpMethod"), QStringLiteral("3"));

    // The next start reads the section again.
    PrefRec = TPrefRec();
    // The record was emptied first, so the values shown by the new page can only come from the
    // file. The boxes turn the keys 2 and 3 back into names.
    ReadAllPrefs();
    SavedPrefRec = PrefRec;
    TfrSalePref page(nullptr);
    page.show();
    page.FrameShown();
    EXPECT_EQ(page.dblShiper->currentText(), QStringLiteral("Desert Couriers"));
    EXPECT_EQ(page.dbluSaleOrdShpMethod->currentText(), QStringLiteral("Collect"));
}

TEST_F(BusinessPrefPagesTest, CancelAfterSaveOnSalesRestoresTheSavedSalesValuesOnly)
{
    PrefRec.AccRec.DefCity = QStringLiteral("Dammam"); // an edit of the receivable page, left unsaved
    TfrSalePref page(nullptr);
    page.show();
    page.FrameShown();
    // "Tower A" is saved and reaches the file. "Tower B" goes into PrefRec when the page is left,
    // but not into the file, which leaves something for Cancel to undo.
    typeOnPage(page.edProjectTitle, QStringLiteral("Tower A"));
    pressOnPage(page.btnSave);
    typeOnPage(page.edProjectTitle, QStringLiteral("Tower B"));
    page.FrameHidden();
    EXPECT_EQ(PrefRec.Sales.ProjectTitle, QStringLiteral("Tower B"));

    page.FrameShown();
    // Cancel brings back the last saved title, not the one from before the page was opened. It
    // copies only its own section, so the unsaved city of the receivables page is still there at
    // the end.
    pressOnPage(page.btnCancel);
    EXPECT_EQ(PrefRec.Sales.ProjectTitle, QStringLiteral("Tower A"));
    EXPECT_EQ(page.edProjectTitle->text(), QStringLiteral("Tower A"));
    EXPECT_EQ(storedPref("SALES", "ProjectTitle"), QStringLiteral("Tower A"));
    EXPECT_EQ(PrefRec.AccRec.DefCity, QStringLiteral("Dammam"));
}

TEST_F(BusinessPrefPagesTest, PartGroupItemsStoreOneToSix)
{
    const struct {
        const char* item;
        // The stored number is the item's place in the group counted from 1, while the buttons are
        // counted from 0: the sixth item, "Sundry Item", is button 5 and is stored as 6.
        int stored;
    } cases[] = {{"Sundry Item", 6}, {"Vendor Item", 1}, {"Labor", 4}};
    for (const auto& c : cases) {
        // Each case has a new page, but PrefRec carries over from the case before, so the page
        // opens with the previous group marked and has to change it.
        TfrInvPref page(nullptr);
        page.show();
        page.FrameShown();
        // A store is chosen first, since a page without one has its own message, which is not the
        // subject here.
        pickRow(page.dbluWareHouse, QStringLiteral("Riyadh main store"));
        for (QRadioButton* button : page.rgPartGroup->findChildren<QRadioButton*>())
            if (button->text() == QLatin1String(c.item))
                pressOnPage(button);
        pressOnPage(page.btnSave);
        EXPECT_EQ(PrefRec.Inventory.PartGroup, c.stored) << c.item;
        EXPECT_EQ(storedPref("INVENTORY", "PartGroup"), QString::number(c.stored)) << c.item;
    }
}

TEST_F(BusinessPrefPagesTest, TheStoreListHoldsTheUsersBranchAndAnEmptyStoreKeepsThePreviousOne)
{
    // Store 2 belongs to branch 2 and the user to branch 1, so the box has no row for it and
    // stands at -1, although the preference does hold a store.
    PrefRec.Inventory.WareHouse = 2; // a store of another branch
    SavedPrefRec = PrefRec;
    TfrInvPref page(nullptr);
    page.show();
    page.FrameShown();
    QStringList stores;
    for (int i = 0; i < page.dbluWareHouse->count(); ++i)
        stores << page.dbluWareHouse->itemText(i);
    EXPECT_EQ(stores, QStringList({QStringLiteral("Riyadh main store"), QStringLiteral("Riyadh spare store")}));
    EXPECT_EQ(page.dbluWareHouse->currentIndex(), -1);

    // The part group is changed so that the page counts as edited; an untouched page would be left
    // without the message.
    pressOnPage(page.rgPartGroup->findChild<QRadioButton*>(QStringLiteral("rgPartGroup_5")));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("You must select a default warehouse")}});
    page.FrameHidden();
    script->verifyFinished();
    // Only the empty store is held back. The other value of the same page is still taken over:
    // button 5 is stored as part group 6, while the store stays 2.
    EXPECT_EQ(PrefRec.Inventory.WareHouse, 2);
    EXPECT_EQ(PrefRec.Inventory.PartGroup, 6);
}

// Preferences that name no store yet, as a new user's (the sample
// company's) do: the page opened and left untouched says nothing, in
// English and in Arabic.
TEST_F(BusinessPrefPagesTest, AnUntouchedPageWithoutAStoreLeavesWithoutAMessage)
{
    PrefRec.Inventory.WareHouse = 0;
    SavedPrefRec = PrefRec;
    FoundationTestHome& home = book->fixture.home().home;
    // Both languages run in one test. The translation starts before the page is built and ends
    // after the block below has destroyed it, and the trace adds the language to a failure.
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        if (arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        {
            // An empty script expects no dialog, so the message about the default warehouse would
            // make the test fail. The store stays 0 instead of being replaced by the box's empty
            // choice.
            ScopedDialogScript nothingSaid;
            TfrInvPref page(nullptr);
            page.show();
            page.FrameShown();
            page.FrameHidden();
            nothingSaid->verifyFinished();
            EXPECT_EQ(PrefRec.Inventory.WareHouse, 0);
        }
        if (arabic)
            home.endTranslation();
    }
}

TEST_F(BusinessPrefPagesTest, HiddenShipToAndMailFieldsSurviveSave)
{
    PrefRec.Purchase.ShipToAddr11 = QStringLiteral("King Fahd Road 12");
    PrefRec.Purchase.ShipToCity = QStringLiteral("Dammam");
    PrefRec.Purchase.ShipToFax = QStringLiteral("013 800 1234");
    // The line break is there on purpose of the check: the settings file keeps one value per line,
    // so the text must be written in a form that gives the break back when it is read.
    PrefRec.Purchase.PurOrdEmailBody = QStringLiteral("Our order, line one\nline two");
    PrefRec.Sales.InvEmailBody = QStringLiteral("Your invoice is attached");
    SavedPrefRec = PrefRec;
    {
        TfrPurPref page(nullptr);
        page.show();
        page.FrameShown();
        // These groups are not shown, so the user cannot see or change their values. Save writes
        // the whole section all the same, and must not replace them with the contents of empty
        // controls.
        EXPECT_FALSE(page.grpShipTo->isVisible());
        EXPECT_FALSE(page.grpEmail->isVisible());
        typeOnPage(page.edRecetRemark, QStringLiteral("Checked on arrival"));
        pressOnPage(page.btnSave);
    }
    {
        TfrSalePref page(nullptr);
        page.show();
        page.FrameShown();
        EXPECT_FALSE(page.grpInvoice->isVisible());
        typeOnPage(page.edShipmentRemark, QStringLiteral("Fragile"));
        pressOnPage(page.btnSave);
    }
    // The rows mix four kinds: values set above and hidden, values typed on the page, mail texts
    // that this test does not set and that are the defaults, and ShipToZip, which is expected as
    // present but empty and not as "(none)".
    const struct {
        const char* section;
        const char* key;
        QString value;
    } rows[] = {
        {"PURCHASING", "ShipToAddr11", QStringLiteral("King Fahd Road 12")},
        {"PURCHASING", "ShipToCity", QStringLiteral("Dammam")},
        {"PURCHASING", "ShipToFax", QStringLiteral("013 800 1234")},
        {"PURCHASING", "ShipToZip", QString()},
        {"PURCHASING", "PurOrdEmailBody", QStringLiteral("Our order, line one\nline two")},
        {"PURCHASING", "RfqEmailBody", QStringLiteral("Please, find attached our request for quotation")},
        {"PURCHASING", "RecetRemark", QStringLiteral("Checked on arrival")},
        {"SALES", "InvEmailBody", QStringLiteral("Your invoice is attached")},
        {"SALES", "SaleOrdEmailBody", QStringLiteral("Please, find attached our quotation")},
        {"SALES", "ShipmentRemark", QStringLiteral("Fragile")},
    };
    for (const auto& r : rows)
        EXPECT_EQ(storedPref(r.section, r.key), r.value) << r.section << "/" << r.key;
    PrefRec = TPrefRec();
    // Reading the file back into an emptied record shows that the two-line text survives the whole
    // way, and not only the direct read of its key.
    ReadAllPrefs();
    EXPECT_EQ(PrefRec.Purchase.PurOrdEmailBody, QStringLiteral("Our order, line one\nline two"));
}

// OkToClose answers -1 when nothing changed, 1 after a save, 0 when the changes were dropped and 2
// when the user wants to stay. The page has already been left at that point, so the change has to
// be found by comparing the records and not by looking at the visible controls.
TEST_F(BusinessPrefPagesTest, APageEditedAndLeftIsStillAskedAboutAtClose)
{
    const struct {
        const char* what;
        bool edit;
        DialogAnswer answer;
        int result;
        QString title;       // in effect afterwards
        QString storedTitle; // in the settings file afterwards
    } cases[] = {
        {"unchanged", false, DialogAnswer::Ok, -1, QString(), QStringLiteral("(none)")},
        {"Yes saves", true, DialogAnswer::Yes, 1, QStringLiteral("Tower C"), QStringLiteral("Tower C")},
        {"No drops", true, DialogAnswer::No, 0, QString(), QStringLiteral("(none)")},
        {"Cancel stays", true, DialogAnswer::Cancel, 2, QStringLiteral("Tower C"), QStringLiteral("(none)")},
    };
    for (const auto& c : cases) {
        // Each case starts from an erased section and two equal records. Without this, the "Tower
        // C" saved by the Yes case would still be in the file for the No case.
        ApplicData::SettingsStore().eraseSection(QStringLiteral("SALES"));
        PrefRec.Sales = SavedPrefRec.Sales = TSalesPref();
        TfrSalePref page(nullptr);
        page.show();
        page.FrameShown();
        if (c.edit)
            typeOnPage(page.edProjectTitle, QStringLiteral("Tower C"));
        page.FrameHidden(); // another tab chosen
        // The script exists only for the edited cases. It is held by a pointer so that it lives
        // until the close question has been answered and checked.
        std::unique_ptr<ScopedDialogScript> script;
        if (c.edit)
            script = std::make_unique<ScopedDialogScript>(QList<DialogStep>{
                {DialogKind::YesNoCancel, QStringLiteral("Changes are not saved, Save changes?"), c.answer}});
        EXPECT_EQ(page.OkToClose(false), c.result) << c.what;
        if (script)
            (*script)->verifyFinished();
        EXPECT_EQ(PrefRec.Sales.ProjectTitle, c.title) << c.what;
        EXPECT_EQ(storedPref("SALES", "ProjectTitle"), c.storedTitle) << c.what;
    }
}

TEST_F(BusinessPrefPagesTest, CashCustomersAreTheContactsOfTypeFiveAndTheButtonAddsOne)
{
    DbConnection& db = book->conn();
    // One contact has type 5 and the other type 1, so a list that did not filter by type would
    // show two entries. The shown text is the last name followed by the name.
    db.execute(QStringLiteral("INSERT INTO CONTACTS (CONTACT_ID, LAST_NAME, NAME, CONTACT_TYPE, COMPANY_ID) VALUES (40, 'Walk-in', 'Riyadh', 5, 0)"));
    db.execute(QStringLiteral("INSERT INTO CONTACTS (CONTACT_ID, LAST_NAME, NAME, CONTACT_TYPE, COMPANY_ID) VALUES (41, 'Haddad', 'Sami', 1, 7)"));
    TfrCashPref page(nullptr);
    page.show();
    page.FrameShown();
    ASSERT_EQ(page.dbluCashDefaultCust->count(), 1);
    EXPECT_EQ(page.dbluCashDefaultCust->itemText(0), QStringLiteral("Walk-in Riyadh"));

    pressOnPage(page.btnCreateCashCust);
    EXPECT_EQ(page.dbluCashDefaultCust->count(), 2);
    EXPECT_EQ(page.dbluCashDefaultCust->currentText(), QStringLiteral("CASH CUSTOMER"));
    // The key of the new contact is not known in advance. It is taken from the selected entry,
    // which shows at the same time that the button chose the contact it had made.
    const qint64 created = page.dbluCashDefaultCust->currentData().toLongLong();
    // The four columns are joined into one text to be compared at once. In SQL, joining with a
    // null gives null, so the match also shows that none of them was left empty.
    EXPECT_EQ(book->value(QStringLiteral("SELECT CONTACT_TYPE || '/' || LAST_NAME || '/' || COMPANY_ID || '/' || FEMALE FROM CONTACTS"
                                         " WHERE CONTACT_ID = %1")
                              .arg(created))
                  .toString(),
              QStringLiteral("5/CASH CUSTOMER/0/0"));
    pressOnPage(page.cbOneJournaleEntry);
    pressOnPage(page.btnSave);
    EXPECT_EQ(storedPref("CASH_INVOICE", "CashDefaultCust"), QString::number(created));
    EXPECT_TRUE(PrefRec.CashInv.OneJournaleEntry);
}

TEST_F(BusinessPrefPagesTest, CashPaymentMethodAndInvoiceCurrencyAreIndependent)
{
    // Both preferences start with the key 1, so they look alike at first, and only the later
    // changes show whether each box writes its own field.
    PrefRec.AccRec.InvoiceCurrency = 1;
    PrefRec.AccRec.PaymentMethod = 1;
    SavedPrefRec = PrefRec;
    TfrAccRecPref page(nullptr);
    page.show();
    page.FrameShown();
    EXPECT_FALSE(page.dbluPayMethod->isVisible());
    // The payment method has a meaning only for cash invoices, so its box appears when the Cash
    // mark is set.
    pressOnPage(page.cbCash);
    EXPECT_TRUE(page.dbluPayMethod->isVisible());
    const QString riyal = page.dbluInvoiceCurrency->currentText();
    // The last method is chosen to get a key other than 1. The currency has to keep its text
    // meanwhile; two boxes sharing one current row would move together.
    pickRow(page.dbluPayMethod, page.dbluPayMethod->itemText(page.dbluPayMethod->count() - 1));
    EXPECT_EQ(page.dbluInvoiceCurrency->currentText(), riyal);
    pickRow(page.dbluInvoiceCurrency, QStringLiteral("Dollar"));
    page.FrameHidden();
    EXPECT_EQ(PrefRec.AccRec.InvoiceCurrency, 2);
    EXPECT_EQ(PrefRec.AccRec.PaymentMethod, page.dbluPayMethod->currentData().toInt());
    EXPECT_NE(PrefRec.AccRec.PaymentMethod, 1);
    EXPECT_TRUE(PrefRec.AccRec.CashInvoice);
}

TEST_F(BusinessPrefPagesTest, InArabicThePageTextsStayAsStored)
{
    FoundationTestHome& home = book->fixture.home().home;
    // The translation starts before the pages are created, so that they are built with Arabic
    // captions.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // These are the user's own values, in English. They have to come through the Arabic page and
    // its Save unchanged, although words like them may be in the dictionary.
    PrefRec.AccRec.DefJobTitle = QStringLiteral("Sales Engineer");
    PrefRec.AccRec.DefCountry = QStringLiteral("Saudi Arabia");
    // Every caption, item and group title of the six pages speaks Arabic.
    const auto hasArabic = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
    };
    std::unique_ptr<QWidget> pages[] = {std::make_unique<TfrInvPref>(nullptr), std::make_unique<TfrSalePref>(nullptr),
                                        std::make_unique<TfrAccRecPref>(nullptr), std::make_unique<TfrPurPref>(nullptr),
                                        std::make_unique<TfrAccPayPref>(nullptr), std::make_unique<TfrCashPref>(nullptr)};
    // Showing the pages is enough for the captions. FrameShown is not called, so the values of the
    // preferences are not filled in by this loop.
    for (const auto& page : pages) {
        page->show();
        QStringList texts;
        for (QLabel* label : page->findChildren<QLabel*>())
            texts << label->text();
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
            texts << button->text();
        for (QGroupBox* group : page->findChildren<QGroupBox*>())
            texts << group->title();
        for (const QString& text : texts)
            if (!text.isEmpty()) {
                EXPECT_TRUE(hasArabic(text)) << page->objectName().toStdString() << ": " << text.toStdString();
            }
    }
    {
        TfrAccRecPref page(nullptr);
        page.show();
        page.FrameShown();
        EXPECT_EQ(page.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(page.cbCash->text(), TranslateCaption(QStringLiteral("Cash")));
        // Guards the comparison before it: if the dictionary had no entry, both sides would be the
        // English "Cash" and would match.
        EXPECT_NE(page.cbCash->text(), QStringLiteral("Cash"));
        EXPECT_EQ(page.Customer.JobTitle->text(), QStringLiteral("Sales Engineer"));
        EXPECT_EQ(page.comCustInvoiceForm->currentText(), QStringLiteral("INVOICE"));
        // The mail captions show "<br>" as the user is to type it.
        for (QLabel* label : page.findChildren<QLabel*>())
            if (label->text().contains(QLatin1String("<br>"))) {
                // A QLabel left to detect its format could take "<br>" for a tag and show a line
                // break in its place. Plain text shows the characters.
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        pressOnPage(page.btnSave);
    }
    {
        TfrCashPref page(nullptr);
        page.show();
        page.FrameShown();
        pressOnPage(page.btnCreateCashCust);
        // Unlike the stored preferences, the name of a newly made cash customer follows the
        // language in use, because it becomes the data of a new contact.
        EXPECT_EQ(page.dbluCashDefaultCust->currentText(), QStringLiteral("عميل نقدي"));
    }
    // The translation ends before the file is read. The values must be stored in their own
    // wording, also "INVOICE", which is a choice from a list and not a text that the user typed.
    home.endTranslation();
    EXPECT_EQ(storedPref("RECEIVABLE", "DefJobTitle"), QStringLiteral("Sales Engineer"));
    EXPECT_EQ(storedPref("RECEIVABLE", "InvoiceHardCopy"), QStringLiteral("INVOICE"));
    EXPECT_EQ(storedPref("RECEIVABLE", "DefCountry"), QStringLiteral("Saudi Arabia"));
}
