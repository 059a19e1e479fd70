// The set file reader: one file, read once into the caller's buffer and
// split into lines once; a look at the section headers sizes the light and
// Lightsmith blocks, then one pass stores every known key.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "elvora.h"
#include "sets/set_keys.h"
#include "sets/text_functions.h"

namespace {

using Bytes = std::string_view;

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

// The buffer's lines, made once per file and walked by every pass. Carriage
// return and line feed each end a line; zero bytes add nothing; the rest is
// the host's 8-bit text (encoding 0). Plain ASCII is used as it stands; any
// other text is read by the host once, as a whole, and kept as UTF-8, so each
// value reads as it does in the whole file. A leading UTF-8 byte-order mark
// is skipped. Bytes after the last line end
// count as a last line only when the buffer holds the whole file; a file cut
// at the buffer's size loses the line cut through. Every line is left-trimmed.
// The list of lines is the caller's, reused from file to file.
class SetLines final {
 public:
  using Line = ElvoraDialog::ReadLine;
  SetLines(int64_t byteCount, const char* buffer, bool wholeFile, std::vector<Line>& lines)
      : lines_(lines) {
    size_t used = static_cast<size_t>(std::max<int64_t>(byteCount, 0));
    if (!wholeFile)
      while (used > 0 && buffer[used - 1] != 13 && buffer[used - 1] != 10) --used;
    Bytes text(buffer, used);
    if (std::memchr(buffer, 0, used)) {
      kept_.reserve(used);
      for (char c : text)
        if (c != 0) kept_.push_back(c);
      text = kept_;
    }
    // A byte-order mark says the text is UTF-8; it is no part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    ascii_ = IsAscii(text);
    if (!ascii_) {
      std::string utf8 = HostString::FromBytes(text.data(), text.size()).ToUtf8();
      kept_ = std::move(utf8);
      text = kept_;
    }
    lines_.clear();
    // Blanks before a line, line ends among them, are skipped together: lines
    // of nothing but blanks hold nothing a pass would read, so they are not
    // listed. Each line end and each "[" is searched for once across the
    // text, not line by line: most lines hold no "[".
    const char* p = text.data();
    const size_t n = text.size();
    Ahead lineFeed(text, '\n'), carriageReturn(text, '\r'), bracket(text, '[');
    for (size_t start = 0;;) {
      while (start < n && IsBlankUnit(p[start])) ++start;
      if (start >= n) break;
      const size_t end = std::min({lineFeed.From(start), carriageReturn.From(start), n});
      lines_.push_back({Bytes(p + start, end - start), bracket.From(start) < end});
      start = end;
    }
  }
  // The lines point into the buffer or into this object: done with them when it goes.
  ~SetLines() {
    lines_.clear();
    // A huge file's list is not kept for the next one.
    if (lines_.capacity() > kKeptLines) lines_.shrink_to_fit();
  }
  SetLines(const SetLines&) = delete;
  SetLines& operator=(const SetLines&) = delete;

  const std::vector<Line>& Lines() const { return lines_; }
  // A part of a line as host text.
  HostString Text(Bytes part) const {
    // ASCII reads the same either way, so it skips the host's encoding test.
    if (ascii_) return HostString(std::u16string(part.begin(), part.end()));
    return HostString::FromBytes(part.data(), part.size());
  }

