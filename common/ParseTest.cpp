// Reading a test from the bytes of a .test file. Every count and length is
// checked against the data that is left, so a damaged file is refused without
// reading outside it or allocating for data it does not hold. A refusal names
// the field, what it held and at which byte; those words are put together only
// then, while reading keeps no more than names and indexes.

#include "common/AnswerLayout.h"
#include "common/ParseTestSteps.h"
#include "common/TestFile.h"
#include "common/TestFileLayout.h"
#include "common/TextCodec.h"
#include "common/VarInt.h"

#include <algorithm>
#include <limits>
#include <utility>

using namespace test_file;

namespace {

constexpr std::size_t NoIndex = std::numeric_limits<std::size_t>::max();
constexpr std::uint64_t AnySize = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t LargestSide = std::numeric_limits<std::uint32_t>::max();

std::string OptionallyIndexed(const std::string& path, std::size_t index) {
    return index == NoIndex ? path : Indexed(path, index);
}

// The field being read, named as the tool's JSON names it where it has a
// name there ("Questions[2].Answers[0].Text"), and after the file format
// otherwise ("Questions[2].OptionCount").
struct Place {
    const char* Section = "";
    std::size_t Item = NoIndex;
    const char* Part = nullptr;
    std::size_t Element = NoIndex;

    std::string Path(const char* field) const {
        std::string path = OptionallyIndexed(Section, Item);
        if (Part)
            path = OptionallyIndexed(path + "." + Part, Element);
        if (*field && !path.empty())
            path += '.';
        return path + field;
    }
};

// Reads the content and refuses it, naming the place, where it cannot be a test's.
class ContentReader {
public:
    // Pictures keep views into the bytes that `owner` holds.
    explicit ContentReader(ByteReader& in, std::shared_ptr<const std::uint8_t[]> owner = nullptr)
        : in_(in), owner_(std::move(owner)) {}

    Place& At() { return place_; }
    std::size_t Position() const { return in_.Position(); }
    std::size_t Remaining() const { return in_.Remaining(); }

    std::uint8_t Byte(const char* field) {
        if (in_.AtEnd())
            Refuse(field, Position(), "cut short, " + End());
        return in_.Get();
    }

    std::uint64_t Number(const char* field, std::uint64_t largest) {
        const std::size_t at = Position();
        std::uint64_t value = 0;
        try {
            value = ReadVarInt(in_).Value;
        } catch (const TruncatedData&) {
            Refuse(field, at, "cut short, " + End());
        }
        if (value > largest)
            Refuse(field, at, std::to_string(value) + ", at most " + std::to_string(largest));
        return value;
    }

    std::span<const std::uint8_t> Bytes(const char* field, std::uint64_t count) {
        if (count > Remaining())
            Refuse(field, Position(), std::to_string(count) + " bytes, but " + End());
        return in_.Take(count);
    }

    [[noreturn]] void Refuse(const char* field, std::size_t at, const std::string& what) const {
        throw DamagedTestData(place_.Path(field) + " at byte " + std::to_string(at) + ": " + what);
    }

    std::string End() const {
        return "the content ends at byte " + std::to_string(Position() + Remaining());
    }

    // Gives the memory of the bytes read so far back to the system, a few
    // pages at a time, for a reader that will not look at them again.
    void ForgetReadBytes() {
        constexpr std::size_t Step = 1 << 20;
        if (Position() - forgotten_ < Step)
            return;
        const std::uint8_t* start = in_.Rest().data() - Position();
        ForgetPages(start + forgotten_, start + Position());
        forgotten_ = Position();
    }

