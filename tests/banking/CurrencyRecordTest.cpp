// The currency record's save and delete with the link to its rate row: the
// link moves only with a save that reached the database.

#include "banking/CurrencyRecord.h"
#include "banking/ui/BankDetailFrame.h"
#include "banking/ui/CurrencyDetailFrame.h"
#include "banking/ui/CurrencyFrame.h"
#include "banking/ui/ShortCurrencyForm.h"
#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "ledger/CountryCurrencies.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReconcileErrorDialog.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The user's answer to the refused row: leave it pending.
class SkipRefusedRow : public ReconcileErrorDialog {
public:
    ReconcileAction ask(ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction) override
    {
        ++asked;
        return ReconcileAction::Skip;
    }
    int asked = 0;
};

// The company currency 1 (riyal, ISO 682) and the euro, currency 2 (ISO
// 978), each linked to its rate row.
class CurrencyRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE, EXCHANGE_GAIN_LOSE_ACC_ID)"
                                           " VALUES (1, 'Riyal', 682, 4900)"));
        book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE) VALUES (2, 'Euro', 978)"));
        book.createLedger();
        book.conn().execute(QStringLiteral("UPDATE CURRENCY_RATES SET CURRENCY_ID = 1 WHERE ISO_CURR_ID = 682"));
        book.conn().execute(QStringLiteral("UPDATE CURRENCY_RATES SET CURRENCY_ID = 2 WHERE ISO_CURR_ID = 978"));
        currencies().refresh();
        book.dm().cdsXchngRates->opened().refresh();
        ASSERT_TRUE(currencies().locate(QStringLiteral("CURRENCY_ID"), 2));
    }
    ClientDataSet& currencies() { return *book.dm().cdsCurrency; }
    void set(const char* name, const QVariant& value)
    {
        if (currencies().state() == DataSetState::Browse)
            currencies().edit();
        currencies().fieldByName(QString::fromLatin1(name)).setValue(value);
    }
    // Every linked rate row as "ISO:id".
    QString links()
    {
        return book.value(QStringLiteral("SELECT LIST(ISO_CURR_ID || ':' || CURRENCY_ID, ' ') FROM"
                                         " (SELECT ISO_CURR_ID, CURRENCY_ID FROM CURRENCY_RATES WHERE CURRENCY_ID IS NOT NULL"
                                         " ORDER BY ISO_CURR_ID)"))
            .toString();
    }
    LedgerBook book;
};
}

TEST_F(CurrencyRecordTest, ASaveMovesTheLinkAndACancelledEditLeavesItAsItWas)
{
    const struct {
        const char* what;
        int id;
        int iso;
        bool cancel;
        const char* links;
    } cases[] = {
        {"another entry, cancelled", 5, 978, true, "682:1 978:2"},
        {"another ISO currency, cancelled", 2, 826, true, "682:1 978:2"},
        {"another entry, saved", 5, 978, false, "682:1 978:5"},
        {"another ISO currency, saved", 5, 826, false, "682:1 826:5"},
    };
    for (const auto& c : cases) {
        set("CURRENCY_ID", c.id);
        set("CONT_CODE", c.iso);
        if (c.cancel) {
            currencies().cancel();
            currencies().cancelUpdates();
        } else {
            EXPECT_EQ(CurrencyRecord::SaveCurrency(), QString()) << c.what;
        }
        EXPECT_EQ(links(), QString::fromLatin1(c.links)) << c.what;
    }
}

