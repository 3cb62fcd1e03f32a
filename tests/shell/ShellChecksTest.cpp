// The checks before the workbook opens, on a company book.

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/WorkBookChecks.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/shell/ShellBook.h"
#include "tests/support/TestEnvironment.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {
const QString UserConfig = QStringLiteral("USER_CONFIG");

// The questions the user silenced, with the answer kept for each, and the
// closing warnings silenced.
void silence(std::initializer_list<std::pair<const char*, bool>> answers)
{
    SettingsStore& store = ApplicData::SettingsStore();
    // Each question takes two settings: the key itself set to true means "do not ask", and the key
    // with "_Value" holds the answer used instead. {"ReConfirmCurrencyWriteOff", true} thus writes
    // ReConfirmCurrencyWriteOff and ReConfirmCurrencyWriteOff_Value, both true.
    for (const auto& [key, yes] : answers) {
        store.writeBool(UserConfig, QString::fromLatin1(key), true);
        store.writeBool(UserConfig, QString::fromLatin1(key) + QStringLiteral("_Value"), yes);
    }
}

// Writes no "_Value" setting as silence() does, because a warning has no answer to keep.
void silenceWarnings()
{
    for (const char* key : {"ReConfirmWorkBookRequiredConf", "ReConfirmWorkBookCurrencyConf", "ReConfirmWorkBookBranchConf",
                            "ReConfirmWorkBookBankConf"})
        ApplicData::SettingsStore().writeBool(UserConfig, QString::fromLatin1(key), true);
}

// The inventory accounts skipped (Yes), the income tax and price factor
// listed (Yes).
void silenceCompanyQuestions()
{
    // A question left out here would come up as a dialog, and the tests that run with an empty
    // script or with one expected dialog would fail on it. A test that wants one of these
    // questions sets its key back to false afterwards.
    silence({{"ReConfirmCompanyIncomeTaxesAcc", true}, {"ReConfirmCompanyPricingFactor", true},
             {"ReConfirmCompanyVendPartInvAcc", true}, {"ReConfirmCompanyProdPartInvAcc", true},
             {"ReConfirmCompanyVendPartCostAcc", true}, {"ReConfirmCompanyProdPartCostAcc", true},
             {"ReConfirmCompanyVendPartSaleAcc", true}, {"ReConfirmCompanyProdPartSaleAcc", true},
             {"ReConfirmCurrencyAcRecDis", true}, {"ReConfirmCurrencyWriteOff", true}, {"ReConfirmCurrencyAcPayDis", true}});
}

// The frames the checks showed, with their lists.
struct Shown {
    QStringList frames;
    QStringList lists;
    TWorkBookCheckScreens screens()
    {
        TWorkBookCheckScreens s;
        // The lambda holds a pointer to this object, so a Shown has to outlive the checks made
        // with its screens and must not be copied or moved in between. Nothing is displayed: the
        // call returns at once, as if the user had closed the frame without a change.
        s.HostFrame = [this](const QString& frame, const QString& missing) {
            frames << frame;
            lists << missing;
        };
        return s;
    }
};

// Reads the current row of the open company dataset, not the database, so a test that wants to
// know what was stored has to query the book as well.
QVariant companyValue(const char* column)
{
    return dmMis->cdsCompany->fieldByName(QString::fromLatin1(column)).value();
}
}

