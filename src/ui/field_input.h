// GetField and the small screen services every screen shares.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "ui/key_inbox.h"
#include "ui/message_line.h"
#include "ui/task.h"

namespace kvl {

enum class KeyCode : int {
  Enter = 0,  // also Tab
  F1 = 1,
  F2 = 2,
  F3 = 3,
  F4 = 4,
  F5 = 5,
  F6 = 6,
  F7 = 7,
  F8 = 8,
  F9 = 9,
  F10 = 10,
  Up = 11,
  Left = 12,
  Right = 13,
  Down = 14,
  Esc = 15,
  Ins = 17,
  Del = 18,
  Home = 19,
  End = 20,
  PgUp = 21,
  PgDn = 22,
  F11 = 30,
  F12 = 31,
};

// The function key number 1..12 of a KeyCode, 0 for any other key.
int FunctionKeyNumber(KeyCode key);

// What a field lets the operator type: fields whose text goes into the log take printable
// ASCII only, so the log's text stays plain and valid UTF-8.
enum class FieldCharacters : std::int8_t { Any, PrintableAscii };

// How a field is decorated and coloured while it is read. Where a style draws an opening
// character it stands left of the field and the closing one right of it.
enum class FieldStyle : std::int8_t {
  Plain = 0,                 // nothing drawn, typed in the field's colours
  Underscored = 1,           // the width in "_"
  Triangles = 2,             // a triangle on each side, no fill
  UnderscoredTriangles = 3,  // triangles around the "_" fill
  Bracketed = 4,             // "[", the fill, "]"
  Angled = 5,                // "<", the fill, ">"
  Reverse = 6,               // the fill between blanks, in reverse colours
  NormalColours = 7,         // nothing drawn, typed in the normal colours
  NormalColoursToo = 8,      // the same as NormalColours
  ReverseBlankNoKey = 9,     // a blank reverse field, and no key is read
};

// Sees the field's text after every key that did not end the input, so a screen can follow
// the typing (the partial calls) without reading the keys itself. It must not change the field.
using FieldEditWatch = std::function<void(const std::string& text)>;
// Told of a character the field would take but has no room for, after the bell, so a screen
// can say why it was dropped. It must not change the field.
using FieldFullWatch = std::function<void(char refused)>;
// Hears the background's news while the field waits for a key, with the text typed so far;
// it may draw elsewhere, and the field then puts its colours and cursor back.
using FieldNewsWatch = std::function<void(const std::string& text)>;

// The parameter block of one GetField call; GetField writes col, fg, bg, key and text back.
struct FieldCall {
  int row = 1;
  int col = 1;
  int width = 0;
  int minLength = 0;
  KeyCode key = KeyCode::Enter;
  FieldStyle style = FieldStyle::Plain;
  int fg = Colour::LightGray;
  int bg = Colour::Black;
  std::string text;
  // The text the next read opens with, as if typed (a field read again after a key that sent
  // a message keeps what was typed); the read takes it.
  std::string startText;
  FieldCharacters characters = FieldCharacters::Any;
  FieldEditWatch onEdit;
  FieldFullWatch onFull;
  FieldNewsWatch onNews;
};

using KeyBar = std::array<std::string, 8>;

// Where and how one field is read; every field of the program accepts any length.
struct FieldPlace {
  int row = 1;
  int col = 1;
  int width = 0;
  FieldStyle style = FieldStyle::Plain;
  int fg = Colour::White;
  int bg = Colour::Black;
  FieldCharacters characters = FieldCharacters::Any;
};

// Reads the field key by key from `keys`; `field` must outlive the read.
Task<> GetField(Screen& screen, KeyInbox& keys, FieldCall& field);
// Fills the block with the place (minLength 0) and the watches (none for most fields) and
// reads the field into it.
Task<> GetFieldAt(Screen& screen, KeyInbox& keys, FieldCall& field, FieldPlace place, FieldEditWatch onEdit = nullptr,
                  FieldFullWatch onFull = nullptr, FieldNewsWatch onNews = nullptr);
void DrawBox(Screen& screen, int top, int left, int height, int width, int style, std::string_view title);
void ShowKeyBar(Screen& screen, const KeyBar& labels, int show);
void NormalColors(Screen& screen);
void ReverseColors(Screen& screen);

}  // namespace kvl