TEST_F(CurrencyRecordTest, ASaveTheDatabaseRefusesOrWithoutAnIsoCurrencyLinksNothing)
{
    set("CONT_CODE", 0);
    EXPECT_EQ(thrownMessage([] { CurrencyRecord::SaveCurrency(); }), QStringLiteral("You have to select the country currency"));
    currencies().cancelUpdates();
    // Another currency's key: the database refuses the row.
    set("CURRENCY_ID", 1);
    set("CONT_CODE", 826);
    auto* dialog = new SkipRefusedRow;
    auto previous = ReconcileErrorDialog::install(std::unique_ptr<ReconcileErrorDialog>(dialog));
    const QString refused = thrownMessage([] { CurrencyRecord::SaveCurrency(); });
    EXPECT_TRUE(refused.startsWith(QStringLiteral("The changes you made was not saved"))) << refused.toStdString();
    EXPECT_EQ(links(), QStringLiteral("682:1 978:2"));
    EXPECT_GT(currencies().changeCount(), 0);
    EXPECT_EQ(dialog->asked, 1);
    ReconcileErrorDialog::install(std::move(previous));
}

TEST_F(CurrencyRecordTest, TheCompanyCurrencyWithoutGainLossCategoryIsSavedWithOneWarningAndADeleteUnlinks)
{
    ASSERT_TRUE(currencies().locate(QStringLiteral("CURRENCY_ID"), 1));
    set("EXCHANGE_GAIN_LOSE_ACC_ID", QVariant());
    set("DESCRIPTION", QStringLiteral("Saudi riyal"));
    EXPECT_EQ(CurrencyRecord::SaveCurrency(),
              QStringLiteral("The gain/loss account was not set. It is required if your company pays for purchases using credit cards.\n\r"
                             "Reedit the record and have the account set"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM CURRENCY WHERE CURRENCY_ID = 1")).toString(), QStringLiteral("Saudi riyal"));
    ASSERT_TRUE(currencies().locate(QStringLiteral("CURRENCY_ID"), 2));
    CurrencyRecord::DeleteCurrency();
    EXPECT_EQ(links(), QStringLiteral("682:1"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CURRENCY")).toInt(), 1);
}

TEST_F(CurrencyRecordTest, SetExchangeRateStoresTheTypedRateWithItsAuditRow)
{
    TfrCurrencyDetail frame(nullptr);
    frame.show();
    const struct {
        const char* typed;
        const char* stored;
        const char* refusal; // empty: accepted
    } cases[] = {{"4.1", "4.1000", ""}, {"abc", "4.1000", "The number is not correct"}, {"0", "4.1000", "The number is not correct"}};
    for (const auto& c : cases) {
        QList<DialogStep> steps{{DialogKind::YesNo, QStringLiteral("Sure to change the exchange rate?"), DialogAnswer::Yes},
                                {DialogKind::Input, QStringLiteral("Enter a new exchange rate"), DialogAnswer::Ok,
                                 QString::fromLatin1(c.typed)}};
        if (*c.refusal)
            steps.append({DialogKind::Error, QString::fromLatin1(c.refusal)});
        ScopedDialogScript script(steps);
        QTest::mouseClick(frame.Button1, Qt::LeftButton);
        script->verifyFinished();
        EXPECT_EQ(book.value(QStringLiteral("SELECT CAST(XCHNG_RATE AS VARCHAR(20)) FROM CURRENCY_RATES WHERE ISO_CURR_ID = 978")).toString(),
                  QString::fromLatin1(c.stored))
            << c.typed;
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG WHERE RECORD_KEY = '978'")).toInt(), 1);
    EXPECT_EQ(frame.edCurren->text(), QLocale().toString(4.1, 'f', 4));
}

// The ISO currency of a record is shown by its name in the interface
// language: the Arabic list after the switch to Arabic (its names from the
// ISO catalogue, or the program's own where the catalogue has none, as the
// Yemeni rial), the English list again after the switch back.
TEST_F(CurrencyRecordTest, TheCurrencyNameFollowsTheInterfaceLanguage)
{
    const auto& home = book.fixture.home().home;
    const struct {
        bool arabic;
        int iso;
        const char* name;
    } cases[] = {
        {false, 682, "Saudi Riyal"}, {true, 682, "الريال السعودي"}, {true, 886, "الريال اليمني"},
        {false, 886, "Yemeni Rial"},
    };
    for (const auto& c : cases) {
        if (c.arabic && !ArabicMode)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        else if (!c.arabic && ArabicMode)
            home.endTranslation();
        book.dm().RefreshLookupFieldValList();
        set("CONT_CODE", c.iso);
        TfrCurrencyDetail frame(nullptr);
        auto* box = frame.findChild<QComboBox*>(QStringLiteral("dbluCONT_CODE"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.name)) << c.iso << (c.arabic ? " in Arabic" : " in English");
        currencies().cancel();
    }
    home.endTranslation();
}

// The bank record's captions, in either language, name each field apart:
// the bank's own account number and the ledger account's number are two
// fields, and in Arabic both once read "the account number".
TEST_F(CurrencyRecordTest, TheBankRecordCaptionsNameEachFieldApart)
{
    const auto& home = book.fixture.home().home;
    TdmReport report;
    dmReport = &report;
    const auto reportGone = qScopeGuard([] { dmReport = nullptr; });
    report.LoadEngSetUpData();
    report.AdminLoadLookUpData(-1);
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        if (arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        TfrBankDetail frame(nullptr);
        frame.show();
        QCoreApplication::processEvents();
        QStringList captions;
        for (const QLabel* label : frame.findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                captions << label->text();
        EXPECT_TRUE(captions.contains(TranslateCaption(QStringLiteral("Bank name"))));
        for (const QString& caption : captions)
            EXPECT_EQ(captions.count(caption), 1) << caption.toStdString();
        frame.close();
    }
    home.endTranslation();
}

// On a currency's screens "Rate" is the currency's exchange rate, in Arabic
// "سعر الصرف" (as "Exchange rate" reads), not the percentage "النسبة" the
// caption means on the tax and depreciation screens: the purchase panel's
// rate and the rate table's column.
TEST_F(CurrencyRecordTest, TheCurrencysRateReadsAsAnExchangeRateInArabic)
{
    const auto& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    const QString exchangeRate = QString::fromUtf8("سعر الصرف");
    ASSERT_EQ(TranslateCaption(QStringLiteral("Exchange rate")), exchangeRate);
    ASSERT_EQ(TranslateCaption(QStringLiteral("Rate")), QString::fromUtf8("النسبة"));
    {
        // Switched as the frame registry switches a frame it makes.
        TfrCurrencyDetail frame(nullptr);
        QString fontName;
        SwitchFormLanguage(&frame, false, fontName);
        auto* form = qobject_cast<QFormLayout*>(frame.pnlMoneyTrans->layout());
        ASSERT_NE(form, nullptr);
        auto* caption = qobject_cast<QLabel*>(form->labelForField(frame.edRate));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), exchangeRate);
    }
    TfmShortCurrency rates;
    rates.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(rates.DBGrid1->horizontalHeaderItem(1)->text(), exchangeRate);
    EXPECT_EQ(rates.DBGrid1->horizontalHeaderItem(3)->text(), TranslateCaption(QStringLiteral("New rate")));
}

// The Arabic country-currency list the build ships holds the English list's
// rows and codes, with every country and currency named in Arabic letters.
TEST(CountryCurrencyLists, TheArabicListNamesEveryCountryAndCurrencyInArabic)
{
    const QString bin = TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/';
    ClientDataSet english;
    ClientDataSet arabic;
    english.loadFromFile(bin + CountryCurrenciesFileName(false));
    arabic.loadFromFile(bin + CountryCurrenciesFileName(true));
    ASSERT_EQ(arabic.recordCount(), english.recordCount());
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const auto text = [](ClientDataSet& list, const char* name) { return list.fieldByName(QString::fromLatin1(name)).asString(); };
    for (english.first(), arabic.first(); !english.eof(); english.next(), arabic.next()) {
        const QString country = text(english, "NAME");
        for (const char* code : {"CONT_ID", "CONT_CODE", "CURR_CODE", "CURR_ID"})
            EXPECT_EQ(text(arabic, code), text(english, code)) << country.toStdString();
        EXPECT_FALSE(text(arabic, "NAME").isEmpty()) << country.toStdString();
        EXPECT_EQ(text(arabic, "CURR_NAME").isEmpty(), text(english, "CURR_NAME").isEmpty()) << country.toStdString();
        for (const char* name : {"NAME", "CURR_NAME"})
            EXPECT_FALSE(text(arabic, name).contains(latin)) << country.toStdString() << ": " << text(arabic, name).toStdString();
    }
}

// The currency list and record take their help topics from the help
// index: the list its own row, the record the row of the page shown, given
// to the window that shows them. The notes page shows only for a company
// with departments.
TEST_F(CurrencyRecordTest, HelpTopicsFollowTheFrameAndItsPageAndNotesNeedDepartments)
{
    ClientDataSet& index = *book.mis().cdsHelpContext;
    if (!index.active())
        index.createDataSet();
    index.appendRecord({50, QStringLiteral("currencies.htm"), 0, QStringLiteral("FRCURRENCY")});
    index.appendRecord({60, QStringLiteral("currencies.htm"), 0, QStringLiteral("frCurrencyDetail")});
    index.appendRecord({61, QStringLiteral("currencies.htm"), 1, QStringLiteral("frCurrencyDetail")});
    index.appendRecord({62, QStringLiteral("currencies.htm"), 2, QStringLiteral("frCurrencyDetail")});
    QWidget host;
    host.setObjectName(QStringLiteral("fmHost"));
    auto* list = new TfrCurrency(&host);
    EXPECT_EQ(list->property("HelpContext").toInt(), 50);
    EXPECT_EQ(host.property("HelpContext").toInt(), 50);
    delete list;

    auto* frame = new TfrCurrencyDetail(&host);
    host.show();
    EXPECT_EQ(host.property("HelpContext").toInt(), 60);
    QTabBar* pages = frame->PageControl1->tabBar();
    ASSERT_EQ(pages->count(), 3);
    EXPECT_TRUE(pages->isTabVisible(2));
    for (int page : {1, 2, 0}) {
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(page).center());
        EXPECT_EQ(host.property("HelpContext").toInt(), 60 + page) << page;
    }
    delete frame;

    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET DEPARTMENT_ID = NULL"));
    book.conn().execute(QStringLiteral("DELETE FROM BRANCH_DEPARTMENTS"));
    book.conn().execute(QStringLiteral("DELETE FROM DEPARTMENTS"));
    book.mis().cdsDepartments->refresh();
    TfrCurrencyDetail withoutDepartments(nullptr);
    EXPECT_FALSE(withoutDepartments.PageControl1->tabBar()->isTabVisible(2));
}

// Opening the purchase panel below the Trading page's boxes leaves the
// record no taller than before: the page scrolls to the panel, so the
// workbook's window keeps its size and the footer stays in view.
TEST_F(CurrencyRecordTest, ThePurchasePanelScrollsInsteadOfGrowingTheRecord)
{
    QWidget host;
    auto* frame = new TfrCurrencyDetail(&host);
    (new QVBoxLayout(&host))->addWidget(frame);
    host.resize(900, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const int smallest = host.minimumSizeHint().height();
    QTest::mouseClick(frame->CheckBox1, Qt::LeftButton, {}, QPoint(4, frame->CheckBox1->height() / 2));
    ASSERT_TRUE(frame->pnlMoneyTrans->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(host.minimumSizeHint().height(), smallest);
    EXPECT_LE(smallest, 600);
    EXPECT_EQ(host.height(), 600);
    EXPECT_TRUE(frame->btnUpdate->isVisible());
    EXPECT_LE(frame->btnUpdate->mapTo(&host, QPoint(0, frame->btnUpdate->height())).y(), host.height());
    // The panel scrolled into view.
    QCoreApplication::processEvents();
    QWidget* page = frame->btnConvert->window() == &host ? frame->pnlMoneyTrans->parentWidget()->parentWidget() : nullptr;
    ASSERT_NE(page, nullptr);
    const QRect shown(frame->btnConvert->mapTo(page, QPoint(0, 0)), frame->btnConvert->size());
    EXPECT_TRUE(page->rect().contains(shown)) << shown.y() << " in " << page->height();
}
