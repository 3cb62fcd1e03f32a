// The connection dialog of a logged-in user sends the stored administrator
// login only to a database server this computer used before, or to a new
// one the user agrees to; the servers agreed to are remembered.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/db/DbQuery.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using Globals::ConfigRec;

namespace {
const QString Question = QStringLiteral("was not used before on this computer");

// Opens a new store on each call, so the answer comes from the settings and not from a value the
// data module holds.
QString knownServers()
{
    return ApplicData::SettingsStore().readString(QStringLiteral("APPLICATION"), QStringLiteral("KnownDbServers"));
}

// The database the first data module's connection is on.
QString connectedDatabase()
{
    // MON$DATABASE is Firebird's monitoring table with one row for the attached database. Asking
    // the connection itself shows where it really is, independently of what ConfigRec says.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT MON$DATABASE_NAME FROM MON$DATABASE"));
    query.open();
    return query.value(0).toString();
}

// An empty server stands for a local database file, as with toLocal below.
ConnectionData entryFor(const QString& server, const QString& database)
{
    ConnectionData entry;
    entry.DatabaseServer = server;
    entry.DatabaseName = database;
    return entry;
}
}

TEST(ConnectionQuestion, ANewServerRefusedGetsNothingAndTheBookStays)
{
    MisDmOnDatabase fixture;
    // Taken before the attempt, so the refusal can be shown to leave the connection on the same
    // database.
    const QString before = connectedDatabase();
    // The entries stand in for what the user picks in the connection dialog. The .invalid domain
    // is reserved and never resolves, so no real server can be reached by this name.
    fixture.home().screens->connections = {entryFor(QStringLiteral("books.example.invalid/3050:"), QStringLiteral("/srv/ACME/PRUX.FDB"))};
    ScopedDialogScript script({{DialogKind::YesNo, Question, DialogAnswer::No}});
    EXPECT_FALSE(fixture.dm().GetAndSaveConnectionData(true));
    script->verifyFinished();
    EXPECT_TRUE(fixture.dm().sqlConn.isConnected());
    EXPECT_EQ(connectedDatabase(), before);
    // The configuration must be as untouched as the connection: still no server, still the
    // fixture's own file, and nothing remembered.
    EXPECT_TRUE(ConfigRec.App.DatabaseServer.isEmpty());
    EXPECT_EQ(ConfigRec.App.DatabaseName, fixture.db().file());
    EXPECT_TRUE(knownServers().isEmpty());
}

TEST(ConnectionQuestion, AServerAgreedToIsRememberedAndNotAskedAgain)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    MisDmOnDatabase fixture;
    TdmMis& dm = fixture.dm();
    TestDatabase remote(TestDatabase::Where::Server, TestDatabase::Content::Schema, QStringLiteral("REMOTE"));
    // The stored administrator login is what gets sent to the chosen server, so it has to be one
    // the test server accepts.
    dm.DbAdminLoginId = remote.adminLogin().user;
    dm.DbAdminPasWrd = remote.adminLogin().password;
    const ConnectionData toServer = entryFor(remote.serverAddress(), remote.file());
    const ConnectionData toLocal = entryFor({}, fixture.db().file());
    ScriptedScreens& screens = *fixture.home().screens;

    {
        ScopedDialogScript script({{DialogKind::YesNo, Question, DialogAnswer::Yes}});
        screens.connections = {toServer};
        ASSERT_TRUE(dm.GetAndSaveConnectionData(true));
        script->verifyFinished();
    }
    EXPECT_EQ(ConfigRec.App.DatabaseServer, remote.serverAddress());
    // Compared without regard to case, so the test does not depend on how the address is spelled
    // in the setting.
    EXPECT_TRUE(knownServers().contains(remote.serverAddress(), Qt::CaseInsensitive));

    // Back to the local book and to the server again: no question.
    ScopedDialogScript script;
    // Each call takes the next entry: the first goes back to the local file and empties
    // DatabaseServer, the second returns to the server. The empty script would fail on a repeated
    // question.
    screens.connections = {toLocal, toServer};
    ASSERT_TRUE(dm.GetAndSaveConnectionData(true));
    EXPECT_TRUE(ConfigRec.App.DatabaseServer.isEmpty());
    ASSERT_TRUE(dm.GetAndSaveConnectionData(true));
    script->verifyFinished();
    EXPECT_EQ(ConfigRec.App.DatabaseServer, remote.serverAddress());
    // Locals are destroyed in reverse order, so remote goes before the fixture that owns this
    // connection. Disconnecting here keeps the connection from being still attached to that
    // database when it goes.
    dm.sqlConn.disconnect();
}
