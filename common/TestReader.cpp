// Reading a test from the bytes of a .test file. Every count and length is
// checked against the data that is left, so a damaged file is refused without
// reading outside it or allocating for data it does not hold.

#include "TestFile.h"
#include "TestFileFormat.h"
#include "TextCodec.h"
#include "VarInt.h"

#include <limits>

using namespace test_file;

namespace {

struct DamagedFile {};

std::uint64_t ReadBounded(ByteReader& in, std::uint64_t largest) {
    const std::uint64_t value = ReadVarInt(in).Value;
    if (value > largest)
        throw DamagedFile();
    return value;
}

std::uint16_t ReadMaskedWord(ByteReader& in, std::uint8_t mask) {
    const std::uint8_t low = in.Get() ^ mask;
    const std::uint8_t high = in.Get() ^ mask;
    return std::uint16_t(low | (high << 8));
}

std::string ReadCoded(ByteReader& in, const char* lineBreak, bool passwordKey) {
    const auto length = std::uint16_t(ReadBounded(in, MaxCodedLength));
    if (passwordKey && length == 0)
        return {}; // no password: the item is the one zero byte
    const std::uint64_t codedSize = ReadVarInt(in).Value;
    const auto stored = in.Take(codedSize);
    std::string text;
    if (passwordKey) {
        std::vector<std::uint8_t> coded(stored.begin(), stored.end());
        ApplyPasswordKey(coded);
        text = DecodeText(coded, length, lineBreak);
    } else {
        text = DecodeText(stored, length, lineBreak);
    }
    if (text.size() > MaxCodedLength)
        throw DamagedFile();
    return text;
}

ShrRec ReadFont(ByteReader& in) {
    ShrRec font;
    const std::uint8_t red = in.Get(), green = in.Get(), blue = in.Get(), bits = in.Get();
    font.Color = std::int32_t(red | (green << 8) | (blue << 16));
    font.Size = bits & FontSizeMask;
    font.Style = std::uint8_t(((bits & FontBoldBit) ? StyleBold : 0) |
                              ((bits & FontItalicBit) ? StyleItalic : 0));
    font.Name = ReadText(in, TextLineBreak);
    return font;
}

template <unsigned Size>
void ReadPixels(ByteReader& in, std::span<std::uint32_t> pixels) {
    const std::uint8_t* from = in.Take(pixels.size() * Size).data();
    for (std::uint32_t& colour : pixels) {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < Size; ++i)
            value |= std::uint32_t(*from++) << (8 * i);
        colour = value;
    }
}

TestRec ReadQuestion(ByteReader& in, PixelArena& arena) {
    TestRec question;
    question.Text = ReadText(in, TextLineBreak);
    const std::uint8_t bits = in.Get();
    question.PictureCount = bits & PictureCountMask;
    question.AnswerKind = (bits >> AnswerKindShift) & 0x03;
    question.Numbering = std::uint8_t(bits >> NumberingShift);
    if (question.PictureCount >= 1)
        question.Picture1 = ReadPicture(in, arena);
    if (question.PictureCount >= 2)
        question.Picture2 = ReadPicture(in, arena);
    const unsigned options = in.Get();
    question.Answers.resize(options);
    for (OTBRec& option : question.Answers) {
        option.Text = ReadText(in, TextLineBreak);
        const std::uint8_t points = in.Get();
        option.Points = points & PointsMask;
        option.Correct = (points & CorrectBit) != 0;
    }
    return question;
}

AnswerRec ReadGivenAnswer(ByteReader& in, const std::vector<TestRec>& questions) {
    AnswerRec answer;
    const std::uint64_t index = ReadVarInt(in).Value;
    if (index >= questions.size())
        throw DamagedFile();
    answer.Question = std::uint16_t(index);
    const TestRec& question = questions[index];
    switch (question.AnswerKind) {
    case OneChoice:
        answer.Data[0] = in.Get();
        break;
    case SeveralChoices: {
        const auto set = in.Take((question.Answers.size() + 7) / 8);
        std::copy(set.begin(), set.end(), answer.Data.begin());
        break;
    }
    case TypedAnswer: {
        std::string text = ReadText(in, TextLineBreak);
        text.resize(std::min(text.size(), TypedAnswerMaxLength));
        answer.Data[0] = std::uint8_t(text.size());
        std::copy(text.begin(), text.end(), answer.Data.begin() + 1);
        break;
    }
    default:
        break;
    }
    return answer;
}

PlpRec ReadProtocolEntry(ByteReader& in, const CTest& test) {
    PlpRec entry;
    entry.User = ReadText(in, TextLineBreak);
    entry.Points = std::uint16_t(ReadBounded(in, std::numeric_limits<std::uint16_t>::max()));
    entry.Answers.reserve(std::min<std::size_t>(test.Options.AskCount, in.Remaining()));
    for (unsigned i = 0; i < test.Options.AskCount; ++i)
        entry.Answers.push_back(ReadGivenAnswer(in, test.Questions()));
    return entry;
}

