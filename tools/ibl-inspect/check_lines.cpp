// The line scan of the check: the set file's bytes walked with the reader's
// own line and section walk (the same 25,000 bytes, the same text
// conversion, the same section headers), so every key is judged where the
// reader puts it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "check_set.h"
#include "set_spellings.h"
#include "sets/set_keys.h"
#include "sets/set_lexer.h"
#include "sets/set_reader.h"
#include "sets/text_functions.h"

namespace check {
namespace {

using Bytes = std::string_view;

// Values from 0 to 1: the places of the sun and the lights in the image, and
// north as a part of a whole turn.
constexpr std::string_view kUnitRangeKeys[] = {"sunu", "sunv", "lightu", "lightv", "north"};
// Of the keys lost with the cut lines, this many are named.
constexpr size_t kCutKeysListed = 6;
// Of a longer set file only this much is looked at for the keys cut off: a
// file of gigabytes is read neither whole nor into memory.
constexpr int64_t kCheckedBytes = int64_t{4} << 20;
// Lines shown in a finding are shown up to this many host text units.
constexpr size_t kShownUnits = 24;

bool Ascii(Bytes text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// The start of a line as a finding shows it: its first host text units, a
// character of two units cut in half showing as U+FFFD.
std::string Shown(Bytes utf8) {
  size_t units = 0, i = 0;
  while (i < utf8.size() && units < kShownUnits) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (length == 4 && units + 1 == kShownUnits)
      return std::string(utf8.substr(0, i)) + "\xEF\xBF\xBD";
    units += length == 4 ? 2 : 1;
    i += length;
  }
  return std::string(utf8.substr(0, std::min(i, utf8.size())));
}

}  // namespace

std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

namespace {

// `count` empty lists; a list kept from the set before keeps its room.
void EmptyLists(std::vector<SeenKeys>& lists, size_t count) {
  lists.resize(count);
  for (SeenKeys& list : lists) list.clear();
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Digits, at most one point, an optional exponent: what a set author means by
// a number. Whole numbers take digits only. Either may have a sign.
bool StrictNumber(Bytes text, bool whole = false) {
  size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++digits;
    } else if (text[i] == '.' && !point && !whole) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < text.size() && !whole && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1, exponent = 0;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++exponent;
    if (exponent > 0) i = j;
  }
  return i == text.size();
}

// A strict number whose digits before any exponent are all 0.
bool ZeroDigits(Bytes text) {
  const Bytes digits = text.substr(0, text.find_first_of("eE"));
  return digits.find_first_of("123456789") == Bytes::npos;
}

bool StrictWholeNumber(Bytes text) {
  return StrictNumber(text, true);
}

// A key as a finding names it: as docs/sets.md writes it, after its section
// when it has one.
// Made into text only for a finding.
struct KeyName {
  Bytes written;
  const char* section = nullptr;  // "Light" or "Lightsmith"
  int number = 0;
  std::string Text() const {
    if (!section) return std::string(written);
    return "[" + std::string(section) + std::to_string(number) + "] " + std::string(written);
  }
};

// strtod and strtoll want their text ended by a zero byte; short values are
// given one on the stack.
template <class Read>
auto ReadTerminated(Bytes text, Read read) {
  char shortText[64];
  if (text.size() < sizeof shortText) {
    std::memcpy(shortText, text.data(), text.size());
    shortText[text.size()] = 0;
    return read(shortText);
  }
  return read(std::string(text).c_str());
}

// What strtod or strtoll makes of a strict number. from_chars finds the same
// nearest value without a copy; past the range of the type, the C function
// gives its own answer.
template <class Number, class Read>
Number ReadStrict(Bytes text, Read read) {
  const Bytes digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
  Number value{};
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc() && end == digits.data() + digits.size()) return value;
  return ReadTerminated(text, read);
}

double StrtodOf(Bytes text) {
  return ReadStrict<double>(text, [](const char* t) { return std::strtod(t, nullptr); });
}

long long StrtollOf(Bytes text) {
  return ReadStrict<long long>(text, [](const char* t) { return std::strtoll(t, nullptr, 10); });
}

class LineChecker {
 public:
  explicit LineChecker(std::vector<Finding>& findings) : findings_(findings) {}

