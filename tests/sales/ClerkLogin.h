#pragma once

#include <QString>
#include <QStringList>

class LedgerBook;

// A clerk on the test server: the book's employee given a database login of
// his own and a security level (2 unless told), his rights set by the
// rights service, then refused inserts, updates and deletes on the tables
// named (what his applications would not give him). The program is
// reconnected on his login and he is logged in; the data modules made
// before stay on the program's connection.
class ClerkLogin {
public:
    ClerkLogin(LedgerBook& book, int employee, const QStringList& refusedTables, int level = 2);

    const QString& user() const { return m_user; }
    // The administrator's connections open on the book now.
    int administratorAttachments() const;

private:
    LedgerBook& m_book;
    QString m_user;
};
