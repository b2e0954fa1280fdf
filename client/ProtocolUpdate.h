#pragma once

#include "TestModel.h"

#include <filesystem>

// A class shares one test file, so a client never writes back the copy it read
// at opening: it changes the protocol of the file as it is now, under an
// exclusive lock (a lock file beside the test), and writes it atomically.

enum class ProtocolUpdate {
    Written,
    // The file's questions or options are no longer those of the test opened;
    // the file was left as it is.
    TestChanged,
};

// `test` is the test as the session opened it. On Written it becomes the
// file's test as written, with the protocol of the file. Throws FileError.
ProtocolUpdate AddFileProtocolEntry(const std::filesystem::path& path, CTest& test,
                                    const PlpRec& entry);
ProtocolUpdate ClearFileProtocol(const std::filesystem::path& path, CTest& test);

// Whether two tests hold the same questions and options, whatever their protocols.
bool SameQuestionsAndOptions(const CTest& a, const CTest& b);
