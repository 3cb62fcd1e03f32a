// The configuration host and its Application, Company and Operating pages
// on a fresh company book: the key sequences, the operating options, the
// company's mail servers, the database path of a listed book, who may
// configure, and the save of every changed page as one.

#include "configuration/ConfigHost.h"
#include "configuration/ui/ConfigPages.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/InetUtl.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/CompanyBooks.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Globals;

namespace {
// A radio button or check box takes a click on its mark, a push button
// anywhere.
void press(QAbstractButton* button)
{
    // Qt counts a click on a check box or radio button only over its mark and text. In a layout
    // that stretches the button, the middle may be empty, so the click goes 8 pixels from the left
    // edge. A push button takes the default point, its centre.
    if (qobject_cast<QPushButton*>(button))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Leaves a box with Enter, as the user ends the entry.
void leave(QLineEdit* box)
{
    QTest::keyClick(box, Qt::Key_Return);
}

// Goes through key events instead of setText, so the box's own input rules and edit signals run
// for each character. Deleting the selection first means that an empty text also leaves the box
// empty.
void typeText(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// The first digit replaces the selected number, so no separate delete is needed. The value must
// lie in the box's range, because a spin box rejects digits that cannot lead to a valid number.
void typeKey(QSpinBox* box, int value)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
}

// Chooses an item of a list by typing its first letter, as the user does.
void chooseItem(QComboBox* list, const char* firstLetter)
{
    // The list needs the focus to receive the key. The first letter is enough for the date lists
    // because Day, Month and Year all begin differently.
    list->setFocus();
    QTest::keyClicks(list, QString::fromLatin1(firstLetter));
}

// Base of the tests that need a book. The book is new for each test, but ConfigRec and
// SavedConfigRec are globals that outlive it, so SetUp has to put them back to a known state.
class ConfigBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterConfigFrames();
        ConfigRec = {};
        ConfigRec.Operating.DateDispFormat = QStringLiteral("D/M/Y");
        // Copied last, after the date format is set. If the two records differed here, a page
        // could count as changed before a test touches it.
        SavedConfigRec = ConfigRec;
        // User 1 is allowed to configure. The test of refused access logs in as user 2 afterwards.
        book.logIn(1);
        book.mis().cdsCompany->refresh();
    }
    // Reads by SQL, so a check sees what is stored in the book and not what a page still holds.
    QVariant value(const QString& sql) { return book.value(sql); }
    // Column and option name are pasted into the statement, so both have to be plain literals
    // without quotes. One DESCRIPTION row can carry two values, in STATUS and ST_GROUP, which is
    // why the column is a parameter.
    QVariant option(const char* name, const char* column)
    {
        return value(QStringLiteral("SELECT %1 FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = '%2'")
                         .arg(QString::fromLatin1(column), QString::fromLatin1(name)));
    }
    // Comparing the number of rows before and after shows whether a page inserted options that had
    // no row yet.
    int optionCount() { return value(QStringLiteral("SELECT COUNT(*) FROM GLOBAL_CONFIG_DATA")).toInt(); }

    LedgerBook book;
};

// Position of a table in the key list, which is also the id of its radio button on the application
// page. Looking it up by name keeps the tests independent of the list's order.
int keyIndex(const char* table)
{
    const auto& tables = ConfigHost::KeyTables();
    for (int i = 0; i < ConfigHost::KeyTableCount; ++i) {
        if (qstrcmp(tables[size_t(i)].table, table) == 0)
            return i;
    }
    // An unknown name gives -1, an index that PeekKey and SetKey refuse with an AppError.
    return -1;
}

// "set Key" with a value, then "Get Key", on the page as the user does.
int setThenGet(TfrAppConfig& page, const char* table, int value)
{
    // The table is chosen first because both buttons work on the selected one. Get Key then
    // overwrites the box with the stored sequence, so the result can differ from the number typed:
    // 500 typed for CUSTOMERS comes back as 702.
    press(page.rgKeyTables->button(keyIndex(table)));
    typeKey(page.edKey, value);
    press(page.btnSetKey);
    press(page.btnGetKey);
    return page.edKey->value();
}
}

