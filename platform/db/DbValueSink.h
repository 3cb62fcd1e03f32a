#pragma once

#include <QtGlobal>

// Takes the values of a result row as they are, without a QVariant each:
// what reads straight into typed storage (a client dataset's columns) use.
// DbQuery::readRow() calls one function per column, with the value as
// DbQuery::value() would give it (DbQuery.h), in its plain form:
//   integers without decimals              integer()
//   NUMERIC/DECIMAL with decimals          money(): ten-thousandths, rounded as value() rounds
//   FLOAT, DOUBLE PRECISION                real()
//   CHAR (trailing blanks trimmed), VARCHAR, text blobs
//                                          text(): UTF-8 bytes
//   CHARACTER SET OCTETS, other blobs      bytes()
//   DATE, TIME, TIMESTAMP                  date() (Julian day), time() and timestamp()
//                                          (ten-thousandths of a second since midnight)
//   BOOLEAN                                boolean()
class DbValueSink {
public:
    virtual void null(int column) = 0;
    virtual void integer(int column, qint64 value) = 0;
    virtual void money(int column, qint64 tenThousandths) = 0;
    virtual void real(int column, double value) = 0;
    virtual void text(int column, const char* utf8, qsizetype size) = 0;
    virtual void bytes(int column, const char* data, qsizetype size) = 0;
    virtual void date(int column, qint64 julianDay) = 0;
    virtual void time(int column, qint32 ticks) = 0;
    virtual void timestamp(int column, qint64 julianDay, qint32 ticks) = 0;
    virtual void boolean(int column, bool value) = 0;

protected:
    ~DbValueSink() = default;
};
