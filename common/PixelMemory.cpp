#include "PixelMemory.h"

#include "HugePages.h"

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t BlockPixels = std::size_t(8) << 20;  // 32 MB
constexpr std::size_t HugePixels = std::size_t(512) << 10; // 2 MB
constexpr std::size_t SmallPixels = std::size_t(16) << 10; // 64 KB: not worth a block

// Fresh pages of the system come zero-filled and, for large blocks, can be
// asked for as huge pages before they are first touched.
PixelMemory MapPixels(std::size_t count) {
#ifdef __linux__
    const std::size_t bytes = count * sizeof(std::uint32_t);
    void* memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    AdviseHugePages(memory, bytes);
    return PixelMemory(static_cast<std::uint32_t*>(memory),
                       [bytes](std::uint32_t* pixels) { ::munmap(pixels, bytes); });
#else
    return PixelMemory(new std::uint32_t[count]());
#endif
}

} // namespace

PixelMemory AllocatePixels(std::size_t count) {
    if (count >= HugePixels)
        return MapPixels(count);
    return PixelMemory(new std::uint32_t[count == 0 ? 1 : count]());
}

PixelMemory PixelArena::Allocate(std::size_t count) {
    if (count < SmallPixels || count >= BlockPixels / 4)
        return AllocatePixels(count);
    if (capacity_ - used_ < count) {
        block_ = MapPixels(BlockPixels);
        used_ = 0;
        capacity_ = BlockPixels;
    }
    PixelMemory slice(block_, block_.get() + used_);
    used_ += count;
    return slice;
}
