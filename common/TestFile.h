#pragma once

#include "common/ByteBuffer.h"
#include "common/FileIO.h"
#include "common/Random.h"
#include "common/TestModel.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The .test file: a coded marker, a size field, the content, and the list of
// positions scrambled by the writer. Parsed in memory as a whole, written a
// block at a time.

enum class ParseResult { Loaded, NotATest, Damaged };

// Where a load shows each protocol entry it reads: without one, the test keeps the entries. A
// reader that looks at each entry once (the statistics of test-tool) gets them here instead, so
// that a large protocol is never held whole; the entry is valid only during the call. It gets
// the test read so far, whose options and questions are complete. Entries shown before a refusal
// are to be dropped with it.
using ProtocolEntrySink = std::function<void(const CTest& test, const PlpRec& entry)>;

// On Loaded, `test` holds the file's test; otherwise it is left as it was and
// `reason`, when given, says what was found at which byte ("Questions[0].Picture1.PixelFormat
// at byte 40: 9, at most 8"), in English, for tools and tests.
// Pictures of the test read keep views into `file` while they are most of it.
// The bytes are used up: the scramble pass is undone in them, and the pages of
// a protocol may be given back to the system as its entries are read.
ParseResult ParseTest(FileBytes file, CTest& test, std::string* reason = nullptr,
                      const ProtocolEntrySink& eachEntry = {});
ParseResult ParseTest(std::vector<std::uint8_t> bytes, CTest& test, std::string* reason = nullptr,
                      const ProtocolEntrySink& eachEntry = {});
// ParseTest of the file at `path`, read a block at a time. Throws FileError.
ParseResult ReadTestFile(const std::filesystem::path& path, CTest& test,
                         std::string* reason = nullptr, const ProtocolEntrySink& eachEntry = {});

// An element of a list of the test as a reason names it, "Questions[2]"; test-tool names the
// fields of its JSON alike.
std::string Indexed(const std::string& list, std::size_t index);

// Bytes no test file holds, met by the reading steps below; what() is the reason.
class DamagedTestData : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Hands the bytes of the file to `file` in blocks of a few megabytes, each
// scrambled on its way: the file's size and its scrambled positions are known
// before its first byte. Sets AskCount to QuestionCount unless RandomSubset.
void WriteTest(CTest& test, Random& random, BlockSink& file);
// The same into memory.
std::vector<std::uint8_t> SerializeTest(CTest& test, Random& random);

// Whether the writer keeps `entry` in the file of `test`: the test keeps a
// protocol, and the reader can take the entry back.
bool WriterKeeps(const CTest& test, const PlpRec& entry);

// Writes atomically; throws FileError.
void SaveTest(CTest& test, const std::filesystem::path& path);
void SaveTest(CTest& test, const std::filesystem::path& path, Random& random);

// What LoadTest needs of the user. Texts are Windows-1251.
class LoadTestUi {
public:
    virtual ~LoadTestUi() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    // A file that is not a test or is damaged: `message` is the refusal the
    // user sees, `reason` what the reader found where. Windows show the message.
    virtual void ShowRefusal(const std::string& message, const std::string& /*reason*/) {
        ShowMessage(message);
    }
    // The typed password, or nothing when the prompt was cancelled or closed.
    virtual std::optional<std::string> AskPassword() = 0;
};

// Returns true when the test was NOT read (the refusal has been shown); on
// success the whole of `test` is replaced. The file is never written.
// Throws FileError when the file cannot be read.
bool LoadTest(CTest& test, const std::filesystem::path& path, bool askPassword, LoadTestUi& ui,
              const ProtocolEntrySink& eachEntry = {});

// Whether a typed password opens a test protected by `password`; both are
// taken as the file keeps them.
bool PasswordMatches(const std::string& typed, const std::string& password);

// The refusals, Windows-1251.
std::string NotATestMessage();
std::string DamagedFileMessage();
std::string WrongPasswordMessage();

// Internal steps of the format, open for tests and tools. The reading steps
// throw DamagedTestData.
void WriteText(ByteWriter& out, const std::string& text);
std::string ReadText(ByteReader& in, const char* lineBreak);
// How many positions a file of this size field scrambles.
std::uint32_t ScrambleCount(std::uint32_t sizeField);
// Writing form, for a file put together whole in memory: scrambles the
// content of `file` (whose size field is set) and appends the position list.
void ScramblePass(std::vector<std::uint8_t>& file, Random& random);
