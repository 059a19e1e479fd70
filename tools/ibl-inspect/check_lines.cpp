// The line scan of the check: the set file's bytes walked as the reader
// walks them (the same 25,000 bytes, the same text conversion, the same
// section headers), so every key is judged where the reader would put it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "check_set.h"
#include "sets/set_keys.h"
#include "sets/text_functions.h"

namespace check {
namespace {

constexpr std::u16string_view kLightHeader = u"[Light";
constexpr std::u16string_view kLightsmithHeader = u"[Lightsmith";
// Image coordinates: the places of the sun and the lights.
constexpr std::string_view kCoordinateKeys[] = {"sunu", "sunv", "lightu", "lightv"};
// Of the keys lost with the cut lines, this many are named.
constexpr size_t kCutKeysListed = 6;

bool Ascii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 128; });
}

// Keys and most values are ASCII: those are converted without the host.
std::string Utf8(std::u16string_view text) {
  if (Ascii(text)) return std::string(text.begin(), text.end());
  return HostString(std::u16string(text)).ToUtf8();
}

std::string Lower(std::u16string_view text) {
  if (!Ascii(text)) return HostString(std::u16string(text)).ToLower().ToUtf8();
  std::string lower(text.begin(), text.end());
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

struct Line {
  std::u16string_view text;  // left-trimmed
  int number;                // from 1, a CR LF pair ending one line
};

// Splits text at carriage returns and line feeds as the reader does.
std::vector<Line> SplitLines(std::u16string_view text, int firstNumber) {
  std::vector<Line> lines;
  int number = firstNumber;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    if (!end && text[i] != 13 && text[i] != 10) continue;
    if (!end || start < text.size())
      lines.push_back({TrimLeftView(text.substr(start, i - start)), number});
    if (!end && text[i] == 13 && i + 1 < text.size() && text[i + 1] == 10) ++i;
    ++number;
    start = i + 1;
  }
  return lines;
}

// The host's text of some bytes, without zero bytes (they add nothing).
std::u16string Decode(std::string_view bytes, bool* utf8) {
  std::string kept;
  if (bytes.find('\0') != std::string_view::npos) {
    for (char c : bytes)
      if (c != 0) kept.push_back(c);
    bytes = kept;
  }
  std::u16string units = HostString::FromBytes(bytes.data(), bytes.size()).Units();
  // Read byte for byte, the text has one unit per byte; read as UTF-8, fewer.
  *utf8 = units.size() != bytes.size();
  return units;
}

int SectionNumber(std::u16string_view line, size_t at, size_t skip) {
  std::u16string_view rest = line.substr(at + skip);
  if (!rest.empty() && rest.back() == u']') rest.remove_suffix(1);
  return HostString(std::u16string(rest)).ToInt();
}

// The reader's keys by their lower-case names, made once.
const SetKey* FindKey(const std::string& lower) {
  static const std::unordered_map<std::string, SetKey> keys = [] {
    std::unordered_map<std::string, SetKey> named;
    for (const SetKey& k : SetFileKeys()) named.emplace(std::string(k.name), k);
    return named;
  }();
  const auto it = keys.find(lower);
  return it == keys.end() ? nullptr : &it->second;
}

