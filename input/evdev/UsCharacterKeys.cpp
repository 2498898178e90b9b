#include "input/evdev/UsCharacterKeys.h"

#include <linux/input-event-codes.h>

#include <array>
#include <string_view>

namespace zeltrak::input::evdev {
namespace {

// Each key with the character it types plain and with Shift.
struct KeyRow {
  std::uint16_t key;
  char plain;
  char shifted;
};

constexpr std::array<KeyRow, 48> kKeys{{
    {KEY_GRAVE, '`', '~'},       {KEY_1, '1', '!'},          {KEY_2, '2', '@'},
    {KEY_3, '3', '#'},           {KEY_4, '4', '$'},          {KEY_5, '5', '%'},
    {KEY_6, '6', '^'},           {KEY_7, '7', '&'},          {KEY_8, '8', '*'},
    {KEY_9, '9', '('},           {KEY_0, '0', ')'},          {KEY_MINUS, '-', '_'},
    {KEY_EQUAL, '=', '+'},       {KEY_Q, 'q', 'Q'},          {KEY_W, 'w', 'W'},
    {KEY_E, 'e', 'E'},           {KEY_R, 'r', 'R'},          {KEY_T, 't', 'T'},
    {KEY_Y, 'y', 'Y'},           {KEY_U, 'u', 'U'},          {KEY_I, 'i', 'I'},
    {KEY_O, 'o', 'O'},           {KEY_P, 'p', 'P'},          {KEY_LEFTBRACE, '[', '{'},
    {KEY_RIGHTBRACE, ']', '}'},  {KEY_BACKSLASH, '\\', '|'}, {KEY_A, 'a', 'A'},
    {KEY_S, 's', 'S'},           {KEY_D, 'd', 'D'},          {KEY_F, 'f', 'F'},
    {KEY_G, 'g', 'G'},           {KEY_H, 'h', 'H'},          {KEY_J, 'j', 'J'},
    {KEY_K, 'k', 'K'},           {KEY_L, 'l', 'L'},          {KEY_SEMICOLON, ';', ':'},
    {KEY_APOSTROPHE, '\'', '"'}, {KEY_Z, 'z', 'Z'},          {KEY_X, 'x', 'X'},
    {KEY_C, 'c', 'C'},           {KEY_V, 'v', 'V'},          {KEY_B, 'b', 'B'},
    {KEY_N, 'n', 'N'},           {KEY_M, 'm', 'M'},          {KEY_COMMA, ',', '<'},
    {KEY_DOT, '.', '>'},         {KEY_SLASH, '/', '?'},      {KEY_SPACE, ' ', ' '},
}};

}  // namespace

CharacterKey UsKeyOfCharacter(char32_t character) {
  if (character == U'\n') return {KEY_ENTER, false};
  if (character == U'\t') return {KEY_TAB, false};
  for (const KeyRow& row : kKeys) {
    if (character == static_cast<unsigned char>(row.plain)) return {row.key, false};
    if (character == static_cast<unsigned char>(row.shifted)) return {row.key, true};
  }
  return {};
}

}  // namespace zeltrak::input::evdev
