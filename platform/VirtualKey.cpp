// The Windows virtual-key code of a key.

#include "platform/VirtualKey.h"

#include <array>
#include <utility>

namespace {

constexpr int OemSemicolon = 0xBA; // VK_OEM_1
constexpr int OemPlus = 0xBB;
constexpr int OemComma = 0xBC;
constexpr int OemMinus = 0xBD;
constexpr int OemPeriod = 0xBE;
constexpr int OemSlash = 0xBF;        // VK_OEM_2
constexpr int OemBackquote = 0xC0;    // VK_OEM_3
constexpr int OemOpenBracket = 0xDB;  // VK_OEM_4
constexpr int OemBackslash = 0xDC;    // VK_OEM_5
constexpr int OemCloseBracket = 0xDD; // VK_OEM_6
constexpr int OemQuote = 0xDE;        // VK_OEM_7

constexpr int NumpadZero = 0x60;
constexpr int NumpadMultiply = 0x6A;
constexpr int NumpadAdd = 0x6B;
constexpr int NumpadSubtract = 0x6D;
constexpr int NumpadDecimal = 0x6E;
constexpr int NumpadDivide = 0x6F;

// The Russian layout's letters, from А to Я, by the key each shares.
constexpr std::array<int, 32> RussianLetterKeys = {
    'F',          OemComma, 'D',
    'U',          'L',      'T',
    OemSemicolon, 'P', // А Б В Г Д Е Ж З
    'B',          'Q',      'R',
    'K',          'V',      'Y',
    'J',          'G', // И Й К Л М Н О П
    'H',          'C',      'N',
    'E',          'A',      OemOpenBracket,
    'W',          'X', // Р С Т У Ф Х Ц Ч
    'I',          'O',      OemCloseBracket,
    'S',          'M',      OemQuote,
    OemPeriod,    'Z', // Ш Щ Ъ Ы Ь Э Ю Я
};

// Characters of the main block by their key on the US layout.
constexpr std::array<std::pair<int, int>, 32> CharacterKeys = {{
    {Qt::Key_Semicolon, OemSemicolon},
    {Qt::Key_Colon, OemSemicolon},
    {Qt::Key_Equal, OemPlus},
    {Qt::Key_Plus, OemPlus},
    {Qt::Key_Comma, OemComma},
    {Qt::Key_Less, OemComma},
    {Qt::Key_Minus, OemMinus},
    {Qt::Key_Underscore, OemMinus},
    {Qt::Key_Period, OemPeriod},
    {Qt::Key_Greater, OemPeriod},
    {Qt::Key_Slash, OemSlash},
    {Qt::Key_Question, OemSlash},
    {Qt::Key_QuoteLeft, OemBackquote},
    {Qt::Key_AsciiTilde, OemBackquote},
    {Qt::Key_BracketLeft, OemOpenBracket},
    {Qt::Key_BraceLeft, OemOpenBracket},
    {Qt::Key_Backslash, OemBackslash},
    {Qt::Key_Bar, OemBackslash},
    {Qt::Key_BracketRight, OemCloseBracket},
    {Qt::Key_BraceRight, OemCloseBracket},
    {Qt::Key_Apostrophe, OemQuote},
    {Qt::Key_QuoteDbl, OemQuote},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
}};

constexpr int CyrillicCapitalA = 0x0410;
constexpr int CyrillicCapitalYa = 0x042F;
constexpr int CyrillicCapitalYo = 0x0401;
constexpr int NumeroSign = 0x2116; // Shift+3 on the Russian layout

int KeypadKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return NumpadZero + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return NumpadMultiply;
    case Qt::Key_Plus:
        return NumpadAdd;
    case Qt::Key_Minus:
        return NumpadSubtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: // the decimal key of a Russian keypad
        return NumpadDecimal;
    case Qt::Key_Slash:
        return NumpadDivide;
    default:
        return 0; // Enter, and the keypad's arrows and the like: as in the main block
    }
}

int ControlKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Meta:
        return 0x5B;
    case Qt::Key_Menu:
        return 0x5D;
    case Qt::Key_NumLock:
        return 0x90;
    case Qt::Key_ScrollLock:
        return 0x91;
    default:
        return 0;
    }
}

} // namespace

int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier)
        if (const int code = KeypadKeyCode(qtKey))
            return code;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the same codes as ASCII
    if (qtKey >= CyrillicCapitalA && qtKey <= CyrillicCapitalYa)
        return RussianLetterKeys[std::size_t(qtKey - CyrillicCapitalA)];
    if (qtKey == CyrillicCapitalYo)
        return OemBackquote;
    if (qtKey == NumeroSign)
        return '3';
    for (const auto& [character, code] : CharacterKeys)
        if (character == qtKey)
            return code;
    return ControlKeyCode(qtKey);
}
