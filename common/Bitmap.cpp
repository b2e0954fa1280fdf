#include "Bitmap.h"

#include "HugePages.h"

Bitmap::Bitmap(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat,
               std::uint32_t fill)
    : width_(width), height_(height), pixelFormat_(pixelFormat) {
    ResizeLarge(pixels_, std::size_t(width) * height, fill);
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
