// Work that lost a race to another connection runs again a few times, what
// a lost run left in memory put back before each; the last loss, and any
// other failure at once, reach the caller.

#include "platform/core/AppError.h"
#include "platform/db/DbError.h"
#include "platform/db/LockConflictRetry.h"

#include <gtest/gtest.h>

TEST(LockConflictRetry, ALostRaceRunsAgainAndAnyOtherFailureGoesOnAtOnce)
{
    const DbError conflict(QStringLiteral("deadlock\n-update conflicts with concurrent update"), DbError::Kind::LockConflict);
    const AppError toldAgain(QStringLiteral("The balance was not written\nlock conflict on no wait transaction"));
    const DbError refused(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"), DbError::Kind::ConstraintViolation);
    const AppError plain(QStringLiteral("Already posted"));
    constexpr int Always = 1000;
    const struct {
        const char* what;
        const AppError* failure;
        int failures;  // runs that fail before one goes through
        int runs;      // runs made
        bool reaches;  // the failure reaches the caller
    } cases[] = {
        {"a conflict twice, then through", &conflict, 2, 3, false},
        {"a conflict told again in other words", &toldAgain, 1, 2, false},
        {"a conflict every time", &conflict, Always, LockConflictRetry::Attempts, true},
        {"a refused row", &refused, Always, 1, true},
        {"a refusal of the program", &plain, Always, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int runs = 0;
        int putBack = 0;
        QString reached;
        try {
            LockConflictRetry::run(
                [&] {
                    if (++runs <= c.failures) {
                        if (const auto* db = dynamic_cast<const DbError*>(c.failure))
                            throw *db;
                        throw *c.failure;
                    }
                },
                [&] { ++putBack; });
        } catch (const AppError& error) {
            reached = error.message();
            EXPECT_EQ(LockConflictRetry::lostRace(error), LockConflictRetry::lostRace(*c.failure));
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(putBack, c.runs - 1);
        EXPECT_EQ(reached, c.reaches ? c.failure->message() : QString());
    }
}