  void Add(std::string key, std::string problem, int line) {
    findings_.push_back({std::move(key), std::move(problem), line, {}});
  }

  // A number value: what the host makes of it must be what it says. Answers
  // what it reads as when it does.
  std::optional<double> CheckNumber(const KeyName& key, Bytes value, int line) {
    const double reads = HostString::ParseDouble(value);
    if (value.empty()) {
      Add(key.Text(), "has no value; it reads as " + Number(reads), line);
      return std::nullopt;
    }
    if (!StrictNumber(value) || StrtodOf(value) != reads) {
      Add(key.Text(),
          "\"" + std::string(value) + "\" is not a number; it reads as " + Number(reads), line);
      return std::nullopt;
    }
    return reads;
  }

  void CheckValue(const KeyName& key, const SetKey& known, Bytes value, int line) {
    switch (known.kind) {
      case SetKeyKind::Text:
        break;
      case SetKeyKind::Number:
        if (const std::optional<double> reads = CheckNumber(key, value, line)) {
          const bool unitRange = std::find(std::begin(kUnitRangeKeys), std::end(kUnitRangeKeys),
                                           known.name) != std::end(kUnitRangeKeys);
          const double v = *reads;
          // Past the largest double a number reads as infinite, and nothing
          // made from it (a place, a turn, a size) is a number any more.
          if (!std::isfinite(v))
            Add(key.Text(), std::string(value) + " is too large for a number; it reads as infinite",
                line);
          else if (v == 0.0 && !ZeroDigits(value))
            Add(key.Text(), std::string(value) + " is too small for a number; it reads as 0", line);
          else if (unitRange && (v < 0.0 || v > 1.0))
            Add(key.Text(), Number(v) + " is outside 0..1", line);
        }
        break;
      case SetKeyKind::WholeNumber: {
        const int32_t reads = HostString::ParseInt(value);
        if (!StrictWholeNumber(value) || StrtollOf(value) != reads)
          Add(key.Text(),
              "\"" + std::string(value) + "\" is not a whole number; it reads as " +
                  std::to_string(reads),
              line);
        break;
      }
      case SetKeyKind::Colour:
        CheckColour(key, value, line);
        break;
      case SetKeyKind::Shape:
        if (value != "Square" && value != "Circular")
          Add(key.Text(),
              "\"" + std::string(value) +
                  "\" is neither Square nor Circular (letter case counts); it reads as Square",
              line);
        break;
    }
  }

  void CheckColour(const KeyName& key, Bytes value, int line) {
    const Bytes text = TrimRightView(TrimLeftView(value));
    Bytes parts[3];
    size_t count = 0, start = 0;
    bool numbers = true;
    for (;;) {
      const size_t comma = text.find(',', start);
      const Bytes part = TrimRightView(TrimLeftView(text.substr(start, comma - start)));
      if (count < 3) parts[count] = part;
      ++count;
      numbers = numbers && StrictNumber(part);
      if (comma == Bytes::npos) break;
      start = comma + 1;
    }
    if (!numbers || count != 3) {
      const Vec3 c = ParseColorBytes(value);
      Add(key.Text(),
          "\"" + std::string(text) + "\" is not three numbers r, g, b; it reads as " +
              Number(c.x * 255) + ", " + Number(c.y * 255) + ", " + Number(c.z * 255),
          line);
      return;
    }
    for (Bytes p : parts) {
      const double v = StrtodOf(p);
      if (v < 0.0 || v > 255.0)
        Add(key.Text(), "colour component " + std::string(p) + " is outside 0..255", line);
    }
  }

  struct Header {
    int number;
    int line;
    std::string written;    // a light header not written "[Light" and a number
    std::string suggested;  // the known header nearest to that
  };

