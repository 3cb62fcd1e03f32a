// The routines of the database user dialogs: Hijri dates, where a
// server-user request goes, what it does on the server, and how a
// database user is stored with the employee.
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/HijriDate.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ServerUsers.h"
#include "tests/startup/OrganisationBook.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Each case goes in twice, once as text through the parser and once as three numbers through the
// conversion, so a wrong date can be traced to one or the other.
TEST(HijriDates, KnownDatesOfTheCivilCalendar)
{
    const struct {
        const char* hijri;
        QDate gregorian;
    } cases[] = {
        {"1-1-1", QDate(622, 7, 19)},        // the epoch: 16 July 622 of the Julian calendar
        {"1-1-1400", QDate(1979, 11, 21)},
        {"29-12-1400", QDate(1980, 11, 8)},  // a common year ends on its 354th day
        {"1-1-1401", QDate(1980, 11, 9)},
        {"30-12-1401", QDate(1981, 10, 29)}, // a leap year has a 30th of its last month
        {"15-7-1420", QDate(1999, 10, 25)},
        {"1-1-1444", QDate(2022, 7, 30)},
        {"1-9-1445", QDate(2024, 3, 11)},
        {"1/9/1445", QDate(2024, 3, 11)},    // any one non-digit separates
        {"01.09.1445", QDate(2024, 3, 11)},
        {" 1 9 1445 ", QDate(2024, 3, 11)},
        {"1-1-1500", QDate(2076, 11, 28)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHijriDate(QString::fromLatin1(c.hijri)), c.gregorian) << c.hijri;
        // The trim has to come before the split: " 1 9 1445 " would otherwise give an empty first
        // part, read as day 0, and push the day into the month's place. A part such as "01" needs
        // no care, since toInt reads it as 1.
        const QStringList parts = QString::fromLatin1(c.hijri).trimmed().split(QRegularExpression(QStringLiteral("\\D")));
        EXPECT_EQ(HijriToGregorian(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()), c.gregorian) << c.hijri;
    }
}

TEST(HijriDates, DaysTheCalendarLacksAndTextsThatAreNoDateAreRefused)
{
    // The texts fail for different reasons. 30-12-1400 asks for the last day of a leap year, but
    // 1400 is year 20 of its cycle and common. 30-2-1445 fails because the second month has 29
    // days. The rest have a day, month or year out of range, a part missing or not a number, two
    // separators in a row, or a tail after the year.
    for (const char* text : {"30-12-1400", "31-1-1445", "0-1-1445", "1-13-1445", "1-0-1445", "30-2-1445", "",
                             "1-9-", "1-9", "a-9-1445", "1--9-1445", "1-9-1445x", "1-9-0"}) {
        try {
            ParseHijriDate(QString::fromLatin1(text));
            // Reached when the parser returns instead of throwing. ADD_FAILURE marks the test
            // failed and lets the loop go on to the remaining texts.
            ADD_FAILURE() << "taken: " << text;
        } catch (const AppError& error) {
            // The message must quote the text exactly as it was given; for the empty text nothing
            // follows the colon.
            EXPECT_EQ(error.message(), QStringLiteral("Not a valid Hijri date: ") + QString::fromLatin1(text));
        }
    }
    // The numeric conversion checks the day by itself and does not rely on the parser having done
    // so.
    EXPECT_THROW(HijriToGregorian(30, 12, 1400), AppError);
}

TEST(HijriDates, ElevenLeapYearsInEachCycleOfThirty)
{
    const QList<int> leap = {2, 5, 7, 10, 13, 16, 18, 21, 24, 26, 29};
    // The three cycles cover the years 1 to 30, 1381 to 1410 and 1411 to 1440. With 11 years of
    // 355 days and 19 of 354, a cycle has 10631 days.
    for (int cycle : {0, 46, 47}) {
        for (int year = 1; year <= 30; ++year) {
            const int y = cycle * 30 + year;
            EXPECT_EQ(IsHijriLeapYear(y), leap.contains(year)) << y;
            // The length of a year is the distance between two first days. For year 30 the second
            // one already lies in the next cycle, so the step between cycles is tested too.
            EXPECT_EQ(HijriToGregorian(1, 1, y + 1).toJulianDay() - HijriToGregorian(1, 1, y).toJulianDay(),
                      leap.contains(year) ? 355 : 354)
                << y;
        }
    }
}

