#pragma once

#include <QString>
#include <QStringList>

// The sample company's names in English that its Arabic book holds in
// Arabic: each text of a row of the English image (customers, parts,
// periods, pay heads, descriptions...) whose row in the Arabic image holds
// another text in the same column. Codes, logins and mail addresses are
// the same in both and are none of them.
namespace SampleNames {

// The names (with a Latin word of three letters or more), read from the
// built images once a run.
const QStringList& english();
// The texts that show one of the names as a whole (not inside a longer
// word), each with the name: "text (name)".
QStringList showing(const QStringList& texts, const QStringList& names);

}
