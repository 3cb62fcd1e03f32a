#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QObject>
#include <QStringList>
#include <memory>

// A text of the tests' source, which is UTF-8.
inline QString text(const char* s)
{
    return QString::fromUtf8(s);
}

// A small company database (parts with a category, invoices with items)
// and a data module holding, for each table, an SQL dataset qX, a provider
// dspX and a client dataset cdsX wired the way the data modules wire them.
class ProviderTest : public DatabaseTest {
protected:
    struct Trio {
        SqlDataSet* query;
        DataSetProvider* provider;
        ClientDataSet* dataSet;
    };

    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* sql : {
                 "CREATE TABLE CATEGORIES (CATEGORY_ID INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(30))",
                 "CREATE TABLE PARTS (PART_ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL,"
                 " PRICE NUMERIC(18,4), QTY INTEGER DEFAULT 0 CHECK (QTY >= 0), NOTE VARCHAR(100),"
                 " CATEGORY_ID INTEGER, MEMO BLOB SUB_TYPE TEXT)",
                 "CREATE TABLE INVOICES (INVOICE_ID INTEGER NOT NULL PRIMARY KEY, CUSTOMER VARCHAR(60),"
                 " TOTAL NUMERIC(18,4))",
                 "CREATE TABLE INVOICE_ITEMS (INVOICE_ID INTEGER NOT NULL REFERENCES INVOICES, ITEM_NO INTEGER NOT NULL,"
                 " AMOUNT NUMERIC(18,4), PRIMARY KEY (INVOICE_ID, ITEM_NO))",
             })
            conn().executeDirect(QString::fromLatin1(sql));
        for (const char* sql : {
                 "INSERT INTO CATEGORIES VALUES (1, 'Hardware')",
                 "INSERT INTO PARTS (PART_ID, NAME, PRICE, QTY, NOTE, CATEGORY_ID) VALUES (1, 'Bolt', 1.5, 10, 'n1', 1)",
                 "INSERT INTO PARTS (PART_ID, NAME, PRICE, QTY, NOTE, CATEGORY_ID) VALUES (2, 'Nut', 0.25, 20, 'n2', 1)",
                 "INSERT INTO PARTS (PART_ID, NAME, PRICE, QTY, NOTE, CATEGORY_ID) VALUES (3, 'Washer', 0.1, 30, 'n3', NULL)",
                 "INSERT INTO INVOICES VALUES (1, 'First customer', 100)",
                 "INSERT INTO INVOICES VALUES (2, 'Second customer', 50)",
                 "INSERT INTO INVOICE_ITEMS VALUES (1, 1, 60)",
                 "INSERT INTO INVOICE_ITEMS VALUES (1, 2, 40)",
                 "INSERT INTO INVOICE_ITEMS VALUES (2, 1, 50)",
             })
            conn().execute(QString::fromLatin1(sql));
        module = std::make_unique<QObject>();
        parts = trio("Parts", "SELECT * FROM PARTS ORDER BY PART_ID");
        invoices = trio("Invoices", "SELECT * FROM INVOICES ORDER BY INVOICE_ID");
        items = trio("InvoiceItems", "SELECT * FROM INVOICE_ITEMS ORDER BY INVOICE_ID, ITEM_NO");
    }

    void TearDown() override
    {
        module.reset(); // the queries go before their connection
        DatabaseTest::TearDown();
    }

    Trio trio(const char* name, const char* sql)
    {
        auto* query = new SqlDataSet(conn(), module.get());
        query->setObjectName(QStringLiteral("q%1").arg(QLatin1String(name)));
        query->setSql(QString::fromLatin1(sql));
        auto* provider = new DataSetProvider(module.get());
        provider->setObjectName(QStringLiteral("dsp%1").arg(QLatin1String(name)));
        provider->setDataSet(query);
        auto* dataSet = new ClientDataSet(module.get());
        dataSet->setObjectName(QStringLiteral("cds%1").arg(QLatin1String(name)));
        dataSet->setProviderName(provider->objectName());
        // As a data module finds its providers: by name, in any letter case.
        dataSet->setProvider(findProvider(*module, dataSet->providerName().toUpper()));
        return {query, provider, dataSet};
    }

    // One value read from the database in a transaction of its own.
    QVariant scalar(const QString& sql)
    {
        DbQuery query(conn(), sql);
        query.open();
        return query.eof() ? QVariant() : query.value(0);
    }

    // The parts as the database holds them: "ID NAME QTY" per row.
    QStringList partsInDb()
    {
        QStringList rows;
        DbQuery query(conn(), QStringLiteral("SELECT PART_ID, NAME, QTY FROM PARTS ORDER BY PART_ID"));
        for (query.open(); !query.eof(); query.next())
            rows << QStringLiteral("%1 %2 %3").arg(query.value(0).toInt()).arg(query.value(1).toString()).arg(query.value(2).toInt());
        return rows;
    }

    static Field& f(ClientDataSet& ds, const char* name) { return ds.fieldByName(QString::fromLatin1(name)); }

    // Edits the row with the key: field = value.
    static void change(ClientDataSet& ds, int partId, const char* field, const QVariant& value)
    {
        ASSERT_TRUE(ds.locate(QStringLiteral("PART_ID"), partId));
        ds.edit();
        f(ds, field).setValue(value);
        ds.post();
    }

    std::unique_ptr<QObject> module;
    Trio parts{};
    Trio invoices{};
    Trio items{};
};
