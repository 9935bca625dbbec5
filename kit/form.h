// Entry forms: fields with a length and a character class inside the active window.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace kit {

enum class CharClass {
  Any,        // any character
  Printable,  // blank to tilde
  FileName,   // anything but * ? ; , = + < > | [ ] and the double quote ('/' allowed)
};

bool charAllowed(CharClass cls, std::uint8_t ch);

struct FormField {
  int row = 0, col = 0;     // inside the active window
  int length = 1;           // positions shown and held
  CharClass cls = CharClass::Any;
  std::string text;         // in: start text; out (accepted): padded with blanks to length
                            // positions
  std::uint8_t attr = 0x07;      // field colour
  std::uint8_t editAttr = 0;     // colour of the field being edited (0: attr)
  // The text is a name (a path) in UTF-8: one position a character, shown as the
  // terminal's characters; typed characters are stored in UTF-8. Bytes that are not
  // valid UTF-8 take one position each and are kept as they are.
  bool name = false;
};

// Edit the fields: the texts are shown padded with blanks. Enter moves to the next
// field and on the last field accepts; Ctrl-Enter and F10 (which every terminal can
// send) accept from any field; Up/Down and
// Tab move between fields; Left/Right/Home/End move in a field; Backspace and Delete
// delete; typed characters of the field's class overwrite (Insert toggles insert).
// Returns 0 when accepted (texts hold the padded results) and -1 on Esc (texts as
// they were passed in). Shows the cursor while editing.
int runForm(std::span<FormField> fields);

// Read one line at the window cursor: at most maxLen characters of cls; Backspace
// deletes, Enter ends (returns 0 with the text), Esc cancels (returns -1).
int readLine(std::string& text, int maxLen, CharClass cls, std::uint8_t attr);

}  // namespace kit
