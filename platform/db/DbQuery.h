#pragma once

#include "platform/db/DbColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

class DbConnection;
class DbValueSink;

// An SQL statement on a connection (the program's SQL datasets), prepared
// once and run as often as needed with new parameter values. A statement
// that returns rows is opened and read forward row by row; any other one
// (INSERT, UPDATE, DELETE, EXECUTE PROCEDURE, DDL) is executed.
//
//   DbQuery q(conn, "SELECT NAME FROM PARTS WHERE PART_ID = :ID");
//   q.setParam("ID", 7);
//   for (q.open(); !q.eof(); q.next())
//       names << q.value("NAME").toString();
//
// Parameters are written :NAME (any letter case) or :"Name" (exactly that
// name); a name may occur several times. Colons inside string literals,
// delimited identifiers and comments are text. A value stays set until it
// is set again or clearParams(); a parameter without a value is an error.
//
// Values read (null is a null QVariant):
//   SMALLINT, INTEGER, BIGINT, NUMERIC(p,0)  qint64
//   NUMERIC/DECIMAL with 1 to 4 decimals     Money (QVariant::fromValue), rescaled exactly
//   NUMERIC/DECIMAL with more decimals       Money, rounded half to even to four decimals
//                                            (the product of two amounts has eight)
//   FLOAT, DOUBLE PRECISION                  double
//   CHAR (trailing blanks trimmed), VARCHAR  QString (CHARACTER SET OCTETS: QByteArray)
//   DATE                                     QDate
//   TIME, TIMESTAMP                          TimeOfDay, Timestamp (WallClock.h): the wall clock
//                                            without a time zone, to the ten-thousandth of a
//                                            second; toTime() and toDateTime() read them too
//   BLOB SUB_TYPE TEXT / other blobs         QString / QByteArray, read whole
//   BOOLEAN                                  bool
// Values written are converted to the parameter's declared type, or refused
// with DbError when they cannot be (not a number, out of range, not a
// date). Integer and NUMERIC parameters take integers, bool, Money and
// decimal text. Rounding: a value with more decimals than the parameter
// holds (its scale; none for an integer) is rounded half to even to them,
// the rule that field assignments follow too (Field.h). A double is never
// money: it goes only to a column without decimals, and only when it holds a
// whole number. Text parameters take QString (sent as UTF-8), QByteArray and
// anything with a text form; DATE, TIME and TIMESTAMP take QDate,
// TimeOfDay, Timestamp, QTime, QDateTime (its date and time as they read)
// and ISO text; BOOLEAN takes bool and integers; blobs take QByteArray and
// QString.
class DbQuery {
public:
    explicit DbQuery(DbConnection& connection, const QString& sql = {});
    ~DbQuery();
    DbQuery(const DbQuery&) = delete;
    DbQuery& operator=(const DbQuery&) = delete;

    // Closes the query and forgets its statement and parameter values.
    void setSql(const QString& sql);
    QString sql() const;
    // The numbered transaction of the connection to run in. Without one
    // (the default) the query runs in a short transaction of its own:
    // execute() commits it on success and rolls it back on failure; open()
    // reads in a read-only one (read committed, so that it holds back no
    // garbage collection), kept until the last row has been read or close().
    // A selectable procedure that writes must therefore be opened in a
    // numbered transaction.
    void setTransaction(std::optional<int> id);

    // Prepares now; otherwise the first use does.
    void prepare();
    // The parameter names in order of first appearance.
    QStringList paramNames() const;
    void setParam(const QString& name, const QVariant& value);
    // The value of the parameter mark at that place in the text, counting
    // from 0 (a name met twice is two marks): a statement made with one
    // mark per value binds them in order without finding names.
    void setParamAt(int position, const QVariant& value);
    // As setParamAt, but the value is read where it lies, not copied: it
    // must stay as it is until the next execute() or open(), which reads it
    // and then forgets it (a mark bound so needs a value again before the
    // run after).
    void bindAt(int position, const QVariant& value);
    void setParams(const QVariantMap& values);
    void clearParams();

    // Runs a statement that returns rows and reads the first row.
    void open();
    // Until close(), or the end of the transaction its cursor reads in.
    bool isOpen() const;
    // True when no row is current: after the last row, or for no rows.
    bool eof() const;
    void next();
    void close();

    // Runs a statement that returns no rows. The output values of EXECUTE
    // PROCEDURE or of a RETURNING clause are then the current row.
    void execute();
    // The number of rows the last execute() inserted, updated or deleted
    // (through a server, asking costs a round trip).
    qint64 rowsAffected() const;

    // The columns of the result (prepares when needed).
    const QList<DbColumn>& columns();
    // -1 when the result has no such column. Names match exactly, then
    // upper-cased.
    int columnIndex(const QString& name);
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    // The current row's values handed to the sink column by column, without
    // a QVariant each (DbValueSink.h).
    void readRow(DbValueSink& sink) const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
