#pragma once

// Internal to platform/db: named parameters of SQL text.

#include <QByteArray>
#include <QStringList>

struct SqlWithParams {
    QByteArray text;     // UTF-8, each parameter replaced by '?'
    QStringList names;   // one per '?', in order; empty for a '?' written as such (which
                         // the database would take for a parameter too)
};

// Finds the parameters :NAME and :"NAME" of the SQL text, outside string
// literals ('...' and q'{...}'), delimited identifiers and comments.
// Undelimited names are upper-cased, as the database reads them. PSQL code
// is left alone: the body of EXECUTE BLOCK (after the AS that follows its
// declarations) and all of CREATE/ALTER/RECREATE of stored code.
SqlWithParams parseSqlParams(const QString& sql);