// Covers the three outcomes of setting a key: below the highest id in use, above it, and not
// positive.
TEST_F(ConfigBook, SetKeyMakesTheNextKeyOrTheHighestPlusTwo)
{
    book.conn().execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID) VALUES (700, 'Last', 1)"));
    book.conn().execute(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (300, 'Last', 1)"));
    TfrAppConfig page(nullptr);
    page.show();
    {
        // The highest customer id is 700, above the 500 typed, so the page first asks about the
        // old key and then asks for confirmation. Two times Yes sets 700 + 2 = 702, not 500.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Old key is > the new key"), DialogAnswer::Yes},
                                   {DialogKind::YesNoCancel, QStringLiteral("Sure you want to change the key sequence of table: CUSTOMERS"),
                                    DialogAnswer::Yes}});
        EXPECT_EQ(setThenGet(page, "CUSTOMERS", 500), 702);
        script->verifyFinished();
    }
    {
        // The highest vendor id is 300, below 500, so only the confirmation is asked and 500 is
        // taken as typed.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("change the key sequence of table: VENDORS"),
                                    DialogAnswer::Yes}});
        EXPECT_EQ(setThenGet(page, "VENDORS", 500), 500);
        script->verifyFinished();
    }
    {
        // Zero is refused with an error before any question, and the sequence keeps the 500 set
        // just above.
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Key has to be positive")}});
        EXPECT_EQ(setThenGet(page, "VENDORS", 0), 500);
        script->verifyFinished();
    }
}

// No and Cancel both count as a refusal at the first question. SetKey then returns false without
// asking for confirmation, so each script holds a single dialog.
TEST_F(ConfigBook, AKeyQuestionNotAnsweredYesLeavesTheSequence)
{
    book.conn().execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID) VALUES (700, 'Last', 1)"));
    const qint64 before = ConfigHost::PeekKey(keyIndex("CUSTOMERS"));
    for (DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Cancel}) {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Old key is > the new key"), answer}});
        EXPECT_FALSE(ConfigHost::SetKey(keyIndex("CUSTOMERS"), 500));
        script->verifyFinished();
    }
    EXPECT_EQ(ConfigHost::PeekKey(keyIndex("CUSTOMERS")), before);
}

TEST_F(ConfigBook, OnlyTheListedTablesAndAManagerReachTheKeys)
{
    // Fixes the length of the list and its last entry, index 28 of 29. A table added, removed or
    // moved to the end has to be reflected here.
    EXPECT_EQ(ConfigHost::KeyTables().size(), size_t(29));
    EXPECT_STREQ(ConfigHost::KeyTables()[28].table, "CASH_CUST_INVOICES");
    // The two indexes just outside the list, one on each side, must throw for reading as well as
    // for setting.
    for (int outside : {-1, ConfigHost::KeyTableCount}) {
        EXPECT_THROW(ConfigHost::PeekKey(outside), AppError);
        EXPECT_THROW(ConfigHost::SetKey(outside, 5), AppError);
    }
    // The index and the key 5 are valid, so the exceptions below come from the user's missing
    // right. Save is refused even with nothing to save.
    book.logIn(2);
    EXPECT_FALSE(ConfigHost::MayConfigure());
    EXPECT_THROW(ConfigHost::SetKey(keyIndex("VENDORS"), 5), AppError);
    EXPECT_THROW(ConfigHost::Save({}), AppError);
}

// Two letters decide the pattern, since the third place takes the one left over: D and Y leave M,
// giving D-Y-M. With Y first and nothing chosen in the second list, the result is Y-M-D.
TEST(ConfigDatePattern, TheFirstTwoListsBuildThePattern)
{
    struct Case {
        char first, second;
        const char* pattern;
    };
    for (const Case& c : {Case{'D', 'M', "D-M-Y"}, Case{'D', 'Y', "D-Y-M"}, Case{'M', 'D', "M-D-Y"}, Case{'M', 'Y', "M-Y-D"},
                          Case{'Y', 'D', "Y-D-M"}, Case{'Y', 'M', "Y-M-D"}, Case{'Y', 0, "Y-M-D"}})
        EXPECT_EQ(ConfigHost::BuildDatePattern(QChar(c.first), QChar(c.second), u'-'), QString::fromLatin1(c.pattern));
}

