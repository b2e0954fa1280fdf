#pragma once

#include <cstddef>
#include <vector>

// Large buffers (whole test files, photographs) are touched page by page as
// they fill; on systems that offer huge pages on request, ask for them before
// the first touch, which spares most of the page faults.
void AdviseHugePages(void* data, std::size_t bytes);

// Sizes `buffer` to `count` elements of `value`, with huge pages where possible.
template <typename T>
void ResizeLarge(std::vector<T>& buffer, std::size_t count, const T& value = T()) {
    if (count > buffer.capacity()) {
        std::vector<T> fresh;
        fresh.reserve(count);
        AdviseHugePages(fresh.data(), count * sizeof(T));
        fresh.assign(buffer.begin(), buffer.end());
        buffer.swap(fresh);
    }
    buffer.resize(count, value);
}
