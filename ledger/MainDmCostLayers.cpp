// Cost layers: the value of stock per part and inventory account by the
// company's method (COST_CALC_METHOD 1 average cost, 2 first in first out,
// 3 last in first out), quantities added at a unit cost and drawn with
// their cost, the drawings that tie a document to the layers it used, and
// the costing of a whole document. Everything runs in the caller's
// transaction; a failure leaves its rollback to the caller.

#include "ledger/MainDm.h"

#include "foundation/Translate.h"
#include "ledger/CounterUpdate.h"
#include "ledger/Shared.h"
#include "ledger/TransactionMemo.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace {
enum Method { Average = 1, FirstInFirstOut = 2, LastInFirstOut = 3 };

int costMethod()
{
    const int method = dmMis->cdsCompany->fieldByName(QStringLiteral("COST_CALC_METHOD")).asInteger();
    return method == FirstInFirstOut || method == LastInFirstOut ? method : Average;
}

[[noreturn]] void raiseWithStatement(const char* message, const QString& statement)
{
    LastFailedSql = statement;
    throw AppError(TranslateMessageText(QString::fromLatin1(message)) + statement + u')');
}

DbQuery& prepared(DbQuery& query)
{
    query.setTransaction(dmMain->CallerTransaction());
    return query;
}

struct Layer {
    qint64 entry = 0;
    Money cost;
    Money quantity;
};

const QString AverageRowSql = QStringLiteral("SELECT COST, QUANTITY FROM INVENTORY_PART_AVRG_COSTS"
                                             " WHERE PART_ID = :PART_ID AND INVENTORY_ID = :INVENTORY_ID");

// The average row of the part and account.
std::optional<Layer> averageRow(qint64 part, qint64 account)
{
    DbQuery read(dmMis->sqlConn, AverageRowSql);
    prepared(read);
    read.setParam(QStringLiteral("PART_ID"), part);
    read.setParam(QStringLiteral("INVENTORY_ID"), account);
    read.open();
    if (read.eof())
        return std::nullopt;
    return Layer{0, moneyOf(read.value(0)), moneyOf(read.value(1))};
}

