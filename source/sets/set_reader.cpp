// The set file reader: one file, read once into the caller's buffer, then
// walked three times (header keys and section counts, Lightsmith sections,
// light sections).
#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "elvora.h"
#include "sets/set_keys.h"
#include "sets/text_functions.h"

namespace {

// The buffer's lines as text, made once per file and walked by every pass.
// Carriage return and line feed each end a line; zero bytes add nothing; the
// rest is the host's 8-bit text (encoding 0). Bytes after the last line end
// count as a last line only when the buffer holds the whole file; a file cut
// at the buffer's size loses the line cut through. Every line is left-trimmed.
class SetLines {
 public:
  // A line, and whether it holds a "[" (section headers all do, most lines not).
  struct Line {
    TextView text;
    bool bracket;
  };
  SetLines(int64_t byteCount, const char* buffer, bool wholeFile) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    size_t used = static_cast<size_t>(std::max<int64_t>(byteCount, 0));
    if (!wholeFile)
      while (used > 0 && bytes[used - 1] != 13 && bytes[used - 1] != 10) --used;
    if (std::memchr(buffer, 0, used)) {
      std::string kept;
      kept.reserve(used);
      for (size_t i = 0; i < used; ++i)
        if (bytes[i] != 0) kept.push_back(static_cast<char>(bytes[i]));
      text_ = HostString::FromBytes(kept.data(), kept.size()).Units();
    } else {
      text_ = HostString::FromBytes(buffer, used).Units();
    }
    size_t start = 0;
    bool bracket = false;
    for (size_t i = 0; i < text_.size(); ++i) {
      const char16_t c = text_[i];
      if (c == u'[') bracket = true;
      if (c != 13 && c != 10) continue;
      ends_.push_back({start, i, bracket});
      start = i + 1;
      bracket = false;
    }
    if (start < text_.size()) ends_.push_back({start, text_.size(), bracket});
  }
  template <class OnLine>
  void ForEach(OnLine onLine) const {
    const TextView all(text_);
    for (const Span& s : ends_) onLine(Line{TrimLeftView(all.substr(s.begin, s.end - s.begin)), s.bracket});
  }

 private:
  struct Span {
    size_t begin, end;
    bool bracket;
  };
  std::u16string text_;
  std::vector<Span> ends_;
};

constexpr TextView kLightHeader = u"[Light";
constexpr TextView kLightsmithHeader = u"[Lightsmith";

// Where a section header text stands in the line; both begin with "[", so
// lines without one are passed over at once.
size_t FindHeader(const SetLines::Line& line, TextView header) {
  return line.bracket ? line.text.find(header) : TextView::npos;
}

bool StartsWith(TextView line, char16_t c) { return !line.empty() && line.front() == c; }

// The section number after a header text such as "[Light": the rest of the
// line without one trailing "]", read as an integer ("smith1" reads as 0).
int32_t SectionNumber(TextView line, size_t matchPos, size_t skip) {
  TextView rest = line.substr(matchPos + skip);
  if (!rest.empty() && rest.back() == u']') rest.remove_suffix(1);
  return HostString(std::u16string(rest)).ToInt();
}

// The element a section number addresses: sections count from 1, and a
// number below that (saturated ones included) addresses none.
int32_t ElementOf(int32_t section) { return section > 0 ? section - 1 : -1; }

bool EqualsLowered(TextView units, TextView lowerName) {
  if (units.size() != lowerName.size()) return false;
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t c = units[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != lowerName[i]) return false;
  }
  return true;
}

enum class Kind { Text, Double, Int, Colour, Shape };

template <class Record>
struct KeyField {
  std::u16string_view key;  // lower case
  Kind kind;
  HostString Record::*text;
  double Record::*number;
  int32_t Record::*integer;
  Vec3 Record::*colour;
};

template <class Record>
constexpr KeyField<Record> TextKey(std::u16string_view k, HostString Record::*f) {
  return {k, Kind::Text, f, nullptr, nullptr, nullptr};
}
template <class Record>
constexpr KeyField<Record> DoubleKey(std::u16string_view k, double Record::*f) {
  return {k, Kind::Double, nullptr, f, nullptr, nullptr};
}
template <class Record>
constexpr KeyField<Record> IntKey(std::u16string_view k, int32_t Record::*f, Kind kind = Kind::Int) {
  return {k, kind, nullptr, nullptr, f, nullptr};
}
template <class Record>
constexpr KeyField<Record> ColourKey(std::u16string_view k, Vec3 Record::*f) {
  return {k, Kind::Colour, nullptr, nullptr, nullptr, f};
}

