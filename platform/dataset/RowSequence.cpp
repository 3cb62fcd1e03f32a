/*
 * Keeps an ordered list of row ids in blocks, so that an insertion or removal shifts ids within
 * one block rather than the whole list. m_starts holds the position of each block's first row and
 * must match m_blocks after every change, as lookups by position search it. No block stays empty,
 * and insert() splits one that reaches 2 * BlockRows.
 */
#include "platform/dataset/RowSequence.h"

// Finds the last block starting at or before pos: with starts 0, 5 and 9, position 5 gives block 1
// and position 4 block 0. Needs at least one block and a pos that isn't negative.
size_t RowSequence::blockOf(int pos) const
{
    return size_t(std::upper_bound(m_starts.begin(), m_starts.end(), pos) - m_starts.begin()) - 1;
}

RowId RowSequence::operator[](int pos) const
{
    const size_t b = blockOf(pos);
    return m_blocks[b][size_t(pos - m_starts[b])];
}

RowSequence::const_iterator RowSequence::at(int pos) const
{
    if (pos >= m_size)
        return end();
    const size_t b = blockOf(pos);
    return {&m_blocks, b, size_t(pos - m_starts[b])};
}

void RowSequence::renumberFrom(size_t block)
{
    m_starts.resize(m_blocks.size());
    int start = block == 0 ? 0 : m_starts[block - 1] + int(m_blocks[block - 1].size());
    for (size_t b = block; b < m_blocks.size(); ++b) {
        m_starts[b] = start;
        start += int(m_blocks[b].size());
    }
}

void RowSequence::clear()
{
    m_blocks.clear();
    m_starts.clear();
    m_size = 0;
}

void RowSequence::assign(const std::vector<RowId>& rows)
{
    clear();
    for (size_t at = 0; at < rows.size(); at += BlockRows) {
        const size_t end = std::min(rows.size(), at + BlockRows);
        m_blocks.emplace_back(rows.begin() + qsizetype(at), rows.begin() + qsizetype(end));
    }
    m_size = int(rows.size());
    renumberFrom(0);
}

void RowSequence::insert(int pos, RowId row)
{
    if (m_blocks.empty()) {
        m_blocks.push_back({row});
        m_starts.assign(1, 0);
        m_size = 1;
        return;
    }
    // A position between two blocks goes to the end of the first.
    size_t b = pos >= m_size ? m_blocks.size() - 1 : blockOf(pos);
    if (b > 0 && pos == m_starts[b])
        --b;
    std::vector<RowId>& block = m_blocks[b];
    block.insert(block.begin() + (pos - m_starts[b]), row);
    ++m_size;
    if (block.size() >= 2 * BlockRows) {
        // The upper half is copied out and the block cut before m_blocks.insert(), which may move
        // the blocks and leave the reference dangling.
        std::vector<RowId> upper(block.begin() + qsizetype(BlockRows), block.end());
        block.resize(BlockRows);
        m_blocks.insert(m_blocks.begin() + qsizetype(b) + 1, std::move(upper));
        renumberFrom(b + 1);
        return;
    }
    for (size_t next = b + 1; next < m_starts.size(); ++next)
        ++m_starts[next];
}

void RowSequence::erase(int pos)
{
    const size_t b = blockOf(pos);
    std::vector<RowId>& block = m_blocks[b];
    block.erase(block.begin() + (pos - m_starts[b]));
    --m_size;
    // Noted now, because after m_blocks.erase() the reference no longer names this block.
    const bool emptied = block.empty();
    if (emptied) {
        m_blocks.erase(m_blocks.begin() + qsizetype(b));
        m_starts.erase(m_starts.begin() + qsizetype(b));
    }
    // Removing a block shifts the later entries down to b: starts 0, 1, 4 with position 0 erased
    // become 1, 4 and then 0, 3.
    for (size_t next = emptied ? b : b + 1; next < m_starts.size(); ++next)
        --m_starts[next];
}

int RowSequence::find(RowId row) const
{
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const auto it = std::find(m_blocks[b].begin(), m_blocks[b].end(), row);
        if (it != m_blocks[b].end())
            return m_starts[b] + int(it - m_blocks[b].begin());
    }
    return -1;
}
