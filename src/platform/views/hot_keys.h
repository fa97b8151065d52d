// Hot letters: the character between tildes in a menu or control text, and
// the keys that choose it. Cyrillic hot letters lie on the keys of the
// standard Russian layout (Й on Q, Ф on A, ...).
#pragma once

#include <cstdint>
#include <string_view>

// The hot letter of a text ("~К~ниги" gives К), or 0.
std::uint8_t HotLetter(std::string_view text);

// Alt with the key that carries the hot letter, in either layout.
bool IsAltHotKey(std::uint16_t keyCode, std::uint8_t hot);

// A plain key inside an open menu: the letter itself in either case, or the
// same key in the other layout.
bool IsMenuHotKey(std::uint16_t keyCode, std::uint8_t hot);

// A plain key in a dialog: only the Latin letter of the key that carries the
// hot letter, in either case.
bool IsPlainHotKey(std::uint16_t keyCode, std::uint8_t hot);
