// A clerk of level 2 with his own server login who writes stock movements
// in plain SQL: the book refuses a movement that takes out of its sending
// store more than the store holds, as the movement's save does, whatever
// the order of his statements (the store lowered before or after the line,
// a line raised, the sending store changed); what the save lets through
// stays allowed: all a store holds, a part that keeps no stock, the
// posting's costs on a line and a line deleted.

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "startup/MisDm.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
const char* const Refusal = "A stock movement cannot take out of a store more than the store holds";

// The store quantities and the movements' lines, as the administrator
// reads them.
QString bookState(SalesBook& book)
{
    auto admin = book.fixture.db().connect();
    return readValue(*admin, QStringLiteral("SELECT LIST(PART_ID || '@' || STORE_ID || ':' || COALESCE(ON_HAND, '-'))"
                                            " FROM (SELECT * FROM STORE_PARTS ORDER BY PART_ID, STORE_ID)"))
               .toString() +
           u'|' +
           readValue(*admin, QStringLiteral("SELECT LIST(MOVEMENT_ID || '/' || ITEM_NO || ':' || PART_ID || 'x' || QUANTITY)"
                                            " FROM (SELECT * FROM STOCK_MOVEMENT_ITEMS ORDER BY MOVEMENT_ID, ITEM_NO)"))
               .toString() +
           u'|' +
           readValue(*admin, QStringLiteral("SELECT LIST(MOVEMENT_ID || ':' || FROM_STORE)"
                                            " FROM (SELECT * FROM STOCK_MOVEMENTS ORDER BY MOVEMENT_ID)"))
               .toString();
}
}

TEST(StockMovementClerk, TheBookRefusesTakingMoreThanTheSendingStoreHolds)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    SalesBook book(TestDatabase::Where::Server);
    DbConnection& admin = book.conn();
    book.addPart(10, QStringLiteral("Bolt"));
    book.addPart(11, QStringLiteral("Nut"));
    book.addPart(12, QStringLiteral("Fitting"), {}, 3);
    // Store 1 holds 3 bolts, store 2 none; movement 700 from store 1 has no
    // line yet, movement 701 from store 2 sends 4 bolts it took before.
    admin.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (10, 1, 3)"));
    admin.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (10, 2, 0)"));
    const QVariantMap dates{{QStringLiteral("D"), QDate(QDate::currentDate().year(), 1, 10)},
                            {QStringLiteral("P"), QDate(QDate::currentDate().year(), 1, 31)},
                            {QStringLiteral("Y"), book.yearStart()}};
    for (const char* movement : {"700, 1, 2", "701, 2, 1"})
        admin.execute(QStringLiteral("INSERT INTO STOCK_MOVEMENTS (MOVEMENT_ID, FROM_STORE, TO_STORE, ENTRY_DATE, PERIOD,"
                                     " FISCAL_YEAR, BRANCH_ID, POSTED) VALUES (%1, :D, :P, :Y, 1, 0)")
                          .arg(QString::fromLatin1(movement)),
                      dates);
    admin.execute(QStringLiteral("INSERT INTO STOCK_MOVEMENT_ITEMS (MOVEMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (701, 1, 10, 4)"));

    ClerkLogin clerk(book, 2, {});
    DbConnection& own = book.mis().sqlConn;
    const auto block = [](const char* statements) {
        return QStringLiteral("EXECUTE BLOCK AS BEGIN %1 END").arg(QString::fromLatin1(statements));
    };
    const QString before = bookState(book);
    const struct {
        const char* what;
        QString sql;
    } refused[] = {
        {"5 of the 3 bolts, the store lowered first",
         block("UPDATE STORE_PARTS SET ON_HAND = ON_HAND - 5 WHERE PART_ID = 10 AND STORE_ID = 1;"
               " UPDATE STORE_PARTS SET ON_HAND = ON_HAND + 5 WHERE PART_ID = 10 AND STORE_ID = 2;"
               " INSERT INTO STOCK_MOVEMENT_ITEMS (MOVEMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (700, 1, 10, 5);")},
        {"5 of the 3 bolts, the line written first",
         block("INSERT INTO STOCK_MOVEMENT_ITEMS (MOVEMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (700, 1, 10, 5);"
               " UPDATE STORE_PARTS SET ON_HAND = ON_HAND - 5 WHERE PART_ID = 10 AND STORE_ID = 1;")},
        {"nuts the store never held, its row made after the line",
         block("INSERT INTO STOCK_MOVEMENT_ITEMS (MOVEMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (700, 1, 11, 2);"
               " INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (11, 1, -2);")},
        {"a line raised from 4 to 5 out of a store that holds none",
         block("UPDATE STORE_PARTS SET ON_HAND = ON_HAND - 1 WHERE PART_ID = 10 AND STORE_ID = 2;"
               " UPDATE STOCK_MOVEMENT_ITEMS SET QUANTITY = 5 WHERE MOVEMENT_ID = 701;")},
        {"4 bolts sent from store 1 instead, the store lowered first",
         block("UPDATE STORE_PARTS SET ON_HAND = ON_HAND + 4 WHERE PART_ID = 10 AND STORE_ID = 2;"
               " UPDATE STORE_PARTS SET ON_HAND = ON_HAND - 4 WHERE PART_ID = 10 AND STORE_ID = 1;"
               " UPDATE STOCK_MOVEMENTS SET FROM_STORE = 1 WHERE MOVEMENT_ID = 701;")},
        {"4 bolts sent from store 1 instead, the movement changed first",
         block("UPDATE STOCK_MOVEMENTS SET FROM_STORE = 1 WHERE MOVEMENT_ID = 701;"
               " UPDATE STORE_PARTS SET ON_HAND = ON_HAND - 4 WHERE PART_ID = 10 AND STORE_ID = 1;")},
    };
    for (const auto& attempt : refused) {
        try {
            own.execute(attempt.sql);
            ADD_FAILURE() << attempt.what << " was let through";
        } catch (const DbError& error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromLatin1(Refusal))) << attempt.what << ": " << error.message().toStdString();
        }
    }
    EXPECT_EQ(bookState(book).toStdString(), before.toStdString());

    // What a save may write: all 3 bolts, 9 fittings that keep no stock;
    // the posting's costs on a line out of a store that sold more since,
    // and a line deleted, which gives back.
    own.execute(block("UPDATE STORE_PARTS SET ON_HAND = ON_HAND - 3 WHERE PART_ID = 10 AND STORE_ID = 1;"
                      " INSERT INTO STOCK_MOVEMENT_ITEMS (MOVEMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (700, 1, 10, 3);"
                      " INSERT INTO STOCK_MOVEMENT_ITEMS (MOVEMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (700, 2, 12, 9);"));
    // (The administrator on a connection of his own: the book's is the
    // clerk's now.)
    book.fixture.db().connect()->execute(QStringLiteral("UPDATE STORE_PARTS SET ON_HAND = -1 WHERE PART_ID = 10 AND STORE_ID = 2"));
    own.execute(QStringLiteral("UPDATE STOCK_MOVEMENT_ITEMS SET COST = 4 WHERE MOVEMENT_ID = 701"));
    own.execute(QStringLiteral("DELETE FROM STOCK_MOVEMENT_ITEMS WHERE MOVEMENT_ID = 701"));
    EXPECT_EQ(bookState(book).toStdString(), "10@1:0.0000,10@2:-1.0000|700/1:10x3.0000,700/2:12x9.0000|700:1,701:2");
}
