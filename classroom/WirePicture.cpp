// A question's picture as JSON: the held pixel bytes, zlib-compressed, in base 64.

#include "classroom/WirePicture.h"

#include <cstring>

#include <QtEndian>

namespace {

// A picture of a test file needs no more: 16384 x 16384 pixels of 4 bytes.
constexpr qsizetype MaxPixelBytes = qsizetype(1) << 30;

std::uint32_t ReadColour(const std::uint8_t* bytes, unsigned count) {
    std::uint32_t colour = 0;
    for (unsigned i = 0; i < count; ++i)
        colour |= std::uint32_t(bytes[i]) << (8 * i);
    return colour;
}

} // namespace

QJsonObject PictureJson(const Bitmap& picture) {
    const std::span<const std::uint8_t> held = picture.HeldBytes();
    const QByteArray compressed =
        qCompress(reinterpret_cast<const uchar*>(held.data()), qsizetype(held.size()));
    return {{"Width", qint64(picture.Width())},
            {"Height", qint64(picture.Height())},
            {"PixelFormat", picture.PixelFormat()},
            {"BytesPerPixel", int(picture.BytesPerPixel())},
            {"Pixels", WireBytes(compressed)}};
}

Bitmap PictureFromJson(const WireObject& json) {
    const auto width = std::uint32_t(json.Integer("Width", 0, 65535));
    const auto height = std::uint32_t(json.Integer("Height", 0, 65535));
    const auto format = std::uint8_t(json.Integer("PixelFormat", 0, 255));
    const auto bytesPerPixel = unsigned(json.Integer("BytesPerPixel", 1, 4));
    const qint64 size = qint64(width) * height * bytesPerPixel;
    if (size > MaxPixelBytes)
        json.Reject("Pixels", "a picture larger than a test holds");
    const QByteArray compressed = json.Bytes("Pixels", MaxPixelBytes);
    // qCompress puts the size in front; a different one is refused before
    // anything is unpacked.
    if (compressed.size() < 4 || qFromBigEndian<quint32>(compressed.constData()) != quint32(size))
        json.Reject("Pixels", "pixels of another size than the picture's");
    const QByteArray pixels = qUncompress(compressed);
    if (pixels.size() != size)
        json.Reject("Pixels", "pixels that cannot be unpacked");

    Bitmap picture(width, height, format);
    const std::span<std::uint8_t> own = picture.WritableBytes();
    const auto* from = reinterpret_cast<const std::uint8_t*>(pixels.constData());
    if (picture.BytesPerPixel() == bytesPerPixel) {
        if (!own.empty())
            std::memcpy(own.data(), from, own.size());
        return picture;
    }
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x, from += bytesPerPixel)
            picture.SetPixel(x, y, ReadColour(from, bytesPerPixel));
    return picture;
}
