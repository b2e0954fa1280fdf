#pragma once

#include "common/TestModel.h"
#include "protocol/SharedFileLock.h"

#include <filesystem>
#include <functional>
#include <string>

// A class shares one test file, so a client never writes back the copy it read
// at opening: it changes the protocol of the file as it is now, under an
// exclusive lock (a lock file beside the test), and writes it atomically.

enum class ProtocolUpdate {
    Written,
    // The file's questions or options are no longer those of the test opened,
    // or it holds no test any more; the file was left as it is.
    TestChanged,
    // The protocol holds as many entries as the file can keep; the file was
    // left as it is.
    ProtocolFull,
    // Another program held the file a long time with nothing changing; the
    // file was not touched.
    LockStuck,
    // The protocol already holds the entry; the file was left as it is.
    AlreadyRecorded,
};

// Decides, on the test the file holds now, what becomes of it: it changes
// `now` and says Written, or says why not.
using ProtocolChange = std::function<ProtocolUpdate(CTest& now)>;

// Locks the file and reads it; when it still holds the questions and options
// of `test` (the test as opened), takes in the entries waiting beside it (see
// WaitingEntries.h), lets `change` decide and writes the file back when it
// says Written or waiting entries went in. `test` then becomes the file's test
// as written, with the protocol of the file. Throws FileError (a read-only
// folder or file, a full disk).
ProtocolUpdate UpdateFileProtocol(const std::filesystem::path& path, CTest& test,
                                  const ProtocolChange& change, const LockWaiting& waiting = {});
// The same with the lock held already. `fingerprint`: TestFingerprint(test)
// when the caller knows it, or empty.
ProtocolUpdate UpdateLockedFile(const std::filesystem::path& path, CTest& test,
                                const ProtocolChange& change, const std::string& fingerprint = {});

ProtocolUpdate AddFileProtocolEntry(const std::filesystem::path& path, CTest& test,
                                    const PlpRec& entry, const LockWaiting& waiting = {});
ProtocolUpdate ClearFileProtocol(const std::filesystem::path& path, CTest& test,
                                 const LockWaiting& waiting = {});

// Whether two tests hold the same questions and options, whatever their protocols.
bool SameQuestionsAndOptions(const CTest& a, const CTest& b);