 private:
  static constexpr size_t kKeptLines = 4096;
  // The next place of one byte at or after a position that only grows.
  class Ahead {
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
  std::string kept_;
  bool ascii_ = true;
  std::vector<Line>& lines_;
};

constexpr Bytes kLightHeader = "[Light";
constexpr Bytes kLightsmithHeader = "[Lightsmith";

// The section number after a header text such as "[Light": the rest of the
// line without one trailing "]", read as an integer ("smith1" reads as 0).
int32_t SectionNumber(Bytes line, size_t matchPos, size_t skip) {
  Bytes rest = line.substr(matchPos + skip);
  if (!rest.empty() && rest.back() == ']') rest.remove_suffix(1);
  return HostString::FromBytes(rest.data(), rest.size()).ToInt();
}

// The element a section number addresses: sections count from 1, and a
// number below that (saturated ones included) addresses none.
int32_t ElementOf(int32_t section) {
  return section > 0 ? section - 1 : -1;
}

template <class Char>
bool EqualsLowered(std::basic_string_view<Char> units, Bytes lowerName) {
  if (units.size() != lowerName.size()) return false;
  for (size_t i = 0; i < units.size(); ++i) {
    Char c = units[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<Char>(c + 32);
    if (c != static_cast<unsigned char>(lowerName[i])) return false;
  }
  return true;
}

enum class Kind { Text, Double, Int, Colour, Shape };

template <class Record>
struct KeyField {
  Bytes key;  // lower case
  Kind kind;
  HostString Record::*text;
  double Record::*number;
  int32_t Record::*integer;
  Vec3 Record::*colour;
};

template <class Record>
constexpr KeyField<Record> TextKey(Bytes k, HostString Record::*f) {
  return {k, Kind::Text, f, nullptr, nullptr, nullptr};
}
template <class Record>
constexpr KeyField<Record> DoubleKey(Bytes k, double Record::*f) {
  return {k, Kind::Double, nullptr, f, nullptr, nullptr};
}
template <class Record>
constexpr KeyField<Record> IntKey(Bytes k, int32_t Record::*f, Kind kind = Kind::Int) {
  return {k, kind, nullptr, nullptr, f, nullptr};
}
template <class Record>
constexpr KeyField<Record> ColourKey(Bytes k, Vec3 Record::*f) {
  return {k, Kind::Colour, nullptr, nullptr, nullptr, f};
}

using P = PresetData;
const KeyField<P> kHeaderKeys[] = {
    TextKey<P>("icofile", &P::icoFile),     TextKey<P>("previewfile", &P::previewFile),
    TextKey<P>("name", &P::name),           TextKey<P>("author", &P::author),
    TextKey<P>("location", &P::location),   TextKey<P>("comment", &P::comment),
    TextKey<P>("geolat", &P::geoLat),       TextKey<P>("geolong", &P::geoLong),
    TextKey<P>("link", &P::link),           TextKey<P>("date", &P::date),
    TextKey<P>("time", &P::time),           DoubleKey<P>("height", &P::height),
    DoubleKey<P>("north", &P::north),       TextKey<P>("bgfile", &P::bgFile),
    IntKey<P>("bgmap", &P::bgMap),          DoubleKey<P>("bgu", &P::bgU),
    DoubleKey<P>("bgv", &P::bgV),           IntKey<P>("bgheight", &P::bgHeight),
    TextKey<P>("evfile", &P::evFile),       IntKey<P>("evmap", &P::evMap),
    DoubleKey<P>("evu", &P::evU),           DoubleKey<P>("evv", &P::evV),
    IntKey<P>("evheight", &P::evHeight),    DoubleKey<P>("evmulti", &P::evMulti),
    DoubleKey<P>("evgamma", &P::evGamma),   TextKey<P>("reffile", &P::refFile),
    IntKey<P>("refmap", &P::refMap),        DoubleKey<P>("refu", &P::refU),
    DoubleKey<P>("refv", &P::refV),         IntKey<P>("refheight", &P::refHeight),
    DoubleKey<P>("refmulti", &P::refMulti), DoubleKey<P>("refgamma", &P::refGamma),
    ColourKey<P>("suncolor", &P::sunColor), DoubleKey<P>("sunmulti", &P::sunMulti),
    DoubleKey<P>("sunu", &P::sunU),         DoubleKey<P>("sunv", &P::sunV),
};

using L = LightData;
const KeyField<L> kLightKeys[] = {
    TextKey<L>("lightname", &L::name),     ColourKey<L>("lightcolor", &L::color),
    DoubleKey<L>("lightmulti", &L::multi), DoubleKey<L>("lightu", &L::u),
    DoubleKey<L>("lightv", &L::v),
};

using S = LightsmithData;
const KeyField<S> kLightsmithKeys[] = {
    TextKey<S>("lsname", &S::name),
    TextKey<S>("lsfile", &S::file),
    TextKey<S>("lsmaskfile", &S::maskFile),
    DoubleKey<S>("lswidth", &S::width),
    DoubleKey<S>("lsheight", &S::height),
    DoubleKey<S>("lsareawidth", &S::areaWidth),
    DoubleKey<S>("lsareaheight", &S::areaHeight),
    ColourKey<S>("lscolor", &S::color),
    DoubleKey<S>("lsmulti", &S::multi),
    TextKey<S>("lsobjectfile", &S::objectFile),
    TextKey<S>("lsframefile", &S::frameFile),
    ColourKey<S>("lsframecolor", &S::frameColor),
    DoubleKey<S>("lsscale", &S::scale),
    IntKey<S>("lsshape", &S::shape, Kind::Shape),
};

// A value as the reader holds it: the line's bytes, made host text only
// when it is stored as text.
struct ByteValue {
  const SetLines& lines;
  Bytes bytes;
  HostString Text() const { return lines.Text(bytes); }
  double Double() const { return HostString::ParseDouble(bytes); }
  int32_t Int() const { return HostString::ParseInt(bytes); }
  Vec3 Colour() const { return ParseColorBytes(bytes); }
  bool Circular() const { return bytes == "Circular"; }
};
// A value given as host text.
struct TextValue {
  const HostString& text;
  HostString Text() const { return text; }
  double Double() const { return text.ToDouble(); }
  int32_t Int() const { return text.ToInt(); }
  Vec3 Colour() const { return ParseColor(text); }
  bool Circular() const { return text.Units() == u"Circular"; }
};

// Stores the converted value in the field's member of `record`.
template <class Record, class Value>
void StoreValue(const KeyField<Record>& field, const Value& value, Record& record) {
  switch (field.kind) {
    case Kind::Text:
      record.*field.text = value.Text();
      break;
    case Kind::Double:
      record.*field.number = value.Double();
      break;
    case Kind::Int:
      record.*field.integer = value.Int();
      break;
    case Kind::Colour:
      record.*field.colour = value.Colour();
      break;
    // Exactly "Circular" is circular; anything else, "circular" too, is square.
    case Kind::Shape:
      record.*field.integer = value.Circular() ? kShapeCircular : kShapeSquare;
      break;
  }
}

// Looks the key up in `table`, letter case ignored (first match wins), and
// stores the converted value. Answers the field, or null for an unknown key.
template <class Record, size_t N>
const KeyField<Record>* StoreKey(const KeyField<Record> (&table)[N], const HostString& key,
                                 const HostString& value, Record& record) {
  for (const KeyField<Record>& field : table) {
    if (!EqualsLowered(TextView(key.Units()), field.key)) continue;
    StoreValue(field, TextValue{value}, record);
    return &field;
  }
  return nullptr;
}

// Every known key of the three sections in one hash table, so a line's key
// is found with one look whatever section it belongs to. No two sections
// share a key.
enum class Section { Header, Light, Lightsmith };
struct KnownKey {
  Bytes name;
  Section section;
  size_t field;  // in the section's table
};

class KnownKeyTable final {
 public:
  KnownKeyTable() {
    Add(kHeaderKeys, Section::Header);
    Add(kLightKeys, Section::Light);
    Add(kLightsmithKeys, Section::Lightsmith);
  }
  // The known key a line's key names, letter case ignored, or null.
  const KnownKey* Find(Bytes key) const {
    char lowered[kLongest];
    if (key.empty() || key.size() > kLongest) return nullptr;
    for (size_t i = 0; i < key.size(); ++i) {
      const char c = key[i];
      lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    const Bytes name(lowered, key.size());
    for (size_t slot = Hash(name);; slot = (slot + 1) % kSlots) {
      if (slots_[slot].name.empty()) return nullptr;
      if (slots_[slot].name == name) return &slots_[slot];
    }
  }

 private:
  static constexpr size_t kLongest = 16;  // longer than any known key
  static constexpr size_t kSlots = 256;   // well over twice the keys, so looks stay short
  static size_t Hash(Bytes name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h % kSlots;
  }
  template <class Record, size_t N>
  void Add(const KeyField<Record> (&table)[N], Section section) {
    for (size_t i = 0; i < N; ++i) {
      size_t slot = Hash(table[i].key);
      while (!slots_[slot].name.empty()) slot = (slot + 1) % kSlots;
      slots_[slot] = {table[i].key, section, i};
    }
  }
  std::array<KnownKey, kSlots> slots_{};
};

const KnownKey* FindKnownKey(Bytes key) {
  static const KnownKeyTable table;
  return table.Find(key);
}

// Which sections a key pass fills.
enum Passes : unsigned { kHeaderPass = 1, kLightPass = 2, kLightsmithPass = 4 };

// The counts of "[Lightsmith" and other "[Light" headers; headers are
// recognised before comments, so a commented header still counts.
void CountSections(const SetLines& lines, int32_t& lights, int32_t& lightsmiths) {
  lights = lightsmiths = 0;
  for (const SetLines::Line& line : lines.Lines()) {
    if (!line.bracket) continue;
    if (line.text.find(kLightsmithHeader) != Bytes::npos)
      ++lightsmiths;
    else if (line.text.find(kLightHeader) != Bytes::npos)
      ++lights;
  }
}

// A fresh block of `count` elements for a section; a block that cannot be had
// leaves the count at 0 with the console line `noMemory`.
template <class Element>
void AllocateSections(SharedBlock<Element>& block, int32_t& count, const char* noMemory) {
  block = SharedBlock<Element>::Make(count);
  if (block) return;
  ConsolePrint(noMemory);
  count = 0;
}

constexpr const char* kNoLightMemory = "Elvora Loader: failed to allocate memory for light data.";
constexpr const char* kNoLightsmithMemory =
    "Elvora Loader: failed to allocate memory for Lightsmith data.";

// The key pass: every line that is not empty, not a comment and holds a known
// key before its first "=" stores its value. Header keys count anywhere;
// light and Lightsmith keys go to the element of the last numbered header of
// their kind and are ignored on a header line of that kind. A sun colour
// gives the set its sun.
void ReadKeyLines(const SetLines& lines, PresetData& record, unsigned passes) {
  int32_t lightSection = 0, lightsmithSection = 0;
  for (const SetLines::Line& l : lines.Lines()) {
    const Bytes line = l.text;
    // "[Lightsmith" holds "[Light": such a line is a header of both kinds.
    const size_t light = l.bracket ? line.find(kLightHeader) : Bytes::npos;
    const size_t card = light == Bytes::npos ? Bytes::npos : line.find(kLightsmithHeader);
    if (light != Bytes::npos) lightSection = SectionNumber(line, light, kLightHeader.size());
    if (card != Bytes::npos)
      lightsmithSection = SectionNumber(line, card, kLightsmithHeader.size());
    if (line.front() == ';') continue;
    const size_t equals = line.find('=');
    if (equals == Bytes::npos) continue;
    const KnownKey* key = FindKnownKey(TrimRightView(line.substr(0, equals)));
    if (!key) continue;
    // The text after the first "=", trimmed, then its quotes stripped.
    const Bytes value = StripQuotesView(TrimRightView(TrimLeftView(line.substr(equals + 1))));
    switch (key->section) {
      case Section::Header:
        if (!(passes & kHeaderPass)) break;
        StoreValue(kHeaderKeys[key->field], ByteValue{lines, value}, record);
        if (kHeaderKeys[key->field].colour == &PresetData::sunColor) record.hasSun = 1;
        break;
      case Section::Light:
        if (!(passes & kLightPass) || light != Bytes::npos) break;
        if (LightData* l = record.lights.at(ElementOf(lightSection)))
          StoreValue(kLightKeys[key->field], ByteValue{lines, value}, *l);
        break;
      case Section::Lightsmith:
        if (!(passes & kLightsmithPass) || card != Bytes::npos) break;
        if (LightsmithData* c = record.lightsmiths.at(ElementOf(lightsmithSection)))
          StoreValue(kLightsmithKeys[key->field], ByteValue{lines, value}, *c);
        break;
    }
  }
}

}  // namespace

PresetData* ElvoraDialog::Record(int32_t index) const {
  if (!presetArray || index < 0 || index >= HostArrayCount(presetArray)) return nullptr;
  return presetArray + index;
}

void ElvoraDialog::ResetPresetDefaults(int32_t index) {
  if (PresetData* record = Record(index)) ::ResetPresetDefaults(*record);
}

int64_t ElvoraDialog::ReadPresetFile(FilePath folder, FilePath fileName, int32_t index,
                                     char* readBuffer, std::vector<ReadLine>* lines) {
  BaseFile* file = BaseFile::Alloc();
  if (!file) {
    ConsolePrint("Failed to allocate BaseFile object.");
    return 0;
  }
  int64_t byteCount = 0;
  bool wholeFile = true;
  if (file->Open(folder + fileName, kFileRead, kFileDialogIgnore, kByteOrderIntel,
                 0x43344443 /* 'C4DC' */, 0x43344431 /* 'C4D1' */)) {
    byteCount = file->ReadBytes(readBuffer, kReadBufferSize);
    // A full buffer holds the whole file only when nothing follows it.
    char beyond = 0;
    if (byteCount == kReadBufferSize) wholeFile = file->ReadBytes(&beyond, 1) == 0;
  }
  file->Close();
  ReadPresetBuffer(byteCount, index, readBuffer, wholeFile, lines);
  BaseFile::Free(file);
  return byteCount;
}

void ElvoraDialog::ReadPresetBuffer(int64_t byteCount, int32_t index, const char* readBuffer,
                                    bool wholeFile, std::vector<ReadLine>* lines) {
  PresetData* record = Record(index);
  if (!record) return;
  if (byteCount > kReadBufferSize) byteCount = kReadBufferSize;
  const SetLines setLines(byteCount, readBuffer, wholeFile, lines ? *lines : readLines_);
  int32_t lights = 0, lightsmiths = 0;
  CountSections(setLines, lights, lightsmiths);
  // Fresh blocks replace whatever the record held; an old block simply goes
  // when nothing refers to it any more.
  record->lightsmiths.reset();
  record->lightsmithCount = lightsmiths;
  if (lightsmiths > 0)
    AllocateSections(record->lightsmiths, record->lightsmithCount, kNoLightsmithMemory);
  record->lights.reset();
  record->lightCount = lights;
  if (lights > 0) AllocateSections(record->lights, record->lightCount, kNoLightMemory);
  ReadKeyLines(setLines, *record, kHeaderPass | kLightPass | kLightsmithPass);
  if (sunFromLight) PromoteSunLight(index);
}

void ElvoraDialog::ReadLightSections(int64_t byteCount, int32_t index, const char* readBuffer,
                                     bool wholeFile) {
  PresetData* record = Record(index);
  if (!record) return;
  AllocateSections(record->lights, record->lightCount, kNoLightMemory);
  if (record->lights)
    ReadKeyLines(SetLines(byteCount, readBuffer, wholeFile, readLines_), *record, kLightPass);
}

void ElvoraDialog::ReadLightsmithSections(int64_t byteCount, int32_t index, const char* readBuffer,
                                          bool wholeFile) {
  PresetData* record = Record(index);
  if (!record) return;
  AllocateSections(record->lightsmiths, record->lightsmithCount, kNoLightsmithMemory);
  if (record->lightsmiths)
    ReadKeyLines(SetLines(byteCount, readBuffer, wholeFile, readLines_), *record, kLightsmithPass);
}

void ElvoraDialog::ReadHeaderKey(const HostString& key, const HostString& value, int32_t index) {
  PresetData* record = Record(index);
  if (!record) return;
  const KeyField<PresetData>* field = StoreKey(kHeaderKeys, key, value, *record);
  if (field && field->colour == &PresetData::sunColor) record->hasSun = 1;
}

void ElvoraDialog::ReadLightKey(const HostString& key, const HostString& value, int32_t index,
                                int32_t element) {
  PresetData* record = Record(index);
  if (!record) return;
  // Keys before the first header, or under a number with no element, have nowhere to go.
  if (LightData* light = record->lights.at(element)) StoreKey(kLightKeys, key, value, *light);
}

void ElvoraDialog::ReadLightsmithKey(const HostString& key, const HostString& value, int32_t index,
                                     int32_t element) {
  PresetData* record = Record(index);
  if (!record) return;
  if (LightsmithData* card = record->lightsmiths.at(element))
    StoreKey(kLightsmithKeys, key, value, *card);
}

void ElvoraDialog::PromoteSunLight(int32_t index) {
  PresetData* record = Record(index);
  if (!record || record->hasSun == 1 || record->lightCount == 0) return;
  const int32_t count = std::min<int64_t>(record->lightCount, record->lights.capacity());
  for (int32_t i = 0; i < count; ++i) {
    const LightData& light = record->lights[i];
    if (light.name.ToLower().Units() != u"sun") continue;
    record->sunColor = light.color;
    record->sunMulti = light.multi;
    record->sunU = light.u;
    record->sunV = light.v;
    record->hasSun = 1;
    // The lights after it move one place to the front; the block keeps its
    // capacity, so the last element stays behind as an unread duplicate.
    for (int32_t j = i; j + 1 < count; ++j) record->lights[j] = record->lights[j + 1];
    --record->lightCount;
    return;
  }
}

namespace {

template <class Record, size_t N>
void ListKeys(const KeyField<Record> (&table)[N], SetKeySection section,
              std::vector<SetKey>& keys) {
  for (const KeyField<Record>& field : table) {
    SetKeyKind kind = SetKeyKind::Text;
    switch (field.kind) {
      case Kind::Text:
        kind = SetKeyKind::Text;
        break;
      case Kind::Double:
        kind = SetKeyKind::Number;
        break;
      case Kind::Int:
        kind = SetKeyKind::WholeNumber;
        break;
      case Kind::Colour:
        kind = SetKeyKind::Colour;
        break;
      case Kind::Shape:
        kind = SetKeyKind::Shape;
        break;
    }
    keys.push_back({field.key, kind, section});
  }
}

}  // namespace

std::vector<SetKey> SetFileKeys() {
  std::vector<SetKey> keys;
  ListKeys(kHeaderKeys, SetKeySection::Header, keys);
  ListKeys(kLightKeys, SetKeySection::Light, keys);
  ListKeys(kLightsmithKeys, SetKeySection::Lightsmith, keys);
  return keys;
}
