#include "platform/core/RightsRefusal.h"

#include "platform/core/LostRace.h"
#include "platform/core/UiText.h"

#include <QRegularExpression>

namespace RightsRefusal {
namespace {
ObjectNamer objectNamer = nullptr;

// The engine's words of a refused right; a delimited name is in double
// quotes.
const QRegularExpression& enginesWords()
{
    static const QRegularExpression words(QStringLiteral("no permission for (\\w+) access to (\\w+) (?:\"((?:[^\"]|\"\")+)\"|(\\S+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

QString named(const Refusal& refusal)
{
    return objectNamer ? objectNamer(refusal.kind, refusal.object) : refusal.object;
}
}

std::optional<Refusal> find(const QString& text)
{
    const QRegularExpressionMatch match = enginesWords().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString object = match.captured(3).isEmpty() ? match.captured(4) : match.captured(3).replace(QStringLiteral("\"\""),
                                                                                                          QStringLiteral("\""));
    return Refusal{match.captured(1).toUpper(), match.captured(2).toUpper(), object};
}

QString userText(const Refusal& refusal)
{
    const QString& operation = refusal.operation;
    const char* english = operation == QLatin1String("INSERT")   ? "Your rights do not let you add records to \"%1\"."
                          : operation == QLatin1String("UPDATE") ? "Your rights do not let you change the records of \"%1\"."
                          : operation == QLatin1String("DELETE") ? "Your rights do not let you delete records of \"%1\"."
                          : operation == QLatin1String("SELECT") ? "Your rights do not let you read \"%1\"."
                          : operation == QLatin1String("EXECUTE") ? "Your rights do not let you run \"%1\"."
                                                                  : "Your rights do not let you use \"%1\".";
    return uiText(english).arg(named(refusal)) + u' ' + uiText("A manager gives rights in the \"Access Control\" window.");
}

QString shownText(const QString& text)
{
    const std::optional<Refusal> refusal = find(text);
    if (!refusal)
        return text;
    LostRace::writeLog(QStringLiteral("The engine's refusal of a right was told in the user's words: ") + text);
    return userText(*refusal);
}

void setObjectNamer(ObjectNamer namer)
{
    objectNamer = namer;
}

}