// The layers of the part and account that hold stock, oldest first (or
// newest first); only the first of them when firstOnly.
std::vector<Layer> stockLayers(qint64 part, qint64 account, bool newestFirst, bool firstOnly = false)
{
    DbQuery read(dmMis->sqlConn, QStringLiteral("SELECT %1ENTRY_ID, COST, QUANTITY FROM INVENTORY_PART_COSTS WHERE PART_ID = :PART_ID"
                                                " AND INVENTORY_ID = :INVENTORY_ID AND QUANTITY > 0 ORDER BY ENTRY_ID %2")
                                     .arg(firstOnly ? QStringLiteral("FIRST 1 ") : QString(),
                                          newestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    prepared(read);
    read.setParam(QStringLiteral("PART_ID"), part);
    read.setParam(QStringLiteral("INVENTORY_ID"), account);
    std::vector<Layer> layers;
    for (read.open(); !read.eof(); read.next())
        layers.push_back({read.value(0).toLongLong(), moneyOf(read.value(1)), moneyOf(read.value(2))});
    return layers;
}

qint64 highestEntry(const char* table)
{
    DbQuery highest(dmMis->sqlConn, QStringLiteral("SELECT MAX(ENTRY_ID) FROM %1").arg(QString::fromLatin1(table)));
    prepared(highest).open();
    return highest.value(0).toLongLong();
}

// A number from the generator, above every number the table holds (rows
// written before the generator was used): unique and rising. The number
// comes with what the key's index tells at once, in the same request:
// whether a row holds it or a higher one; the highest is read only then.
qint64 nextNumber(const char* generator, const char* table)
{
    DbQuery take(dmMis->sqlConn, QStringLiteral("EXECUTE BLOCK (STEP BIGINT = :STEP) RETURNS (NUMBER BIGINT, ABOVE SMALLINT) AS"
                                                " BEGIN NUMBER = GEN_ID(%1, :STEP);"
                                                " ABOVE = IIF(EXISTS(SELECT 1 FROM %2 WHERE ENTRY_ID >= :NUMBER), 1, 0); SUSPEND; END")
                                     .arg(QString::fromLatin1(generator), QString::fromLatin1(table)));
    take.setTransaction(dmMain->CallerTransaction());
    take.setParam(QStringLiteral("STEP"), 1);
    take.open();
    const qint64 number = take.value(0).toLongLong();
    const bool above = take.value(1).toInt() != 0;
    take.close();
    if (!above)
        return number;
    const qint64 max = highestEntry(table);
    if (number > max)
        return number;
    take.setParam(QStringLiteral("STEP"), max - number + 1);
    take.open();
    return take.value(0).toLongLong();
}

// "12.5": an amount with up to four decimals, no trailing zeros.
QString plainNumber(Money amount)
{
    QString text = amount.toString(4);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// "1042=12.5;": the part and its unit cost with up to four decimals.
QString partEntry(qint64 part, Money unitCost)
{
    return QString::number(part) + u'=' + plainNumber(unitCost) + u';';
}

// What one column of a row says, read in the caller's transaction; empty
// when there is no row.
QString columnOf(const QString& sql, qint64 key)
{
    DbQuery read(dmMis->sqlConn, sql);
    prepared(read).setParam(QStringLiteral("ID"), key);
    read.open();
    return read.eof() ? QString() : read.value(0).toString();
}

// A draw of a part that holds no stock in the inventory account (a new
// part never brought in, or brought in on another account), refused before
// anything is drawn: the part by its description and number and the
// account by its name, and how stock is brought in.
[[noreturn]] void refuseNoStock(qint64 part, qint64 account)
{
    const QString accountName = columnOf(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = :ID"), account);
    throw AppError(TranslateMessageText(QStringLiteral("The part %1 (%2) has no stock in the inventory account %3: bring it in first,"
                                                       " by a receipt of its purchase order or a stock adjustment"))
                       .arg(columnOf(QStringLiteral("SELECT DESCRIPTION FROM PARTS WHERE PART_ID = :ID"), part))
                       .arg(part)
                       .arg(accountName.isEmpty() ? QString::number(account) : accountName));
}

// A draw of more than the layers hold, refused before anything is drawn:
// the part, the inventory account, the quantity needed and the quantity
// available.
[[noreturn]] void refuseShortDraw(qint64 part, qint64 account, Money needed, Money available, const QString& statement)
{
    LastFailedSql = statement;
    QString accountName = QString::number(account);
    DbQuery name(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = :ID"));
    prepared(name).setParam(QStringLiteral("ID"), account);
    name.open();
    if (!name.eof())
        accountName = name.value(0).toString();
    name.close();
    throw AppError(TranslateMessageText(QStringLiteral("Part inventory quantity is less then the drawn quantity, ("))
                   + TranslateMessageText(QStringLiteral("Part: ")) + QString::number(part)
                   + TranslateMessageText(QStringLiteral(", inventory account: ")) + accountName
                   + TranslateMessageText(QStringLiteral(", needed: ")) + plainNumber(needed)
                   + TranslateMessageText(QStringLiteral(", available: ")) + plainNumber(available) + u')');
}

void insertRow(const QString& sql, const QVariantMap& params, const char* failure)
{
    DbQuery insert(dmMis->sqlConn, sql);
    prepared(insert);
    insert.setParams(params);
    insert.execute();
    if (insert.rowsAffected() == 0)
        throw AppError(TranslateMessageText(QString::fromLatin1(failure)));
}

void insertAverageDrawing(qint64 drawing, qint64 part, qint64 account, Money unitCost)
{
    insertRow(QStringLiteral("INSERT INTO INVENT_AVRG_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, INVENTORY_ID, UNIT_COST)"
                             " VALUES (:ENTRY_ID, :PART_ID, :INVENTORY_ID, :UNIT_COST)"),
              {{QStringLiteral("ENTRY_ID"), drawing}, {QStringLiteral("PART_ID"), part},
               {QStringLiteral("INVENTORY_ID"), account}, {QStringLiteral("UNIT_COST"), QVariant::fromValue(unitCost)}},
              "Was not able tro remove part count from inventory cost table");
}

qint64 insertCostLayer(Money unitCost, Money quantity, qint64 part, qint64 account)
{
    const qint64 entry = nextNumber("INVENTORY_PART_COST_ENTRY", "INVENTORY_PART_COSTS");
    insertRow(QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                             " VALUES (:ENTRY_ID, :INVENTORY_ID, :PART_ID, :COST, :QUANTITY)"),
              {{QStringLiteral("ENTRY_ID"), entry}, {QStringLiteral("INVENTORY_ID"), account}, {QStringLiteral("PART_ID"), part},
               {QStringLiteral("COST"), QVariant::fromValue(unitCost)}, {QStringLiteral("QUANTITY"), QVariant::fromValue(quantity)}},
              "Was not able to remove parts from part cost table");
    return entry;
}

// Adds change to the quantity of a layer from a fresh read of it, by the
// counter's guarded way, once the guarded update of the quantity the
// caller read changed no row (another workstation has drawn from the layer
// since). A draw the layer no longer holds is refused: a layer never goes
// below nothing.
void addToFreshLayerQuantity(TCounterUpdate& quantity, std::optional<int> transaction, Money change, const Layer& layer,
                             qint64 part, qint64 account)
{
    const QString statement = QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_COSTS WHERE ENTRY_ID = %1").arg(layer.entry);
    if (!quantity.read(transaction, {layer.entry}))
        raiseWithStatement("Part inventory record was not found, (", statement);
    quantity.change(transaction, {layer.entry}, [&](Money now) {
        if (now + change < Money())
            refuseShortDraw(part, account, -change, now, statement);
        return now + change;
    });
}

void useLayerQuantities(const std::function<void(TCounterUpdate&, std::optional<int>)>& use)
{
    const std::optional<int> transaction = dmMain->CallerTransaction();
    UseKeptCounter(dmMis->sqlConn, transaction, QStringLiteral("INVENTORY_PART_COSTS"), {QStringLiteral("ENTRY_ID")},
                   QStringLiteral("QUANTITY"),
                   {QStringLiteral("Part inventory record was not found, ("),
                    QStringLiteral("Tried 3 times to apply this SQL Statement with no success, (")},
                   [&](TCounterUpdate& quantity) { use(quantity, transaction); });
}

// Adds change to the quantity of a layer the caller read: at once by the
// guarded update while the layer still holds what was read, else from a
// fresh read.
void addToLayerQuantity(Money change, const Layer& layer, qint64 part, qint64 account)
{
    useLayerQuantities([&](TCounterUpdate& quantity, std::optional<int> transaction) {
        if (!quantity.addToRead(transaction, {layer.entry}, layer.quantity, change))
            addToFreshLayerQuantity(quantity, transaction, change, layer, part, account);
    });
}

// Sets the average row's quantity (and cost) while its quantity is still
// the one read; the same statement three times at most.
void writeAverageRow(qint64 part, qint64 account, Money oldQuantity, Money quantity, std::optional<Money> cost)
{
    DbQuery update(dmMis->sqlConn,
                   QStringLiteral("UPDATE INVENTORY_PART_AVRG_COSTS SET QUANTITY = :QUANTITY%1 WHERE PART_ID = :PART_ID"
                                  " AND INVENTORY_ID = :INVENTORY_ID AND QUANTITY IS NOT DISTINCT FROM :OLD_QUANTITY")
                       .arg(cost ? QStringLiteral(", COST = :COST") : QString()));
    prepared(update);
    update.setParam(QStringLiteral("QUANTITY"), QVariant::fromValue(quantity));
    if (cost)
        update.setParam(QStringLiteral("COST"), QVariant::fromValue(*cost));
    update.setParam(QStringLiteral("PART_ID"), part);
    update.setParam(QStringLiteral("INVENTORY_ID"), account);
    update.setParam(QStringLiteral("OLD_QUANTITY"), QVariant::fromValue(oldQuantity));
    ExecuteChangingARow(update);
}

// The statements of a costing's draws, prepared once and bound by place:
// the guarded update of a layer's quantity and the drawing that ties the
// document to it.
class LayerDraws {
public:
    LayerDraws()
        : m_take(dmMis->sqlConn, QStringLiteral("UPDATE INVENTORY_PART_COSTS SET QUANTITY = :NEW_QUANTITY"
                                                " WHERE ENTRY_ID = :ENTRY_ID AND QUANTITY = :OLD_QUANTITY")),
          m_drawing(dmMis->sqlConn, QStringLiteral("INSERT INTO INVENTORY_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY)"
                                                   " VALUES (:ENTRY_ID, :PART_ID, :COST_ENTRY_ID, :QUANTITY)"))
    {
    }

    // Takes quantity off the layer read: at once while it still holds what
    // was read (the guarded update of the counter's addToRead, prepared once
    // for the costing and bound by place), else from a fresh read.
    void take(const Layer& layer, Money quantity, qint64 part, qint64 account)
    {
        prepared(m_take).setParamAt(0, QVariant::fromValue(layer.quantity - quantity));
        m_take.setParamAt(1, layer.entry);
        m_take.setParamAt(2, QVariant::fromValue(layer.quantity));
        m_take.execute();
        if (m_take.rowsAffected() > 0)
            return;
        useLayerQuantities([&](TCounterUpdate& quantities, std::optional<int> transaction) {
            addToFreshLayerQuantity(quantities, transaction, -quantity, layer, part, account);
        });
    }

    void write(qint64 drawing, qint64 part, qint64 layer, Money quantity)
    {
        prepared(m_drawing).setParamAt(0, drawing);
        m_drawing.setParamAt(1, part);
        m_drawing.setParamAt(2, layer);
        m_drawing.setParamAt(3, QVariant::fromValue(quantity));
        m_drawing.execute();
        if (m_drawing.rowsAffected() == 0)
            throw AppError(TranslateMessageText(QStringLiteral("Was not able tro remove part count from inventory cost table")));
    }

private:
    DbQuery m_take;
    DbQuery m_drawing;
};

// Draws quantity of the part from its layers of the account (stock-holding,
// in the order they are drawn) and answers the cost drawn; nothing is
// drawn unless all of it can be.
Money drawFromLayers(LayerDraws& draws, const std::vector<Layer>& layers, Money quantity, qint64 part, qint64 account,
                     qint64 drawing)
{
    if (layers.empty())
        refuseNoStock(part, account);
    Money available;
    for (const Layer& layer : layers)
        available += layer.quantity;
    if (available < quantity)
        refuseShortDraw(part, account, quantity, available,
                        QStringLiteral("SELECT SUM(QUANTITY) FROM INVENTORY_PART_COSTS WHERE PART_ID = %1"
                                       " AND INVENTORY_ID = %2 AND QUANTITY > 0")
                            .arg(part)
                            .arg(account));
    Money rest = quantity;
    Money total;
    for (const Layer& layer : layers) {
        if (rest <= Money())
            break;
        const Money taken = rest < layer.quantity ? rest : layer.quantity;
        draws.take(layer, taken, part, account);
        draws.write(drawing, part, layer.entry, taken);
        total += layer.cost.multipliedBy(taken);
        rest -= taken;
    }
    return total;
}

// The stock-holding layers of every part of a document, by part and
// inventory account in the order the company's method draws them.
class DocumentLayers {
public:
    void add(qint64 part, qint64 account, const Layer& layer) { m_layers[{part, account}].push_back(layer); }

    // Puts each part's layers in order, each once: a part on several lines
    // brings its layers once a line.
    void order(bool newestFirst)
    {
        for (std::vector<Layer>& layers : m_layers) {
            std::sort(layers.begin(), layers.end(), [newestFirst](const Layer& a, const Layer& b) {
                return newestFirst ? a.entry > b.entry : a.entry < b.entry;
            });
            layers.erase(std::unique(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.entry == b.entry; }),
                         layers.end());
        }
    }

    // The part's layers of the account, each given out once: a second draw
    // of them reads them again.
    std::optional<std::vector<Layer>> take(qint64 part, qint64 account)
    {
        const auto found = m_layers.find({part, account});
        if (found == m_layers.end())
            return std::vector<Layer>();
        if (m_given.contains({part, account}))
            return std::nullopt;
        m_given.insert({part, account});
        return *found;
    }

private:
    QHash<std::pair<qint64, qint64>, std::vector<Layer>> m_layers;
    QSet<std::pair<qint64, qint64>> m_given;
};

// A document of the list, its tables and columns as the catalogue spells
// them.
struct CostedTables {
    QString header;
    QString key;
    QString items;
    QString itemKey;
    QString itemNo;
    QString quantity;
};

// Checked against the catalogue once for each catalogue the connection
// reads (its generation).
CostedTables costedTables(const QString& headerTable, const QString& itemTable, const QString& keyField,
                          const QString& quantityField)
{
    DbConnection& connection = dmMis->sqlConn;
    const QList<TdmMain::TCostedDocument>& documents = TdmMain::CostedDocuments();
    for (qsizetype d = 0; d < documents.size(); ++d) {
        const TdmMain::TCostedDocument& document = documents[d];
        if (document.header.compare(headerTable, Qt::CaseInsensitive) != 0 ||
            document.items.compare(itemTable, Qt::CaseInsensitive) != 0 ||
            document.key.compare(keyField, Qt::CaseInsensitive) != 0)
            continue;
        for (qsizetype c = 0; c < document.quantityColumns.size(); ++c) {
            const QString& column = document.quantityColumns[c];
            if (column.compare(quantityField, Qt::CaseInsensitive) != 0)
                continue;
            thread_local QHash<std::pair<qsizetype, qsizetype>, std::pair<quint64, CostedTables>> checked;
            std::pair<quint64, CostedTables>& known = checked[{d, c}];
            if (known.first != connection.generation() || known.second.items.isEmpty())
                known = {connection.generation(),
                         {quoteTableName(connection, document.header), quoteColumnName(connection, document.header, document.key),
                          quoteTableName(connection, document.items), quoteColumnName(connection, document.items, document.key),
                          quoteColumnName(connection, document.items, QStringLiteral("ITEM_NO")),
                          quoteColumnName(connection, document.items, column)}};
            return known.second;
        }
    }
    throw AppError(TranslateMessageText(QStringLiteral("Not a document table: ")) + headerTable + u'.' + keyField);
}

// The tables of the document whose lines are itemTable, keyed by keyField,
// their quantity column QUANTITY.
CostedTables costedItemTables(const QString& itemTable, const QString& keyField)
{
    for (const TdmMain::TCostedDocument& document : TdmMain::CostedDocuments())
        if (document.items.compare(itemTable, Qt::CaseInsensitive) == 0 && document.key.compare(keyField, Qt::CaseInsensitive) == 0)
            return costedTables(document.header, itemTable, keyField, QStringLiteral("QUANTITY"));
    throw AppError(TranslateMessageText(QStringLiteral("Not a document table: ")) + itemTable + u'.' + keyField);
}

// A document's lines (each part and quantity) and, when read with them, the
// stock-holding layers of its parts (each part, account and layer), as its
// posting read them for its costing.
struct ReadLines {
    std::vector<std::pair<qint64, Money>> lines;
    std::vector<std::tuple<qint64, qint64, Layer>> layers;
    bool withLayers = false;
};

using KeptLines = TransactionMemo<QString, ReadLines>;

const char KeptLinesKey = 0;

KeptLines* keptLines()
{
    return transactionMemo<QString, ReadLines>(dmMis->sqlConn, dmMain->CallerTransaction(), &KeptLinesKey);
}

QString keptLinesKey(const CostedTables& tables, const QVariant& key)
{
    return tables.items + u'.' + tables.quantity + u'=' + key.toString();
}

// The lines the posting read for the costing of this document in the
// transaction, given out once (a second costing reads them again), and
// only when read with layers as the costing needs them or without.
std::optional<ReadLines> takeKeptLines(const CostedTables& tables, const QVariant& key, bool withLayers)
{
    KeptLines* kept = keptLines();
    if (!kept)
        return std::nullopt;
    const auto found = kept->values.find(keptLinesKey(tables, key));
    if (found == kept->values.end())
        return std::nullopt;
    ReadLines read = std::move(*found);
    kept->values.erase(found);
    if (read.withLayers != withLayers)
        return std::nullopt;
    return read;
}

// A document's lines with their parts (PostingPartSelect) and, withLayers,
// the stock-holding layers of their parts before the parts' columns: a line
// comes once for each layer of its part (no engine sort: the reader puts
// the lines in order).
QString soldLinesSql(const CostedTables& tables, bool withLayers)
{
    return QStringLiteral("SELECT L.%1, L.PART_ID, L.%2, L.PRICE, L.DISCOUNT%3, %4 FROM %5 L"
                          " LEFT JOIN PARTS P ON P.PART_ID = L.PART_ID%6 WHERE L.%7 = :KEY")
        .arg(tables.itemNo, tables.quantity,
             withLayers ? QStringLiteral(", C.INVENTORY_ID, C.ENTRY_ID, C.COST, C.QUANTITY") : QString(),
             TdmMain::PostingPartSelect(), tables.items,
             withLayers ? QStringLiteral(" LEFT JOIN INVENTORY_PART_COSTS C ON C.PART_ID = L.PART_ID AND C.QUANTITY > 0") : QString(),
             tables.itemKey);
}

// Sets the unit cost of each part drawn on every line of the part: one
// statement for up to sixteen parts, which reads the document's lines once.
// Its marks, bound by place: each part and its cost, the document's key,
// each part again.
void writeItemCosts(const CostedTables& tables, const QVariant& key, const QList<std::pair<qint64, Money>>& costs)
{
    constexpr qsizetype PartsAStatement = 16;
    for (qsizetype from = 0; from < costs.size(); from += PartsAStatement) {
        const int count = int(std::min(PartsAStatement, costs.size() - from));
        QString cases, parts;
        for (int n = 0; n < count; ++n) {
            const QString number = QString::number(n);
            cases += QStringLiteral(", CAST(:P") + number + QStringLiteral(" AS BIGINT), CAST(:C") + number +
                     QStringLiteral(" AS NUMERIC(18,4))");
            parts += (n ? QStringLiteral(", :P") : QStringLiteral(":P")) + number;
        }
        DbQuery update(dmMis->sqlConn, QStringLiteral("UPDATE ") + tables.items + QStringLiteral(" SET COST = DECODE(PART_ID") + cases +
                                           QStringLiteral(") WHERE ") + tables.itemKey + QStringLiteral(" = :KEY AND PART_ID IN (") +
                                           parts + u')');
        prepared(update).setParamAt(2 * count, key);
        for (int n = 0; n < count; ++n) {
            const auto& [part, cost] = costs[from + n];
            update.setParamAt(2 * n, part);
            update.setParamAt(2 * n + 1, QVariant::fromValue(cost));
            update.setParamAt(2 * count + 1 + n, part);
        }
        // Each part is on a line at least: fewer rows changed means a line
        // gone meanwhile.
        int tries = 0;
        for (update.execute(); update.rowsAffected() < count; update.execute())
            if (++tries == 3)
                RaiseThreeTriesFailed(update.sql());
    }
}

struct DrawnPart {
    qint64 part = 0;
    Money quantity;
};

int drawnPartGroup(TdmMain& dm, qint64 part)
{
    const int group = dm.GetPartGroup(part);
    return group >= 1 && group <= 4 ? group : 0;
}

struct PartAccounts {
    qint64 inventory = 0;
    qint64 sale = 0;
    qint64 saleCost = 0;
};

PartAccounts drawnPartAccounts(TdmMain& dm, ClientDataSet& header, qint64 part, bool all)
{
    const auto value = [&](const char* field) { return header.fieldByName(QString::fromLatin1(field)).asInteger(); };
    const int originator = value("ORIGINATOR");
    const int branch = value("BRANCH_ID");
    const int department = value("BR_DEP_ID");
    const int division = value("BR_DIV_ID");
    PartAccounts accounts;
    accounts.inventory = dm.GetPartInventoryAccount(part, originator, branch, department, division);
    if (all) {
        accounts.sale = dm.GetPartSaleAccount(part, originator, branch, department, division);
        accounts.saleCost = dm.GetPartSaleCostAccount(part, originator, branch, department, division);
    }
    return accounts;
}

// What the costing of one document asks of its parts (the group, the
// inventory account, the sale and cost of sale accounts), asked of the
// parts list once a part.
class PartFacts {
public:
    PartFacts(TdmMain& dm, ClientDataSet& header) : m_dm(dm), m_header(header) {}

    int group(qint64 part)
    {
        auto found = m_groups.constFind(part);
        if (found == m_groups.cend())
            found = m_groups.insert(part, drawnPartGroup(m_dm, part));
        return *found;
    }

    qint64 inventory(qint64 part)
    {
        if (const auto full = m_accounts.constFind(part); full != m_accounts.cend())
            return full->inventory;
        auto found = m_inventory.constFind(part);
        if (found == m_inventory.cend())
            found = m_inventory.insert(part, drawnPartAccounts(m_dm, m_header, part, false).inventory);
        return *found;
    }

    PartAccounts accounts(qint64 part)
    {
        auto found = m_accounts.constFind(part);
        if (found == m_accounts.cend())
            found = m_accounts.insert(part, drawnPartAccounts(m_dm, m_header, part, true));
        return *found;
    }

private:
    TdmMain& m_dm;
    ClientDataSet& m_header;
    QHash<qint64, int> m_groups;
    QHash<qint64, qint64> m_inventory;
    QHash<qint64, PartAccounts> m_accounts;
};

// The quantity of each part of a document's lines, in the order of the
// parts' keys (summed here, without a sort in the engine); their layers
// given to layers.
std::vector<DrawnPart> drawnParts(const ReadLines& read, DocumentLayers* layers)
{
    std::map<qint64, Money> quantities;
    for (const auto& [part, quantity] : read.lines)
        quantities[part] += quantity;
    if (layers)
        for (const auto& [part, account, layer] : read.layers)
            layers->add(part, account, layer);
    std::vector<DrawnPart> parts;
    for (const auto& [part, quantity] : quantities)
        parts.push_back({part, quantity});
    return parts;
}

// The quantity of each part of the document, as drawnParts gives them;
// with layers, the stock-holding layers of those parts too, read by the
// same statement (a line comes once for each layer of its part). The lines
// the posting read for the costing are taken as they were read.
std::vector<DrawnPart> documentParts(const CostedTables& tables, const QVariant& key, DocumentLayers* layers)
{
    if (const std::optional<ReadLines> read = takeKeptLines(tables, key, layers != nullptr))
        return drawnParts(*read, layers);
    DbQuery lines(dmMis->sqlConn,
                  layers ? QStringLiteral("SELECT I.PART_ID, I.%1, I.%2, C.INVENTORY_ID, C.ENTRY_ID, C.COST, C.QUANTITY FROM %3 I"
                                          " LEFT JOIN INVENTORY_PART_COSTS C ON C.PART_ID = I.PART_ID AND C.QUANTITY > 0"
                                          " WHERE I.%4 = :KEY")
                               .arg(tables.quantity, tables.itemNo, tables.items, tables.itemKey)
                         : QStringLiteral("SELECT PART_ID, %1 FROM %2 WHERE %3 = :KEY").arg(tables.quantity, tables.items, tables.itemKey));
    prepared(lines).setParam(QStringLiteral("KEY"), key);
    ReadLines read;
    std::set<qint64> summed;
    for (lines.open(); !lines.eof(); lines.next()) {
        const qint64 part = lines.value(0).toLongLong();
        if (!layers || summed.insert(lines.value(2).toLongLong()).second)
            read.lines.emplace_back(part, moneyOf(lines.value(1)));
        if (layers && !lines.value(4).isNull())
            read.layers.emplace_back(part, lines.value(3).toLongLong(),
                                     Layer{lines.value(4).toLongLong(), moneyOf(lines.value(5)), moneyOf(lines.value(6))});
    }
    return drawnParts(read, layers);
}

// Draws parts[from] and every following stock part of the same inventory
// account; their entries appended to list, the parts drawn to costed. The
// layers a part draws on are those of the document's read (when given) the
// first time, read again after.
Money drawAccountParts(TdmMain& dm, PartFacts& facts, LayerDraws& draws, DocumentLayers* layers, const std::vector<DrawnPart>& parts,
                       size_t from, QString& list, qint64 drawing, qint64 account, QList<std::pair<qint64, Money>>* unitCosts)
{
    Money total;
    for (size_t i = from; i < parts.size(); ++i) {
        const DrawnPart& drawn = parts[i];
        if (i > from) {
            const int group = facts.group(drawn.part);
            if (group == 3 || group == 4 || facts.inventory(drawn.part) != account)
                continue;
        }
        const std::optional<std::vector<Layer>> read = layers ? layers->take(drawn.part, account) : std::nullopt;
        const Money cost = read ? drawFromLayers(draws, *read, drawn.quantity, drawn.part, account, drawing)
                                : dm.DrawPartFromCostLayers(drawn.quantity, drawn.part, account, drawing);
        const Money unitCost = drawn.quantity.isZero() ? Money() : cost.dividedBy(drawn.quantity);
        list += partEntry(drawn.part, unitCost);
        if (unitCosts)
            unitCosts->append({drawn.part, unitCost});
        total += cost;
    }
    return total;
}
}

const QList<TdmMain::TCostedDocument>& TdmMain::CostedDocuments()
{
    static const QList<TCostedDocument> documents = {
        {QStringLiteral("CUST_INVOICES"), QStringLiteral("INVOICE_ID"), QStringLiteral("CUST_INV_ITEMS"), {QStringLiteral("QUANTITY")}},
        {QStringLiteral("SHIPMENTS"), QStringLiteral("SHIPMENT_ID"), QStringLiteral("SHIPMENT_ITEMS"), {QStringLiteral("QUANTITY")}},
        {QStringLiteral("MATERIAL_REQUSITIONS"), QStringLiteral("REQUEST_ID"), QStringLiteral("MATERIAL_REQ_ITEMS"),
         {QStringLiteral("DELIVERED")}},
    };
    return documents;
}

qint64 TdmMain::GetMaxCostDrawingEntryId()
{
    return highestEntry("INVENTORY_PART_COST_DRAWINGS");
}

qint64 TdmMain::GetMaxAverageCostDrawingEntryId()
{
    return highestEntry("INVENT_AVRG_PART_COST_DRAWINGS");
}

qint64 TdmMain::NewCostDrawingId()
{
    return costMethod() == Average ? nextNumber("INVENTORY_COST_DRAWING_ENTRY", "INVENT_AVRG_PART_COST_DRAWINGS")
                                   : nextNumber("INVENTORY_COST_DRAWING_ENTRY", "INVENTORY_PART_COST_DRAWINGS");
}

Money TdmMain::GetPartLayerCost(qint64 Part, qint64 InventAcc)
{
    const int method = costMethod();
    if (method == Average) {
        const std::optional<Layer> row = averageRow(Part, InventAcc);
        return row ? row->cost : Money();
    }
    const std::vector<Layer> layers = stockLayers(Part, InventAcc, method == LastInFirstOut, true);
    return layers.empty() ? Money() : layers.front().cost;
}

bool TdmMain::UpdateAverageCostLayer(Money Quantity, Money UnitCost, qint64 Part, qint64 InventAcc)
{
    const std::optional<Layer> row = averageRow(Part, InventAcc);
    if (!row)
        return false;
    writeAverageRow(Part, InventAcc, row->quantity, Quantity, UnitCost);
    return true;
}

qint64 TdmMain::AddPartToCostLayers(Money UnitCost, Money Quantity, qint64 Part, qint64 InventAcc)
{
    if (costMethod() == Average) {
        const std::optional<Layer> row = averageRow(Part, InventAcc);
        if (!row) {
            insertRow(QStringLiteral("INSERT INTO INVENTORY_PART_AVRG_COSTS (PART_ID, INVENTORY_ID, COST, QUANTITY)"
                                     " VALUES (:PART_ID, :INVENTORY_ID, :COST, :QUANTITY)"),
                      {{QStringLiteral("PART_ID"), Part}, {QStringLiteral("INVENTORY_ID"), InventAcc},
                       {QStringLiteral("COST"), QVariant::fromValue(UnitCost)},
                       {QStringLiteral("QUANTITY"), QVariant::fromValue(Quantity)}},
                      "Was not able to remove parts from part cost table");
            return 0;
        }
        const Money value = row->quantity.multipliedBy(row->cost);
        const Money total = Quantity.multipliedBy(UnitCost) + value;
        const Money quantity = Quantity + row->quantity;
        // An addition that empties the row keeps the cost it had.
        const Money cost = quantity.isZero() ? row->cost : total.dividedBy(quantity);
        writeAverageRow(Part, InventAcc, row->quantity, quantity, cost);
        return 0;
    }
    const std::vector<Layer> layers = stockLayers(Part, InventAcc, true, true);
    if (!layers.empty() && layers.front().cost == UnitCost) {
        addToLayerQuantity(Quantity, layers.front(), Part, InventAcc);
        return layers.front().entry;
    }
    return insertCostLayer(UnitCost, Quantity, Part, InventAcc);
}

Money TdmMain::DrawPartFromCostLayers(Money Quantity, qint64 Part, qint64 InventAcc, qint64 DrawingId)
{
    const int method = costMethod();
    if (method == Average) {
        const std::optional<Layer> row = averageRow(Part, InventAcc);
        if (!row)
            refuseNoStock(Part, InventAcc);
        if (row->quantity < Quantity)
            refuseShortDraw(Part, InventAcc, Quantity, row->quantity, AverageRowSql);
        writeAverageRow(Part, InventAcc, row->quantity, row->quantity - Quantity, std::nullopt);
        insertAverageDrawing(DrawingId, Part, InventAcc, row->cost);
        return row->cost.multipliedBy(Quantity);
    }
    LayerDraws draws;
    return drawFromLayers(draws, stockLayers(Part, InventAcc, method == LastInFirstOut), Quantity, Part, InventAcc, DrawingId);
}

Money TdmMain::DrawInventoryAccountPartsCost(ClientDataSet& Header, QString& PartList, qint64 DrawingId, qint64 InventAcc)
{
    std::vector<DrawnPart> parts;
    if (qDrawnParts->isOpen()) {
        for (; !qDrawnParts->eof(); qDrawnParts->next())
            parts.push_back({qDrawnParts->value(0).toLongLong(), moneyOf(qDrawnParts->value(1))});
        qDrawnParts->close();
    }
    if (parts.empty())
        return Money();
    PartFacts facts(*this, Header);
    LayerDraws draws;
    return drawAccountParts(*this, facts, draws, nullptr, parts, 0, PartList, DrawingId, InventAcc, nullptr);
}

void TdmMain::SetItemCostId(const QString& TableName, const QString& KeyField, const QString& KeyValue, qint64 CostId)
{
    QString table, key;
    for (const TCostedDocument& document : CostedDocuments())
        if (document.header.compare(TableName, Qt::CaseInsensitive) == 0 && document.key.compare(KeyField, Qt::CaseInsensitive) == 0) {
            table = quoteTableName(dmMis->sqlConn, document.header);
            key = quoteColumnName(dmMis->sqlConn, document.header, document.key);
        }
    if (table.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("Not a document table: ")) + TableName + u'.' + KeyField);
    // The row is set whatever it held: one statement, which waits for a
    // writer that holds the row.
    DbQuery update(dmMis->sqlConn, QStringLiteral("UPDATE %1 SET COST_ID = :COST_ID WHERE %2 = :KEY").arg(table, key));
    prepared(update).setParam(QStringLiteral("KEY"), KeyValue);
    update.setParam(QStringLiteral("COST_ID"), CostId);
    update.execute();
    if (update.rowsAffected() == 0)
        raiseWithStatement("Could not find the record in Sale ORD ITEMS TABLE, (", update.sql());
}

bool TdmMain::DrawSoldPartsFromCostLayers(const QString& HeaderTable, const QString& ItemTable, ClientDataSet& Header,
                                          const QString& QtyField, qint64* DrawingId)
{
    const Field& keyField = Header.field(0);
    const CostedTables tables = costedTables(HeaderTable, ItemTable, keyField.fieldName(), QtyField);
    const QVariant keyValue = keyField.value();

    const int method = costMethod();
    std::optional<DocumentLayers> layers;
    if (method != Average)
        layers.emplace();
    const std::vector<DrawnPart> parts = documentParts(tables, keyValue, layers ? &*layers : nullptr);
    if (layers)
        layers->order(method == LastInFirstOut);

    ClientDataSet& info = *cdsSoldPartCostInfo;
    if (!info.active())
        info.createDataSet();
    const qint64 drawing = NewCostDrawingId();
    QList<std::pair<qint64, Money>> itemCosts;
    QSet<qint64> costed;
    LayerDraws draws;
    PartFacts facts(*this, Header);
    bool drewAny = false;
    for (bool found = true; found;) {
        found = false;
        for (size_t i = 0; i < parts.size() && !found; ++i) {
            const qint64 part = parts[i].part;
            if (costed.contains(part))
                continue;
            const int group = facts.group(part);
            if (!(group == 1 || group == 2 || group == 0))
                continue;
            const PartAccounts accounts = facts.accounts(part);
            costed.insert(part);
            if (accounts.inventory == 0 || info.locate(QStringLiteral("InventAcc"), accounts.inventory))
                continue;
            QString list;
            const qsizetype before = itemCosts.size();
            const Money total = drawAccountParts(*this, facts, draws, layers ? &*layers : nullptr, parts, i, list, drawing,
                                                 accounts.inventory, &itemCosts);
            for (qsizetype n = before; n < itemCosts.size(); ++n)
                costed.insert(itemCosts[n].first);
            info.appendRecord({QVariant::fromValue(total), accounts.inventory, accounts.saleCost, accounts.sale});
            drewAny = true;
            found = true;
        }
    }
    if (!drewAny)
        return false;
    writeItemCosts(tables, keyValue, itemCosts);
    if (DrawingId)
        *DrawingId = drawing;
    else
        SetItemCostId(HeaderTable, keyField.fieldName(), keyValue.toString(), drawing);
    return true;
}

QList<TdmMain::TSoldLine> TdmMain::ReadSoldLines(const QString& ItemTable, const QString& KeyField, const QVariant& DocumentId,
                                                 bool Costed)
{
    const CostedTables tables = costedItemTables(ItemTable, KeyField);
    const bool withLayers = Costed && costMethod() != Average;
    DbQuery read(dmMis->sqlConn, soldLinesSql(tables, withLayers));
    prepared(read).setParam(QStringLiteral("KEY"), DocumentId);
    const int layerAt = 5;
    const int partAt = withLayers ? layerAt + 4 : layerAt;
    std::map<qint64, TSoldLine> lines;
    QSet<qint64> parts;
    ReadLines kept;
    kept.withLayers = withLayers;
    for (read.open(); !read.eof(); read.next()) {
        const qint64 part = read.value(1).toLongLong();
        if (const qint64 itemNo = read.value(0).toLongLong(); !lines.contains(itemNo)) {
            const TSoldLine& line =
                lines.emplace(itemNo, TSoldLine{itemNo, part, moneyOf(read.value(2)), moneyOf(read.value(3)), moneyOf(read.value(4))})
                    .first->second;
            kept.lines.emplace_back(part, line.Quantity);
        }
        if (!parts.contains(part)) {
            parts.insert(part);
            KeepPostingPartAt(part, read, partAt);
        }
        if (withLayers && !read.value(layerAt + 1).isNull())
            kept.layers.emplace_back(part, read.value(layerAt).toLongLong(),
                                     Layer{read.value(layerAt + 1).toLongLong(), moneyOf(read.value(layerAt + 2)),
                                           moneyOf(read.value(layerAt + 3))});
    }
    if (KeptLines* memo = Costed ? keptLines() : nullptr)
        memo->values.insert(keptLinesKey(tables, DocumentId), std::move(kept));
    QList<TSoldLine> ordered;
    ordered.reserve(qsizetype(lines.size()));
    for (const auto& [itemNo, line] : lines)
        ordered.append(line);
    return ordered;
}
