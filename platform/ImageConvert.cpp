// Our pictures as QImage, and back.

#include "platform/ImageConvert.h"

namespace {

constexpr int Largest = 32767; // what the image painter handles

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

// The colour of a held pixel of `Bytes` bytes, red first.
template <unsigned Bytes>
QRgb RgbAt(const std::uint8_t* pixel) {
    const unsigned red = pixel[0];
    const unsigned green = Bytes > 1 ? pixel[1] : 0;
    const unsigned blue = Bytes > 2 ? pixel[2] : 0;
    return qRgb(int(red), int(green), int(blue));
}

// Fills `image` with the picture's pixels at columns `xs` of rows `ys`.
template <unsigned Bytes>
void FillImage(const Bitmap& picture, const std::vector<std::uint32_t>& xs,
               const std::vector<std::uint32_t>& ys, QImage& image) {
    const std::uint8_t* held = picture.HeldBytes().data();
    const std::size_t stride = std::size_t(picture.Width()) * Bytes;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = held + ys[std::size_t(y)] * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] = RgbAt<Bytes>(row + std::size_t(xs[std::size_t(x)]) * Bytes);
    }
}

// An image of xs.size() x ys.size() pixels taken from those columns and rows.
QImage Pick(const Bitmap& picture, const std::vector<std::uint32_t>& xs,
            const std::vector<std::uint32_t>& ys) {
    QImage image(int(xs.size()), int(ys.size()), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    switch (picture.BytesPerPixel()) {
    case 1:
        FillImage<1>(picture, xs, ys, image);
        break;
    case 2:
        FillImage<2>(picture, xs, ys, image);
        break;
    case 3:
        FillImage<3>(picture, xs, ys, image);
        break;
    default:
        FillImage<4>(picture, xs, ys, image);
        break;
    }
    return image;
}

// `count` places spread evenly over `length`, starting at `first`.
std::vector<std::uint32_t> Steps(std::uint32_t first, std::uint32_t length, int count) {
    std::vector<std::uint32_t> steps(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] = first + std::uint32_t(std::uint64_t(i) * length / steps.size());
    return steps;
}

} // namespace

QImage ToQImage(const Bitmap& picture, const QRect& part) {
    const QRect whole(0, 0, int(std::min<std::uint32_t>(picture.Width(), Largest)),
                      int(std::min<std::uint32_t>(picture.Height(), Largest)));
    if (part.isEmpty() || !whole.contains(part))
        return {};
    return Pick(picture, Steps(std::uint32_t(part.x()), std::uint32_t(part.width()), part.width()),
                Steps(std::uint32_t(part.y()), std::uint32_t(part.height()), part.height()));
}

QImage ToQImage(const Bitmap& picture) {
    if (picture.Width() > Largest || picture.Height() > Largest)
        return {};
    return ToQImage(picture, QRect(0, 0, int(picture.Width()), int(picture.Height())));
}

QImage SampledQImage(const Bitmap& picture, const QSize& size) {
    if (picture.Width() == 0 || picture.Height() == 0 || size.isEmpty())
        return {};
    const int width = int(std::min<std::uint32_t>(picture.Width(), std::uint32_t(size.width())));
    const int height = int(std::min<std::uint32_t>(picture.Height(), std::uint32_t(size.height())));
    return Pick(picture, Steps(0, picture.Width(), width), Steps(0, picture.Height(), height));
}

Bitmap FromQImage(const QImage& image) {
    // Colours only: the file keeps no transparency for pictures.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap picture(std::uint32_t(rgb.width()), std::uint32_t(rgb.height()),
                   PixelFormatForDepth(image.depth()));
    std::uint8_t* to = picture.WritableBytes().data();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            *to++ = std::uint8_t(qRed(row[x]));
            *to++ = std::uint8_t(qGreen(row[x]));
            *to++ = std::uint8_t(qBlue(row[x]));
        }
    }
    return picture;
}