TEST(WorkBookChecks, AManagerWhoAddsNoBankKeepsTheWorkBookClosedALevelOneUserOnlyGetsTheWarning)
{
    ShellBook book;
    book.createLedger();
    silenceCompanyQuestions();
    silenceWarnings();
    Shown shown;
    {
        // The bank question is asked although silenceWarnings() has set ReConfirmWorkBookBankConf:
        // that key silences the warning for lower users, not the question put to a manager. Sara,
        // of level 4, counts as one.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("A bank detail needs to be added"), DialogAnswer::No}});
        EXPECT_FALSE(TWorkBookChecks(shown.screens()).CheckWorkBookConfiguration());
        script->verifyFinished();
    }
    EXPECT_EQ(shown.frames, QStringList{QStringLiteral("TfrCompanyWideConfig")});

    // Yes shows the bank frame until a bank exists.
    {
        Shown adding;
        TWorkBookCheckScreens screens = adding.screens();
        // This replaces the recording HostFrame of the same screens. Adding the bank inside the
        // call plays the user who fills in the frame, and it is what lets the check end; the
        // single entry in adding.frames shows that the frame came up once.
        screens.HostFrame = [&](const QString& frame, const QString&) {
            adding.frames << frame;
            book.addBank(QStringLiteral("Riyad Bank"));
        };
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("A bank detail needs to be added"), DialogAnswer::Yes}});
        EXPECT_TRUE(TWorkBookChecks(screens).CheckBanks());
        script->verifyFinished();
        EXPECT_EQ(adding.frames, QStringList{QStringLiteral("TfrBankDetail")});
    }
    // Takes the bank away again, so that the last part also starts without one.
    book.conn().execute(QStringLiteral("DELETE FROM BANKS"));
    book.dm().cdsBanks->refresh();

    book.logInWith(2, {}, 1);
    // silenceWarnings() has set this key, so the warning would not appear unless it is cleared
    // here.
    ApplicData::SettingsStore().writeBool(UserConfig, QStringLiteral("ReConfirmWorkBookBankConf"), false);
    ScopedDialogScript script({{DialogKind::Warning, QStringLiteral("Some of the required accounts are missing.")}});
    // The missing bank does not keep a level 1 user out: the check warns and still returns true.
    EXPECT_TRUE(TWorkBookChecks(shown.screens()).CheckBanks());
    script->verifyFinished();
}

TEST(WorkBookChecks, TheFillFileGivesAnExistingCategoryAndBothAreListed)
{
    ShellBook book;
    // The category has to exist for the first case: a number from the file is taken over only when
    // there is a category for it.
    book.addCategory(3100, QStringLiteral("Retained earnings"), 5);
    book.createLedger();
    silenceCompanyQuestions();
    silenceWarnings();
    struct Case {
        QByteArray line;
        QVariant filled;
    } const cases[] = {
        {"RETAINED_EARNINGS=3100\n", 3100},
        {"RETAINED_EARNINGS=9999\n", QVariant()},  // no such category
        {"RETAINED_EARNINGS=31x0\n", QVariant()},  // no number
    };
    for (const Case& c : cases) {
        // Empties the account before each round. Without this the 3100 filled by the first case
        // would still stand in the next two, which expect null.
        book.setCompany(QStringLiteral("RETAINED_EARNINGS"), QVariant());
        // The first line names an account without giving a number. It must not keep the line after
        // it from being read.
        book.putTxtFile(QStringLiteral("CO_ACC_SETUP.TXT"), "INCOME_SUMMARY=\n" + c.line);
        Shown shown;
        TWorkBookChecks checks(shown.screens());
        ScopedDialogScript none;
        // The check returns true although accounts are missing; the gaps are reported through
        // LastMissing and the frame.
        EXPECT_TRUE(checks.CheckCompanyDefaultAccounts(TWorkBookChecks::FillList()));
        none->verifyFinished();
        EXPECT_EQ(companyValue("RETAINED_EARNINGS").isNull(), c.filled.isNull()) << c.line.constData();
        if (!c.filled.isNull()) {
            EXPECT_EQ(companyValue("RETAINED_EARNINGS").toInt(), c.filled.toInt());
        }
        // Holds for all three cases, the filled one too: an account taken from the file is still
        // listed, so the user sees it.
        EXPECT_TRUE(checks.LastMissing.contains(QStringLiteral("retained earnings account is not set"))) << c.line.constData();
        // An ASSERT, because the comparison of the list below means little unless exactly one
        // frame was shown.
        ASSERT_EQ(shown.frames, QStringList{QStringLiteral("TfrCompanyWideConfig")});
        EXPECT_EQ(shown.lists.value(0), checks.LastMissing);
        // What was filled reached the book.
        EXPECT_EQ(book.value(QStringLiteral("SELECT RETAINED_EARNINGS FROM COMPANY")).isNull(), c.filled.isNull());
    }
}

