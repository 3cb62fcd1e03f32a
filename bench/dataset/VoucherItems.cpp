/*
 * Gives benchmarks a ten-column table, computed rows for it and a client dataset wired to read it
 * back. The column list fixes the order that the row values, the insert's parameters and the
 * select share, so a change to one has to be made in the others. The table must exist before rows
 * go in or the dataset is opened.
 */
#include "bench/dataset/VoucherItems.h"

#include "platform/core/Money.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"

#include <QDate>

const char* const VoucherItemColumns =
    "VOUCHER_ID, ITEM_NO, ACCOUNT_ID, DEBIT, CREDIT, CURRENCY_ID, RATE, ITEM_DATE, DESCRIPTION, POSTED";

void createVoucherItemTable(DbConnection& connection, const QString& table)
{
    connection.executeDirect(QStringLiteral(
        "CREATE TABLE %1 (VOUCHER_ID BIGINT NOT NULL, ITEM_NO INTEGER NOT NULL, ACCOUNT_ID BIGINT,"
        " DEBIT NUMERIC(18,4), CREDIT NUMERIC(18,4), CURRENCY_ID SMALLINT, RATE NUMERIC(18,4), ITEM_DATE DATE,"
        " DESCRIPTION VARCHAR(100), POSTED SMALLINT, PRIMARY KEY (VOUCHER_ID, ITEM_NO))").arg(table));
}

// Depends on i alone, and consecutive pairs share a voucher, so the primary key stays unique. Row
// 3 is voucher 2, item 2, account 1103, with a zero debit and a credit of 1000411 raw units.
QVariantList voucherItem(int i)
{
    const bool debit = i % 2 == 0;
    const Money amount = Money::fromRaw(1000000 + qint64(i) * 137);
    return {qint64(i / 2 + 1), i % 2 + 1, qint64(1100 + i % 50), QVariant::fromValue(debit ? amount : Money()),
            QVariant::fromValue(debit ? Money() : amount), 1 + i % 3, QVariant::fromValue(Money::fromRaw(10000 + i % 7)),
            QDate(2024, 1, 1).addDays(i % 365), QStringLiteral("قيد يومية رقم %1 - voucher item").arg(i), 1};
}

QString voucherItemInsert(const QString& table)
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9)")
        .arg(table, QLatin1String(VoucherItemColumns));
}

void setVoucherItemParams(DbQuery& insert, const QVariantList& values)
{
    // Static, so the names are built once and not for each row; values may hold ten entries at
    // most.
    static const QString names[] = {QStringLiteral("P0"), QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                                    QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("P6"), QStringLiteral("P7"),
                                    QStringLiteral("P8"), QStringLiteral("P9")};
    for (int c = 0; c < values.size(); ++c)
        insert.setParam(names[c], values[c]);
}

VoucherItemsDataSet::VoucherItemsDataSet(DbConnection& connection, const QString& table) : query(connection)
{
    query.setSql(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(VoucherItemColumns), table));
    provider.setDataSet(&query);
    dataSet.setProvider(&provider);
}
