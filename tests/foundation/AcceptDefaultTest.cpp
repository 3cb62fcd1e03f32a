// Questions, hints and warnings the user may silence for good.
#include "foundation/AcceptDefault.h"
#include "foundation/ApplicData.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
const QString Section = QStringLiteral("USER_CONFIG");
const QString Key = QStringLiteral("ReConfirmSalaryHeads");

// Ten pixels a character: lines of 50 characters at most.
int tenPerCharacter(const QString& text)
{
    return int(text.size()) * 10;
}

class AcceptDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { home.startProgram(home.installedExe()); }
    void TearDown() override { home.endProgram(); }

    SettingsStore& store() { return ApplicData::SettingsStore(); }
    bool stored(const QString& key, bool fallback = false) { return store().readBool(Section, key, fallback); }
    bool ask() { return TfmAcceptDefault().SelectOrSetDefaultAction(QStringLiteral("Copy the heads?"), Key, Section); }

    FoundationTestHome home;
};

TEST_F(AcceptDefaultTest, ARememberedAnswerIsGivenWithoutAsking)
{
    const struct {
        const char* name;
        DialogAnswer answer;
        bool ticked;
        bool expected;        // the answer now and, when ticked, at every later call
    } cases[] = {
        {"Yes, ticked", DialogAnswer::Yes, true, true},
        {"No, ticked", DialogAnswer::No, true, false},
    };
    for (const auto& c : cases) {
        store().eraseSection(Section);
        {
            ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Copy the heads?"), c.answer, {}, c.ticked}});
            EXPECT_EQ(ask(), c.expected) << c.name;
            script->verifyFinished();
        }
        ScopedDialogScript silent;   // nothing may be shown any more
        EXPECT_EQ(ask(), c.expected) << c.name;
        EXPECT_EQ(ask(), c.expected) << c.name;
        silent->verifyFinished();
    }
}

// A topic longer than a line reaches the box as its sentences, not cut into
// lines the box would wrap again: the question, the help and the warning.
TEST_F(AcceptDefaultTest, ALongTopicReachesTheBoxAsItsSentences)
{
    const QString topic = QStringLiteral("Dollar Currency Write Off Account is missing. As long as your work will not involve"
                                         " any activities on the account, no errors will be generated. Continue?");
    const struct {
        const char* window;
        DialogKind kind;
        std::function<void()> show;
    } windows[] = {
        {"question", DialogKind::YesNo, [&] { TfmAcceptDefault().SelectOrSetDefaultAction(topic, Key, Section); }},
        {"help", DialogKind::Information, [&] { TfmAcceptDefault().ShowHelpInformationAgain(topic, Key, Section); }},
        {"warning", DialogKind::Warning, [&] { TfmWarning().ShowConfirmationAgain(topic, Key, Section); }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        store().eraseSection(Section);
        ScopedDialogScript script({{w.kind, topic, w.kind == DialogKind::YesNo ? DialogAnswer::No : DialogAnswer::Ok}});
        w.show();
        script->verifyFinished();
    }
}

TEST_F(AcceptDefaultTest, AnAnswerWithTheBoxClearIsAskedAgainAndLeavesTheRememberedAnswer)
{
    store().writeBool(Section, Key + QStringLiteral("_Value"), true);
    ScopedDialogScript script({{DialogKind::YesNo, {}, DialogAnswer::No}, {DialogKind::YesNo, {}, DialogAnswer::Yes}});
    EXPECT_FALSE(ask());
    EXPECT_TRUE(stored(Key + QStringLiteral("_Value")));
    EXPECT_FALSE(stored(Key, true));   // written false
    EXPECT_TRUE(ask());
    script->verifyFinished();
}

TEST_F(AcceptDefaultTest, ASilencedQuestionWithoutARememberedAnswerAnswersNo)
{
    store().writeBool(Section, Key, true);
    ScopedDialogScript silent;
    EXPECT_FALSE(ask());
    silent->verifyFinished();
}

TEST_F(AcceptDefaultTest, AnInformationIsWrittenEveryTimeAndAWarningOnlyWhenTicked)
{
    const QString hint = QStringLiteral("ReConfirmPaymentHelpInfo");
    const QString warning = QStringLiteral("wBranchHolidaysNotAdded");
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Payments"), DialogAnswer::Ok},
                                   {DialogKind::Warning, QStringLiteral("Holidays"), DialogAnswer::Ok}});
        TfmAcceptDefault().ShowHelpInformationAgain(QStringLiteral("Payments are applied oldest first"), hint, Section);
        fmWarning->ShowConfirmationAgain(QStringLiteral("Holidays were not added"), warning, Section);
        script->verifyFinished();
    }
    EXPECT_TRUE(store().keyExists(Section, hint));   // false, but written
    EXPECT_FALSE(store().keyExists(Section, warning));
    {
        ScopedDialogScript script({{DialogKind::Information, {}, DialogAnswer::Ok, {}, true},
                                   {DialogKind::Warning, {}, DialogAnswer::Ok, {}, true}});
        TfmAcceptDefault().ShowHelpInformationAgain(QStringLiteral("Payments are applied oldest first"), hint, Section);
        fmWarning->ShowConfirmationAgain(QStringLiteral("Holidays were not added"), warning, Section);
        script->verifyFinished();
    }
    ScopedDialogScript silent;
    TfmAcceptDefault().ShowHelpInformationAgain(QStringLiteral("Payments are applied oldest first"), hint, Section);
    fmWarning->ShowConfirmationAgain(QStringLiteral("Holidays were not added"), warning, Section);
    silent->verifyFinished();
}

