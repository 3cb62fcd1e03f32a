#pragma once

#include <QString>

// What a user is told of work that lost a race to another workstation (a
// lock or update conflict, a deadlock): one clear message in the interface
// language, never the engine's own words, which go to the client error log.
namespace LostRace {

// "Another workstation was changing the same records at the same time.
// Nothing was posted; try again." in the interface language (uiText).
QString userText();

// Whether a text holds the engine's words of a lost race ("deadlock",
// "update conflicts with concurrent update", "lock conflict on no wait
// transaction", ...).
bool holdsEngineWords(const QString& text);

// text as it is; or, when it holds the engine's words, userText(), the
// text itself written to the client error log.
QString shownText(const QString& text);

// The client error log lives above this layer; it installs its writer
// here. Without one nothing is written.
using LogWriter = void (*)(const QString& line);
void setLogWriter(LogWriter writer);
void writeLog(const QString& line);

}
