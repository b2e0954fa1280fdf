#pragma once

#include "TestModel.h"

#include <vector>

#include <QByteArray>

// A picture file's bytes (PNG, JPEG, GIF, BMP...) as a 24-bit picture; none
// when they hold no picture that can be read.
PictureRef PictureFromFile(const QByteArray& bytes);

// The pictures a question shows, after its PictureCount.
std::vector<PictureRef> ShownPictures(const TestRec& question);

// The picture as a PNG file; empty when it is too large to draw.
QByteArray PngOfPicture(const Bitmap& picture);