// The way back from a stored pattern to the three lists. The separator may be any of those tried,
// and small letters come back as capitals: d.y.m gives D, Y, M.
TEST(ConfigDatePattern, AStoredPatternShowsItsLettersInTheLists)
{
    struct Case {
        const char* pattern;
        const char* lists;
    };
    for (const Case& c : {Case{"Y-M-D", "YMD"}, Case{"D/M/Y", "DMY"}, Case{"d.y.m", "DYM"}, Case{"M/D/Y", "MDY"},
                          Case{"Y/D/M", "YDM"}}) {
        const std::array<QChar, 3> lists = ConfigHost::DateComponents(QString::fromLatin1(c.pattern));
        // The array has no terminating null, so the length 3 is passed explicitly.
        EXPECT_EQ(QString(lists.data(), 3), QString::fromLatin1(c.lists)) << c.pattern;
    }
}

TEST_F(ConfigBook, TheOperatingPageShowsAYearMonthDayPatternAndTakesOneSeparator)
{
    ConfigRec.Operating.DateDispFormat = QStringLiteral("Y-M-D");
    // With this flag off the page shows the stored pattern instead of the locale's own format.
    ConfigRec.Operating.UseOriginalDateFormat = false;
    TfrOperatConfig page(nullptr);
    page.show();
    EXPECT_EQ(page.cComps[0]->currentText(), QStringLiteral("Year"));
    EXPECT_EQ(page.cComps[1]->currentText(), QStringLiteral("Month"));
    EXPECT_EQ(page.cComps[2]->currentText(), QStringLiteral("Day"));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Only one character")}});
    // The first slash is accepted and the second raises the message. The box keeps one slash,
    // which turns Y-M-D into Y/M/D.
    typeText(page.edDateSep, QStringLiteral("//"));
    EXPECT_EQ(page.edDateSep->text(), QStringLiteral("/"));
    EXPECT_EQ(page.LocalDateFormat(), QStringLiteral("Y/M/D"));
    script->verifyFinished();
    // Day in list 1 clears it from list 3; Year in list 2 builds day, year, month.
    chooseItem(page.cComps[0], "D");
    // Index -1 is a combo box without a selection. A component can stand in only one list at a
    // time.
    EXPECT_EQ(page.cComps[2]->currentIndex(), -1);
    chooseItem(page.cComps[1], "Y");
    EXPECT_EQ(page.LocalDateFormat(), QStringLiteral("D/Y/M"));
}

TEST_F(ConfigBook, LeavingTheOperatingPageWritesNothingAndSaveKeepsTheSubmissionDate)
{
    // One row holds two facts: the submission date in STATUS and the duration in ST_GROUP. Saving
    // the duration must change 30 to 90 and leave 45000 alone.
    book.conn().execute(QStringLiteral(
        "INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('LastVATsubmission', 45000, 30)"));
    // The row was inserted by SQL, past the dataset. Closing the dataset makes the page read it
    // afresh and show 30.
    book.mis().cdsGlobalConfigData->close();
    const int rows = optionCount();
    TFrConfig host(nullptr);
    host.show();
    // The tab is chosen before its page is fetched. The cast below is unchecked, so the index has
    // to match the type: 0 is the application page, 2 the company page, 3 the operating page.
    host.PageControl1->setCurrentIndex(3);
    auto* page = static_cast<TfrOperatConfig*>(host.Page(3));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->edVatDur->text(), QStringLiteral("30"));
    typeText(page->edVatDur, QStringLiteral("90"));
    press(page->rgCustRetItemsDiscount->button(1));
    press(page->cbUserBranchAccountsOnly);
    // Leaving the tab keeps the edits on the page only; the row count and the stored 30 must stay
    // as they were until Save is pressed.
    host.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(optionCount(), rows);
    EXPECT_EQ(option("LastVATsubmission", "ST_GROUP").toInt(), 30);

    host.PageControl1->setCurrentIndex(3);
    press(page->btnSave);
    EXPECT_EQ(option("LastVATsubmission", "ST_GROUP").toInt(), 90);
    EXPECT_EQ(option("LastVATsubmission", "STATUS").toInt(), 45000);
    EXPECT_EQ(option("CustOnTimePayDiscount", "STATUS").toInt(), 1);
    // The option starts switched on in a cleared record, so the single press turned it off and 0
    // is stored.
    EXPECT_EQ(option("UserBranchAccountsOnly", "STATUS").toInt(), 0);
    EXPECT_FALSE(ConfigRec.Operating.UserBranchAccountsOnly);
    EXPECT_FALSE(page->Changed());
}

