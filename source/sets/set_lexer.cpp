// The set file's lines, section headers, keys and values.
#include "sets/set_lexer.h"

#include <algorithm>
#include <cstring>

#include "sets/text_functions.h"

namespace {

using Bytes = std::string_view;

// Lists of more lines than this are not kept for the next file.
constexpr size_t kKeptLines = 4096;

bool IsAscii(Bytes text) {
  // Eight bytes at a time: any high bit makes the text more than ASCII.
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    high |= word;
  }
  for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
  return (high & 0x8080808080808080ull) == 0;
}

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// The next place of one byte at or after a position that only grows.
class Ahead final {
 public:
  Ahead(Bytes text, char c) : text_(text), c_(c) {}
  size_t From(size_t start) {
    if (at_ < start || at_ == kUnsearched) at_ = text_.find(c_, start);
    return at_;
  }

 private:
  static constexpr size_t kUnsearched = Bytes::npos - 1;
  Bytes text_;
  char c_;
  size_t at_ = kUnsearched;
};

// The number after a header text such as "[Light" that starts at `at`.
int32_t SectionNumber(Bytes line, size_t at, size_t headerSize) {
  Bytes rest = line.substr(at + headerSize);
  if (!rest.empty() && rest.back() == ']') rest.remove_suffix(1);
  return HostString::ParseInt(rest);
}

}  // namespace

SetLines::SetLines(Bytes bytes, bool wholeFile, std::vector<SetLine>& lines, int32_t firstLine)
    : lines_(lines) {
  size_t used = bytes.size();
  if (!wholeFile)
    while (used > 0 && !IsLineEnd(bytes[used - 1])) --used;
  bytesRead_ = used;
  Bytes text = bytes.substr(0, used);
  if (std::memchr(text.data(), 0, used)) {
    kept_.reserve(used);
    for (char c : text)
      if (c != 0) kept_.push_back(c);
    text = kept_;
  }
  // A byte-order mark says the text is UTF-8; it is no part of the first line.
  if (firstLine == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  ascii_ = IsAscii(text);
  if (!ascii_) {
    const HostString host = HostString::FromBytes(text.data(), text.size());
    // Read byte for byte, the text has one unit per byte; read as UTF-8, fewer.
    utf8_ = static_cast<size_t>(host.GetLength()) != text.size();
    kept_ = host.ToUtf8();
    text = kept_;
  }
  lines_.clear();
  // Blanks before a line, line ends among them, are skipped together, and
  // the line ends among them counted. Each line end and each "[" is searched
  // for once across the text, not line by line: most lines hold no "[".
  const char* p = text.data();
  const size_t n = text.size();
  Ahead lineFeed(text, '\n'), carriageReturn(text, '\r'), bracket(text, '[');
  int32_t number = firstLine;
  for (size_t start = 0;;) {
    for (; start < n && IsBlankUnit(p[start]); ++start)
      if (p[start] == '\n' || (p[start] == '\r' && (start + 1 == n || p[start + 1] != '\n')))
        ++number;
    if (start >= n) break;
    const size_t end = std::min({lineFeed.From(start), carriageReturn.From(start), n});
    lines_.push_back({Bytes(p + start, end - start), number, bracket.From(start) < end});
    start = end;
  }
  // After a last line end `number` names a line that is not there.
  lastLine_ = n > 0 && !IsLineEnd(p[n - 1]) ? number : number - 1;
}

SetLines::~SetLines() {
  lines_.clear();
  if (lines_.capacity() > kKeptLines) lines_.shrink_to_fit();
}

HostString SetLines::Text(Bytes part) const {
  // ASCII reads the same either way, so it skips the host's encoding test.
  if (ascii_) return HostString(std::u16string(part.begin(), part.end()));
  return HostString::FromBytes(part.data(), part.size());
}

SectionHeaders FindSectionHeaders(const SetLine& line) {
  SectionHeaders headers;
  if (!line.bracket) return headers;
  headers.light = line.text.find(kLightHeader);
  if (!headers.OpensLight()) return headers;
  headers.lightNumber = SectionNumber(line.text, headers.light, kLightHeader.size());
  headers.lightsmith = line.text.find(kLightsmithHeader, headers.light);
  if (headers.OpensLightsmith())
    headers.lightsmithNumber =
        SectionNumber(line.text, headers.lightsmith, kLightsmithHeader.size());
  return headers;
}

std::optional<KeyAndValue> SplitKeyAndValue(Bytes line) {
  const size_t equals = line.find('=');
  if (equals == Bytes::npos) return std::nullopt;
  return KeyAndValue{TrimRightView(line.substr(0, equals)),
                     StripQuotesView(TrimRightView(TrimLeftView(line.substr(equals + 1))))};
}
