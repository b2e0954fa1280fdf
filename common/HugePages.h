#pragma once

#include <cstddef>
#include <vector>

// Large buffers (whole test files, photographs) are touched page by page as
// they fill; on systems that offer huge pages on request, ask for them before
// the first touch, which spares most of the page faults.
void AdviseHugePages(void* data, std::size_t bytes);

// Room for `count` elements in `buffer`, on huge pages where possible.
template <typename T>
void ReserveLarge(std::vector<T>& buffer, std::size_t count) {
    if (count <= buffer.capacity())
        return;
    std::vector<T> fresh;
    fresh.reserve(count);
    AdviseHugePages(fresh.data(), count * sizeof(T));
    fresh.assign(buffer.begin(), buffer.end());
    buffer.swap(fresh);
}