// Without a LastVATsubmission row the duration box shows 0, and Cancel brings that back. Moving
// between tabs with 60 typed must not create the row, and the close afterwards asks nothing.
TEST_F(ConfigBook, CancelAfterLeavingTheOperatingPageWritesNoOptionRow)
{
    const int rows = optionCount();
    TFrConfig host(nullptr);
    host.show();
    host.PageControl1->setCurrentIndex(3);
    auto* page = static_cast<TfrOperatConfig*>(host.Page(3));
    typeText(page->edVatDur, QStringLiteral("60"));
    host.PageControl1->setCurrentIndex(2);
    host.PageControl1->setCurrentIndex(3);
    press(page->btnCancel);
    EXPECT_EQ(page->edVatDur->text(), QStringLiteral("0"));
    EXPECT_TRUE(host.OkToClose());
    EXPECT_EQ(optionCount(), rows);
}

TEST_F(ConfigBook, TheCloseQuestionCoversEveryChangedPage)
{
    // The field closes is the expected result of OkToClose, and written tells whether the option
    // must have changed. The answer is not used when change is false.
    struct Case {
        const char* name;
        bool change;
        DialogAnswer answer;
        bool closes;
        bool written;
    };
    const Case cases[] = {
        {"unchanged", false, DialogAnswer::Ok, true, false},
        {"yes saves", true, DialogAnswer::Yes, true, true},
        {"no drops", true, DialogAnswer::No, true, false},
        {"cancel stays", true, DialogAnswer::Cancel, false, false},
    };
    for (const Case& c : cases) {
        // Set again in each round because the round answered Yes switches it off. Without this the
        // next press would switch it on and the check at the end would read the wrong way round.
        ConfigRec.Operating.UserBranchAccountsOnly = true;
        TFrConfig host(nullptr);
        host.show();
        host.PageControl1->setCurrentIndex(3);
        auto* page = static_cast<TfrOperatConfig*>(host.Page(3));
        if (c.change)
            press(page->cbUserBranchAccountsOnly);
        // Another page chosen before the close.
        host.PageControl1->setCurrentIndex(0);
        ScopedDialogScript script;
        // The question names the operating page although the application page is the one in view,
        // so the host looks beyond the current tab.
        if (c.change)
            script->expect({DialogKind::YesNoCancel, QStringLiteral("Changes are not saved for \"OPERATING PAGE\""), c.answer});
        EXPECT_EQ(host.OkToClose(), c.closes) << c.name;
        script->verifyFinished();
        EXPECT_EQ(ConfigRec.Operating.UserBranchAccountsOnly, !c.written) << c.name;
    }
}

// Pages opened and left as shown ask nothing: the operating page on the
// locale's own date format, the application page while the saved copy of
// the settings lags behind the connection the first run made.
TEST_F(ConfigBook, PagesShownUnchangedAskNothing)
{
    ConfigRec.Operating.UseOriginalDateFormat = true;
    ConfigRec.Operating.DateDispFormat = QStringLiteral("dd/MM/yyyy");
    ConfigRec.App.DatabaseName = QStringLiteral("/data/books/DEMO/PRUX.FDB");
    TfrOperatConfig operating(nullptr);
    operating.show();
    TfrAppConfig application(nullptr);
    application.show();
    ScopedDialogScript script;
    // A result of -1 means the page had nothing to save. The script is empty, so no question is
    // expected either.
    EXPECT_EQ(operating.OkToClose(false), -1);
    EXPECT_EQ(application.OkToClose(false), -1);
    EXPECT_FALSE(application.btnSave->isEnabled());
    script->verifyFinished();
}

