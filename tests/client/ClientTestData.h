#pragma once

#include "common/TestModel.h"

#include <filesystem>

#include <QTemporaryDir>

// Small tests built in code for the client's tests.

// A picture of one colour (red in the low byte).
PictureRef MakePicture(std::uint32_t width, std::uint32_t height, std::uint32_t colour);

// Three questions: one choice over three options (the second correct, worth
// 5), several choices over four (the first and third correct, 2 each), and a
// typed answer accepting "москва" (3 points). Mode 0 scoring, a protocol
// kept, and a formula that writes "points N".
CTest MakeSampleTest();

// An entry answering every asked question of `test` with the first option
// (or nothing, for a typed answer).
PlpRec MakeEntry(const CTest& test, const std::string& user);

// Byte 0 of the Data of given answer `index` of `entry`: a one-choice answer's
// option number, or the first eight options of a several-choice one.
void SetAnswerByte(PlpRec& entry, std::size_t index, std::uint8_t byte);

// The test the file holds now; throws when it holds none.
CTest FileTest(const std::filesystem::path& path);

// Saves `test` to `path` and returns it as the file now holds it.
CTest SaveAndReload(CTest test, const std::filesystem::path& path);

// A folder of test files that goes away with the test.
class TestFolder {
public:
    std::filesystem::path Path(const char* name) const;
    // Saves `test` under `name` and returns its path.
    std::filesystem::path Save(CTest test, const char* name = "sample.test") const;

private:
    QTemporaryDir dir_;
};