TEST(ServerUserRequests, AnAddressOfTheBookOnTheServerByProtocol)
{
    const struct {
        const char* server;
        int protocol;
        const char* expected;
    } cases[] = {
        {"10.0.0.5/3050:", 1, "10.0.0.5/3050:/srv/ACME/PRUX.FDB"},
        {"10.0.0.5/3050", 0, "10.0.0.5/3050:/srv/ACME/PRUX.FDB"},
        {" fbserver ", 1, "fbserver:/srv/ACME/PRUX.FDB"},
        {"10.0.0.5/3051", 4, "127.0.0.1/3051:/srv/ACME/PRUX.FDB"},
        {"LocalHost", 4, "127.0.0.1:/srv/ACME/PRUX.FDB"},
        {"10.0.0.5", 2, ""},   // NetBEUI
        {"10.0.0.5", 3, ""},   // SPX
        {"10.0.0.5", 5, ""},
        {"", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerUserDatabase(QString::fromLatin1(c.server), c.protocol, QStringLiteral("/srv/ACME/PRUX.FDB")),
                  QString::fromLatin1(c.expected))
            << c.server << " " << c.protocol;
}

TEST(ServerUserRequests, TheChoiceOfTheManagementWindowFollowsTheLogin)
{
    // A login equal to the employee's own number stands for having none yet. Another number, such
    // as 18 for employee 17, is a real login like "omar", and blanks count as empty.
    EXPECT_EQ(DbUserChoiceFor(QStringLiteral("17"), 17), DbUserChoice::NewUser);
    EXPECT_EQ(DbUserChoiceFor(QStringLiteral("18"), 17), DbUserChoice::ChangeUser);
    EXPECT_EQ(DbUserChoiceFor(QStringLiteral("omar"), 17), DbUserChoice::ChangeUser);
    EXPECT_EQ(DbUserChoiceFor(QString(), 17), DbUserChoice::AskToAdd);
    EXPECT_EQ(DbUserChoiceFor(QStringLiteral("  "), 17), DbUserChoice::AskToAdd);
}

TEST(ServerUserRequests, EachRequestOnTheTestServer)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server, TestDatabase::Content::Empty);
    const DbLogin admin = db.adminLogin();
    const QString server = db.serverAddress();
    const QString book = db.file();
    // The process number, cut to six digits, keeps test runs on one server from meeting under the
    // same user name.
    const QString user = QStringLiteral("su") + QString::number(QCoreApplication::applicationPid() % 1000000);
    // The name goes in as lower case while the checks below ask for it in upper case, which shows
    // that the request itself converts it.
    const auto add = [&](const QString& password) {
        return AddServerUser(user.toLower(), password, admin.user, 1, server, admin.password, book).code;
    };
    EXPECT_EQ(add(QStringLiteral("first-pw")), ServerUserCode::Success);
    EXPECT_TRUE(DbSecurity::userExists(db.connection(), user.toUpper()));
    EXPECT_EQ(add(QStringLiteral("other-pw")), ServerUserCode::UserExists);
    EXPECT_EQ(ModifyServerUser(user, QStringLiteral("second-pw"), admin.user, 0, server, admin.password, book).code,
              ServerUserCode::Success);
    // Only a login proves that the new password took effect; the result code alone would not. The
    // old password must fail at the same time.
    EXPECT_NO_THROW(db.connect(user.toUpper(), QStringLiteral("second-pw")));
    EXPECT_THROW(db.connect(user.toUpper(), QStringLiteral("first-pw")), DbError);
    EXPECT_EQ(DeleteServerUser(user, admin.user, 1, server, admin.password, book).code, ServerUserCode::Success);
    EXPECT_FALSE(DbSecurity::userExists(db.connection(), user.toUpper()));
    // The user is gone by now, so a second deletion and a change both have to report it as not
    // found rather than succeed quietly.
    EXPECT_EQ(DeleteServerUser(user, admin.user, 1, server, admin.password, book).code, ServerUserCode::UserNotFound);
    EXPECT_EQ(ModifyServerUser(user, QStringLiteral("x"), admin.user, 1, server, admin.password, book).code,
              ServerUserCode::UserNotFound);
    // Protocol 2 gives no address, as in the table of addresses above, and the request ends with a
    // code of its own.
    EXPECT_EQ(AddServerUser(user, QStringLiteral("x"), admin.user, 2, server, admin.password, book).code,
              ServerUserCode::BadProtocol);
    // A refused login comes back with the server's code and words; nothing is made.
    const ServerUserResult refused =
        AddServerUser(user, QStringLiteral("x"), admin.user, 1, server, QStringLiteral("not-the-password"), book);
    EXPECT_NE(refused.code, ServerUserCode::Success);
    EXPECT_FALSE(refused.message.isEmpty());
    // The user was deleted further up, so finding it here would mean that the refused request had
    // made it.
    EXPECT_FALSE(DbSecurity::userExists(db.connection(), user.toUpper()));
}

TEST(ServerUserRequests, ADatabaseUserIsStoredWithTheEmployeeAsItsPasswordsHash)
{
    OrganisationBook book;
    TdmMis& dm = book.dm();
    // The routine is given no employee number; it works on the current row, so the employee has to
    // be located first.
    ASSERT_TRUE(dm.cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2));
    ScopedDialogScript none;
    UpdateEmpDatabaseCredintials(dm, QStringLiteral(" omar "), QStringLiteral("Secret-1"));
    // The outer blanks of " omar " are gone, but its letter case is kept.
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT USER_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toString(),
              QStringLiteral("omar"));
    // The employee's row holds a mark in place of the password; the hash itself is read through
    // the data module.
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT PASWRD FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toString(),
              QStringLiteral("*"));
    const QString stored = dm.EmployeePasWrdHash(2);
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("Secret-1"), stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret-1")));

    // An empty login takes the database user away again: USER_ID falls back to the employee's own
    // number, the form that DbUserChoiceFor reads as a new user, and both the mark and the hash
    // are cleared.
    UpdateEmpDatabaseCredintials(dm, QString(), QString());
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT USER_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toString(),
              QStringLiteral("2"));
    EXPECT_TRUE(readValue(book.conn(), QStringLiteral("SELECT PASWRD FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).isNull());
    EXPECT_EQ(dm.EmployeePasWrdHash(2), QString());
    // The routine applies its change itself and leaves nothing pending in the dataset.
    EXPECT_EQ(dm.cdsEmployees->changeCount(), 0);
    none->verifyFinished();
}
}
