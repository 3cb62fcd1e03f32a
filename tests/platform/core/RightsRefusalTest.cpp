// What a user is told when the database server refused him a right: his
// rights named in the interface language with the table as the program
// names it, never the engine's words, which go to the client error log;
// every other text as it is.

#include "platform/core/LostRace.h"
#include "platform/core/RightsRefusal.h"
#include "platform/core/UiText.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
QStringList refusalsLogged;

void keepRefusalLine(const QString& line)
{
    refusalsLogged << line;
}

QString markedRefusal(const QString& english)
{
    return QStringLiteral("[ar] ") + english;
}

QString programsName(const QString& kind, const QString& object)
{
    return kind == QLatin1String("TABLE") && object == QLatin1String("KEYS") ? QStringLiteral("Record numbers") : object;
}
}

TEST(RightsRefusal, TheEnginesRefusalReadsAsTheUsersRightsAndIsLogged)
{
    const QString manager = QStringLiteral(" [ar] A manager gives rights in the \"Access Control\" window.");
    const struct {
        const char* text;
        const char* shown; // null: shown as it is
    } cases[] = {
        {"no permission for INSERT access to TABLE KEYS", "[ar] Your rights do not let you add records to \"%1\"."},
        // As the client library words it, statement and codes around it.
        {"unsuccessful metadata update\nno permission for UPDATE access to TABLE \"KEYS\"\n-Error code: 335544352",
         "[ar] Your rights do not let you change the records of \"%1\"."},
        {"no permission for DELETE access to TABLE PARTS", "[ar] Your rights do not let you delete records of \"%1\"."},
        {"no permission for SELECT access to VIEW V_PAY", "[ar] Your rights do not let you read \"%1\"."},
        {"no permission for EXECUTE access to PROCEDURE NEXT_KEY", "[ar] Your rights do not let you run \"%1\"."},
        {"No Permission For references access to TABLE \"A\"\"B\"", "[ar] Your rights do not let you use \"%1\"."},
        {"violation of FOREIGN KEY constraint \"FK_ITEMS\" on table \"ITEMS\"", nullptr},
        {"You have no permission to post in this period", nullptr},
        {"", nullptr},
    };
    const char* const objects[] = {"Record numbers", "Record numbers", "PARTS", "V_PAY", "NEXT_KEY", "A\"B"};
    setUiTextTranslator(&markedRefusal);
    LostRace::setLogWriter(&keepRefusalLine);
    RightsRefusal::setObjectNamer(&programsName);
    int refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        refusalsLogged.clear();
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(RightsRefusal::find(text).has_value(), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(RightsRefusal::shownText(text),
                      QString::fromUtf8(c.shown).arg(QString::fromUtf8(objects[refused++])) + manager);
            ASSERT_EQ(refusalsLogged.size(), 1);
            EXPECT_TRUE(refusalsLogged.value(0).endsWith(text));
        } else {
            EXPECT_EQ(RightsRefusal::shownText(text), text);
            EXPECT_TRUE(refusalsLogged.isEmpty());
        }
    }
    RightsRefusal::setObjectNamer(nullptr);
    LostRace::setLogWriter(nullptr);
    setUiTextTranslator(nullptr);
}