using P = PresetData;
const KeyField<P> kHeaderKeys[] = {
    TextKey<P>(u"icofile", &P::icoFile),    TextKey<P>(u"previewfile", &P::previewFile),
    TextKey<P>(u"name", &P::name),          TextKey<P>(u"author", &P::author),
    TextKey<P>(u"location", &P::location),  TextKey<P>(u"comment", &P::comment),
    TextKey<P>(u"geolat", &P::geoLat),      TextKey<P>(u"geolong", &P::geoLong),
    TextKey<P>(u"link", &P::link),          TextKey<P>(u"date", &P::date),
    TextKey<P>(u"time", &P::time),          DoubleKey<P>(u"height", &P::height),
    DoubleKey<P>(u"north", &P::north),      TextKey<P>(u"bgfile", &P::bgFile),
    IntKey<P>(u"bgmap", &P::bgMap),         DoubleKey<P>(u"bgu", &P::bgU),
    DoubleKey<P>(u"bgv", &P::bgV),          IntKey<P>(u"bgheight", &P::bgHeight),
    TextKey<P>(u"evfile", &P::evFile),      IntKey<P>(u"evmap", &P::evMap),
    DoubleKey<P>(u"evu", &P::evU),          DoubleKey<P>(u"evv", &P::evV),
    IntKey<P>(u"evheight", &P::evHeight),   DoubleKey<P>(u"evmulti", &P::evMulti),
    DoubleKey<P>(u"evgamma", &P::evGamma),  TextKey<P>(u"reffile", &P::refFile),
    IntKey<P>(u"refmap", &P::refMap),       DoubleKey<P>(u"refu", &P::refU),
    DoubleKey<P>(u"refv", &P::refV),        IntKey<P>(u"refheight", &P::refHeight),
    DoubleKey<P>(u"refmulti", &P::refMulti), DoubleKey<P>(u"refgamma", &P::refGamma),
    ColourKey<P>(u"suncolor", &P::sunColor), DoubleKey<P>(u"sunmulti", &P::sunMulti),
    DoubleKey<P>(u"sunu", &P::sunU),        DoubleKey<P>(u"sunv", &P::sunV),
};

using L = LightData;
const KeyField<L> kLightKeys[] = {
    TextKey<L>(u"lightname", &L::name), ColourKey<L>(u"lightcolor", &L::color),
    DoubleKey<L>(u"lightmulti", &L::multi), DoubleKey<L>(u"lightu", &L::u),
    DoubleKey<L>(u"lightv", &L::v),
};

using S = LightsmithData;
const KeyField<S> kLightsmithKeys[] = {
    TextKey<S>(u"lsname", &S::name),
    TextKey<S>(u"lsfile", &S::file),
    TextKey<S>(u"lsmaskfile", &S::maskFile),
    DoubleKey<S>(u"lswidth", &S::width),
    DoubleKey<S>(u"lsheight", &S::height),
    DoubleKey<S>(u"lsareawidth", &S::areaWidth),
    DoubleKey<S>(u"lsareaheight", &S::areaHeight),
    ColourKey<S>(u"lscolor", &S::color),
    DoubleKey<S>(u"lsmulti", &S::multi),
    TextKey<S>(u"lsobjectfile", &S::objectFile),
    TextKey<S>(u"lsframefile", &S::frameFile),
    ColourKey<S>(u"lsframecolor", &S::frameColor),
    DoubleKey<S>(u"lsscale", &S::scale),
    IntKey<S>(u"lsshape", &S::shape, Kind::Shape),
};

