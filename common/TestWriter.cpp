// Writing a test into the bytes of a .test file.

#include "TestFile.h"
#include "TestFileFormat.h"
#include "TextCodec.h"
#include "VarInt.h"

#include <algorithm>

using namespace test_file;

namespace {

std::uint8_t OptionsByte(const OptRec& options) {
    return std::uint8_t((options.TimeMode & TimeModeMask) |
                        ((options.ScoringMode & 0x03) << ScoringModeShift) |
                        (options.RandomSubset ? RandomSubsetBit : 0) |
                        (options.ShuffleAnswers ? ShuffleAnswersBit : 0) |
                        (options.KeepProtocol ? KeepProtocolBit : 0));
}

void WriteMaskedWord(ByteWriter& out, std::uint16_t value, std::uint8_t mask) {
    out.Put(std::uint8_t(value & 0xFF) ^ mask);
    out.Put(std::uint8_t(value >> 8) ^ mask);
}

void WritePassword(ByteWriter& out, const std::string& password) {
    if (password.empty()) {
        WriteVarInt(out, 0);
        return;
    }
    const std::size_t length = std::min(password.size(), MaxCodedLength);
    auto coded = EncodeText(password);
    ApplyPasswordKey(coded);
    WriteVarInt(out, std::int64_t(length));
    WriteVarInt(out, std::int64_t(coded.size()));
    out.Append(coded);
}

// Sizes above what the file keeps come back as the largest it keeps,
// rather than spilling into the neighbouring bits.
void WriteFont(ByteWriter& out, const ShrRec& font) {
    const auto colour = std::uint32_t(font.Color);
    out.Put(std::uint8_t(colour));
    out.Put(std::uint8_t(colour >> 8));
    out.Put(std::uint8_t(colour >> 16));
    out.Put(std::uint8_t(std::min<unsigned>(font.Size, FontSizeMask) |
                         ((font.Style & StyleBold) ? FontBoldBit : 0) |
                         ((font.Style & StyleItalic) ? FontItalicBit : 0)));
    WriteText(out, font.Name);
}

std::size_t StoredOptionCount(const TestRec& question) {
    return std::min(question.Answers.size(), MaxAnswerOptions);
}

void WriteQuestion(ByteWriter& out, const TestRec& question) {
    WriteText(out, question.Text);
    out.Put(std::uint8_t((question.PictureCount & PictureCountMask) |
                         ((question.AnswerKind & AnswerKindMask) << AnswerKindShift) |
                         ((question.Numbering & NumberingMask) << NumberingShift)));
    const unsigned pictures = question.PictureCount & PictureCountMask;
    if (pictures >= 1)
        WritePicture(out, question.Picture1.get());
    if (pictures >= 2)
        WritePicture(out, question.Picture2.get());
    const std::size_t options = StoredOptionCount(question);
    out.Put(std::uint8_t(options));
    for (std::size_t i = 0; i < options; ++i) {
        const OTBRec& option = question.Answers[i];
        WriteText(out, option.Text);
        out.Put(std::uint8_t(std::min<unsigned>(option.Points, PointsMask) |
                             (option.Correct ? CorrectBit : 0)));
    }
}

// An entry the reader could not take back is left out of the file.
bool FitsTest(const PlpRec& entry, const CTest& test) {
    const std::size_t asked = test.Options.AskCount;
    if (entry.Answers.size() < asked)
        return false;
    auto answer = entry.Answers.begin();
    for (std::size_t i = 0; i < asked; ++i, ++answer)
        if ((*answer).Question >= test.QuestionCount())
            return false;
    return true;
}

void WriteGivenAnswer(ByteWriter& out, const AnswerRec& answer, const TestRec& question) {
    WriteVarInt(out, answer.Question);
    switch (question.AnswerKind & AnswerKindMask) {
    case OneChoice:
        out.Put(answer.Data[0]);
        break;
    case SeveralChoices:
        for (std::size_t i = 0; i < (StoredOptionCount(question) + 7) / 8; ++i)
            out.Put(answer.Data[i]);
        break;
    case TypedAnswer:
        WriteText(out, std::string(answer.Data.Text()));
        break;
    default:
        break;
    }
}

void WriteProtocol(ByteWriter& out, const CTest& test) {
    for (const PlpRec& entry : test.Protocol()) {
        if (!FitsTest(entry, test))
            continue;
        WriteText(out, entry.User);
        WriteVarInt(out, entry.Points);
        auto answer = entry.Answers.begin();
        for (std::size_t i = 0; i < test.Options.AskCount; ++i, ++answer) {
            const AnswerRec given = *answer;
            WriteGivenAnswer(out, given, test.Questions()[given.Question]);
        }
    }
}

// Each pixel as the first `Size` bytes of its colour, red first.
template <unsigned Size>
void AppendPixels(std::vector<std::uint8_t>& bytes, std::span<const std::uint32_t> pixels) {
    std::size_t at = bytes.size();
    bytes.resize(at + pixels.size() * Size);
    std::uint8_t* out = bytes.data() + at;
    for (const std::uint32_t colour : pixels)
        for (unsigned i = 0; i < Size; ++i)
            *out++ = std::uint8_t(colour >> (8 * i));
}

// An upper bound of the file's size: texts take less than two bytes a character
// (at most two switch codes and a character code), plus their length fields.
std::size_t SizeBound(const CTest& test) {
    auto text = [](const std::string& t) { return 2 * std::min(t.size(), MaxCodedLength) + 20; };
    const OptRec& options = test.Options;
    std::size_t size = 64 + text(options.Formula) + text(options.EditPassword) +
                       text(options.AnswerFont.Name) + text(options.QuestionFont.Name);
    for (const TestRec& question : test.Questions()) {
        size += text(question.Text) + 2;
        for (const PictureRef& picture : {question.Picture1, question.Picture2})
            size += 20 + (picture ? picture->Pixels().size() * 4 : 0);
        for (std::size_t i = 0; i < StoredOptionCount(question); ++i)
            size += text(question.Answers[i].Text) + 1;
    }
    for (const PlpRec& entry : test.Protocol()) {
        size += text(entry.User) + 10;
        for (const AnswerRec answer : entry.Answers) // a typed answer holds up to 255 characters
            size += 5 + 32 + 2 * std::size_t(answer.Data[0]) + 20;
    }
    return size + (size / 200 + 1) * 8; // the position list
}

void PutLittleEndian32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

} // namespace

