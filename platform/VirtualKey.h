#pragma once

#include <Qt>

// The Windows virtual-key code a Windows keyboard gives for a key: 13 Enter,
// 46 Delete, 65 A, 0x60..0x69 the keypad's digits, 0xBA..0xDE the
// punctuation keys (VK_OEM_*). A Russian letter gives the code of the Latin
// key it shares (Й gives Q's); a character typed with Shift, the code of its
// key on the US layout. 0 for keys it has none for.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