// Looks the lower-cased key up in `table` (first match wins) and stores the
// converted value. Answers the field's kind, or false when the key is unknown.
template <class Record, size_t N>
const KeyField<Record>* StoreKey(const KeyField<Record> (&table)[N], const HostString& key,
                                 const HostString& value, Record& record) {
  // The table's names are lower-case ASCII, so lowering A to Z is enough.
  for (const KeyField<Record>& field : table) {
    if (!EqualsLowered(key.Units(), field.key)) continue;
    switch (field.kind) {
      case Kind::Text: record.*field.text = value; break;
      case Kind::Double: record.*field.number = value.ToDouble(); break;
      case Kind::Int: record.*field.integer = value.ToInt(); break;
      case Kind::Colour: record.*field.colour = ParseColor(value); break;
      // Exactly "Circular" is circular; anything else, "circular" too, is square.
      case Kind::Shape: record.*field.integer = value.Units() == u"Circular" ? kShapeCircular : kShapeSquare; break;
    }
    return &field;
  }
  return nullptr;
}

template <class Record, size_t N>
bool KnownKey(const KeyField<Record> (&table)[N], TextView key) {
  for (const KeyField<Record>& field : table)
    if (EqualsLowered(key, field.key)) return true;
  return false;
}

// Calls `onKey(key, value)` for a line that holds a key of `table`: not
// empty, not a comment, and with a known key before its first "=". Only
// those lines become host texts; a pass skips the others' keys unread.
template <class Record, size_t N, class OnKey>
void ForKeyLine(TextView line, const KeyField<Record> (&table)[N], OnKey onKey) {
  if (line.empty() || StartsWith(line, u';')) return;
  TextView key = KeyOfLineView(line);
  if (!key.empty() && KnownKey(table, key))
    onKey(HostString(std::u16string(key)), HostString(std::u16string(ValueOfLineView(line))));
}

// A section pass: allocates the record's block of `count` elements and fills
// it from the keys under each numbered header; a block that cannot be had
// leaves the count at 0 with the console line `noMemory`.
template <class Element, size_t N, class ReadKey>
void ReadSectionLines(const SetLines& lines, SharedBlock<Element>& block, int32_t& count, TextView header,
                      const KeyField<Element> (&keys)[N], const char* noMemory, ReadKey readKey) {
  block = SharedBlock<Element>::Make(count);
  if (!block) {
    ConsolePrint(noMemory);
    count = 0;
    return;
  }
  int32_t section = 0;
  lines.ForEach([&](const SetLines::Line& l) {
    const size_t at = FindHeader(l, header);
    if (at != TextView::npos) {
      section = SectionNumber(l.text, at, header.size());
      return;
    }
    ForKeyLine(l.text, keys,
               [&](const HostString& key, const HostString& value) { readKey(key, value, ElementOf(section)); });
  });
}

// The light pass and the Lightsmith pass.
void ReadLightLines(ElvoraDialog& d, const SetLines& lines, int32_t index) {
  PresetData* record = d.Record(index);
  if (!record) return;
  ReadSectionLines(lines, record->lights, record->lightCount, kLightHeader, kLightKeys,
                   "Elvora Loader: failed to allocate memory for light data.",
                   [&](const HostString& key, const HostString& value, int32_t element) {
                     d.ReadLightKey(key, value, index, element);
                   });
}

void ReadLightsmithLines(ElvoraDialog& d, const SetLines& lines, int32_t index) {
  PresetData* record = d.Record(index);
  if (!record) return;
  ReadSectionLines(lines, record->lightsmiths, record->lightsmithCount, kLightsmithHeader, kLightsmithKeys,
                   "Elvora Loader: failed to allocate memory for Lightsmith data.",
                   [&](const HostString& key, const HostString& value, int32_t element) {
                     d.ReadLightsmithKey(key, value, index, element);
                   });
}

}  // namespace

PresetData* ElvoraDialog::Record(int32_t index) const {
  if (!presetArray || index < 0 || index >= HostArrayCount(presetArray)) return nullptr;
  return presetArray + index;
}

void ElvoraDialog::ResetPresetDefaults(int32_t index) {
  if (PresetData* record = Record(index)) ::ResetPresetDefaults(*record);
}

