#pragma once

#include <QString>

// The type of a column as the database declares it.
enum class DbFieldType {
    SmallInt,
    Integer,
    BigInt,
    Numeric,   // NUMERIC or DECIMAL, also an integer type declared with decimals
    Float,
    Double,
    Char,
    VarChar,
    Date,
    Time,
    Timestamp,
    TextBlob,  // BLOB SUB_TYPE TEXT
    Blob,      // any other blob
    Boolean,
    Other,     // arrays and types this layer does not read
};

// One column of a table or of a query's result.
struct DbColumn {
    QString name;            // the result's alias, or the table's column name
    DbFieldType type = DbFieldType::Other;
    // Characters for Char and VarChar (never UTF-8 bytes); the precision for
    // Numeric (from a table; a query's result gives the widest precision of
    // its storage: 4, 9 or 18); 0 for the other types.
    int size = 0;
    int scale = 0;           // number of decimals, 0 for non-numeric types
    bool nullable = true;
    bool inPrimaryKey = false;   // only filled for the columns of a table
    bool computed = false;       // COMPUTED BY: read only; only filled for the columns of a table
    bool hasDefault = false;     // a default (its own or its domain's) or an identity: a column an
                                 // INSERT leaves out may get a value; only filled for a table's columns
    // Where a query's column comes from: its table and that table's column;
    // empty for expressions. For a table's columns, the table itself.
    QString table;
    QString field;
};
