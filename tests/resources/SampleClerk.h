#pragma once

#include <QString>
#include <memory>

class DbConnection;
class SampleBook;

// An employee of the sample book on the test server given a database login
// of his own at a security level, his rights set by the rights service as
// the program sets them for that level. With `program`, the program is
// reconnected on his login and he is logged in (the data modules made before
// stay on the program's connection) until the clerk goes, when the program
// is reconnected on the login it had; without, the program stays as it was
// and connect() opens his plain SQL connection.
class SampleClerk {
public:
    SampleClerk(SampleBook& sample, int employee, int level, bool program = false);
    ~SampleClerk();
    SampleClerk(const SampleClerk&) = delete;
    SampleClerk& operator=(const SampleClerk&) = delete;

    const QString& user() const { return m_user; }
    // A connection of his own login.
    std::unique_ptr<DbConnection> connect() const;

private:
    SampleBook& m_sample;
    QString m_user;
    bool m_program;
    QString m_previousUser;
    QString m_previousPassword;
};
