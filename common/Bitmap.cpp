#include "Bitmap.h"

#include <algorithm>

Bitmap::Bitmap(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat,
               std::uint32_t fill)
    : Bitmap(width, height, pixelFormat, AllocatePixels(std::size_t(width) * height)) {
    if (fill != 0)
        std::ranges::fill(Pixels(), fill);
}

Bitmap::Bitmap(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat,
               PixelMemory memory)
    : width_(width), height_(height), pixelFormat_(pixelFormat), memory_(std::move(memory)) {}

Bitmap::Bitmap(const Bitmap& other)
    : Bitmap(other.width_, other.height_, other.pixelFormat_, AllocatePixels(other.Count())) {
    std::ranges::copy(other.Pixels(), Pixels().begin());
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other)
        *this = Bitmap(other);
    return *this;
}

bool Bitmap::operator==(const Bitmap& other) const {
    return width_ == other.width_ && height_ == other.height_ &&
           pixelFormat_ == other.pixelFormat_ && std::ranges::equal(Pixels(), other.Pixels());
}

std::uint8_t StoredPixelFormat(std::uint8_t pixelFormat) {
    return pixelFormat >= Pixel1Bit && pixelFormat <= Pixel16Bit ? std::uint8_t(Pixel24Bit)
                                                                 : pixelFormat;
}

unsigned BytesPerStoredPixel(std::uint8_t pixelFormat) {
    switch (pixelFormat) {
    case Pixel1Bit:
    case Pixel4Bit:
    case Pixel8Bit:
        return 1;
    case Pixel15Bit:
    case Pixel16Bit:
        return 2;
    case Pixel32Bit:
        return 4;
    default:
        return 3;
    }
}
