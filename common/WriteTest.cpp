// Writing a test into the bytes of a .test file, and saving it.

#include "common/AnswerLayout.h"
#include "common/TestFile.h"
#include "common/TestFileLayout.h"
#include "common/TextCodec.h"
#include "common/VarInt.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace test_file;

namespace {

// The writer hands the file on in blocks of this size, give or take an item: small enough to
// stay in the processor's cache from being filled (pixels widened, say) to being written.
constexpr std::size_t BlockSize = std::size_t(256) << 10;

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

// A choice is kept as the bytes that hold it, a typed text as a text.
void WriteGivenAnswer(ByteWriter& out, const AnswerRec& answer, const TestRec& question) {
    WriteVarInt(out, answer.Question);
    const std::uint8_t kind = question.AnswerKind & AnswerKindMask;
    if (kind == TypedAnswer) {
        WriteText(out, std::string(TypedText(answer.Data)));
        return;
    }
    const std::size_t length = AnswerLength(kind, question.Answers.size(), answer.Data);
    for (std::size_t i = 0; i < length; ++i)
        out.Put(AnswerByte(answer.Data, i));
}

void WriteProtocol(ByteWriter& out, const CTest& test, const std::vector<bool>& fitting) {
    for (std::size_t e = 0; e < test.Protocol().size(); ++e) {
        if (!fitting[e])
            continue;
        const PlpRec& entry = test.Protocol()[e];
        WriteText(out, entry.User);
        WriteVarInt(out, entry.Points);
        auto answer = entry.Answers.begin();
        for (std::size_t i = 0; i < test.Options.AskCount; ++i, ++answer) {
            const AnswerRec given = *answer;
            WriteGivenAnswer(out, given, test.Questions()[given.Question]);
            out.HandOnFullBlock();
        }
    }
}

// Each held pixel of `From` bytes as the `To` bytes the file stores: cut, or
// widened with zero bytes.
template <unsigned From, unsigned To>
void ConvertPixels(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, from += From, to += To)
        for (unsigned b = 0; b < To; ++b)
            to[b] = b < From ? from[b] : 0;
}

// Widening pixels of one byte to three is most of the work of saving a test
// of 8-bit pictures, which are stored at 24 bits: eight at a time into three
// words, where words are little-endian.
template <>
void ConvertPixels<1, 3>(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    std::size_t done = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const auto at = [&](int i, int shift) { return std::uint64_t(from[i]) << shift; };
        for (; done + 8 <= count; done += 8, from += 8, to += 24) {
            const std::uint64_t words[3] = {at(0, 0) | at(1, 24) | at(2, 48),
                                            at(3, 8) | at(4, 32) | at(5, 56),
                                            at(6, 16) | at(7, 40)};
            std::memcpy(to, words, sizeof words);
        }
    }
    for (; done < count; ++done, ++from, to += 3) {
        to[0] = from[0];
        to[1] = to[2] = 0;
    }
}

using PixelConverter = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t);

template <unsigned To>
PixelConverter ConverterTo(unsigned from) {
    switch (from) {
    case 1:
        return ConvertPixels<1, To>;
    case 2:
        return ConvertPixels<2, To>;
    case 3:
        return ConvertPixels<3, To>;
    default:
        return ConvertPixels<4, To>;
    }
}

// The pixels a block at a time: a writer that measures only counts them, and
// pixels held as the file stores them are copied as they are.
void WritePixels(ByteWriter& out, const Bitmap& picture, unsigned stored) {
    const std::span<const std::uint8_t> held = picture.HeldBytes();
    const unsigned each = picture.BytesPerPixel();
    const std::size_t count = std::size_t(picture.Width()) * picture.Height();
    if (out.IsMeasuring()) {
        out.SkipMeasured(count * stored);
        return;
    }
    if (each == stored) {
        for (std::size_t done = 0; done < held.size();) {
            const std::size_t part = std::min(held.size() - done, out.BlockRoom());
            out.Append(held.subspan(done, part));
            done += part;
            out.HandOnFullBlock();
        }
        return;
    }
    const PixelConverter convert = stored == 4 ? ConverterTo<4>(each) : ConverterTo<3>(each);
    for (std::size_t done = 0; done < count;) {
        const std::size_t part =
            std::min(count - done, std::max<std::size_t>(out.BlockRoom() / stored, 1));
        convert(held.data() + done * each, out.Extend(part * stored).data(), part);
        done += part;
        out.HandOnFullBlock();
    }
}