    // A view of bytes the reader gave out, which keeps them alive.
    std::shared_ptr<const std::uint8_t[]> Share(const std::uint8_t* bytes) const {
        return {owner_, bytes};
    }

private:
    ByteReader& in_;
    std::shared_ptr<const std::uint8_t[]> owner_;
    Place place_;
    std::size_t forgotten_ = 0;
};

std::string ReadCoded(ContentReader& in, const char* field, const char* lineBreak,
                      bool passwordKey) {
    const std::size_t at = in.Position();
    const auto length = std::uint16_t(in.Number(field, MaxCodedLength));
    if (passwordKey && length == 0)
        return {}; // no password: the item is the one zero byte
    const auto stored = in.Bytes(field, in.Number(field, AnySize));
    std::string text;
    if (passwordKey) {
        std::vector<std::uint8_t> coded(stored.begin(), stored.end());
        ApplyPasswordKey(coded);
        text = DecodeText(coded, length, lineBreak);
    } else {
        text = DecodeText(stored, length, lineBreak);
    }
    if (text.size() > MaxCodedLength) // a line break may give two characters for one
        in.Refuse(field, at,
                  std::to_string(text.size()) + " characters, at most " +
                      std::to_string(MaxCodedLength));
    return text;
}

std::string ReadText(ContentReader& in, const char* field, const char* lineBreak) {
    return ReadCoded(in, field, lineBreak, false);
}

ShrRec ReadFont(ContentReader& in, const char* name) {
    in.At().Part = name;
    ShrRec font;
    const auto bytes = in.Bytes("", 4);
    font.Color = std::int32_t(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16));
    font.Size = bytes[3] & FontSizeMask;
    font.Style = std::uint8_t(((bytes[3] & FontBoldBit) ? StyleBold : 0) |
                              ((bytes[3] & FontItalicBit) ? StyleItalic : 0));
    font.Name = ReadText(in, "Name", TextLineBreak);
    in.At().Part = nullptr;
    return font;
}

PictureRef ReadPicture(ContentReader& in, const char* name) {
    in.At().Part = name;
    const auto width = std::uint32_t(in.Number("Width", LargestSide));
    const auto height = std::uint32_t(in.Number("Height", LargestSide));
    const std::size_t formatAt = in.Position();
    const std::uint8_t format = in.Byte("PixelFormat");
    if (format > PixelCustom)
        in.Refuse("PixelFormat", formatAt,
                  std::to_string(format) + ", at most " + std::to_string(PixelCustom));
    const unsigned size = BytesPerStoredPixel(format);
    if (width != 0 && std::uint64_t(height) > in.Remaining() / size / width)
        in.Refuse("Pixels", in.Position(),
                  std::to_string(width) + " x " + std::to_string(height) + " pixels of " +
                      std::to_string(size) + " bytes, but " + in.End());
    const auto pixels = in.Bytes("Pixels", std::uint64_t(width) * height * size);
    in.At().Part = nullptr;
    return std::make_shared<Bitmap>(width, height, format, in.Share(pixels.data()));
}

TestRec ReadQuestion(ContentReader& in) {
    TestRec question;
    question.Text = ReadText(in, "Text", TextLineBreak);
    const std::uint8_t bits = in.Byte("QuestionByte");
    question.PictureCount = bits & PictureCountMask;
    question.AnswerKind = (bits >> AnswerKindShift) & AnswerKindMask;
    question.Numbering = std::uint8_t(bits >> NumberingShift);
    if (question.PictureCount >= 1)
        question.Picture1 = ReadPicture(in, "Picture1");
    if (question.PictureCount >= 2)
        question.Picture2 = ReadPicture(in, "Picture2");
    question.Answers.resize(in.Byte("OptionCount"));
    in.At().Part = "Answers";
    for (std::size_t i = 0; i < question.Answers.size(); ++i) {
        in.At().Element = i;
        OTBRec& option = question.Answers[i];
        option.Text = ReadText(in, "Text", TextLineBreak);
        const std::uint8_t points = in.Byte("Points");
        option.Points = points & PointsMask;
        option.Correct = (points & CorrectBit) != 0;
    }
    in.At().Part = nullptr;
    in.At().Element = NoIndex;
    return question;
}

void ReadGivenAnswer(ContentReader& in, const std::vector<TestRec>& questions,
                     AnswerList& answers) {
    const std::size_t at = in.Position();
    const std::uint64_t index = in.Number("Question", AnySize);
    if (index >= questions.size())
        in.Refuse("Question", at,
                  std::to_string(index) + ", but the question count is " +
                      std::to_string(questions.size()));
    const auto question = std::uint16_t(index);
    const TestRec& asked = questions[index];
    switch (asked.AnswerKind) {
    case OneChoice: {
        const std::uint8_t choice = in.Byte("Choice");
        answers.Append(question, false, {&choice, 1});
        break;
    }
    case SeveralChoices:
        answers.Append(question, false, in.Bytes("Chosen", TickedLength(asked.Answers.size())));
        break;
    case TypedAnswer: {
        const std::string text = ReadText(in, "Text", TextLineBreak);
        std::uint8_t data[AnswerData::Capacity];
        answers.Append(question, false, {data, LayOutTypedText(text, data)});
        break;
    }
    default:
        answers.Append(question, false, {});
        break;
    }
}

