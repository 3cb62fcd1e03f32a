/*
 * Splits SQL scripts into statements, runs them against a database and checks the results and the
 * error messages. The split tests work on text alone and compare each statement with its line,
 * counted from 1; the run tests use a connection and look at what the script left behind. The line
 * numbers matter to both, because a statement that fails in run() is reported with its line.
 */
#include "platform/core/AppError.h"
#include "platform/db/DbError.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/SqlScript.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// gtest finds this by argument-dependent lookup when a comparison fails, so it has to stay in the
// namespace of SqlStatement and not move into the unnamed one below.
void PrintTo(const SqlStatement& s, std::ostream* os)
{
    *os << s.line << ": " << s.text.toStdString();
}

TEST(SqlScriptSplit, StatementsEndAtTerminatorsOutsideQuotesAndComments)
{
    const struct {
        const char* name;
        const char* script;
        QList<SqlStatement> expected;
    } cases[] = {
        {"plain", "CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);",
         {{"CREATE TABLE A (X INTEGER)", 1}, {"INSERT INTO A VALUES (1)", 2}}},
        {"empty statements and blanks", " ;;\n\n  SELECT 1 FROM RDB$DATABASE ;\n;", {{"SELECT 1 FROM RDB$DATABASE", 3}}},
        {"nothing but comments", "-- a;\n/* b; */\n", {}},
        {"literal", "INSERT INTO A VALUES ('a;b', 'it''s;');", {{"INSERT INTO A VALUES ('a;b', 'it''s;')", 1}}},
        {"delimited name", "CREATE TABLE \"A;\"\"B\" (X INTEGER);", {{"CREATE TABLE \"A;\"\"B\" (X INTEGER)", 1}}},
        {"line comment with quote", "SELECT 1 -- don't; stop\nFROM RDB$DATABASE;",
         {{"SELECT 1 -- don't; stop\nFROM RDB$DATABASE", 1}}},
        {"block comment", "SELECT /* ; ' \" */ 1 FROM RDB$DATABASE;", {{"SELECT /* ; ' \" */ 1 FROM RDB$DATABASE", 1}}},
        {"leading comments dropped, line of the first word", "-- first\n/* second\n */\n  DROP TABLE A;",
         {{"DROP TABLE A", 4}}},
        {"quote spanning lines counts lines", "INSERT INTO A VALUES ('x\ny');\nDROP TABLE A;",
         {{"INSERT INTO A VALUES ('x\ny')", 1}, {"DROP TABLE A", 3}}},
        {"Arabic text", "INSERT INTO A VALUES ('شركة؛ الأمل');", {{"INSERT INTO A VALUES ('شركة؛ الأمل')", 1}}},
        {"byte order mark", "\xEF\xBB\xBFSELECT 1 FROM RDB$DATABASE;", {{"SELECT 1 FROM RDB$DATABASE", 1}}},
        {"set term for a PSQL body",
         "SET TERM ^ ;\nCREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO A VALUES (';');\nEND^\nSET TERM ; ^\nDROP TABLE A;",
         {{"CREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO A VALUES (';');\nEND", 2}, {"DROP TABLE A", 7}}},
        {"set term in lower case, terminator against the old one", "set term !!;\nSELECT 1 FROM RDB$DATABASE!!\nset term ;!!",
         {{"SELECT 1 FROM RDB$DATABASE", 2}}},
        {"SET that is no SET TERM", "SET GENERATOR G TO 5;\nSET TERMINAL;", {{"SET GENERATOR G TO 5", 1}, {"SET TERMINAL", 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlScript::split(QString::fromUtf8(c.script)), c.expected) << c.name;
}

TEST(SqlScriptSplit, UnfinishedTextIsRefusedWithItsLine)
{
    // The message names the terminator in force: after SET TERM ^ a statement ending in ; is still
    // open, and ^ is what is missing. A SET TERM that is itself cut short, or that gives a quoted
    // terminator, gets the message about its form instead.
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"SELECT 1 FROM RDB$DATABASE;\nINSERT INTO A VALUES ('x;);\n", "SQL script, line 2: the string is not closed"},
        {"SELECT \"A FROM B;", "SQL script, line 1: the quoted name is not closed"},
        {"SELECT 1 FROM RDB$DATABASE; /* open;", "SQL script, line 1: the comment is not closed"},
        {"DROP TABLE A;\n\nDROP TABLE B", "SQL script, line 3: the statement does not end with \";\""},
        {"SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN END;\n", "SQL script, line 2: the statement does not end with \"^\""},
        {"SET TERM ^", "SQL script, line 1: SET TERM is written SET TERM <new terminator> ;"},
        {"SET TERM ';' ;", "SQL script, line 1: SET TERM is written SET TERM <new terminator> ;"},
    };
    for (const auto& c : cases) {
        // EXPECT_THROW would not let the message be compared. ADD_FAILURE, unlike FAIL, lets the
        // remaining cases run.
        try {
            SqlScript::split(QString::fromUtf8(c.script));
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const DbError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.script;
        }
    }
}

namespace {
// Adds nothing to the base, but gives the database tests a suite name of their own to instantiate.
class SqlScriptRunTest : public DatabaseTest {};

qint64 count(DbConnection& conn, const QString& table)
{
    DbQuery q(conn, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    q.open();
    return q.value(0).toLongLong();
}
}

TEST_P(SqlScriptRunTest, RunsTablesDataAndProceduresInOrder)
{
    // Later statements rely on earlier ones: the procedure needs the table, and the call needs the
    // procedure. The semicolon inside the body is why SET TERM is there, and the body's :ID is the
    // procedure's own parameter, which must reach the engine as written.
    SqlScript::run(conn(), QStringLiteral(
        "-- a table, a procedure that fills it, and a call\n"
        "CREATE TABLE NOTES (ID INTEGER NOT NULL PRIMARY KEY, TEXT VARCHAR(20));\n"
        "INSERT INTO NOTES VALUES (1, 'one; two');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE ADD_NOTE (ID INTEGER) AS\n"
        "BEGIN\n"
        "  INSERT INTO NOTES VALUES (:ID, 'added');\n"
        "END^\n"
        "SET TERM ; ^\n"
        "EXECUTE PROCEDURE ADD_NOTE(2);\n"));
    EXPECT_EQ(DbMetadata::procedures(conn()), QStringList{QStringLiteral("ADD_NOTE")});
    DbQuery q(conn(), QStringLiteral("SELECT TEXT FROM NOTES ORDER BY ID"));
    q.open();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("one; two"));
    q.next();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("added"));
}

