#pragma once

#include <QString>
#include <optional>

// What a user is told when the database server refused him a right on an
// object of the book ("no permission for INSERT access to TABLE KEYS"): a
// refusal of his rights in the interface language, naming the table as the
// program names it, never the engine's words, which go to the client error
// log (LostRace::writeLog).
namespace RightsRefusal {

// A refusal as the engine words it: the operation (INSERT, UPDATE, DELETE,
// SELECT, EXECUTE, ...), the kind of object (TABLE, VIEW, PROCEDURE, ...)
// and its name, as written there.
struct Refusal {
    QString operation;
    QString kind;
    QString object;
};

// The engine's refusal of a right in a text; none when it holds none.
std::optional<Refusal> find(const QString& text);

// The refusal in the interface language (uiText), the object named by the
// installed namer: 'Your rights do not let you add records to "Parts". A
// manager gives rights in the "Access Control" window.'
QString userText(const Refusal& refusal);

// text as it is; or, when it holds the engine's refusal of a right,
// userText() of it, the text itself written to the client error log.
QString shownText(const QString& text);

// The program names its tables above this layer; it installs the namer
// here. Without one an object is named as the engine names it.
using ObjectNamer = QString (*)(const QString& kind, const QString& object);
void setObjectNamer(ObjectNamer namer);

}
