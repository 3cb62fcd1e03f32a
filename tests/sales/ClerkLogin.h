#pragma once

#include <QString>
#include <QStringList>

class SalesBook;

// A clerk on the test server: the book's employee given a database login of
// his own and a security level (2 unless told), his rights set by the
// rights service, then refused inserts, updates and deletes on the tables
// named (what his applications would not give him). The program is
// reconnected on his login, he is logged in and the sales module is made
// when there is none.
class ClerkLogin {
public:
    ClerkLogin(SalesBook& book, int employee, const QStringList& refusedTables, int level = 2);

    const QString& user() const { return m_user; }
    // The administrator's connections open on the book now.
    int administratorAttachments() const;

private:
    SalesBook& m_book;
    QString m_user;
};