// Into `entry`, whose room for answers is kept when it is read into again.
void ReadProtocolEntry(ContentReader& in, const CTest& test, PlpRec& entry) {
    entry.User = ReadText(in, "User", TextLineBreak);
    entry.Points = std::uint16_t(in.Number("Points", std::numeric_limits<std::uint16_t>::max()));
    entry.Answers.clear();
    in.At().Part = "Answers";
    for (std::size_t i = 0; i < test.Options.AskCount; ++i) {
        in.At().Element = i;
        ReadGivenAnswer(in, test.Questions(), entry.Answers);
    }
    in.At().Part = nullptr;
    in.At().Element = NoIndex;
}

void ReadOptions(ContentReader& in, OptRec& options) {
    in.At().Section = "Options";
    options.EditPassword = ReadCoded(in, "EditPassword", TextLineBreak, true);
    const std::uint8_t optionsByte = in.Byte("OptionsByte");
    options.TimeMode = optionsByte & TimeModeMask;
    options.ScoringMode = (optionsByte >> ScoringModeShift) & 0x03;
    options.RandomSubset = (optionsByte & RandomSubsetBit) != 0;
    options.ShuffleAnswers = (optionsByte & ShuffleAnswersBit) != 0;
    options.KeepProtocol = (optionsByte & KeepProtocolBit) != 0;
    const auto maskedWord = [&](const char* field) {
        const auto bytes = in.Bytes(field, 2);
        return std::uint16_t((bytes[0] ^ optionsByte) | ((bytes[1] ^ optionsByte) << 8));
    };
    if (options.TimeMode != NoTimeLimit)
        options.Seconds = maskedWord("Seconds");
    if (options.RandomSubset)
        options.AskCount = maskedWord("AskCount");
    options.Formula = ReadText(in, "Formula", FormulaLineBreak);
    options.AnswerFont = ReadFont(in, "AnswerFont");
    options.QuestionFont = ReadFont(in, "QuestionFont");
    in.At().Section = "";
}

// Pictures read keep the whole file's bytes alive. When they are not most of
// it, each takes pixels of its own instead, so that the rest can go. Returns
// whether pictures still keep views into the file.
bool KeepPicturesWorthTheirFile(CTest& test, std::size_t fileSize) {
    std::size_t pixelBytes = 0;
    for (const TestRec& question : test.Questions())
        for (const PictureRef& picture : {question.Picture1, question.Picture2})
            if (picture)
                pixelBytes += picture->HeldBytes().size();
    if (pixelBytes == 0)
        return false;
    if (pixelBytes >= fileSize / 2)
        return true;
    for (const TestRec& question : test.Questions())
        for (const PictureRef& picture : {question.Picture1, question.Picture2})
            if (picture)
                picture->Unshare();
    return false;
}

CTest ReadContent(ContentReader& in, const ProtocolEntrySink& eachEntry) {
    CTest test;
    OptRec& options = test.Options;
    ReadOptions(in, options);
    const auto questionCount = std::size_t(in.Number("QuestionCount", MaxQuestions));
    if (!options.RandomSubset)
        options.AskCount = std::uint16_t(questionCount);
    const auto protocolCount =
        options.KeepProtocol ? std::size_t(in.Number("ProtocolCount", MaxProtocolEntries)) : 0;
    in.At().Section = "Questions";
    for (std::size_t i = 0; i < questionCount; ++i) {
        in.At().Item = i;
        test.AddQuestion(ReadQuestion(in));
    }
    // What is left is the protocol, read into entries of their own: unless
    // pictures keep views into the file, its bytes can go as they are read.
    const bool viewsKept = KeepPicturesWorthTheirFile(test, in.Position() + in.Remaining());
    in.At().Section = "Protocol";
    PlpRec entry;
    for (std::size_t i = 0; i < protocolCount; ++i) {
        in.At().Item = i;
        ReadProtocolEntry(in, test, entry);
        if (!viewsKept)
            in.ForgetReadBytes();
        if (eachEntry) {
            eachEntry(test, entry);
        } else {
            entry.Answers.shrink_to_fit();
            test.AddProtocolEntry(std::exchange(entry, {}));
        }
    }
    return test;
}