  // Section numbers must run 1, 2, 3 ... up to the count of such headers.
  void CheckNumbering(const std::vector<Header>& headers, const std::string& section,
                      const std::string& what) {
    const int count = static_cast<int>(headers.size());
    std::vector<int> seen(static_cast<size_t>(count), 0);
    for (const Header& h : headers) {
      const bool misspelt = !h.written.empty();
      const std::string key = misspelt ? h.written : "[" + section + std::to_string(h.number) + "]";
      const std::string asWritten =
          misspelt
              ? "is no header the loader knows as written (nearest known header: " + h.suggested +
                    "); it reads as a " + what + " section "
              : std::string();
      if (h.number < 1 || h.number > count) {
        Add(key,
            asWritten + "numbered " + std::to_string(h.number) + ", but the file has " +
                std::to_string(count) + " " + what + " section(s): its keys are dropped",
            h.line);
      } else if (seen[static_cast<size_t>(h.number - 1)]++ > 0) {
        Add(key,
            asWritten + (misspelt ? "numbered " : "a second section numbered ") +
                std::to_string(h.number) + (misspelt ? ", a second one" : "") +
                ": its keys overwrite the first one's",
            h.line);
      } else if (misspelt) {
        Add(key, asWritten + "numbered " + std::to_string(h.number), h.line);
      }
    }
    for (int n = 1; n <= count; ++n)
      if (!seen[static_cast<size_t>(n - 1)])
        Add("[" + section + std::to_string(n) + "]",
            "no section is numbered " + std::to_string(n) + ": " + what + " " + std::to_string(n) +
                " stays empty (no name, black, brightness 0)",
            0);
  }