int64_t ElvoraDialog::ReadPresetFile(FilePath folder, FilePath fileName, int32_t index, char* readBuffer) {
  BaseFile* file = BaseFile::Alloc();
  if (!file) {
    ConsolePrint("Failed to allocate BaseFile object.");
    return 0;
  }
  int64_t byteCount = 0;
  bool wholeFile = true;
  if (file->Open(folder + fileName, kFileRead, kFileDialogIgnore, kByteOrderIntel, 0x43344443 /* 'C4DC' */,
                 0x43344431 /* 'C4D1' */)) {
    byteCount = file->ReadBytes(readBuffer, kReadBufferSize);
    // A full buffer holds the whole file only when nothing follows it.
    char beyond = 0;
    if (byteCount == kReadBufferSize) wholeFile = file->ReadBytes(&beyond, 1) == 0;
  }
  file->Close();
  ReadPresetBuffer(byteCount, index, readBuffer, wholeFile);
  BaseFile::Free(file);
  return byteCount;
}

void ElvoraDialog::ReadPresetBuffer(int64_t byteCount, int32_t index, const char* readBuffer, bool wholeFile) {
  PresetData* record = Record(index);
  if (!record) return;
  if (byteCount > kReadBufferSize) byteCount = kReadBufferSize;
  const SetLines lines(byteCount, readBuffer, wholeFile);
  int32_t lights = 0, lightsmiths = 0;
  lines.ForEach([&](const SetLines::Line& l) {
    const TextView line = l.text;
    // Headers are recognised before comments: a commented header still counts.
    if (FindHeader(l, kLightsmithHeader) != TextView::npos)
      ++lightsmiths;
    else if (FindHeader(l, kLightHeader) != TextView::npos)
      ++lights;
    if (StartsWith(line, u'[')) return;
    ForKeyLine(line, kHeaderKeys,
               [&](const HostString& key, const HostString& value) { ReadHeaderKey(key, value, index); });
  });

  // Fresh blocks replace whatever the record held; an old block simply goes
  // when nothing refers to it any more.
  record->lightsmiths.reset();
  record->lightsmithCount = lightsmiths;
  if (lightsmiths > 0) ReadLightsmithLines(*this, lines, index);
  record->lights.reset();
  record->lightCount = lights;
  if (lights > 0) ReadLightLines(*this, lines, index);
  if (sunFromLight) PromoteSunLight(index);
}

void ElvoraDialog::ReadLightSections(int64_t byteCount, int32_t index, const char* readBuffer, bool wholeFile) {
  ReadLightLines(*this, SetLines(byteCount, readBuffer, wholeFile), index);
}

void ElvoraDialog::ReadLightsmithSections(int64_t byteCount, int32_t index, const char* readBuffer,
                                          bool wholeFile) {
  ReadLightsmithLines(*this, SetLines(byteCount, readBuffer, wholeFile), index);
}

void ElvoraDialog::ReadHeaderKey(const HostString& key, const HostString& value, int32_t index) {
  PresetData* record = Record(index);
  if (!record) return;
  const KeyField<PresetData>* field = StoreKey(kHeaderKeys, key, value, *record);
  if (field && field->colour == &PresetData::sunColor) record->hasSun = 1;
}

void ElvoraDialog::ReadLightKey(const HostString& key, const HostString& value, int32_t index, int32_t element) {
  PresetData* record = Record(index);
  if (!record) return;
  // Keys before the first header, or under a number with no element, have nowhere to go.
  if (LightData* light = record->lights.at(element)) StoreKey(kLightKeys, key, value, *light);
}

void ElvoraDialog::ReadLightsmithKey(const HostString& key, const HostString& value, int32_t index,
                                     int32_t element) {
  PresetData* record = Record(index);
  if (!record) return;
  if (LightsmithData* card = record->lightsmiths.at(element)) StoreKey(kLightsmithKeys, key, value, *card);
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
void ListKeys(const KeyField<Record> (&table)[N], SetKeySection section, std::vector<SetKey>& keys) {
  for (const KeyField<Record>& field : table) {
    SetKeyKind kind = SetKeyKind::Text;
    switch (field.kind) {
      case Kind::Text: kind = SetKeyKind::Text; break;
      case Kind::Double: kind = SetKeyKind::Number; break;
      case Kind::Int: kind = SetKeyKind::WholeNumber; break;
      case Kind::Colour: kind = SetKeyKind::Colour; break;
      case Kind::Shape: kind = SetKeyKind::Shape; break;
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
