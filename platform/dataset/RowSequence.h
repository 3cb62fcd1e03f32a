#pragma once

// Row ids in an order (an index, a cursor's view), internal to
// platform/dataset. They are held in blocks of a few hundred, with the
// position of each block's first row, so that putting a row in or taking
// it out moves one block rather than the whole list, and the row at a
// position is found by a binary search over the blocks: O(log n) for
// both, where a plain vector pays O(n) per change.

#include "platform/dataset/DataSetTypes.h"

#include <algorithm>
#include <iterator>
#include <vector>

class RowSequence {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = RowId;
        using difference_type = std::ptrdiff_t;
        using pointer = const RowId*;
        using reference = const RowId&;

        const_iterator() = default;
        reference operator*() const { return (*m_blocks)[m_block][m_at]; }
        const_iterator& operator++()
        {
            if (++m_at == (*m_blocks)[m_block].size()) {
                ++m_block;
                m_at = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& o) const { return m_block == o.m_block && m_at == o.m_at; }

    private:
        friend class RowSequence;
        const_iterator(const std::vector<std::vector<RowId>>* blocks, size_t block, size_t at)
            : m_blocks(blocks), m_block(block), m_at(at)
        {
        }
        const std::vector<std::vector<RowId>>* m_blocks = nullptr;
        size_t m_block = 0;
        size_t m_at = 0;
    };

    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    RowId operator[](int pos) const;
    const_iterator begin() const { return {&m_blocks, 0, 0}; }
    const_iterator end() const { return {&m_blocks, m_blocks.size(), 0}; }
    // The iterator at a position (end() for size()).
    const_iterator at(int pos) const;

    void clear();
    void assign(const std::vector<RowId>& rows);
    void insert(int pos, RowId row);
    void erase(int pos);

    // The first position whose row is not `before(row)`, for a predicate
    // that holds for a leading run of the rows (std::partition_point).
    template <typename Before>
    int partitionPoint(Before before) const
    {
        const auto block = std::partition_point(m_blocks.begin(), m_blocks.end(),
                                                [&](const std::vector<RowId>& b) { return before(b.back()); });
        if (block == m_blocks.end())
            return m_size;
        const size_t b = size_t(block - m_blocks.begin());
        return m_starts[b] + int(std::partition_point(block->begin(), block->end(), before) - block->begin());
    }

    // The position of the row by a linear search; -1 when it is not there.
    int find(RowId row) const;

private:
    static constexpr size_t BlockRows = 512;
    size_t blockOf(int pos) const;
    void renumberFrom(size_t block);

    std::vector<std::vector<RowId>> m_blocks; // none of them empty
    std::vector<int> m_starts;                // the position of each block's first row
    int m_size = 0;
};
