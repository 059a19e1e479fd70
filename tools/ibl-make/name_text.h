// The characters of names taken from file and folder names: a file name may
// hold any byte but "/", so a name can carry line breaks, escapes and the
// same letters spelt with other code points.
#pragma once

#include <string>

namespace ibl_make {

// True when `name` holds a control character: C0 (a line break, a tab, an
// escape), DEL, or C1. A name that is not UTF-8 is taken byte for byte as
// Latin-1, where the bytes 0x80 to 0x9f are C1.
bool HoldsControl(const std::string& name);

// `name` with each control character replaced by `with`.
std::string ControlsReplaced(const std::string& name, char with);

// `name` with each run of control characters and the spaces around it made
// one space, and without spaces at either end.
std::string ControlsAsSpaces(const std::string& name);

// `text` as a terminal shows it harmlessly: each control character written
// out (\n, \r, \t, \x1b; \u0085 for one spelt in UTF-8), so a file name
// cannot break a line, move the cursor or change the terminal's colours.
std::string Printable(const std::string& text);

// `name` as a reader sees it: in Unicode's composed form (NFC) when it is
// UTF-8, so two names whose letters are spelt with other code points
// ("e" and a combining accent, or "é") give the same text. A name that is
// not UTF-8 is its own bytes.
std::string AsSeen(const std::string& name);

}  // namespace ibl_make