// While answers are kept, a question is asked once: asked again under its
// key it answers as the user did, even with the box clear; another key or
// section is asked. An inner scope sees the answers of the one around it;
// once the scopes end the question is asked again.
TEST_F(AcceptDefaultTest, AQuestionIsAskedOnceWhileAnswersAreKept)
{
    const QString otherKey = QStringLiteral("ReConfirmPayrollGrades");
    const auto askUnder = [](const QString& key, const QString& section) {
        return TfmAcceptDefault().SelectOrSetDefaultAction(QStringLiteral("Copy the heads?"), key, section);
    };
    for (const DialogAnswer answer : {DialogAnswer::Yes, DialogAnswer::No}) {
        const bool yes = answer == DialogAnswer::Yes;
        {
            ScopedDialogScript script({{DialogKind::YesNo, {}, answer},
                                       {DialogKind::YesNo, {}, DialogAnswer::Yes},
                                       {DialogKind::YesNo, {}, DialogAnswer::No}});
            const AcceptDefaultAnswersKept kept;
            EXPECT_EQ(ask(), yes);
            EXPECT_EQ(ask(), yes);
            EXPECT_TRUE(askUnder(otherKey, Section));
            EXPECT_FALSE(askUnder(Key, QStringLiteral("PAYROLL")));
            {
                const AcceptDefaultAnswersKept inner;
                EXPECT_EQ(ask(), yes);
            }
            EXPECT_EQ(ask(), yes);
            script->verifyFinished();
            EXPECT_FALSE(stored(Key));
        }
        ScopedDialogScript script({{DialogKind::YesNo, {}, DialogAnswer::Yes}});
        EXPECT_TRUE(ask());
        script->verifyFinished();
    }
}

TEST(AcceptDefaultLayout, ATopicIsCutAtBlanksIntoThreeLinesAtMost)
{
    using AcceptDefaultLayout::ConfirmationLines;
    using AcceptDefaultLayout::WarningLines;
    const QString word9 = QStringLiteral("abcdefghi");   // nine letters
    QStringList words;
    for (int i = 0; i < 20; ++i)
        words.append(word9);
    const QString twenty = words.join(u' ');             // 199 characters
    // Five words (49 characters) fit in 500 pixels.
    const QString line = words.mid(0, 5).join(u' ');
    EXPECT_EQ(ConfirmationLines(QStringLiteral("Short topic"), tenPerCharacter), QStringList{QStringLiteral("Short topic")});
    EXPECT_EQ(ConfirmationLines(twenty, tenPerCharacter), (QStringList{line, line, line}));   // the rest is dropped
    EXPECT_EQ(ConfirmationLines(QString(60, u'x'), tenPerCharacter), QStringList{QString(60, u'x')});
    // The warning: words move onto a line until it is wider than 400.
    EXPECT_EQ(WarningLines(words.mid(0, 8).join(u' '), tenPerCharacter),
              (QStringList{words.mid(0, 5).join(u' '), words.mid(5, 3).join(u' ')}));
    EXPECT_EQ(WarningLines(twenty, tenPerCharacter).size(), 3);   // 199 characters: wide enough for a third line
}
}