// In Arabic every line of the Missing page is Arabic.
TEST(WorkBookChecks, TheMissingLinesAreInTheInterfaceLanguage)
{
    ShellBook book;
    book.createLedger();
    silenceCompanyQuestions();
    silenceWarnings();
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    ArabicMode = true;
    // ArabicMode is a global, so the guard sets it back on each way out of the test; otherwise the
    // tests after this one would run in Arabic.
    const auto english = qScopeGuard([] { ArabicMode = false; });
    Shown shown;
    TWorkBookChecks checks(shown.screens());
    EXPECT_TRUE(checks.CheckCompanyDefaultAccounts(TWorkBookChecks::FillList()));
    const QStringList lines = checks.LastMissing.split(u'\n');
    // The loop below passes on an empty list, so this makes sure that there are lines to look at.
    EXPECT_GE(lines.size(), 5);
    // Two Latin letters in a row count as untranslated text; a single letter is let through.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(latin)) << line.toStdString();
}

TEST(WorkBookChecks, OnlyTheCurrencyOfBothTheCompanyAndTheBranchIsExamined)
{
    ShellBook book;
    book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (1, 'Riyal')"));
    book.createLedger();
    silenceCompanyQuestions();
    silenceWarnings();
    Shown shown;
    TWorkBookChecks checks(shown.screens());
    // Sara's branch 1 keeps another currency.
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 2 WHERE BRANCH_ID = 1"));
    book.mis().cdsBranches->refresh();
    EXPECT_TRUE(checks.CheckCurrencyAccounts());
    EXPECT_TRUE(shown.frames.isEmpty());

    // The same checks object runs again with the branch back on currency 1. The one frame in
    // shown.frames must come from this second run, since the list was empty after the first.
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 1 WHERE BRANCH_ID = 1"));
    book.mis().cdsBranches->refresh();
    EXPECT_TRUE(checks.CheckCurrencyAccounts());
    EXPECT_EQ(shown.frames, QStringList{QStringLiteral("TfrCurrencyDetail")});
    // The asked items were answered Yes (skipped); the others are listed.
    EXPECT_EQ(checks.LastMissing,
              QStringLiteral("Riyal Currency Account Receivable account financial component is missing\n"
                             "Riyal Currency Account Payable account is missing\n"
                             "Riyal Currency Cash Customer account is missing"));
}

// A currency whose name ends in "Currency" does not say it twice before
// the text of its missing account.
TEST(WorkBookChecks, ACurrencyNamedCurrencyIsNotSaidTwice)
{
    ShellBook book;
    book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (1, 'Company Main Currency')"));
    book.createLedger();
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 1"));
    book.mis().cdsBranches->refresh();
    silenceCompanyQuestions();
    silenceWarnings();
    Shown shown;
    TWorkBookChecks checks(shown.screens());
    EXPECT_TRUE(checks.CheckCurrencyAccounts());
    // The text put after the name begins with "Currency" itself, as "Riyal Currency Account
    // Payable" in the test above shows. Plain joining would give "Company Main Currency Currency
    // Account Payable", so the word has to be dropped once.
    EXPECT_EQ(checks.LastMissing, QStringLiteral("Company Main Currency Account Receivable account financial component is missing\n"
                                                 "Company Main Currency Account Payable account is missing\n"
                                                 "Company Main Currency Cash Customer account is missing"));
}

