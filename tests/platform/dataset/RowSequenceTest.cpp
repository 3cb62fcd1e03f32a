// The blocked sequence of row ids behind orders and views, against a plain
// vector through many random changes: big enough for blocks to split and
// empty out.

#include "platform/dataset/RowSequence.h"

#include <random>
#include <gtest/gtest.h>

TEST(RowSequence, AgreesWithAVectorThroughRandomChanges)
{
    std::mt19937 random(17);
    RowSequence sequence;
    std::vector<RowId> plain;
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<RowId> initial(3000);
    for (int i = 0; i < 3000; ++i)
        initial[size_t(i)] = i * 2;
    sequence.assign(initial);
    plain = initial;
    for (int step = 0; step < 20000; ++step) {
        // Inserts crowd one region for a while, so that a block splits; then
        // erases empty blocks out.
        const bool inserting = (step / 5000) % 2 == 0 ? pick(4) != 0 : pick(4) == 0;
        if (inserting || plain.empty()) {
            const int at = plain.empty() ? 0 : std::min(int(plain.size()), 700 + pick(50));
            sequence.insert(at, 100000 + step); // ids unlike any other
            plain.insert(plain.begin() + at, 100000 + step);
        } else {
            const int at = pick(int(plain.size()));
            sequence.erase(at);
            plain.erase(plain.begin() + at);
        }
        ASSERT_EQ(sequence.size(), int(plain.size()));
        if (step % 97 == 0) {
            ASSERT_EQ(std::vector<RowId>(sequence.begin(), sequence.end()), plain) << step;
            for (int probe = 0; probe < 20 && !plain.empty(); ++probe) {
                const int at = pick(int(plain.size()));
                ASSERT_EQ(sequence[at], plain[size_t(at)]);
                ASSERT_EQ(*sequence.at(at), plain[size_t(at)]);
                ASSERT_EQ(sequence.find(plain[size_t(at)]), at);
                // A predicate true for a leading run finds where it ends.
                const auto before = [&](RowId r) { return std::find(plain.begin(), plain.begin() + at, r) != plain.begin() + at; };
                ASSERT_EQ(sequence.partitionPoint(before), at);
            }
        }
    }
    EXPECT_EQ(sequence.find(-5), -1);
    // Emptied from the front and the middle, block by block, and filled again.
    while (!plain.empty()) {
        const int at = pick(2) == 0 ? 0 : pick(int(plain.size()));
        sequence.erase(at);
        plain.erase(plain.begin() + at);
        if (plain.size() % 251 == 0) {
            ASSERT_EQ(std::vector<RowId>(sequence.begin(), sequence.end()), plain);
        }
    }
    EXPECT_TRUE(sequence.empty());
    EXPECT_EQ(sequence.begin(), sequence.end());
    sequence.insert(0, 7);
    EXPECT_EQ(sequence[0], 7);
}
