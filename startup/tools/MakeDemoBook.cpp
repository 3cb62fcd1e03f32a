// Makes a demo company book to log in to, until the first-run set-up makes
// one.
//
//   make_demo_book [--configure] <empty database image> <book folder>
//       Makes <book folder>/PRUX.FDB with the employee "ADMIN" whose password
//       is the first line of standard input, never an argument (arguments
//       show in the process list and in shell histories), and the ledger's
//       sample rows (Seed/ledger_sample.sql beside the tool). With --configure
//       an existing book is kept (no password is read) and the settings of
//       ORBLEK point at the book: "APPLICATION"/"DatabaseName" and the
//       administrator login of the embedded engine, "SYSDBA".
//   make_demo_book --configured
//       Exit status 0 when the settings of ORBLEK name a database file that
//       exists, 1 otherwise.

#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/SqlScript.h"
#include "platform/settings/SettingsStore.h"
#include "startup/DemoBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {
const QString App = QStringLiteral("APPLICATION");

SettingsStore programSettings()
{
    return SettingsStore(SettingsStore::defaultPath(QStringLiteral("ORBLEK")));
}

bool bookConfigured()
{
    return QFileInfo::exists(programSettings().readString(App, QStringLiteral("DatabaseName")));
}

// The ledger's sample chart, currency, bank and fiscal year.
void seedLedger(const QString& database)
{
    DbConnection connection;
    connection.setLogin(DbLogin{database, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    SqlScript::runFile(connection, QCoreApplication::applicationDirPath() + QStringLiteral("/Seed/ledger_sample.sql"));
}

int usage()
{
    std::fprintf(stderr, "Usage: make_demo_book [--configure] <empty database image> <book folder>\n"
                         "       (the password of the employee ADMIN is the first line of standard input)\n"
                         "       make_demo_book --configured\n");
    return 2;
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--configured")})
        return bookConfigured() ? 0 : 1;
    const bool configure = !arguments.isEmpty() && arguments.first() == QLatin1String("--configure");
    if (configure)
        arguments.removeFirst();
    if (arguments.size() != 2)
        return usage();
    try {
        QString database = QDir(arguments[1]).absoluteFilePath(QStringLiteral("PRUX.FDB"));
        if (!configure || !QFileInfo::exists(database)) {
            const QString password = QTextStream(stdin).readLine();
            if (password.isEmpty()) {
                std::fprintf(stderr, "make_demo_book: the password is empty\n");
                return 2;
            }
            database = CreateDemoBook(arguments[0], arguments[1], QStringLiteral("ADMIN"), password);
            seedLedger(database);
        }
        if (configure) {
            SettingsStore settings = programSettings();
            settings.writeString(App, QStringLiteral("DatabaseName"), database);
            settings.writeString(App, QStringLiteral("DbAdminLoginId"), QStringLiteral("SYSDBA"));
        }
        std::printf("%s\n", qPrintable(database));
    } catch (const AppError& error) {
        std::fprintf(stderr, "make_demo_book: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