// A missing picture is written as an empty one.
void WritePicture(ByteWriter& out, const Bitmap* picture) {
    static const Bitmap empty(0, 0);
    const Bitmap& bitmap = picture ? *picture : empty;
    const std::uint8_t format = StoredPixelFormat(bitmap.PixelFormat());
    WriteVarInt(out, bitmap.Width());
    WriteVarInt(out, bitmap.Height());
    out.Put(format);
    WritePixels(out, bitmap, BytesPerStoredPixel(format));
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

// Everything before the position list: the marker, the size field and the content.
void WriteContent(ByteWriter& out, const CTest& test, std::uint32_t sizeField,
                  const std::vector<bool>& fitting) {
    const OptRec& options = test.Options;
    out.Append(EncodeText(MarkerWord, MarkerStartRow));
    for (int i = 0; i < 4; ++i)
        out.Put(std::uint8_t(sizeField >> (8 * i)));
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
        WriteVarInt(out, std::count(fitting.begin(), fitting.end(), true));
    for (const TestRec& question : test.Questions()) {
        WriteQuestion(out, question);
        out.HandOnFullBlock();
    }
    if (options.KeepProtocol)
        WriteProtocol(out, test, fitting);
}

// The positions of the scramble pass, in the order they were drawn.
std::vector<std::uint64_t> DrawScramblePositions(std::uint64_t contentEnd, Random& random) {
    std::vector<std::uint64_t> positions(ScrambleCount(std::uint32_t(contentEnd - ContentOffset)));
    for (std::uint64_t& r : positions)
        r = random.Between(FirstScrambledPosition, contentEnd - 1);
    return positions;
}

std::vector<std::uint8_t> PositionList(const std::vector<std::uint64_t>& positions) {
    ByteWriter list;
    for (const std::uint64_t r : positions)
        WriteVarInt(list, std::int64_t(r));
    return list.Take();
}

void ScrambleByte(std::uint8_t& byte, std::uint64_t position) {
    byte ^= ScrambleMask(position);
}

// Scrambles the blocks that pass through it at the positions drawn before the
// first one came.
class Scrambler : public BlockSink {
public:
    Scrambler(std::vector<std::uint64_t> positions, BlockSink& next)
        : positions_(std::move(positions)), next_(next) {
        std::sort(positions_.begin(), positions_.end());
    }

    void Take(std::span<std::uint8_t> block) override {
        const std::uint64_t end = offset_ + block.size();
        for (; scrambled_ < positions_.size() && positions_[scrambled_] < end; ++scrambled_)
            ScrambleByte(block[std::size_t(positions_[scrambled_] - offset_)],
                         positions_[scrambled_]);
        offset_ = end;
        next_.Take(block);
    }

private:
    std::vector<std::uint64_t> positions_;
    BlockSink& next_;
    std::uint64_t offset_ = 0;
    std::size_t scrambled_ = 0;
};

// Keeps the blocks: a whole file in memory.
class Collector : public BlockSink {
public:
    void Take(std::span<std::uint8_t> block) override {
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    std::vector<std::uint8_t> bytes;
};

} // namespace

void WriteText(ByteWriter& out, const std::string& text) {
    const auto coded = EncodeText(text);
    WriteVarInt(out, std::int64_t(std::min(text.size(), MaxCodedLength)));
    WriteVarInt(out, std::int64_t(coded.size()));
    out.Append(coded);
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
    const std::vector<std::uint64_t> positions = DrawScramblePositions(file.size(), random);
    for (const std::uint64_t r : positions)
        ScrambleByte(file[std::size_t(r)], r);
    const std::vector<std::uint8_t> list = PositionList(positions);
    file.insert(file.end(), list.begin(), list.end());
}

void WriteTest(CTest& test, Random& random, BlockSink& file) {
    OptRec& options = test.Options;
    if (!options.RandomSubset)
        options.AskCount = test.QuestionCount();
    std::vector<bool> fitting;
    for (const PlpRec& entry : test.Protocol())
        fitting.push_back(WriterKeeps(test, entry));

    ByteWriter measure = ByteWriter::Measuring();
    WriteContent(measure, test, 0, fitting);
    const std::uint64_t contentEnd = measure.Size();
    if (contentEnd - ContentOffset > 0xFFFFFFFFu)
        throw std::length_error("test too large for its file format");
    const std::vector<std::uint64_t> positions = DrawScramblePositions(contentEnd, random);

    Scrambler scrambler(positions, file);
    ByteWriter out(scrambler, BlockSize);
    WriteContent(out, test, std::uint32_t(contentEnd - ContentOffset), fitting);
    if (out.Size() != contentEnd)
        throw std::logic_error("the test's size changed while it was written");
    out.Append(PositionList(positions));
    out.Finish();
}

std::vector<std::uint8_t> SerializeTest(CTest& test, Random& random) {
    Collector file;
    WriteTest(test, random, file);
    return std::move(file.bytes);
}

void SaveTest(CTest& test, const std::filesystem::path& path) {
    Random random = Random::FromClock();
    SaveTest(test, path, random);
}

void SaveTest(CTest& test, const std::filesystem::path& path, Random& random) {
    WriteFileAtomically(path, [&](BlockSink& file) { WriteTest(test, random, file); });
}

// An entry the reader could not take back is left out of the file.
bool WriterKeeps(const CTest& test, const PlpRec& entry) {
    if (!test.Options.KeepProtocol)
        return false;
    const std::size_t asked =
        test.Options.RandomSubset ? test.Options.AskCount : test.QuestionCount();
    if (entry.Answers.size() < asked)
        return false;
    auto answer = entry.Answers.begin();
    for (std::size_t i = 0; i < asked; ++i, ++answer)
        if ((*answer).Question >= test.QuestionCount())
            return false;
    return true;
}