  // The known header nearest to the text between a header's brackets
  // ("Ligth2" gives "[Light2]"), and whether the text is worth a finding: a
  // near miss, or a number (most likely meant for a light or a card). Other
  // bracketed lines are notes for people; a header for people counts in any
  // letter case, a light's or a card's only as "[Light" is written.
  static std::string NearestHeader(Bytes inner, bool* worthAFinding) {
    inner = TrimRightView(TrimLeftView(inner));
    size_t digits = inner.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(inner[digits - 1]))) --digits;
    const Bytes numberText = inner.substr(digits);
    const std::string name =
        HostString(std::string(TrimRightView(inner.substr(0, digits)))).ToLower().ToUtf8();
    *worthAFinding = false;
    if (name.empty()) return {};
    // Every set has a few such lines: the known names are lowered once.
    static const std::vector<std::string> knownLower = [] {
      std::vector<std::string> lower;
      for (const KnownHeader& known : KnownHeaders())
        lower.push_back(HostString(std::string(known.name)).ToLower().ToUtf8());
      return lower;
    }();
    // A known header written as it should be is found at once. A library's
    // sets are mostly written alike, a misspelt header in each: each thread
    // keeps its last answer for a misspelt one.
    struct Nearest {
      std::string name;
      const KnownHeader* header = nullptr;
      size_t distance = SIZE_MAX;
    };
    thread_local Nearest last;
    const auto exact = std::find(knownLower.begin(), knownLower.end(), name);
    Nearest exactly{{}, nullptr, 0};
    if (exact != knownLower.end()) {
      exactly.header = &KnownHeaders()[static_cast<size_t>(exact - knownLower.begin())];
    } else if (name != last.name || !last.header) {
      Nearest found{name, nullptr, SIZE_MAX};
      for (size_t i = 0; i < knownLower.size(); ++i) {
        const size_t distance = EditDistance(name, knownLower[i]);
        if (distance < found.distance) {
          found.distance = distance;
          found.header = &KnownHeaders()[i];
        }
      }
      last = std::move(found);
    }
    const Nearest& answer = exactly.header ? exactly : last;
    const KnownHeader* nearest = answer.header;
    const size_t nearestDistance = answer.distance;
    const size_t nearMiss = nearest->name.size() >= 5 ? 2 : 1;
    *worthAFinding = !(nearestDistance == 0 && !nearest->numbered) &&
                     (nearestDistance <= nearMiss || !numberText.empty());
    return "[" + std::string(nearest->name) +
           (nearest->numbered ? (numberText.empty() ? " N" : std::string(numberText)) : "") + "]";
  }

  // A bracketed line the loader does not take for a header: the keys below
  // it stay with the section above.
  void CheckOtherHeader(Bytes line, int number, const std::string& sectionAbove) {
    Bytes inner = line.substr(1);
    bool worthAFinding = false;
    const std::string suggested = NearestHeader(inner.substr(0, inner.find(']')), &worthAFinding);
    if (!worthAFinding) return;
    Add(Shown(TrimRightView(line)),
        "is no section header the loader knows (nearest known header: " + suggested + ")" +
            (sectionAbove.empty() ? "; it is skipped"
                                  : ", so the keys below it stay with " + sectionAbove),
        number);
  }

  // Notes a key stored from `line` in `keys`; one stored before in them is
  // a finding, as the reader keeps the last value.
  void Seen(SeenKeys& keys, const KeyName& key, Bytes name, int line) {
    if (const int before = LineOf(keys, name))
      Add(key.Text(),
          "given twice: the loader takes this value, not the one on line " + std::to_string(before),
          line);
    keys.push_back({name, line});
  }

  // The lines' findings; `result` gets the keys each part of the set stored.
  void Run(const SetLines& setLines, SetText& result) {
    const std::vector<SetLine>& lines = setLines.Lines();
    std::vector<Header> lightHeaders, lightsmithHeaders;
    for (const SetLine& l : lines) {
      const SectionHeaders headers = FindSectionHeaders(l);
      if (headers.OpensLightsmith()) {
        lightsmithHeaders.push_back({headers.lightsmithNumber, l.number, {}, {}});
      } else if (headers.OpensLight()) {
        Header header{headers.lightNumber, l.number, {}, {}};
        Bytes rest = l.text.substr(headers.light + kLightHeader.size());
        rest = TrimRightView(TrimLeftView(rest.substr(0, rest.find(']'))));
        // "[Lightsmth1]" is a light header to the loader, numbered 0.
        if (!std::all_of(rest.begin(), rest.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
          bool near = false;
          header.suggested = NearestHeader("Light" + std::string(rest), &near);
          header.written = Shown(TrimRightView(l.text));
        }
        lightHeaders.push_back(std::move(header));
      }
    }
    result.seenKeys.clear();
    EmptyLists(result.lightKeys, lightHeaders.size());
    EmptyLists(result.lightsmithKeys, lightsmithHeaders.size());
    int lightSection = 0, lightsmithSection = 0;
    // Keys under a header whose number is out of range are reported with the
    // header; keys under no header at all, each on its own.
    bool underLight = false, underLightsmith = false;
    // The section keys since the last header: a section numbered as another
    // is a finding of its own, so only a key given twice under one header is.
    SeenKeys sectionKeys;
    for (const SetLine& l : lines) {
      const Bytes line = l.text;
      // Every "[Light" line opens a light section, "[Lightsmith" ones too (as
      // section 0); only "[Lightsmith" lines open a Lightsmith section.
      if (const SectionHeaders headers = FindSectionHeaders(l); headers.OpensLight()) {
        lightSection = headers.lightNumber;
        underLight = true;
        sectionKeys.clear();
        if (headers.OpensLightsmith()) {
          lightsmithSection = headers.lightsmithNumber;
          underLight = false;
          underLightsmith = true;
        }
        if (line.front() != '[' && !IsComment(l)) HeaderInKeyLine(l, headers, result);
        continue;
      }
      if (line.front() == '[') {
        CheckOtherHeader(line, l.number,
                         underLightsmith ? "[Lightsmith" + std::to_string(lightsmithSection) + "]"
                         : underLight    ? "[Light" + std::to_string(lightSection) + "]"
                                         : std::string());
        continue;
      }
      if (IsComment(l)) continue;
      const std::optional<KeyAndValue> keyAndValue = SplitKeyAndValue(line);
      if (!keyAndValue) {
        Add("\"" + Shown(line) + "\"", "a line without \"=\" is skipped", l.number);
        continue;
      }
      const Bytes key = keyAndValue->key;
      if (key.empty()) {
        Add("\"" + Shown(line) + "\"", "no key before \"=\": the line is skipped", l.number);
        continue;
      }
      const SetKey* known = FindSetKey(key);
      if (!known) {
        const std::string written(key);
        Add(written, "unknown key, skipped (nearest known key: " + NearestKey(written) + ")",
            l.number);
        continue;
      }
      const Bytes value = keyAndValue->value;
      const Bytes documented = DocumentedKey(known->name);
      if (known->section == SetKeySection::Header) {
        Seen(result.seenKeys, {documented}, known->name, l.number);
        CheckValue({documented}, *known, value, l.number);
        // The set's own keys count wherever they stand: one under a light or
        // a card is most likely meant for it, and changes the whole set.
        if (underLight || underLightsmith)
          Add(std::string(documented),
              "stands in a section but is a key of the whole set: it sets the set's " +
                  std::string(documented),
              l.number);
        continue;
      }
      const bool light = known->section == SetKeySection::Light;
      const int element = (light ? lightSection : lightsmithSection) - 1;
      auto& sections = light ? result.lightKeys : result.lightsmithKeys;
      if (element < 0 || element >= static_cast<int>(sections.size())) {
        if (light ? underLight : underLightsmith) continue;
        Add(std::string(documented),
            std::string("stands outside any [") + (light ? "Light" : "Lightsmith") +
                " N] section, so it is dropped",
            l.number);
        continue;
      }
      const KeyName name{documented, light ? "Light" : "Lightsmith", element + 1};
      Seen(sectionKeys, name, known->name, l.number);
      sections[static_cast<size_t>(element)].push_back({known->name, l.number});
      CheckValue(name, *known, value, l.number);
    }
    CheckNumbering(lightHeaders, "Light", "light");
    CheckNumbering(lightsmithHeaders, "Lightsmith", "Lightsmith");
  }

  // A key line that holds "[Light" (or "[Lightsmith") opens a section for
  // the reader, as a header does, which its author most likely did not
  // mean. The set's own key on it is still read; a light's or a card's is
  // not.
  void HeaderInKeyLine(const SetLine& l, const SectionHeaders& headers, SetText& result) {
    const std::optional<KeyAndValue> keyAndValue = SplitKeyAndValue(l.text);
    const SetKey* known =
        keyAndValue && !keyAndValue->key.empty() ? FindSetKey(keyAndValue->key) : nullptr;
    const std::string key = known         ? std::string(DocumentedKey(known->name))
                            : keyAndValue ? std::string(keyAndValue->key)
                                          : "\"" + Shown(l.text) + "\"";
    const bool card = headers.OpensLightsmith();
    Add(key,
        std::string("this line counts as a ") + (card ? "Lightsmith" : "light") + " section: its " +
            (keyAndValue ? "value" : "text") + " holds " + (card ? "[Lightsmith" : "[Light"),
        l.number);
    if (known && known->section == SetKeySection::Header) {
      Seen(result.seenKeys, {DocumentedKey(known->name)}, known->name, l.number);
      CheckValue({DocumentedKey(known->name)}, *known, keyAndValue->value, l.number);
    }
  }

  // Lines past the bytes the reader reads (`cut`, from line `firstLine` on):
  // what they held; `partly` when only the file's first kCheckedBytes were
  // looked at.
  void ReportCut(const SetLines& cut, int firstLine, int64_t fileSize, bool partly) {
    std::vector<std::string> lost;
    for (const SetLine& l : cut.Lines()) {
      if (IsComment(l) || l.text.front() == '[') continue;
      const std::optional<KeyAndValue> keyAndValue = SplitKeyAndValue(l.text);
      if (const SetKey* known =
              keyAndValue && !keyAndValue->key.empty() ? FindSetKey(keyAndValue->key) : nullptr)
        lost.push_back(std::string(DocumentedKey(known->name)));
    }
    std::string problem = "the file is " + Grouped(fileSize) + " bytes and only the first " +
                          Grouped(kReadBufferSize) + " are read: ";
    problem += partly ? "everything from line " + std::to_string(firstLine) + " on is cut"
               : cut.LastLineNumber() < firstLine
                   ? "the end of line " + std::to_string(firstLine) + " is cut"
                   : "lines " + std::to_string(firstLine) + " to " +
                         std::to_string(cut.LastLineNumber()) + " are cut";
    if (lost.empty()) {
      problem += " (they hold no keys)";
    } else {
      problem += ", and with them the keys ";
      for (size_t i = 0; i < lost.size() && i < kCutKeysListed; ++i)
        problem += (i ? ", " : "") + lost[i];
      if (lost.size() > kCutKeysListed)
        problem += " and " + std::to_string(lost.size() - kCutKeysListed) + " more";
    }
    if (partly)
      problem += "; keys were looked for in its first " + Grouped(kCheckedBytes) + " bytes";
    Add("file", problem, firstLine);
  }

 private:
  std::vector<Finding>& findings_;
};

