// The class code: its characters, and the certificate pin it carries.

#include "classroom/ClassCode.h"

#include <array>

namespace {

constexpr std::string_view Alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t CodeLength = 16;
constexpr std::size_t GroupLength = 4;

// The value of a typed character; -1 for one that is no part of a code.
int DigitValue(char typed) {
    char c = typed >= 'a' && typed <= 'z' ? char(typed - 'a' + 'A') : typed;
    if (c == 'O')
        c = '0';
    else if (c == 'I' || c == 'L')
        c = '1';
    const std::size_t at = Alphabet.find(c);
    return at == std::string_view::npos ? -1 : int(at);
}

} // namespace

std::string FormatClassCode(const ClassCode& code) {
    // 80 bits: the secret, then the pin.
    const std::uint64_t secret = code.Secret & ((1u << ClassCode::SecretBits) - 1);
    const std::uint64_t pin = code.Pin & ((std::uint64_t(1) << ClassCode::PinBits) - 1);
    std::array<int, CodeLength> digits{};
    for (std::size_t i = 0; i < 4; ++i)
        digits[i] = int((secret >> (5 * (3 - i))) & 31);
    for (std::size_t i = 0; i < 12; ++i)
        digits[4 + i] = int((pin >> (5 * (11 - i))) & 31);
    std::string text;
    for (std::size_t i = 0; i < CodeLength; ++i) {
        if (i > 0 && i % GroupLength == 0)
            text += '-';
        text += Alphabet[std::size_t(digits[i])];
    }
    return text;
}

std::optional<ClassCode> ParseClassCode(std::string_view typed) {
    std::array<int, CodeLength> digits{};
    std::size_t count = 0;
    for (const char c : typed) {
        if (c == '-' || c == ' ')
            continue;
        const int value = DigitValue(c);
        if (value < 0 || count == CodeLength)
            return std::nullopt;
        digits[count++] = value;
    }
    if (count != CodeLength)
        return std::nullopt;
    ClassCode code;
    for (std::size_t i = 0; i < 4; ++i)
        code.Secret = (code.Secret << 5) | std::uint32_t(digits[i]);
    for (std::size_t i = 4; i < CodeLength; ++i)
        code.Pin = (code.Pin << 5) | std::uint64_t(digits[i]);
    return code;
}

std::uint64_t CertificatePin(std::span<const std::uint8_t> sha256) {
    std::uint64_t first = 0;
    for (std::size_t i = 0; i < 8 && i < sha256.size(); ++i)
        first = (first << 8) | sha256[i];
    return first >> (64 - ClassCode::PinBits);
}