TEST_P(SqlScriptRunTest, StopsAtTheFailingStatementAndNamesIt)
{
    const QString script = QStringLiteral(
        "CREATE TABLE NOTES (ID INTEGER NOT NULL PRIMARY KEY);\n"
        "INSERT INTO NOTES VALUES (1);\n"
        "\n"
        "INSERT INTO NOTES VALUES (1);\n"
        "INSERT INTO NOTES VALUES (2);\n");
    try {
        SqlScript::run(conn(), script, QStringLiteral("100_notes.sql"));
        FAIL() << "the duplicate key was accepted";
    } catch (const DbError& error) {
        // The script name and line go in front of the message, while the kind and the engine code
        // stay readable, so a caller can still tell a constraint violation.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("100_notes.sql, line 4: "))) << error.message().toStdString();
        EXPECT_EQ(error.kind(), DbError::Kind::ConstraintViolation);
        EXPECT_NE(error.engineCode(), 0);
    }
    EXPECT_EQ(count(conn(), QStringLiteral("NOTES")), 1);   // before the failure: applied; after it: not run
}

TEST_P(SqlScriptRunTest, RunsAFileAndReportsAMissingOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("010_names.sql"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("CREATE TABLE NAMES (NAME VARCHAR(10));\nINSERT INTO NAMES VALUES ('عبد الرحمن');\n").toUtf8());
    // Closed first so that the buffered text is written out before runFile() opens the file by its
    // path.
    file.close();

    SqlScript::runFile(conn(), path);
    DbQuery q(conn(), QStringLiteral("SELECT NAME FROM NAMES"));
    q.open();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("عبد الرحمن"));   // ten characters, twenty bytes

    // DbError derives from AppError, so either one would satisfy this check.
    EXPECT_THROW(SqlScript::runFile(conn(), folder.filePath(QStringLiteral("missing.sql"))), AppError);
}

// SqlScriptSplit is not listed: its tests are plain TESTs that need no database and run once.
INSTANTIATE_TEST_SUITE_P(Db, SqlScriptRunTest,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