// The bytes of text the reader read byte for byte (Latin-1) and kept as
// UTF-8: every character is below U+0100, one or two bytes.
std::string Latin1Bytes(Bytes utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80 || i + 1 == utf8.size()) {
      bytes += static_cast<char>(c);
    } else {
      bytes += static_cast<char>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
      ++i;
    }
  }
  return bytes;
}

// The length of the well-formed UTF-8 character of several bytes at `at`,
// or 0 when none starts there.
size_t Utf8Length(Bytes b, size_t at) {
  const unsigned char c = static_cast<unsigned char>(b[at]);
  const size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                   : c >= 0xE0 && c <= 0xEF ? 3
                   : c >= 0xF0 && c <= 0xF4 ? 4
                                            : 0;
  if (n == 0 || at + n > b.size()) return 0;
  // No overlong form, no surrogate, nothing past U+10FFFF.
  const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
  const unsigned char second = static_cast<unsigned char>(b[at + 1]);
  if (second < low || second > high) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((static_cast<unsigned char>(b[at + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// Text read byte for byte that holds UTF-8 characters among bytes that are
// not UTF-8: the reader reads the whole file as Latin-1, so each UTF-8
// character reads as two or more. The line of the first is shown as it reads.
void CheckMixedText(const SetLines& read, LineChecker& checker) {
  const SetLine* utf8 = nullptr;
  int latin1 = 0;
  for (const SetLine& l : read.Lines()) {
    if (Ascii(l.text)) continue;
    const std::string bytes = Latin1Bytes(l.text);
    for (size_t i = 0; i < bytes.size();) {
      const size_t length = (bytes[i] & 0x80) ? Utf8Length(bytes, i) : 1;
      if (length > 1 && !utf8) utf8 = &l;
      if (length == 0 && latin1 == 0) latin1 = l.number;
      i += std::max<size_t>(length, 1);
    }
    if (utf8 && latin1 > 0) break;
  }
  if (!utf8 || latin1 == 0) return;
  checker.Add("file",
              "the text mixes UTF-8 and Latin-1 (line " + std::to_string(latin1) +
                  "), so the loader reads all of it as Latin-1: line " +
                  std::to_string(utf8->number) + " reads as \"" + Shown(utf8->text) + "\"",
              utf8->number);
}

// Text saved as UTF-16, by its byte-order mark or by the zero bytes its
// ASCII characters have on one side: 1 little-endian, 2 big-endian, 0 none.
int Utf16Order(Bytes raw) {
  if (raw.size() >= 2 && raw[0] == '\xFF' && raw[1] == '\xFE') return 1;
  if (raw.size() >= 2 && raw[0] == '\xFE' && raw[1] == '\xFF') return 2;
  size_t zeros[2] = {0, 0};
  for (size_t i = 0; i < raw.size(); ++i) zeros[i % 2] += raw[i] == 0;
  const size_t pairs = raw.size() / 2;
  if (pairs > 0 && zeros[1] * 2 >= pairs && zeros[0] * 4 < zeros[1]) return 1;
  if (pairs > 0 && zeros[0] * 2 >= pairs && zeros[1] * 4 < zeros[0]) return 2;
  return 0;
}

// UTF-16 text: the reader drops its zero bytes and reads the rest byte for
// byte, so each character of Latin-1 reads right and any other as two
// others. The first line that holds one is shown, and what it reads as.
// Answers whether the text is UTF-16.
bool CheckUtf16Text(Bytes raw, const SetLines& read, LineChecker& checker) {
  const int order = Utf16Order(raw);
  if (order == 0) return false;
  const auto unit = [&](size_t i) -> char16_t {
    const unsigned char a = static_cast<unsigned char>(raw[i]),
                        b = static_cast<unsigned char>(raw[i + 1]);
    return static_cast<char16_t>(order == 1 ? a | b << 8 : a << 8 | b);
  };
  // The reader's line number at each byte: its line ends once zeros are gone.
  const size_t start = unit(0) == 0xFEFF ? 2 : 0;  // past a byte-order mark
  int number = 1;
  char previous = 0;
  size_t lineStart = start;
  for (size_t i = start; i + 1 < raw.size(); i += 2) {
    const char16_t u = unit(i);
    if (u > 0xFF) {
      std::u16string line;
      for (size_t k = lineStart; k + 1 < raw.size() && unit(k) != u'\n' && unit(k) != u'\r'; k += 2)
        line += unit(k);
      std::string readAs;
      for (const SetLine& l : read.Lines())
        if (l.number == number) readAs = std::string(l.text);
      checker.Add("file",
                  "the text is UTF-16, and the loader reads only its characters of Latin-1 "
                  "right: line " +
                      std::to_string(number) + " is \"" + Shown(HostString(line).ToUtf8()) +
                      "\" and reads as \"" + Shown(readAs) + "\"",
                  number);
      return true;
    }
    for (const char c : {raw[i], raw[i + 1]}) {
      if (c == 0) continue;
      if (c == '\r' || (c == '\n' && previous != '\r')) ++number;
      previous = c;
    }
    if (u == u'\n' || u == u'\r') lineStart = i + 2;
  }
  return true;
}

}  // namespace

void ReadSetFileBytes(const std::string& path, SetFileBytes* into) {
  SetFileBytes& file = *into;
  file.read = false;
  file.bytes.clear();
  file.size = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  file.read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (file.read) {
    file.size = static_cast<int64_t>(info.st_size);
    const size_t wanted = static_cast<size_t>(std::min(file.size, kCheckedBytes));
    file.bytes.resize(wanted);
    size_t done = 0;
    while (done < wanted) {
      const ssize_t n = ::read(fd, file.bytes.data() + done, wanted - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        file.read = n == 0;  // a file that shrank meanwhile is read as it now is
        break;
      }
      done += static_cast<size_t>(n);
    }
    file.bytes.resize(done);
    if (done < wanted || file.size <= kCheckedBytes) file.size = static_cast<int64_t>(done);
  }
  ::close(fd);
}

void CheckLines(const SetFileBytes& file, const SetLines& read, std::vector<Finding>& findings,
                SetText& text) {
  if (!file.read) {
    findings.push_back({"file", "the set file cannot be read", 0, {}});
    text.seenKeys.clear();
    text.lightKeys.clear();
    text.lightsmithKeys.clear();
    return;
  }
  const std::string& bytes = file.bytes;
  const int64_t size = file.size;
  const bool whole = bytes.size() <= static_cast<size_t>(kReadBufferSize);
  LineChecker checker(findings);
  checker.Run(read, text);
  const bool utf16 = CheckUtf16Text(Bytes(bytes).substr(0, read.BytesRead()), read, checker);
  if (!utf16 && !read.ReadAsUtf8()) CheckMixedText(read, checker);
  if (read.ReadAsUtf8()) {
    // Show the first line that reads differently from byte for byte.
    for (const SetLine& l : read.Lines()) {
      if (Ascii(l.text)) continue;
      checker.Add("file",
                  "the text is UTF-8 and reads as UTF-8, line " + std::to_string(l.number) +
                      " as \"" + std::string(l.text) + "\"",
                  l.number);
      break;
    }
  }
  if (!whole) {
    // The read part ends with a line end, so the cut starts on a new line.
    const int firstCut = read.LastLineNumber() + 1;
    std::vector<SetLine> cutLines;
    const SetLines cut(Bytes(bytes).substr(read.BytesRead()), true, cutLines, firstCut);
    checker.ReportCut(cut, firstCut, size, size > static_cast<int64_t>(bytes.size()));
  }
}

size_t EditDistance(std::string_view a, std::string_view b) {
  // Insertions, deletions and substitutions, one row at a time; the row of a
  // name as short as a key's or a header's stays on the stack.
  std::array<size_t, 64> shortRow;
  std::vector<size_t> longRow(b.size() < shortRow.size() ? 0 : b.size() + 1);
  size_t* const row = longRow.empty() ? shortRow.data() : longRow.data();
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string NearestKey(const std::string& key) {
  const std::string lower = HostString(key).ToLower().ToUtf8();
  std::string_view best;
  size_t bestDistance = SIZE_MAX;
  static const std::vector<SetKey> known = SetFileKeys();  // in table order: ties go to the first
  for (const SetKey& k : known) {
    const size_t distance = EditDistance(lower, k.name);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = k.name;
    }
  }
  return std::string(DocumentedKey(best));
}

}  // namespace check
