/*
 * Recognises the database engine's lost-race messages by their wording and swaps them for one text
 * fit for the user. The original goes to an installable log writer.
 */
#include "platform/core/LostRace.h"

#include "platform/core/UiText.h"

namespace LostRace {
namespace {
LogWriter logWriter = nullptr;

// The engine's messages of a lost race, as its client formats them.
const char* const EngineWords[] = {
    "deadlock",
    "update conflicts with concurrent update",
    "concurrent transaction number is",
    "lock conflict on no wait transaction",
    "lock time-out on wait transaction",
};
}

QString userText()
{
    return uiText("Another workstation was changing the same records at the same time. Nothing was posted; try again.");
}

// One phrase anywhere in the text is enough, in upper or lower case.
bool holdsEngineWords(const QString& text)
{
    for (const char* words : EngineWords)
        if (text.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

// The whole text is replaced, including whatever surrounds the engine's words, so the log line is
// where the details remain.
QString shownText(const QString& text)
{
    if (!holdsEngineWords(text))
        return text;
    writeLog(QStringLiteral("The engine's words of a lost race were kept from the user: ") + text);
    return userText();
}

void setLogWriter(LogWriter writer)
{
    logWriter = writer;
}

void writeLog(const QString& line)
{
    if (logWriter)
        logWriter(line);
}

}