void WriteText(ByteWriter& out, const std::string& text) {
    const auto coded = EncodeText(text);
    WriteVarInt(out, std::int64_t(std::min(text.size(), MaxCodedLength)));
    WriteVarInt(out, std::int64_t(coded.size()));
    out.Append(coded);
}

// A missing picture is written as an empty one.
void WritePicture(ByteWriter& out, const Bitmap* picture) {
    static const Bitmap empty(0, 0);
    const Bitmap& bitmap = picture ? *picture : empty;
    const std::uint8_t format = StoredPixelFormat(bitmap.PixelFormat());
    WriteVarInt(out, bitmap.Width());
    WriteVarInt(out, bitmap.Height());
    out.Put(format);
    const auto pixels = bitmap.Pixels();
    switch (BytesPerStoredPixel(format)) {
    case 3:
        return AppendPixels<3>(out.Bytes(), pixels);
    case 4:
        return AppendPixels<4>(out.Bytes(), pixels);
    default:
        return; // no other size is written
    }
}

std::uint32_t ScrambleCount(std::uint32_t sizeField) {
    // sizeField / 200 to the nearest integer, halves to even.
    std::uint32_t count = sizeField / 200;
    const std::uint32_t remainder = sizeField % 200;
    if (remainder > 100 || (remainder == 100 && count % 2 == 1))
        ++count;
    return count % 65536;
}

void ScramblePass(std::vector<std::uint8_t>& file, Random& random) {
    const std::uint64_t end = file.size();
    const std::uint32_t count = ScrambleCount(std::uint32_t(end - ContentOffset));
    ByteWriter positions;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t r = random.Between(FirstScrambledPosition, end - 1);
        WriteVarInt(positions, std::int64_t(r));
        file[r] ^= std::uint8_t(BitCount(std::uint32_t(r)));
    }
    file.insert(file.end(), positions.Bytes().begin(), positions.Bytes().end());
}

std::vector<std::uint8_t> SerializeTest(CTest& test, Random& random) {
    OptRec& options = test.Options;
    if (!options.RandomSubset)
        options.AskCount = test.QuestionCount();

    ByteWriter out;
    out.Reserve(SizeBound(test));
    out.Append(EncodeText(MarkerWord, MarkerStartRow));
    out.Append(std::vector<std::uint8_t>(4, 0));
    WritePassword(out, options.EditPassword);
    const std::uint8_t optionsByte = OptionsByte(options);
    out.Put(optionsByte);
    if ((options.TimeMode & TimeModeMask) != NoTimeLimit)
        WriteMaskedWord(out, options.Seconds, optionsByte);
    if (options.RandomSubset)
        WriteMaskedWord(out, options.AskCount, optionsByte);
    WriteText(out, options.Formula);
    WriteFont(out, options.AnswerFont);
    WriteFont(out, options.QuestionFont);
    WriteVarInt(out, test.QuestionCount());
    if (options.KeepProtocol)
        WriteVarInt(out, std::count_if(test.Protocol().begin(), test.Protocol().end(),
                                       [&](const PlpRec& e) { return FitsTest(e, test); }));
    for (const TestRec& question : test.Questions())
        WriteQuestion(out, question);
    if (options.KeepProtocol)
        WriteProtocol(out, test);

    std::vector<std::uint8_t> file = out.Take();
    if (file.size() - ContentOffset > 0xFFFFFFFFu)
        throw std::length_error("test too large for its file format");
    PutLittleEndian32(file, SizeFieldOffset, std::uint32_t(file.size() - ContentOffset));
    ScramblePass(file, random);
    return file;
}