TEST_F(ConfigBook, GmailFillsTheCompanyServersAndNoneLeavesThemButNeverThePassword)
{
    {
        // The file has to be written before InitInetUtl runs, which takes the server names from
        // it. The block closes the file first, so its contents are flushed to disk.
        QFile hosts(ApplicData::BinFolder() + QStringLiteral("MailServers.ini"));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        hosts.write("[Gmail]\nSmtpServer=smtp.mail.example\nPopServer=pop.mail.example\nImapServer=imap.mail.example\n");
    }
    InitInetUtl({});
    CurMailServer.SenderPasWrd = QStringLiteral("kept");
    TfrCompConfig page(nullptr);
    page.show();
    press(page.rgMailServers->button(MailKindGmail));
    const TMailServer& gmail = MailServerPresets[MailKindGmail];
    EXPECT_EQ(gmail.OutgoingServer, QStringLiteral("smtp.mail.example"));
    ClientDataSet& company = *book.mis().cdsCompany;
    EXPECT_EQ(company.fieldByName(QStringLiteral("OUT_SMTP_SERVER")).asString(), gmail.OutgoingServer);
    // The ports are not in the file; they belong to the preset itself. They are the usual ones for
    // mail submission, POP3 over TLS and IMAP over TLS.
    EXPECT_EQ(company.fieldByName(QStringLiteral("SMTP_EMAIL_PORT")).asInteger(), 587);
    EXPECT_EQ(company.fieldByName(QStringLiteral("POP_EMAIL_PORT")).asInteger(), 995);
    EXPECT_EQ(company.fieldByName(QStringLiteral("IMAP_EMAIL_PORT")).asInteger(), 993);
    // Button 0 stands for no preset. It must not clear what Gmail filled in, neither in the
    // company row nor in CurMailServer.
    press(page.rgMailServers->button(0));
    EXPECT_EQ(company.fieldByName(QStringLiteral("SMTP_EMAIL_PORT")).asInteger(), 587);
    EXPECT_EQ(CurMailServer.OutgoingServer, gmail.OutgoingServer);
    EXPECT_EQ(CurMailServer.SenderPasWrd, QStringLiteral("kept"));
    {
        ScopedDialogScript script;
        // With true the page saves without asking, hence the empty script, and returns 1. The
        // queries below confirm that the values reached the table.
        EXPECT_EQ(page.OkToClose(true), 1);
        script->verifyFinished();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT SMTP_EMAIL_PORT FROM COMPANY")).toInt(), 587);
    EXPECT_EQ(value(QStringLiteral("SELECT OUT_SMTP_SERVER FROM COMPANY")).toString(), gmail.OutgoingServer);
}

TEST_F(ConfigBook, AFailureAtTheCompanyRowLeavesKeysAndOptionRowsUnchanged)
{
    // The trigger makes the database refuse every update of COMPANY, so the joint save fails at
    // that row while the operating page has valid changes of its own.
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_NO_COMPANY 'the company row is refused'"));
    book.conn().executeDirect(
        QStringLiteral("CREATE TRIGGER TEST_NO_COMPANY FOR COMPANY BEFORE UPDATE AS BEGIN EXCEPTION TEST_NO_COMPANY; END"));
    // Puts all key sequences into one string, so one comparison covers them all. COALESCE is
    // needed because joining a null key would give null, and LIST leaves nulls out.
    const QVariant keys = value(QStringLiteral("SELECT LIST(TABLE_NAME || ':' || COALESCE(NEW_KEY, 0)) FROM KEYS"));
    const int rows = optionCount();
    // A copy by value, compared after the failure: the record in memory must stay as it was, just
    // like the rows.
    const TOperateCofnigRec operating = ConfigRec.Operating;
    TFrConfig host(nullptr);
    host.show();
    host.PageControl1->setCurrentIndex(3);
    auto* operatingPage = static_cast<TfrOperatConfig*>(host.Page(3));
    press(operatingPage->cbUserBranchAccountsOnly);
    typeText(operatingPage->edVatDur, QStringLiteral("45"));
    host.PageControl1->setCurrentIndex(2);
    press(static_cast<TfrCompConfig*>(host.Page(2))->rgMailServers->button(MailKindYahoo));
    {
        // Yes starts the save, the trigger's refusal comes back as an error dialog, and OkToClose
        // returns false so that the window stays open.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("\"COMPANY PAGE\""), DialogAnswer::Yes},
                                   {DialogKind::Error, QString()}});
        EXPECT_FALSE(host.OkToClose());
        script->verifyFinished();
    }
    EXPECT_EQ(optionCount(), rows);
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(TABLE_NAME || ':' || COALESCE(NEW_KEY, 0)) FROM KEYS")), keys);
    EXPECT_EQ(ConfigRec.Operating, operating);
    // The port was never stored; a null column reads as 0 here too.
    EXPECT_EQ(value(QStringLiteral("SELECT SMTP_EMAIL_PORT FROM COMPANY")).toInt(), 0);
}

