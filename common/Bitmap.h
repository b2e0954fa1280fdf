#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <span>

// Pixel-format codes as the test file stores them.
enum PixelFormatCode : std::uint8_t {
    PixelDevice = 0,
    Pixel1Bit = 1,
    Pixel4Bit = 2,
    Pixel8Bit = 3,
    Pixel15Bit = 4,
    Pixel16Bit = 5,
    Pixel24Bit = 6,
    Pixel32Bit = 7,
    PixelCustom = 8,
};

// A picture of a question: a pixel format and one 32-bit colour per pixel,
// red in the low byte, rows from top to bottom. The pixels are held packed,
// the low bytes of each colour, red first, as the test file stores them: a
// picture read from a file holds as many bytes a pixel as the file gave it
// and keeps a view into the file's bytes; one made in memory holds as many as
// the writer stores for its format; a colour drawn that needs more widens
// them. Copies share their pixels until one of them is drawn on, so a
// picture behaves as a value.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat = Pixel24Bit,
           std::uint32_t fill = 0);
    // Pixels as the file stores them: width x height pixels of
    // BytesPerStoredPixel(pixelFormat) bytes. They are never written to.
    Bitmap(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat,
           std::shared_ptr<const std::uint8_t[]> storedPixels);

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    std::uint8_t PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(std::uint8_t code) { pixelFormat_ = code; }

    std::uint32_t Pixel(std::uint32_t x, std::uint32_t y) const;
    void SetPixel(std::uint32_t x, std::uint32_t y, std::uint32_t colour);

    // The held pixels: rows from top to bottom, BytesPerPixel() bytes each,
    // red first.
    unsigned BytesPerPixel() const { return bytesPerPixel_; }
    std::span<const std::uint8_t> HeldBytes() const { return {pixels_.get(), HeldSize()}; }
    // The same, for filling in: the picture then holds pixels of its own.
    std::span<std::uint8_t> WritableBytes();
    // Holds pixels of its own, so that it keeps nothing else alive.
    void Unshare();

    bool operator==(const Bitmap& other) const;

private:
    std::size_t PixelCount() const { return std::size_t(width_) * height_; }
    std::size_t HeldSize() const { return PixelCount() * bytesPerPixel_; }
    std::size_t Offset(std::uint32_t x, std::uint32_t y) const {
        assert(x < width_ && y < height_);
        return (std::size_t(y) * width_ + x) * bytesPerPixel_;
    }
    // Pixels of its own, not shared, of at least `bytesPerPixel` bytes.
    void MakeWritable(unsigned bytesPerPixel);

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint8_t pixelFormat_ = Pixel24Bit;
    std::uint8_t bytesPerPixel_ = 3;
    std::shared_ptr<const std::uint8_t[]> pixels_;
    // pixels_ when they were made for this picture (and copies that share
    // them), not a view into a file's bytes.
    std::uint8_t* own_ = nullptr;
};

// Bytes a pixel of this format takes in the test file.
unsigned BytesPerStoredPixel(std::uint8_t pixelFormat);

// The format the writer stores a picture of this format in: fewer than 24
// bits a pixel become 24, so that no colour is lost.
std::uint8_t StoredPixelFormat(std::uint8_t pixelFormat);
