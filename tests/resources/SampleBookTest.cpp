// The sample company of the first run, on a fresh copy of each language's
// image, as the program finds it after a login: the workbook opens without
// asking for or listing anything.

#include "platform/ui/ScriptedDialogs.h"
#include "shell/WorkBookChecks.h"
#include "tests/resources/SampleBook.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
class SampleBookTest : public ::testing::TestWithParam<const char*> {
protected:
    QString image() const { return QString::fromLatin1(GetParam()); }
};

std::string imageName(const ::testing::TestParamInfo<const char*>& info)
{
    return QString::fromLatin1(info.param).section(u'_', 0, 0).toStdString();
}
}

// The manager of the head office and the manager of the Jeddah branch open
// the workbook: every account, currency account, branch account, bank and
// lookup list the checks ask for is there, so no question is asked, no
// frame is shown and nothing is listed as missing.
TEST_P(SampleBookTest, TheWorkBookOpensWithNothingMissing)
{
    ScopedDialogScript quiet;
    SampleBook book(image());
    quiet->verifyFinished();
    for (int employee : {1, 7}) {
        book.modules.logIn(employee);
        QStringList shown;
        TWorkBookCheckScreens screens;
        screens.HostFrame = [&](const QString& frame, const QString& missing) { shown << frame + u':' + missing; };
        screens.BranchAccounts = [&](const QString& missing) { shown << QStringLiteral("Branch accounts:") + missing; };
        screens.SelectUnit = [&](ClientDataSet&, const QString& title) {
            shown << title;
            return false;
        };
        TWorkBookChecks checks(screens);
        ScopedDialogScript none;
        EXPECT_TRUE(WorkBookOpening::AdministrationMessage().isEmpty()) << employee;
        EXPECT_TRUE(checks.CheckBranchAdministration()) << employee;
        EXPECT_TRUE(checks.CheckWorkBookConfiguration()) << employee;
        EXPECT_TRUE(checks.CheckBranchAccounts()) << employee;
        none->verifyFinished();
        EXPECT_EQ(shown, QStringList()) << employee;
        EXPECT_TRUE(checks.LastMissing.isEmpty()) << employee << ": " << checks.LastMissing.toStdString();
    }
    // The branch records name their accounts even where the checks do not
    // look (a company with the inventory application).
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCHES WHERE BRANCH_TRANSACTIION_ACC IS NULL"
                                        " OR STOCK_MOVEMENT_ACC IS NULL OR INT_DEP_TRANS_COMM_RATE IS NULL")).toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Images, SampleBookTest, ::testing::Values("ENGLISH_DB.FDB", "ARABIC_DB.FDB"), imageName);
