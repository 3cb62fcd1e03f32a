// What a user is told of a race lost to another workstation: the engine's
// words never, the one clear message in the interface language instead,
// the words themselves in the client error log; every other text as it is.

#include "platform/core/LostRace.h"
#include "platform/core/UiText.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
QStringList logged;

void keepLine(const QString& line)
{
    logged << line;
}

QString marked(const QString& english)
{
    return QStringLiteral("[ar] ") + english;
}
}

TEST(LostRace, TheEnginesWordsGiveWayToTheClearMessageAndAreLogged)
{
    const QString clear = QStringLiteral(
        "[ar] Another workstation was changing the same records at the same time. Nothing was posted; try again.");
    const struct {
        const char* text;
        bool lost;
    } cases[] = {
        {"deadlock\n-update conflicts with concurrent update\n-concurrent transaction number is 16645\n"
         "-At procedure 'NEXT_HISTORY_ENTRY_DATE' line: 6, col: 5\nAt procedure 'INSERT_CUST_HISTORY' line: 6, col: 5",
         true},
        {"lock conflict on no wait transaction", true},
        {"Lock time-out on wait transaction", true},
        // Told again by a routine on the way, with words of its own first.
        {"Error: Employee salary summary table was not updated\ndeadlock\n-update conflicts with concurrent update", true},
        {"Record changed by another user", false},
        {"violation of FOREIGN KEY constraint \"FK_ITEMS\" on table \"ITEMS\"", false},
        {"The period is shut: nothing can be posted in it", false},
        {"الفترة مغلقة", false},
        {"", false},
    };
    setUiTextTranslator(&marked);
    LostRace::setLogWriter(&keepLine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        logged.clear();
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(LostRace::holdsEngineWords(text), c.lost);
        EXPECT_EQ(LostRace::shownText(text), c.lost ? clear : text);
        EXPECT_EQ(logged.size(), c.lost ? 1 : 0);
        if (c.lost)
            EXPECT_TRUE(logged.value(0).endsWith(text));
    }
    LostRace::setLogWriter(nullptr);
    setUiTextTranslator(nullptr);
}
