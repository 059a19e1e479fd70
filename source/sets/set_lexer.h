// The line and section walk of a set file: how its bytes become lines, which
// lines are section headers and what number they give, and where a line's
// key and value lie. The reader walks set files through it, and so does any
// tool that wants to see a set file as the reader sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host_string.h"

// A line of a set file that holds more than blanks.
struct SetLine {
  std::string_view text;  // left-trimmed, never empty
  int32_t number;         // counted from the first line given; a CR LF pair ends one line
  bool bracket;           // holds a "[" (section headers all do, most lines not)
};

// Some bytes of a set file as text, split into lines. Carriage return and
// line feed each end a line, a CR LF pair one; zero bytes add nothing; the
// rest is the host's 8-bit text (encoding 0). Plain ASCII is used as it
// stands; any other text is read by the host once, as a whole, and kept as
// UTF-8, so each value reads as it does in the whole file. The bytes from
// the file's start (first line 1) may open with a UTF-8 byte-order mark,
// which is skipped. Bytes after the last line end count as a last line only
// when the bytes run to the file's end; a file cut short loses the line cut
// through. Lines of nothing but blanks are not listed.
// The list of lines is the caller's, reused from file to file.
class SetLines final {
 public:
  SetLines(std::string_view bytes, bool wholeFile, std::vector<SetLine>& lines,
           int32_t firstLine = 1);
  // The lines point into the bytes or into this object: done with them when it goes.
  ~SetLines();
  SetLines(const SetLines&) = delete;
  SetLines& operator=(const SetLines&) = delete;

  const std::vector<SetLine>& Lines() const { return lines_; }
  // A part of a line as host text.
  HostString Text(std::string_view part) const;
  // How many of the bytes given are read: all of a whole file, of a cut one
  // those up to its last line end.
  size_t BytesRead() const { return bytesRead_; }
  // The number of the last line, lines of blanks counted; one less than the
  // first line's number when there is no text.
  int32_t LastLineNumber() const { return lastLine_; }
  // The host read the text as UTF-8, not byte for byte (plain ASCII reads
  // the same either way and is neither).
  bool ReadAsUtf8() const { return utf8_; }

 private:
  std::string kept_;
  size_t bytesRead_ = 0;
  int32_t lastLine_ = 0;
  bool ascii_ = true;
  bool utf8_ = false;
  std::vector<SetLine>& lines_;
};

// Section headers: "[Light" opens a light section, "[Lightsmith" a
// Lightsmith section. "[Lightsmith" holds "[Light", so such a line opens a
// section of both kinds. A header counts wherever it stands in a line, also
// in a comment.
inline constexpr std::string_view kLightHeader = "[Light";
inline constexpr std::string_view kLightsmithHeader = "[Lightsmith";

struct SectionHeaders {
  size_t light = std::string_view::npos;       // where "[Light" starts; npos when absent
  size_t lightsmith = std::string_view::npos;  // where "[Lightsmith" starts
  int32_t lightNumber = 0;
  int32_t lightsmithNumber = 0;
  bool OpensLight() const { return light != std::string_view::npos; }
  bool OpensLightsmith() const { return lightsmith != std::string_view::npos; }
};
// The headers a line holds, each with the number after it: the rest of the
// line without one trailing "]", read as an integer ("smith1" reads as 0).
SectionHeaders FindSectionHeaders(const SetLine& line);

// The element a section number addresses: sections count from 1, and a
// number below that (saturated ones included) addresses none.
inline int32_t ElementOf(int32_t section) {
  return section > 0 ? section - 1 : -1;
}

// A line that starts with ";" is a comment.
inline bool IsComment(const SetLine& line) {
  return line.text.front() == ';';
}

// A line's key, the text before its first "=" with trailing blanks removed,
// and its value, the text after it, trimmed, then its quotes stripped.
struct KeyAndValue {
  std::string_view key;
  std::string_view value;
};
// None for a line without "=".
std::optional<KeyAndValue> SplitKeyAndValue(std::string_view line);