// Digits, at most one point, an optional exponent: what a set author means by
// a number. Whole numbers take digits only. Either may have a sign.
bool StrictNumber(const std::string& text, bool whole = false) {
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

bool StrictWholeNumber(const std::string& text) {
  return StrictNumber(text, true);
}

class LineChecker {
 public:
  explicit LineChecker(std::vector<Finding>& findings) : findings_(findings) {}

  void Add(std::string key, std::string problem, int line) {
    findings_.push_back({std::move(key), std::move(problem), line, {}});
  }

  // A number value: what the host makes of it must be what it says.
  bool CheckNumber(const std::string& key, const HostString& value, int line) {
    const std::string text = value.ToUtf8();
    const double reads = value.ToDouble();
    if (text.empty()) {
      Add(key, "has no value; it reads as " + Number(reads), line);
      return false;
    }
    if (!StrictNumber(text) || std::strtod(text.c_str(), nullptr) != reads) {
      Add(key, "\"" + text + "\" is not a number; it reads as " + Number(reads), line);
      return false;
    }
    return true;
  }

  void CheckValue(const std::string& key, const SetKey& known, const HostString& value, int line) {
    const std::string text = value.ToUtf8();
    switch (known.kind) {
      case SetKeyKind::Text:
        break;
      case SetKeyKind::Number:
        if (CheckNumber(key, value, line)) {
          const std::string lower(known.name);
          const bool coordinate = std::find(std::begin(kCoordinateKeys), std::end(kCoordinateKeys),
                                            lower) != std::end(kCoordinateKeys);
          const double v = value.ToDouble();
          if (coordinate && (v < 0.0 || v > 1.0)) Add(key, Number(v) + " is outside 0..1", line);
        }
        break;
      case SetKeyKind::WholeNumber:
        if (!StrictWholeNumber(text) || std::strtoll(text.c_str(), nullptr, 10) != value.ToInt())
          Add(key,
              "\"" + text + "\" is not a whole number; it reads as " +
                  std::to_string(value.ToInt()),
              line);
        break;
      case SetKeyKind::Colour:
        CheckColour(key, value, line);
        break;
      case SetKeyKind::Shape:
        if (text != "Square" && text != "Circular")
          Add(key,
              "\"" + text +
                  "\" is neither Square nor Circular (letter case counts); it reads as Square",
              line);
        break;
    }
  }

  void CheckColour(const std::string& key, const HostString& value, int line) {
    const std::string text = TrimText(value).ToUtf8();
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
      parts.push_back(text.substr(start, comma - start));
    parts.push_back(text.substr(start));
    bool numbers = parts.size() == 3;
    for (std::string& p : parts) {
      p = TrimText(HostString(p)).ToUtf8();
      numbers = numbers && StrictNumber(p);
    }
    if (!numbers) {
      const Vec3 c = ParseColor(value);
      Add(key,
          "\"" + text + "\" is not three numbers r, g, b; it reads as " + Number(c.x * 255) + ", " +
              Number(c.y * 255) + ", " + Number(c.z * 255),
          line);
      return;
    }
    for (const std::string& p : parts) {
      const double v = std::strtod(p.c_str(), nullptr);
      if (v < 0.0 || v > 255.0) Add(key, "colour component " + p + " is outside 0..255", line);
    }
  }

  struct Header {
    int number;
    int line;
  };

  // Section numbers must run 1, 2, 3 ... up to the count of such headers.
  void CheckNumbering(const std::vector<Header>& headers, const std::string& section,
                      const std::string& what) {
    const int count = static_cast<int>(headers.size());
    std::vector<int> seen(static_cast<size_t>(count), 0);
    for (const Header& h : headers) {
      const std::string key = "[" + section + std::to_string(h.number) + "]";
      if (h.number < 1 || h.number > count) {
        Add(key,
            "numbered " + std::to_string(h.number) + ", but the file has " + std::to_string(count) +
                " " + what + " section(s): its keys are dropped",
            h.line);
      } else if (seen[static_cast<size_t>(h.number - 1)]++ > 0) {
        Add(key,
            "a second section numbered " + std::to_string(h.number) +
                ": its keys overwrite the first one's",
            h.line);
      }
    }
    for (int n = 1; n <= count; ++n)
      if (!seen[static_cast<size_t>(n - 1)])
        Add("[" + section + std::to_string(n) + "]",
            "no section is numbered " + std::to_string(n) + ": " + what + " " + std::to_string(n) +
                " stays empty (no name, black, brightness 0)",
            0);
  }

  SetText Run(std::u16string_view text) {
    const std::vector<Line> lines = SplitLines(text, 1);
    std::vector<Header> lightHeaders, lightsmithHeaders;
    for (const Line& l : lines) {
      if (size_t at = l.text.find(kLightsmithHeader); at != std::u16string_view::npos)
        lightsmithHeaders.push_back(
            {SectionNumber(l.text, at, kLightsmithHeader.size()), l.number});
      else if (size_t at2 = l.text.find(kLightHeader); at2 != std::u16string_view::npos)
        lightHeaders.push_back({SectionNumber(l.text, at2, kLightHeader.size()), l.number});
    }
    SetText result;
    result.lightKeys.resize(lightHeaders.size());
    result.lightsmithKeys.resize(lightsmithHeaders.size());
    int lightSection = 0, lightsmithSection = 0;
    // Keys under a header whose number is out of range are reported with the
    // header; keys under no header at all, each on its own.
    bool underLight = false, underLightsmith = false;
    for (const Line& l : lines) {
      const std::u16string_view line = l.text;
      // The light pass takes every "[Light" line, "[Lightsmith" ones too (as
      // section 0), for a header; the Lightsmith pass only "[Lightsmith" lines.
      if (size_t at = line.find(kLightHeader); at != std::u16string_view::npos) {
        lightSection = SectionNumber(line, at, kLightHeader.size());
        underLight = true;
        if (size_t s = line.find(kLightsmithHeader); s != std::u16string_view::npos) {
          lightsmithSection = SectionNumber(line, s, kLightsmithHeader.size());
          underLight = false;
          underLightsmith = true;
        }
        continue;
      }
      if (line.empty() || line.front() == u';' || line.front() == u'[') continue;
      const std::u16string_view key = KeyOfLineView(line);
      if (line.find(u'=') == std::u16string_view::npos) {
        Add("\"" + Utf8(line.substr(0, 24)) + "\"", "a line without \"=\" is skipped", l.number);
        continue;
      }
      if (key.empty()) {
        Add("\"" + Utf8(line.substr(0, 24)) + "\"", "no key before \"=\": the line is skipped",
            l.number);
        continue;
      }
      const std::string written = Utf8(key), lower = Lower(key);
      const SetKey* known = FindKey(lower);
      if (!known) {
        Add(written, "unknown key, skipped (nearest known key: " + NearestKey(written) + ")",
            l.number);
        continue;
      }
      const HostString value(std::u16string(ValueOfLineView(line)));
      if (known->section == SetKeySection::Header) {
        result.seenKeys.push_back(lower);
        CheckValue(written, *known, value, l.number);
        // The set's own keys count wherever they stand: one under a light or
        // a card is most likely meant for it, and changes the whole set.
        if (underLight || underLightsmith)
          Add(written,
              "stands in a section but is a key of the whole set: it sets the set's " + lower,
              l.number);
        continue;
      }
      const bool light = known->section == SetKeySection::Light;
      const int element = (light ? lightSection : lightsmithSection) - 1;
      auto& sections = light ? result.lightKeys : result.lightsmithKeys;
      if (element < 0 || element >= static_cast<int>(sections.size())) {
        if (light ? underLight : underLightsmith) continue;
        Add(written,
            std::string("stands outside any [") + (light ? "Light" : "Lightsmith") +
                " N] section, so it is dropped",
            l.number);
        continue;
      }
      sections[static_cast<size_t>(element)].push_back(lower);
      CheckValue("[" + std::string(light ? "Light" : "Lightsmith") + std::to_string(element + 1) +
                     "] " + written,
                 *known, value, l.number);
    }
    CheckNumbering(lightHeaders, "Light", "light");
    CheckNumbering(lightsmithHeaders, "Lightsmith", "Lightsmith");
    return result;
  }

  // Lines past the bytes the reader reads: what they held.
  void ReportCut(std::string_view rest, int64_t fileSize, int firstLine) {
    bool utf8 = false;
    const std::u16string text = Decode(rest, &utf8);
    const std::vector<Line> lines = SplitLines(text, firstLine);
    std::vector<std::string> lost;
    for (const Line& l : lines) {
      if (l.text.empty() || l.text.front() == u';' || l.text.front() == u'[') continue;
      const std::u16string_view key = KeyOfLineView(l.text);
      if (!key.empty() && FindKey(Lower(key))) lost.push_back(Utf8(key));
    }
    std::string problem = "the file is " + Grouped(fileSize) + " bytes and only the first " +
                          Grouped(kReadBufferSize) + " are read: ";
    problem += lines.empty() ? "the end of line " + std::to_string(firstLine) + " is cut"
                             : "lines " + std::to_string(firstLine) + " to " +
                                   std::to_string(lines.back().number) + " are cut";
    if (lost.empty()) {
      problem += " (they hold no keys)";
    } else {
      problem += ", and with them the keys ";
      for (size_t i = 0; i < lost.size() && i < kCutKeysListed; ++i)
        problem += (i ? ", " : "") + lost[i];
      if (lost.size() > kCutKeysListed)
        problem += " and " + std::to_string(lost.size() - kCutKeysListed) + " more";
    }
    Add("file", problem, firstLine);
  }

 private:
  std::vector<Finding>& findings_;
};

}  // namespace

