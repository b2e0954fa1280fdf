#include "ImageConvert.h"

namespace {

std::uint8_t PixelFormatForDepth(int depth) {
    switch (depth) {
    case 1:
        return Pixel1Bit;
    case 2:
    case 4:
        return Pixel4Bit;
    case 8:
        return Pixel8Bit;
    case 15:
        return Pixel15Bit;
    case 16:
        return Pixel16Bit;
    default:
        return Pixel24Bit; // no transparency is kept, so 32 bits hold no more
    }
}

std::uint32_t SwapRedBlue(std::uint32_t colour) {
    return (colour & 0x0000FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

} // namespace

QImage ToQImage(const Bitmap& picture) {
    constexpr std::uint32_t Largest = 32767; // what the image painter handles
    if (picture.Width() == 0 || picture.Height() == 0 || picture.Width() > Largest ||
        picture.Height() > Largest)
        return {};
    QImage image(int(picture.Width()), int(picture.Height()), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const std::uint32_t* from = picture.Pixels().data();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = 0xFF000000u | SwapRedBlue(*from++);
    }
    return image;
}

Bitmap FromQImage(const QImage& image) {
    // Colours only: the file keeps no transparency for pictures.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap picture(std::uint32_t(rgb.width()), std::uint32_t(rgb.height()),
                   PixelFormatForDepth(image.depth()));
    std::uint32_t* to = picture.Pixels().data();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            *to++ = SwapRedBlue(row[x] & 0x00FFFFFFu);
    }
    return picture;
}
