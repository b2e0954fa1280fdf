#pragma once

#include "common/TestModel.h"

#include <filesystem>

// The tests the benchmarks load, save and show.

// About 100 MB: 128 questions, each with two 24-bit pictures of 512 x 256.
CTest TwentyFourBitPictures();

// The same number of pixel bytes in 8-bit pictures (1024 x 384), which the
// writer never makes (it widens them to 24 bits): the file is put together
// here, byte by byte.
void WriteEightBitPictureFile(const std::filesystem::path& path);

// 65 535 short questions of every kind with 20 protocol entries: about 6 MB.
CTest ManyQuestionsWithProtocol();

// 65 535 typed-answer questions, and entries that answer all of them with a
// word or nothing: about 4 MB.
CTest TypedAnswerProtocol();

// Two questions, each with two 24-bit pictures of 4000 x 3000.
CTest LargePhotographs();