SetText CheckLines(const std::string& file, std::vector<Finding>& findings) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    findings.push_back({"file", "the set file cannot be read", 0, {}});
    return {};
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The reader takes the first bytes; of a longer file only up to the last
  // line break among them, the line cut through is lost.
  size_t used = std::min<size_t>(bytes.size(), static_cast<size_t>(kReadBufferSize));
  const bool whole = bytes.size() <= static_cast<size_t>(kReadBufferSize);
  if (!whole)
    while (used > 0 && bytes[used - 1] != 13 && bytes[used - 1] != 10) --used;
  bool utf8 = false;
  const std::u16string text = Decode(std::string_view(bytes).substr(0, used), &utf8);
  LineChecker checker(findings);
  SetText result = checker.Run(text);
  if (utf8) {
    // Show the first line that reads differently from byte for byte.
    for (const Line& l : SplitLines(text, 1)) {
      if (Ascii(l.text)) continue;
      checker.Add("file",
                  "the text is UTF-8 and reads as UTF-8, line " + std::to_string(l.number) +
                      " as \"" + Utf8(l.text) + "\"",
                  l.number);
      break;
    }
  }
  if (!whole) {
    // The read part ends with a line break, so the cut starts on a new line.
    int breaks = 0;
    for (size_t i = 0; i < used; ++i)
      if (bytes[i] == 10 || (bytes[i] == 13 && (i + 1 >= used || bytes[i + 1] != 10))) ++breaks;
    const int firstCut = breaks + 1;
    checker.ReportCut(std::string_view(bytes).substr(used), static_cast<int64_t>(bytes.size()),
                      firstCut);
  }
  return result;
}

std::string NearestKey(const std::string& key) {
  const std::string lower = HostString(key).ToLower().ToUtf8();
  std::string best;
  size_t bestDistance = SIZE_MAX;
  static const std::vector<SetKey> known = SetFileKeys();  // in table order: ties go to the first
  for (const SetKey& k : known) {
    const std::string name(k.name);
    // Edit distance: insertions, deletions and substitutions, one row at a time.
    std::vector<size_t> row(name.size() + 1);
    for (size_t j = 0; j <= name.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= lower.size(); ++i) {
      size_t diagonal = row[0];
      row[0] = i;
      for (size_t j = 1; j <= name.size(); ++j) {
        const size_t above = row[j];
        row[j] = std::min(
            {row[j] + 1, row[j - 1] + 1, diagonal + (lower[i - 1] == name[j - 1] ? 0 : 1)});
        diagonal = above;
      }
    }
    if (row[name.size()] < bestDistance) {
      bestDistance = row[name.size()];
      best = name;
    }
  }
  return best;
}

}  // namespace check
