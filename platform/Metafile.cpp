// Windows metafiles (EMF, WMF) drawn into images.

#include "platform/Metafile.h"

#include <cstdlib>
#include <cstring>
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
#include <memory>

#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

namespace {

// Larger pictures than this are refused rather than allocated.
constexpr int LargestSide = 16384;

bool IsEnhancedMetafile(const QByteArray& bytes) {
    // The header record: type 1, and the signature " EMF" at offset 40.
    return bytes.size() >= 88 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0 &&
           std::memcmp(bytes.constData() + 40, " EMF", 4) == 0;
}

QByteArray EnhancedMetafileToSvg(const QByteArray& bytes) {
    generatorOptions options{};
    options.svgDelimiter = true;
    options.emfplus = true;
    char* svg = nullptr;
    std::size_t length = 0;
    QByteArray copy = bytes; // the converter takes a writable buffer
    const int converted = emf2svg(copy.data(), std::size_t(copy.size()), &svg, &length, &options);
    const std::unique_ptr<char, decltype(&std::free)> owner(svg, &std::free);
    if (!converted || !svg)
        return {};
    return QByteArray(svg, qsizetype(length));
}

// libwmf draws into an SVG document of the metafile's size (at 96 dots per
// inch), the metafile's frame mapped onto the whole of it.
QByteArray WindowsMetafileToSvg(const QByteArray& bytes) {
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return {};
    }
    const std::unique_ptr<wmfAPI, decltype(&wmf_api_destroy)> owner(api, &wmf_api_destroy);
    QByteArray copy = bytes;
    wmfD_Rect drawn;
    unsigned int width = 0;
    unsigned int height = 0;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(copy.data()), long(copy.size())) !=
            wmf_E_None ||
        wmf_scan(api, 0, &drawn) != wmf_E_None ||
        wmf_display_size(api, &width, &height, 96, 96) != wmf_E_None || width == 0 || height == 0 ||
        width > LargestSide || height > LargestSide)
        return {};

    wmfD_Rect frame; // in points
    frame.TL.x = 0;
    frame.TL.y = 0;
    frame.BR.x = float(width) * 72 / 96;
    frame.BR.y = float(height) * 72 / 96;
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);
    device->Description = nullptr;
    device->bbox = frame;
    device->width = width;
    device->height = height;
    const bool played = wmf_play(api, 0, &frame) == wmf_E_None;
    char* svg = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(api, device->out, &svg, &length);
    QByteArray result = played && svg ? QByteArray(svg, qsizetype(length)) : QByteArray();
    wmf_free(api, svg);
    return result;
}

// The header's bounds include their right and bottom edges: a picture from 0
// to 79 is 80 pixels wide. The converter sizes its drawing one pixel short.
QSize EnhancedMetafileSize(const QByteArray& bytes) {
    const auto bound = [&](int i) {
        return qFromLittleEndian<qint32>(bytes.constData() + 8 + 4 * i);
    };
    const qint64 width = qint64(bound(2)) - bound(0) + 1;
    const qint64 height = qint64(bound(3)) - bound(1) + 1;
    if (width < 1 || height < 1 || width > LargestSide || height > LargestSide)
        return {};
    return QSize(int(width), int(height));
}

// Drawn at the drawing's own scale; `size`, when given, is the picture's size.
QImage DrawSvgOnWhite(const QByteArray& svg, QSize size = {}) {
    QSvgRenderer renderer(svg);
    const QSize drawing = renderer.defaultSize();
    if (size.isEmpty())
        size = drawing;
    if (!renderer.isValid() || drawing.isEmpty() || size.isEmpty() || size.width() > LargestSide ||
        size.height() > LargestSide)
        return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), drawing));
    return image;
}

} // namespace

QImage DrawMetafileOnWhite(const QByteArray& bytes) {
    if (IsEnhancedMetafile(bytes)) {
        const QByteArray svg = EnhancedMetafileToSvg(bytes);
        return svg.isEmpty() ? QImage() : DrawSvgOnWhite(svg, EnhancedMetafileSize(bytes));
    }
    const QByteArray svg = WindowsMetafileToSvg(bytes);
    return svg.isEmpty() ? QImage() : DrawSvgOnWhite(svg);
}
