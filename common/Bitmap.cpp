// A question's picture: its pixel format and packed pixels.

#include "common/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes up to the highest one of the colour that is not zero.
unsigned BytesOfColour(std::uint32_t colour) {
    return colour > 0xFFFFFF ? 4 : colour > 0xFFFF ? 3 : colour > 0xFF ? 2 : 1;
}

std::uint32_t ReadColour(const std::uint8_t* at, unsigned bytes) {
    std::uint32_t colour = 0;
    for (unsigned i = 0; i < bytes; ++i)
        colour |= std::uint32_t(at[i]) << (8 * i);
    return colour;
}

void WriteColour(std::uint8_t* at, unsigned bytes, std::uint32_t colour) {
    for (unsigned i = 0; i < bytes; ++i)
        at[i] = std::uint8_t(colour >> (8 * i));
}

} // namespace

Bitmap::Bitmap(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat,
               std::uint32_t fill)
    : width_(width), height_(height), pixelFormat_(pixelFormat),
      bytesPerPixel_(std::uint8_t(
          std::max(BytesPerStoredPixel(StoredPixelFormat(pixelFormat)), BytesOfColour(fill)))) {
    auto pixels = std::make_shared_for_overwrite<std::uint8_t[]>(HeldSize());
    if (fill == 0) {
        std::fill_n(pixels.get(), HeldSize(), 0);
    } else {
        std::uint8_t pattern[4];
        WriteColour(pattern, bytesPerPixel_, fill);
        for (std::size_t at = 0; at < HeldSize(); at += bytesPerPixel_)
            std::memcpy(pixels.get() + at, pattern, bytesPerPixel_);
    }
    own_ = pixels.get();
    pixels_ = std::move(pixels);
}

Bitmap::Bitmap(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat,
               std::shared_ptr<const std::uint8_t[]> storedPixels)
    : width_(width), height_(height), pixelFormat_(pixelFormat),
      bytesPerPixel_(std::uint8_t(BytesPerStoredPixel(pixelFormat))),
      pixels_(std::move(storedPixels)) {}

std::uint32_t Bitmap::Pixel(std::uint32_t x, std::uint32_t y) const {
    return ReadColour(pixels_.get() + Offset(x, y), bytesPerPixel_);
}

void Bitmap::SetPixel(std::uint32_t x, std::uint32_t y, std::uint32_t colour) {
    MakeWritable(std::max<unsigned>(bytesPerPixel_, BytesOfColour(colour)));
    WriteColour(own_ + Offset(x, y), bytesPerPixel_, colour);
}

std::span<std::uint8_t> Bitmap::WritableBytes() {
    MakeWritable(bytesPerPixel_);
    return {own_, HeldSize()};
}

void Bitmap::Unshare() {
    if (!own_)
        MakeWritable(bytesPerPixel_);
}

// Pixels made for this picture, and no longer shared by a copy, are its own
// to write; a view into a file's bytes never is.
void Bitmap::MakeWritable(unsigned bytesPerPixel) {
    if (own_ && pixels_.use_count() == 1 && bytesPerPixel == bytesPerPixel_)
        return;
    const std::size_t count = PixelCount();
    auto pixels = std::make_shared_for_overwrite<std::uint8_t[]>(count * bytesPerPixel);
    if (bytesPerPixel == bytesPerPixel_) {
        std::copy_n(pixels_.get(), count * bytesPerPixel, pixels.get());
    } else {
        for (std::size_t i = 0; i < count; ++i)
            WriteColour(pixels.get() + i * bytesPerPixel, bytesPerPixel,
                        ReadColour(pixels_.get() + i * bytesPerPixel_, bytesPerPixel_));
    }
    own_ = pixels.get();
    pixels_ = std::move(pixels);
    bytesPerPixel_ = std::uint8_t(bytesPerPixel);
}

bool Bitmap::operator==(const Bitmap& other) const {
    if (width_ != other.width_ || height_ != other.height_ || pixelFormat_ != other.pixelFormat_)
        return false;
    if (bytesPerPixel_ == other.bytesPerPixel_)
        return std::ranges::equal(HeldBytes(), other.HeldBytes());
    for (std::size_t i = 0; i < PixelCount(); ++i)
        if (ReadColour(pixels_.get() + i * bytesPerPixel_, bytesPerPixel_) !=
            ReadColour(other.pixels_.get() + i * other.bytesPerPixel_, other.bytesPerPixel_))
            return false;
    return true;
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