// The question about the currency's write-off account reads as two
// sentences in either language: what is missing, then whether to go on.
TEST(WorkBookChecks, TheCurrencyQuestionReadsAsSentences)
{
    ShellBook book;
    book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (1, 'Riyal')"));
    book.createLedger();
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 1"));
    book.mis().cdsBranches->refresh();
    silenceCompanyQuestions();
    silenceWarnings();
    const auto english = qScopeGuard([] { ArabicMode = false; });
    // English comes first because the translation, once started in the second round, stays on
    // until endTranslation() after the loop.
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        if (arabic) {
            book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
            ArabicMode = true;
        }
        // Only this question is opened again. The other currency questions keep their silent Yes,
        // so one entry in the script is enough.
        ApplicData::SettingsStore().writeBool(UserConfig, QStringLiteral("ReConfirmCurrencyWriteOff"), false);
        // Built after the language is switched, so the same expression gives the English text in
        // the first round and the Arabic in the second. The currency's name comes from the table
        // and stays "Riyal" in both.
        const QString question =
            QStringLiteral("Riyal ") + TranslateMessageText(QStringLiteral("Currency Write Off Account is missing")) + QStringLiteral(". ")
            + TranslateMessageText(
                QStringLiteral("As long as your work will not involve any activities on the account, no errors will be generated. Continue?"));
        ScopedDialogScript script({{DialogKind::YesNo, question, DialogAnswer::Yes}});
        Shown shown;
        EXPECT_TRUE(TWorkBookChecks(shown.screens()).CheckCurrencyAccounts());
        script->verifyFinished();
    }
    book.fixture.home().home.endTranslation();
}

TEST(WorkBookChecks, TheBranchAdministeringUnitIsChosenFromTheDepartments)
{
    ShellBook book;
    book.createLedger();
    int asked = 0;
    QString title;
    TWorkBookCheckScreens screens;
    // The choice is handed back through the dataset: the callback leaves the cursor on the chosen
    // row and returns whether there is a choice. An unknown name would make locate() return false,
    // like a user who cancels.
    screens.SelectUnit = [&](ClientDataSet& units, const QString& column) {
        ++asked;
        title = column;
        return units.locate(QStringLiteral("NAME"), QStringLiteral("Riyadh service"));
    };
    TWorkBookChecks checks(screens);
    // With an empty DepDivOrgChart no administering unit is required, so the check passes without
    // asking and there is no message.
    book.mis().DepDivOrgChart.clear();
    EXPECT_TRUE(checks.CheckBranchAdministration());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(WorkBookOpening::AdministrationMessage().isEmpty());

    book.mis().DepDivOrgChart = QStringLiteral("1");
    book.mis().cdsBrDepartments->open();
    EXPECT_TRUE(WorkBookOpening::AdministrationMessage().contains(QStringLiteral("administration department")));
    EXPECT_TRUE(checks.CheckBranchAdministration());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(title, QStringLiteral("Department Name"));
    // Read by SQL from the database, which proves that the choice was stored and not just set in
    // the dataset.
    EXPECT_EQ(book.value(QStringLiteral("SELECT ADMINISTERED_BY FROM BRANCHES WHERE BRANCH_ID = 1")).toInt(), 2);
    EXPECT_TRUE(WorkBookOpening::AdministrationMessage().isEmpty());
    // Set now: nobody is asked again.
    EXPECT_TRUE(checks.CheckBranchAdministration());
    EXPECT_EQ(asked, 1);
}

TEST(WorkBookOpening, TheLookupsAreReloadedOnlyMoreThanFiftyFiveMinutesAfterTheLast)
{
    const QDateTime start(QDate(2024, 5, 1), QTime(9, 0));
    // Starts as a null date. The first call then only records the time and reports nothing due.
    QDateTime current;
    EXPECT_FALSE(WorkBookOpening::LookupReloadDue(current, start));
    EXPECT_EQ(current, start);
    struct Case {
        // The minutes count from start, but the wait counts from the last reload. 55 is not more
        // than 55, so nothing is due; 56 is, and moves the mark to 56. At 80 only 24 minutes have
        // passed, and at 112 it is 56 again, so due. The cases share one mark and must stay in
        // this order.
        int minutes;
        bool due;
    } const cases[] = {{10, false}, {55, false}, {56, true}, {80, false}, {112, true}};
    for (const Case& c : cases)
        EXPECT_EQ(WorkBookOpening::LookupReloadDue(current, start.addSecs(c.minutes * 60)), c.due) << c.minutes;
    // A call that reports a reload as due also moves the mark to its own time, so the last case
    // leaves it at 112 minutes.
    EXPECT_EQ(current, start.addSecs(112 * 60));
}
