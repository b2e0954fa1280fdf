#pragma once

#include "PixelMemory.h"

#include <cstdint>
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

// A picture of a question: one 32-bit colour per pixel, red in the low byte,
// rows from top to bottom. Copies are deep.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat = Pixel24Bit,
           std::uint32_t fill = 0);
    // Takes `memory`, which holds at least width x height pixels, as it is.
    Bitmap(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat, PixelMemory memory);

    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    std::uint8_t PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(std::uint8_t code) { pixelFormat_ = code; }

    std::uint32_t Pixel(std::uint32_t x, std::uint32_t y) const { return memory_[Index(x, y)]; }
    void SetPixel(std::uint32_t x, std::uint32_t y, std::uint32_t colour) {
        memory_[Index(x, y)] = colour;
    }

    // All pixels, row after row; what the file reader and writer walk through.
    std::span<const std::uint32_t> Pixels() const { return {memory_.get(), Count()}; }
    std::span<std::uint32_t> Pixels() { return {memory_.get(), Count()}; }

    bool operator==(const Bitmap& other) const;

private:
    std::size_t Count() const { return std::size_t(width_) * height_; }
    std::size_t Index(std::uint32_t x, std::uint32_t y) const {
        return std::size_t(y) * width_ + x;
    }

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint8_t pixelFormat_ = Pixel24Bit;
    PixelMemory memory_;
};

// Bytes a pixel of this format takes in the test file.
unsigned BytesPerStoredPixel(std::uint8_t pixelFormat);

// The format the writer stores a picture of this format in: fewer than 24
// bits a pixel become 24, so that no colour is lost.
std::uint8_t StoredPixelFormat(std::uint8_t pixelFormat);
