#pragma once

#include "common/TestModel.h"

#include <vector>

#include <QByteArray>
#include <QSize>

// The most pixels a picture brought in from a bank keeps: a little more than
// a Full HD screen shows (1920 x 1080 = 2 073 600), 6 MB in the test file.
inline constexpr qint64 MaxPicturePixels = 2048 * 1024;
// A larger picture is read only in time and memory in proportion to its file:
// read at its reduced size, it may have this many pixels for each byte of the
// file (photographs and screenshots have a few); read whole, one.
inline constexpr qint64 MaxPixelsPerByte = 256;

struct BankPicture {
    PictureRef Picture; // none when it cannot be read, or is too large to
    bool TooLarge = false;
    QSize FileSize; // as the file gives it; larger than the picture's when reduced
};

// A picture file's bytes (PNG, JPEG, GIF, BMP...) as a 24-bit picture of at
// most MaxPicturePixels, proportions kept: a larger one is made smaller, read
// at its reduced size where the format lets it be (PNG, JPEG), else whole.
BankPicture ReadBankPicture(const QByteArray& file);

// The pictures a question shows, after its PictureCount.
std::vector<PictureRef> ShownPictures(const TestRec& question);

// The picture as a PNG file; empty when it is too large to draw.
QByteArray PngOfPicture(const Bitmap& picture);