// Undoes the writer's scramble pass; the positions follow the content.
void Unscramble(std::span<std::uint8_t> bytes, std::uint64_t contentEnd, std::uint32_t count) {
    const auto list = bytes.subspan(std::size_t(contentEnd));
    for (const std::uint64_t r : ScramblePositions(list, contentEnd, contentEnd, count))
        bytes[std::size_t(r)] ^= ScrambleMask(r);
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

} // namespace

std::vector<std::uint64_t> test_file::ScramblePositions(std::span<const std::uint8_t> list,
                                                        std::uint64_t listOffset,
                                                        std::uint64_t contentEnd,
                                                        std::uint32_t count) {
    std::vector<std::uint64_t> positions(count);
    ByteReader in(list);
    for (std::uint64_t& r : positions) {
        const std::uint64_t at = listOffset + in.Position();
        const auto refuse = [&](const std::string& what) {
            throw DamagedTestData("PositionList at byte " + std::to_string(at) + ": " + what);
        };
        try {
            r = std::uint64_t(ReadVarInt(in).Value);
        } catch (const TruncatedData&) {
            refuse("cut short, the file ends at byte " + std::to_string(listOffset + list.size()));
        }
        if (r >= contentEnd)
            refuse("position " + std::to_string(r) + ", but the content ends at byte " +
                   std::to_string(contentEnd));
    }
    return positions;
}

std::string ReadText(ByteReader& in, const char* lineBreak) {
    ContentReader reader(in);
    return ReadText(reader, "Text", lineBreak);
}

ParseResult ParseTest(std::vector<std::uint8_t> bytes, CTest& test, std::string* reason,
                      const ProtocolEntrySink& eachEntry) {
    auto owner = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    return ParseTest(FileBytes{{owner, owner->data()}, owner->size()}, test, reason, eachEntry);
}

namespace {

ParseResult Parse(FileBytes file, CTest& test, std::string* reason,
                  const ProtocolEntrySink& eachEntry, bool scrambled) {
    const std::span<std::uint8_t> bytes = file.Span();
    const auto refuse = [&](ParseResult result, const std::string& why) {
        if (reason)
            *reason = why;
        return result;
    };
    const auto marker = std::span(bytes).first(std::min(bytes.size(), MarkerSize));
    if (bytes.size() < MarkerSize)
        return refuse(ParseResult::NotATest, "Marker at byte 0: cut short, the file ends at byte " +
                                                 std::to_string(bytes.size()));
    if (DecodeText(marker, 4, TextLineBreak) != MarkerWord)
        return refuse(ParseResult::NotATest,
                      "Marker at byte 0: " + HexBytes(marker) + ", not the " +
                          HexBytes(EncodeText(MarkerWord, MarkerStartRow)) + " of \"test\"");
    const auto badSize = [&](const std::string& what) {
        return refuse(ParseResult::Damaged, "SizeField at byte " + std::to_string(SizeFieldOffset) +
                                                ": " + what + "the file ends at byte " +
                                                std::to_string(bytes.size()));
    };
    if (bytes.size() < ContentOffset)
        return badSize("cut short, ");
    const std::uint8_t* size = bytes.data() + SizeFieldOffset;
    const std::uint32_t sizeField =
        size[0] | (size[1] << 8) | (size[2] << 16) | (std::uint32_t(size[3]) << 24);
    const std::uint64_t contentEnd = std::uint64_t(sizeField) + ContentOffset;
    if (contentEnd > bytes.size())
        return badSize(std::to_string(sizeField) + " bytes of content, but ");
    try {
        if (scrambled)
            Unscramble(bytes, contentEnd, ScrambleCount(sizeField));
        ByteReader content(bytes.first(std::size_t(contentEnd)), ContentOffset);
        ContentReader reader(content, file.Data);
        test = ReadContent(reader, eachEntry);
        return ParseResult::Loaded;
    } catch (const DamagedTestData& damage) {
        return refuse(ParseResult::Damaged, damage.what());
    }
}

} // namespace

std::string Indexed(const std::string& list, std::size_t index) {
    return list + "[" + std::to_string(index) + "]";
}

ParseResult ParseTest(FileBytes file, CTest& test, std::string* reason,
                      const ProtocolEntrySink& eachEntry) {
    return Parse(std::move(file), test, reason, eachEntry, true);
}

ParseResult test_file::ParseUnscrambled(FileBytes file, CTest& test, std::string* reason,
                                        const ProtocolEntrySink& eachEntry) {
    return Parse(std::move(file), test, reason, eachEntry, false);
}