TEST_F(ConfigBook, TheDatabaseNameTakesOnlyAListedBookOfTheBaseFolder)
{
    // The current path sets the base folder, /data/books, in which other books are looked for. The
    // saved copy gets the same value so that the page starts unchanged.
    ConfigRec.App.DatabaseName = QStringLiteral("/data/books/MAIN/PRUX.FDB");
    SavedConfigRec.App = ConfigRec.App;
    ClientDataSet& list = *book.mis().cdsCompList;
    AddNamedCompanyBook(list, QStringLiteral("Riyadh Trading"), QStringLiteral("RIYADH"));
    struct Case {
        const char* path;
        bool taken;
    };
    // Only the exact form base folder, listed folder, PRUX.FDB is taken. Refused are a folder in
    // other letter case, an unlisted folder, another base, a path with a .. step even though it
    // leads to the same file, and another file name.
    for (const Case& c : {Case{"/data/books/RIYADH/PRUX.FDB", true}, Case{"/data/books/riyadh/PRUX.FDB", false},
                          Case{"/data/books/JEDDAH/PRUX.FDB", false}, Case{"/etc/RIYADH/PRUX.FDB", false},
                          Case{"/data/books/RIYADH/../RIYADH/PRUX.FDB", false}, Case{"/data/books/RIYADH/OTHER.FDB", false}}) {
        const std::optional<ConfigHost::ListedBook> listed = ConfigHost::BookOfPath(list, QString::fromLatin1(c.path));
        EXPECT_EQ(listed.has_value(), c.taken) << c.path;
        if (listed) {
            // The book is returned under its display name, not its folder name RIYADH.
            EXPECT_EQ(listed->name, QStringLiteral("Riyadh Trading"));
        }
    }
    TfrAppConfig page(nullptr);
    page.show();
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("What you entered is not correct")}});
        typeText(page.edDatabaseName, QStringLiteral("/etc/RIYADH/PRUX.FDB"));
        // The path is checked when the entry ends, not while typing. A refused path is replaced by
        // the saved one.
        leave(page.edDatabaseName);
        script->verifyFinished();
    }
    EXPECT_EQ(page.edDatabaseName->text(), SavedConfigRec.App.DatabaseName);
    typeText(page.edDatabaseName, QStringLiteral("/data/books/RIYADH/PRUX.FDB"));
    leave(page.edDatabaseName);
    press(page.btnSave);
    EXPECT_EQ(SavedConfigRec.App.DatabaseName, QStringLiteral("/data/books/RIYADH/PRUX.FDB"));
    // Saving another book's path also moves the company name and folder in ConfigRec to that book,
    // so the three stay in step.
    EXPECT_EQ(ConfigRec.Comp.CompanyName, QStringLiteral("Riyadh Trading"));
    EXPECT_EQ(ConfigRec.Comp.CompBookLocation, QStringLiteral("RIYADH"));
}

// Both records start with an empty server, so the typed address is a change. No stops the save and
// leaves the saved server empty, but the typed text stays on the page, so the second press asks
// again.
TEST_F(ConfigBook, AnotherServerIsAskedBeforeTheStoredLoginGoesThere)
{
    TfrAppConfig page(nullptr);
    page.show();
    typeText(page.edDatabaseServer, QStringLiteral("10.0.0.9"));
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("10.0.0.9"), DialogAnswer::No}});
        press(page.btnSave);
        script->verifyFinished();
    }
    EXPECT_TRUE(SavedConfigRec.App.DatabaseServer.isEmpty());
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("10.0.0.9"), DialogAnswer::Yes}});
        press(page.btnSave);
        script->verifyFinished();
    }
    EXPECT_EQ(SavedConfigRec.App.DatabaseServer, QStringLiteral("10.0.0.9"));
    EXPECT_FALSE(page.Changed());
}

TEST_F(ConfigBook, SavingTheErrorLoggingChoiceStoresItAndCancelRestores)
{
    TfrAppConfig page(nullptr);
    page.show();
    // The button's id is the value stored, so button 1 gives LogErrors 1.
    press(page.rgLogErrors->button(1));
    press(page.btnSave);
    EXPECT_EQ(SavedConfigRec.App.LogErrors, 1);
    EXPECT_FALSE(page.Changed());
    typeText(page.edImpDataDateFormat, QStringLiteral("Y-M-D"));
    EXPECT_TRUE(page.Changed());
    press(page.btnCancel);
    // Cancel goes back to SavedConfigRec, the state of the last save, not to the state in which
    // the page was opened.
    EXPECT_EQ(page.edImpDataDateFormat->text(), SavedConfigRec.App.ImpDataDateFormat);
    EXPECT_FALSE(page.Changed());
}

