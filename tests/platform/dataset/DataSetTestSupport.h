#pragma once

#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

// An item list used by the dataset tests: ID (required), NAME, AMOUNT
// (money), DAY (date), QTY (integer), with the rows given, written as base
// data (no change log) so that each test starts from a clean log.
struct ItemRow {
    int id;
    const char* name; // null pointer: null
    const char* amount;
    const char* day;  // ISO date
    int qty;          // -1: null
};

inline std::unique_ptr<ClientDataSet> makeItems(const std::vector<ItemRow>& rows)
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->fieldDefs().add(QStringLiteral("ID"), FieldType::Integer, 0, true);
    ds->fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 40);
    ds->fieldDefs().add(QStringLiteral("AMOUNT"), FieldType::Money);
    ds->fieldDefs().add(QStringLiteral("DAY"), FieldType::Date);
    ds->fieldDefs().add(QStringLiteral("QTY"), FieldType::Integer);
    ds->createDataSet();
    ds->setLogChanges(false);
    for (const ItemRow& r : rows) {
        ds->append();
        ds->fieldByName(QStringLiteral("ID")).setAsInteger(r.id);
        if (r.name)
            ds->fieldByName(QStringLiteral("NAME")).setAsString(QString::fromUtf8(r.name));
        if (r.amount)
            ds->fieldByName(QStringLiteral("AMOUNT")).setAsString(QString::fromLatin1(r.amount));
        if (r.day)
            ds->fieldByName(QStringLiteral("DAY")).setAsDate(QDate::fromString(QString::fromLatin1(r.day), Qt::ISODate));
        if (r.qty >= 0)
            ds->fieldByName(QStringLiteral("QTY")).setAsInteger(r.qty);
        ds->post();
    }
    ds->setLogChanges(true);
    ds->first();
    return ds;
}

// The IDs of the rows the dataset shows, in its order; the cursor ends on
// the row it stood on.
inline std::vector<int> ids(ClientDataSet& ds, const char* field = "ID")
{
    std::vector<int> out;
    const Bookmark here = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next())
        out.push_back(ds.fieldByName(QString::fromLatin1(field)).asInteger());
    if (here.isValid() && ds.bookmarkValid(here))
        ds.gotoBookmark(here);
    return out;
}

inline Money money(const char* text)
{
    Money m;
    Money::tryParse(QString::fromLatin1(text), m);
    return m;
}