CTest ReadContent(ByteReader& in) {
    CTest test;
    OptRec& options = test.Options;
    options.EditPassword = ReadCoded(in, TextLineBreak, true);
    const std::uint8_t optionsByte = in.Get();
    options.TimeMode = optionsByte & TimeModeMask;
    options.ScoringMode = (optionsByte >> ScoringModeShift) & 0x03;
    options.RandomSubset = (optionsByte & RandomSubsetBit) != 0;
    options.ShuffleAnswers = (optionsByte & ShuffleAnswersBit) != 0;
    options.KeepProtocol = (optionsByte & KeepProtocolBit) != 0;
    if (options.TimeMode != NoTimeLimit)
        options.Seconds = ReadMaskedWord(in, optionsByte);
    if (options.RandomSubset)
        options.AskCount = ReadMaskedWord(in, optionsByte);
    options.Formula = ReadText(in, FormulaLineBreak);
    options.AnswerFont = ReadFont(in);
    options.QuestionFont = ReadFont(in);
    const auto questionCount = std::size_t(ReadBounded(in, MaxQuestions));
    if (!options.RandomSubset)
        options.AskCount = std::uint16_t(questionCount);
    const auto protocolCount =
        options.KeepProtocol ? std::size_t(ReadBounded(in, MaxProtocolEntries)) : 0;
    PixelArena arena;
    for (std::size_t i = 0; i < questionCount; ++i)
        test.AddQuestion(ReadQuestion(in, arena));
    for (std::size_t i = 0; i < protocolCount; ++i)
        test.AddProtocolEntry(ReadProtocolEntry(in, test));
    return test;
}

// Undoes the writer's scramble pass; the positions follow the content.
void Unscramble(std::vector<std::uint8_t>& bytes, std::uint64_t contentEnd, std::uint32_t count) {
    ByteReader positions(bytes, std::size_t(contentEnd));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t r = ReadVarInt(positions).Value;
        if (r >= contentEnd)
            throw DamagedFile();
        bytes[std::size_t(r)] ^= std::uint8_t(BitCount(std::uint32_t(r)));
    }
}

} // namespace

std::string ReadText(ByteReader& in, const char* lineBreak) {
    return ReadCoded(in, lineBreak, false);
}

PictureRef ReadPicture(ByteReader& in, PixelArena& arena) {
    const auto width = std::uint32_t(ReadBounded(in, std::numeric_limits<std::uint32_t>::max()));
    const auto height = std::uint32_t(ReadBounded(in, std::numeric_limits<std::uint32_t>::max()));
    const std::uint8_t format = in.Get();
    if (format > PixelCustom)
        throw DamagedFile();
    const unsigned size = BytesPerStoredPixel(format);
    if (width != 0 && std::uint64_t(height) > in.Remaining() / size / width)
        throw DamagedFile();
    auto picture = std::make_shared<Bitmap>(width, height, format,
                                            arena.Allocate(std::size_t(width) * height));
    const auto pixels = picture->Pixels();
    switch (size) {
    case 1:
        ReadPixels<1>(in, pixels);
        break;
    case 2:
        ReadPixels<2>(in, pixels);
        break;
    case 3:
        ReadPixels<3>(in, pixels);
        break;
    default:
        ReadPixels<4>(in, pixels);
        break;
    }
    return picture;
}

ParseResult ParseTest(std::vector<std::uint8_t> bytes, CTest& test) {
    if (bytes.size() < MarkerSize ||
        DecodeText(std::span(bytes).first(MarkerSize), 4, TextLineBreak) != MarkerWord)
        return ParseResult::NotATest;
    try {
        ByteReader header(bytes, SizeFieldOffset);
        const auto sizeBytes = header.Take(4);
        const std::uint32_t sizeField = sizeBytes[0] | (sizeBytes[1] << 8) | (sizeBytes[2] << 16) |
                                        (std::uint32_t(sizeBytes[3]) << 24);
        const std::uint64_t contentEnd = std::uint64_t(sizeField) + ContentOffset;
        if (contentEnd > bytes.size())
            return ParseResult::Damaged;
        Unscramble(bytes, contentEnd, ScrambleCount(sizeField));
        const std::span<const std::uint8_t> contentBytes(bytes.data(), std::size_t(contentEnd));
        ByteReader content(contentBytes, ContentOffset);
        test = ReadContent(content);
        return ParseResult::Loaded;
    } catch (const DamagedFile&) {
        return ParseResult::Damaged;
    } catch (const TruncatedData&) {
        return ParseResult::Damaged;
    }
}