// The page shown gives the window the FILE_ID of its help index row.
TEST_F(ConfigBook, ThePageShownGivesTheWindowItsHelpTopic)
{
    ClientDataSet& index = *book.mis().cdsHelpContext;
    // The dataset may already be open; otherwise it is created empty in memory to take the rows.
    if (!index.active())
        index.createDataSet();
    index.appendRecord({81, QStringLiteral("configuration.html"), 0, QStringLiteral("frAppConfig")});
    // Written in capitals on purpose of the check: the page must find its row whatever the letter
    // case.
    index.appendRecord({83, QStringLiteral("configuration.html"), 0, QStringLiteral("FRCOMPCONFIG")});
    index.appendRecord({84, QStringLiteral("configuration.html"), 0, QStringLiteral("frOperatConfig")});
    QWidget window;
    window.setObjectName(QStringLiteral("fmHost"));
    auto* host = new TFrConfig(&window);
    window.show();
    // The topic is set on the enclosing window as soon as the first page is shown, before any tab
    // is clicked.
    EXPECT_EQ(window.property("HelpContext").toInt(), 81);
    QTabBar* tabs = host->PageControl1->tabBar();
    // Tab 3 comes twice, so a return to a page opened earlier must set the topic again.
    for (const auto& [tab, topic] : {std::pair(3, 84), std::pair(2, 83), std::pair(0, 81), std::pair(3, 84)}) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        EXPECT_EQ(window.property("HelpContext").toInt(), topic) << "tab " << tab;
    }
    index.close();
}

namespace {
// Where the text's character at index stands in its line, laid out as the
// label lays it out.
qreal shownAt(const QLabel& label, qsizetype index)
{
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    // Takes the base direction from the label. It decides on which side brackets and other neutral
    // characters land.
    option.setTextDirection(label.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to keep the whole text on one line, so that the positions of different
    // characters can be compared.
    line.setLineWidth(10000);
    layout.endLayout();
    return line.cursorToX(int(index));
}

// On the Arabic page the note on the local address shows its brackets
// around the whole address, read from the right as the sentence is:
// "(localhost = 127.0.0.1)", not "(localhost" apart from "= 127.0.0.1)".
TEST_F(ConfigBook, InArabicTheLocalAddressNoteKeepsItsOrder)
{
    FoundationTestHome& home = book.fixture.home().home;
    // The translation starts before the page is built, so the page is created with Arabic texts
    // and layout.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Ends the translation even when an ASSERT leaves the test early. The page is declared later
    // and so is destroyed first, while the translation is still in place.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfrAppConfig page(nullptr);
    page.show();
    QApplication::processEvents();
    const QLabel* note = nullptr;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("localhost")))
            note = label;
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->layoutDirection(), Qt::RightToLeft);
    const QString text = note->text();
    const qreal opening = shownAt(*note, text.indexOf(u'('));
    const qreal name = shownAt(*note, text.indexOf(QStringLiteral("localhost")));
    const qreal address = shownAt(*note, text.indexOf(QStringLiteral("127")));
    const qreal closing = shownAt(*note, text.indexOf(u')'));
    // Positions grow from left to right, so reading from the right means falling values: opening
    // bracket, localhost, address, closing bracket.
    EXPECT_TRUE(closing < address && address < name && name < opening)
        << text.toStdString() << ": " << closing << ' ' << address << ' ' << name << ' ' << opening;
}
}

namespace {
// On the Arabic page a book path longer than its box reads left to right
// from its first folder, not from the middle of a folder name.
TEST_F(ConfigBook, InArabicALongBookPathShowsItsStart)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    // Set before the page is built, which takes the path from ConfigRec.
    ConfigRec.App.DatabaseName = QStringLiteral("/home/accountant/company-books/riyadh-trading/DEMO/PRUX.FDB");
    TfrAppConfig page(nullptr);
    page.show();
    QApplication::processEvents();
    QLineEdit* path = page.edDatabaseName;
    // The path must really be wider than the box; if it fitted, its start would be visible anyway
    // and the checks below would prove nothing.
    ASSERT_GT(path->fontMetrics().horizontalAdvance(path->text()), path->width());
    EXPECT_EQ(path->layoutDirection(), Qt::LeftToRight);
    // A line edit scrolls to keep its cursor in view, and setting a text leaves the cursor at the
    // end. Position 0 is what brings the first folder into view.
    EXPECT_EQ(path->cursorPosition(), 0);
    // The cursor stands before the first character, so its place in the left quarter of the box
    // shows that the path begins at the left edge.
    EXPECT_LT(path->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), path->width() / 4);
}
}
