#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Memory for the pixels of pictures. Photographs are large and are touched
// page by page as they fill; memory taken in large blocks can come on huge
// pages, which spares most of those page faults.
using PixelMemory = std::shared_ptr<std::uint32_t[]>;

// Room for `count` pixels of one picture, zero-filled.
PixelMemory AllocatePixels(std::size_t count);

// Hands out the pixels of many pictures from shared large blocks, as a load
// of a whole test does. A block lives as long as any picture in it.
class PixelArena {
public:
    // Room for `count` pixels, zero-filled.
    PixelMemory Allocate(std::size_t count);

private:
    PixelMemory block_;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
};
