// What a list read in packets does as it grows: opened, scrolled through
// row by row (a packet read at a time), taken to its last row, ordered,
// filtered and searched, at two sizes, each action's work
// measured by the bytes it asks of the allocator. Work that grows with the
// rows grows about tenfold for ten times the rows (an order n log n); work
// done again for every packet over all the rows before it (a text store
// copied whole at each packet) grows a hundredfold.
//
// This program counts every allocation through operator new; it holds no
// other tests.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataProvider.h"
#include "platform/dataset/DataSetObserver.h"
#include "platform/dataset/PacketTable.h"

#include <QDate>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <tuple>

namespace {
std::atomic<quint64> allocatedBytes{0};
}

void* operator new(std::size_t size)
{
    allocatedBytes += size;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// A list of vouchers as the database would give it, newest first: the
// number, a description, the day, whether posted.
class VoucherProvider : public DataProvider {
public:
    explicit VoucherProvider(int rows) : m_rows(rows)
    {
        for (const auto& [name, type, size] : {std::tuple("VOUCHER_ID", FieldType::LargeInt, 0),
                                               std::tuple("DESCRIPTION", FieldType::String, 80),
                                               std::tuple("ENTERED_ON", FieldType::Date, 0),
                                               std::tuple("POSTED", FieldType::SmallInt, 0)}) {
            FieldDef def;
            def.name = QString::fromLatin1(name);
            def.type = type;
            def.size = size;
            m_fields.append(def);
        }
    }

    DataPacket fetch(ClientDataSet& target) override { return fetchPacket(target, -1, true); }
    DataPacket fetchPacket(ClientDataSet&, int count, bool restart) override
    {
        if (restart)
            m_next = 0;
        DataPacket packet;
        packet.fields = m_fields;
        packet.table = std::make_shared<PacketTable>(fieldTypes(m_fields));
        ColumnTable& values = packet.table->values;
        const QDate first(2024, 1, 1);
        for (int read = 0; (count < 0 || read < count) && m_next < m_rows; ++read, ++m_next) {
            const int row = packet.table->appendRow();
            const qint64 id = m_rows - m_next;
            values.setWord(row, 0, id);
            values.setText(row, 1, QStringLiteral("Voucher %1 of the branch's list").arg(id));
            values.setWord(row, 2, first.addDays(id * 7919 % 365).toJulianDay());
            values.setWord(row, 3, id % 2);
        }
        return packet;
    }
    int applyUpdates(ClientDataSet&, int) override { return 0; }

private:
    QList<FieldDef> m_fields;
    int m_rows;
    int m_next = 0;
};

// A screen following the list, as a grid does.
class Screen : public DataSetObserver {
public:
    void dataSetChanged(ClientDataSet&, DataSetEvent, const Field*) override {}
};

struct Action {
    const char* name;
    std::function<void(ClientDataSet&, int rows)> run;
};

const Action Actions[] = {
    {"scrolled row by row", [](ClientDataSet& list, int rows) { // a packet read at each hundredth row
         while (!list.eof())
             list.next();
         EXPECT_EQ(list.recordCount(), rows);
     }},
    {"last row", [](ClientDataSet& list, int rows) {
         list.last();
         EXPECT_EQ(list.recordCount(), rows);
     }},
    {"order by day", [](ClientDataSet& list, int rows) {
         list.setIndexFieldNames(QStringLiteral("ENTERED_ON"));
         EXPECT_EQ(list.recordCount(), rows);
     }},
    {"filter", [](ClientDataSet& list, int rows) {
         list.setFilter(QStringLiteral("POSTED = 0"));
         list.setFiltered(true);
         EXPECT_EQ(list.recordCount(), rows / 2);
     }},
    {"locate", [](ClientDataSet& list, int rows) {
         EXPECT_TRUE(list.locate(QStringLiteral("VOUCHER_ID"), rows / 3));
     }},
    {"description search", [](ClientDataSet& list, int rows) {
         EXPECT_TRUE(list.locate(QStringLiteral("DESCRIPTION"), QStringLiteral("voucher %1 ").arg(rows / 3),
                                 LocateOption::CaseInsensitive | LocateOption::PartialKey));
     }},
};

// The bytes an action asks for on a list of `rows` vouchers read 100 at
// a time, from the list as it opens with a screen on it.
quint64 bytesOf(const Action& action, int rows)
{
    VoucherProvider provider(rows);
    ClientDataSet list;
    list.setProvider(&provider);
    list.setPacketRecords(100);
    Screen screen;
    list.addObserver(&screen);
    list.open();
    const quint64 before = allocatedBytes;
    action.run(list, rows);
    const quint64 bytes = allocatedBytes - before;
    list.removeObserver(&screen);
    return bytes;
}

TEST(ListGrowth, EachActionOnAListReadInPacketsGrowsWithTheRowsNotWithTheirSquare)
{
    for (const Action& action : Actions) {
        const quint64 small = bytesOf(action, 2000);
        const quint64 large = bytesOf(action, 20000);
        EXPECT_LE(double(large) / double(std::max<quint64>(small, 1)), 15.0)
            << action.name << ": " << small << " bytes at 2,000 rows, " << large << " at 20,000";
    }
}

} // namespace
