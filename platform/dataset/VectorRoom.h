#pragma once

// Room in a vector that grows by batches (rows appended a packet at a
// time, a batch of inserts after another), internal to platform/dataset.

#include <algorithm>
#include <cstddef>
#include <vector>

// Room for at least `size` elements, at least doubling what the vector
// holds when it must grow: room made to the exact size for each batch
// would copy the whole vector for every batch.
template <typename T>
void makeRoom(std::vector<T>& vector, size_t size)
{
    if (size > vector.capacity())
        vector.reserve(std::max(size, vector.capacity() * 2));
}
