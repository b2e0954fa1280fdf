#pragma once

#include "common/Bitmap.h"

#include <filesystem>
#include <stdexcept>
#include <string>

// Picture files the question editor reads. The kind is told by the file name
// alone, looking anywhere in it, in this order of precedence.
enum class PictureKind { None, Jpeg, Icon, Metafile, Bitmap };

PictureKind PictureKindOf(const std::string& fileName);

// A file that was read but could not be decoded as its kind.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// JPEG at full quality; an icon drawn on white through its mask; a metafile
// (enhanced or older) drawn on white at its own size; a bitmap (BMP, PNG) as
// it is. Throws FileError when the file cannot be read, PictureError when it
// cannot be decoded. Kind None gives an empty picture.
Bitmap LoadPictureFile(const std::filesystem::path& path, PictureKind kind);
