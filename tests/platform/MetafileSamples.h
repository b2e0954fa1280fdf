#pragma once

#include <cstdint>
#include <initializer_list>

#include <QByteArray>
#include <QtEndian>

// Small metafiles made byte by byte: a filled rectangle each.
namespace MetafileSamples {

inline void Put16(QByteArray& out, std::int32_t value) {
    char bytes[2];
    qToLittleEndian(std::uint16_t(value), bytes);
    out.append(bytes, 2);
}

inline void Put32(QByteArray& out, std::int64_t value) {
    char bytes[4];
    qToLittleEndian(std::uint32_t(value), bytes);
    out.append(bytes, 4);
}

inline void Put32s(QByteArray& out, std::initializer_list<std::int64_t> values) {
    for (std::int64_t value : values)
        Put32(out, value);
}

// An enhanced metafile of bounds 0,0-right,bottom (both edges included, so
// right + 1 pixels wide) holding a rectangle `inset` pixels in from its left
// and top and from right + 1 and bottom + 1, filled with `colour` (red in the
// low byte).
inline QByteArray Enhanced(std::uint32_t colour, int right = 40, int bottom = 30, int inset = 5) {
    QByteArray records;
    Put32s(records, {39, 24, 1, 0, colour, 0});    // solid brush 1
    Put32s(records, {37, 12, 1});                  // select it
    Put32s(records, {38, 28, 2, 0, 1, 0, colour}); // pen 2: the outline in the same colour
    Put32s(records, {37, 12, 2});                  // select it
    Put32s(records, {43, 24, inset, inset, right + 1 - inset, bottom + 1 - inset}); // rectangle
    Put32s(records, {14, 20, 0, 16, 20});                                           // end of file
    QByteArray file;
    const std::int64_t frameRight = std::int64_t(right) * 2540 / 96; // in 0.01 mm at 96 dpi
    const std::int64_t frameBottom = std::int64_t(bottom) * 2540 / 96;
    Put32s(file, {1, 88, 0, 0, right, bottom, 0, 0, frameRight, frameBottom, 0x464D4520, 0x10000,
                  88 + records.size(), 7});
    Put16(file, 3); // handles
    Put16(file, 0);
    Put32s(file, {0, 0, 0, 1024, 768, 320, 240});
    return file + records;
}

// A placeable Windows metafile of 40 x 30 units at 96 units per inch, its
// window at `origin`, holding a rectangle 5 units in from each side filled
// with `colour`.
inline QByteArray Placeable(std::uint32_t colour, int origin = 0) {
    QByteArray records;
    const auto record = [&](int function, std::initializer_list<int> parameters) {
        Put32(records, 3 + std::int64_t(parameters.size()));
        Put16(records, function);
        for (int parameter : parameters)
            Put16(records, parameter);
    };
    record(0x020B, {origin, origin}); // window origin (y, x)
    record(0x020C, {30, 40});         // window extent (y, x)
    Put32(records, 7);                // brush: style, colour, hatch
    Put16(records, 0x02FC);
    Put16(records, 0);
    Put32(records, colour);
    Put16(records, 0);
    record(0x012D, {0});                                                // select it
    record(0x041B, {origin + 25, origin + 35, origin + 5, origin + 5}); // rectangle
    record(0, {});                                                      // end of file

    QByteArray placeable;
    Put32(placeable, 0x9AC6CDD7);
    Put16(placeable, 0);
    for (int value : {origin, origin, origin + 40, origin + 30, 96})
        Put16(placeable, value);
    Put32(placeable, 0);
    std::uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<std::uint16_t>(placeable.constData() + 2 * i);
    Put16(placeable, checksum);

    QByteArray header;
    Put16(header, 1);
    Put16(header, 9);
    Put16(header, 0x300);
    Put32(header, (18 + records.size()) / 2);
    Put16(header, 1);
    Put32(header, 7);
    Put16(header, 0);
    return placeable + header + records;
}

} // namespace MetafileSamples
