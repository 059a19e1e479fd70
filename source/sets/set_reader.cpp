// The set file reader: one file, read once into the caller's buffer and
// split into lines once; a look at the section headers sizes the light and
// Lightsmith blocks, then one pass stores every known key.
#include "sets/set_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "c4d.h"
#include "sets/set_keys.h"
#include "sets/text_functions.h"

namespace {

using Bytes = std::string_view;

// A known key and the member of a record its value goes to, by its kind.
template <class Record>
struct KeyField {
  Bytes spelling;  // as the set file format's document writes it; matched in any letter case
  SetKeyKind kind;
  HostString Record::*text;
  double Record::*number;
  int32_t Record::*integer;
  Vec3 Record::*colour;
};

template <class Record>
constexpr KeyField<Record> TextKey(Bytes k, HostString Record::*f) {
  return {k, SetKeyKind::Text, f, nullptr, nullptr, nullptr};
}
template <class Record>
constexpr KeyField<Record> DoubleKey(Bytes k, double Record::*f) {
  return {k, SetKeyKind::Number, nullptr, f, nullptr, nullptr};
}
template <class Record>
constexpr KeyField<Record> IntKey(Bytes k, int32_t Record::*f,
                                  SetKeyKind kind = SetKeyKind::WholeNumber) {
  return {k, kind, nullptr, nullptr, f, nullptr};
}
template <class Record>
constexpr KeyField<Record> ColourKey(Bytes k, Vec3 Record::*f) {
  return {k, SetKeyKind::Colour, nullptr, nullptr, nullptr, f};
}

using P = PresetData;
const KeyField<P> kHeaderKeys[] = {
    TextKey<P>("ICOfile", &P::icoFile),     TextKey<P>("PREVIEWfile", &P::previewFile),
    TextKey<P>("Name", &P::name),           TextKey<P>("Author", &P::author),
    TextKey<P>("Location", &P::location),   TextKey<P>("Comment", &P::comment),
    TextKey<P>("GEOlat", &P::geoLat),       TextKey<P>("GEOlong", &P::geoLong),
    TextKey<P>("Link", &P::link),           TextKey<P>("Date", &P::date),
    TextKey<P>("Time", &P::time),           DoubleKey<P>("Height", &P::height),
    DoubleKey<P>("North", &P::north),       TextKey<P>("BGfile", &P::bgFile),
    IntKey<P>("BGmap", &P::bgMap),          DoubleKey<P>("BGu", &P::bgU),
    DoubleKey<P>("BGv", &P::bgV),           IntKey<P>("BGheight", &P::bgHeight),
    TextKey<P>("EVfile", &P::evFile),       IntKey<P>("EVmap", &P::evMap),
    DoubleKey<P>("EVu", &P::evU),           DoubleKey<P>("EVv", &P::evV),
    IntKey<P>("EVheight", &P::evHeight),    DoubleKey<P>("EVmulti", &P::evMulti),
    DoubleKey<P>("EVgamma", &P::evGamma),   TextKey<P>("REFfile", &P::refFile),
    IntKey<P>("REFmap", &P::refMap),        DoubleKey<P>("REFu", &P::refU),
    DoubleKey<P>("REFv", &P::refV),         IntKey<P>("REFheight", &P::refHeight),
    DoubleKey<P>("REFmulti", &P::refMulti), DoubleKey<P>("REFgamma", &P::refGamma),
    ColourKey<P>("SUNcolor", &P::sunColor), DoubleKey<P>("SUNmulti", &P::sunMulti),
    DoubleKey<P>("SUNu", &P::sunU),         DoubleKey<P>("SUNv", &P::sunV),
};

using L = LightData;
const KeyField<L> kLightKeys[] = {
    TextKey<L>("LIGHTname", &L::name),     ColourKey<L>("LIGHTcolor", &L::color),
    DoubleKey<L>("LIGHTmulti", &L::multi), DoubleKey<L>("LIGHTu", &L::u),
    DoubleKey<L>("LIGHTv", &L::v),
};

using S = LightsmithData;
const KeyField<S> kLightsmithKeys[] = {
    TextKey<S>("LSname", &S::name),
    TextKey<S>("LSfile", &S::file),
    TextKey<S>("LSmaskfile", &S::maskFile),
    DoubleKey<S>("LSwidth", &S::width),
    DoubleKey<S>("LSheight", &S::height),
    DoubleKey<S>("LSareawidth", &S::areaWidth),
    DoubleKey<S>("LSareaheight", &S::areaHeight),
    ColourKey<S>("LScolor", &S::color),
    DoubleKey<S>("LSmulti", &S::multi),
    TextKey<S>("LSobjectfile", &S::objectFile),
    TextKey<S>("LSframefile", &S::frameFile),
    ColourKey<S>("LSframecolor", &S::frameColor),
    DoubleKey<S>("LSscale", &S::scale),
    IntKey<S>("LSshape", &S::shape, SetKeyKind::Shape),
};

// Stores the value, as the line gives it, in the field's member of `record`.
template <class Record>
void StoreValue(const KeyField<Record>& field, const SetLines& lines, Bytes value, Record& record) {
  switch (field.kind) {
    case SetKeyKind::Text:
      record.*field.text = lines.Text(value);
      break;
    case SetKeyKind::Number:
      record.*field.number = HostString::ParseDouble(value);
      break;
    case SetKeyKind::WholeNumber:
      record.*field.integer = HostString::ParseInt(value);
      break;
    case SetKeyKind::Colour:
      record.*field.colour = ParseColorBytes(value);
      break;
    // Exactly "Circular" is circular; anything else, "circular" too, is square.
    case SetKeyKind::Shape:
      record.*field.integer = value == "Circular" ? kShapeCircular : kShapeSquare;
      break;
  }
}

// Every known key of the three sections in one hash table, so a line's key
// is found with one look whatever section it belongs to. No two sections
// share a key.
struct KnownKey {
  SetKey key;    // the lower-case name, the spelling, the kind of value and the section
  size_t field;  // in the section's table
};

class KnownKeyTable final {
 public:
  KnownKeyTable() {
    Add(kHeaderKeys, SetKeySection::Header);
    Add(kLightKeys, SetKeySection::Light);
    Add(kLightsmithKeys, SetKeySection::Lightsmith);
  }
  // The names point into the table's own slots.
  KnownKeyTable(const KnownKeyTable&) = delete;
  KnownKeyTable& operator=(const KnownKeyTable&) = delete;
  // The known key a line's key names, letter case ignored, or null.
  const KnownKey* Find(Bytes key) const {
    char lowered[kLongest];
    if (key.empty() || key.size() > kLongest) return nullptr;
    const Bytes name = Lowered(key, lowered);
    for (size_t slot = Hash(name);; slot = (slot + 1) % kSlots) {
      if (slots_[slot].known.key.name.empty()) return nullptr;
      if (slots_[slot].known.key.name == name) return &slots_[slot].known;
    }
  }

 private:
  static constexpr size_t kLongest = 16;  // longer than any known key
  static constexpr size_t kSlots = 256;   // well over twice the keys, so looks stay short
  // A known key with the room its lower-case name is kept in.
  struct Slot {
    char lower[kLongest];
    KnownKey known;
  };
  static Bytes Lowered(Bytes key, char* into) {
    for (size_t i = 0; i < key.size(); ++i) {
      const char c = key[i];
      into[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return Bytes(into, key.size());
  }
  static size_t Hash(Bytes name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h % kSlots;
  }
  template <class Record, size_t N>
  void Add(const KeyField<Record> (&table)[N], SetKeySection section) {
    for (size_t i = 0; i < N; ++i) {
      char lowered[kLongest];
      size_t slot = Hash(Lowered(table[i].spelling, lowered));
      while (!slots_[slot].known.key.name.empty()) slot = (slot + 1) % kSlots;
      Slot& s = slots_[slot];
      const Bytes name = Lowered(table[i].spelling, s.lower);
      s.known = {{name, table[i].spelling, table[i].kind, section}, i};
    }
  }
  std::array<Slot, kSlots> slots_{};
};

const KnownKey* FindKnownKey(Bytes key) {
  static const KnownKeyTable table;
  return table.Find(key);
}

// The counts of Lightsmith and light headers; headers are recognised before
// comments, so a commented header still counts. A "[Lightsmith" line counts
// as a Lightsmith header only.
void CountSections(const SetLines& lines, int32_t& lights, int32_t& lightsmiths) {
  lights = lightsmiths = 0;
  for (const SetLine& line : lines.Lines()) {
    const SectionHeaders headers = FindSectionHeaders(line);
    if (headers.OpensLightsmith())
      ++lightsmiths;
    else if (headers.OpensLight())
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

// The key pass: every line that is not a comment and holds a known key
// before its first "=" stores its value. Header keys count anywhere; light
// and Lightsmith keys go to the element of the last numbered header of their
// kind and are ignored on a header line of that kind. A sun colour gives the
// set its sun.
void ReadKeyLines(const SetLines& lines, PresetData& record) {
  int32_t lightSection = 0, lightsmithSection = 0;
  for (const SetLine& line : lines.Lines()) {
    const SectionHeaders headers = FindSectionHeaders(line);
    if (headers.OpensLight()) lightSection = headers.lightNumber;
    if (headers.OpensLightsmith()) lightsmithSection = headers.lightsmithNumber;
    if (IsComment(line)) continue;
    const std::optional<KeyAndValue> keyAndValue = SplitKeyAndValue(line.text);
    if (!keyAndValue) continue;
    const KnownKey* key = FindKnownKey(keyAndValue->key);
    if (!key) continue;
    const Bytes value = keyAndValue->value;
    switch (key->key.section) {
      case SetKeySection::Header:
        StoreValue(kHeaderKeys[key->field], lines, value, record);
        if (kHeaderKeys[key->field].colour == &PresetData::sunColor) record.hasSun = 1;
        break;
      case SetKeySection::Light:
        if (headers.OpensLight()) break;
        if (LightData* l = record.lights.at(ElementOf(lightSection)))
          StoreValue(kLightKeys[key->field], lines, value, *l);
        break;
      case SetKeySection::Lightsmith:
        if (headers.OpensLightsmith()) break;
        if (LightsmithData* c = record.lightsmiths.at(ElementOf(lightsmithSection)))
          StoreValue(kLightsmithKeys[key->field], lines, value, *c);
        break;
    }
  }
}

// Makes the first light named sun (any letter case) the set's sun, when the
// set has no sun of its own.
void PromoteSunLight(PresetData& record) {
  if (record.hasSun == 1 || record.lightCount == 0) return;
  const int32_t count = std::min<int64_t>(record.lightCount, record.lights.capacity());
  for (int32_t i = 0; i < count; ++i) {
    const LightData& light = record.lights[i];
    if (light.name.ToLower().Units() != u"sun") continue;
    record.sunColor = light.color;
    record.sunMulti = light.multi;
    record.sunU = light.u;
    record.sunV = light.v;
    record.hasSun = 1;
    // The lights after it move one place to the front; the block keeps its
    // capacity, so the last element stays behind as an unread duplicate.
    for (int32_t j = i; j + 1 < count; ++j) record.lights[j] = record.lights[j + 1];
    --record.lightCount;
    return;
  }
}

// The passes over the lines read.
void ReadSetLines(const SetLines& lines, PresetData& record, bool sunFromLight) {
  int32_t lights = 0, lightsmiths = 0;
  CountSections(lines, lights, lightsmiths);
  // Fresh blocks replace whatever the record held; an old block simply goes
  // when nothing refers to it any more.
  record.lightsmiths.reset();
  record.lightsmithCount = lightsmiths;
  if (lightsmiths > 0)
    AllocateSections(record.lightsmiths, record.lightsmithCount, kNoLightsmithMemory);
  record.lights.reset();
  record.lightCount = lights;
  if (lights > 0) AllocateSections(record.lights, record.lightCount, kNoLightMemory);
  ReadKeyLines(lines, record);
  if (sunFromLight) PromoteSunLight(record);
}

// The bytes read as lines: `wholeFile` says they are the whole file, so a
// last line without a line end counts.
void ReadSetBytes(Bytes bytes, bool wholeFile, PresetData& record, const SetReading& reading) {
  ReadSetLines(SetLines(bytes, wholeFile, reading.lines), record, reading.sunFromLight);
}

template <class Record, size_t N>
void ListKeys(const KeyField<Record> (&table)[N], std::vector<SetKey>& keys) {
  for (const KeyField<Record>& field : table) keys.push_back(FindKnownKey(field.spelling)->key);
}

}  // namespace

int64_t ReadSetFile(const FilePath& folder, const FilePath& fileName, PresetData& set,
                    const SetReading& reading) {
  BaseFile* file = BaseFile::Alloc();
  if (!file) {
    ConsolePrint("Failed to allocate BaseFile object.");
    return 0;
  }
  int64_t byteCount = 0;
  bool wholeFile = true;
  if (file->Open(folder + fileName, kFileRead, kFileDialogIgnore, kByteOrderIntel,
                 0x43344443 /* 'C4DC' */, 0x43344431 /* 'C4D1' */)) {
    byteCount = file->ReadBytes(reading.buffer, kReadBufferSize);
    // A full buffer holds the whole file only when nothing follows it.
    char beyond = 0;
    if (byteCount == kReadBufferSize) wholeFile = file->ReadBytes(&beyond, 1) == 0;
  } else if (reading.whyNotRead) {
    *reading.whyNotRead = file->FailureReason();
  }
  file->Close();
  const int64_t used = std::clamp<int64_t>(byteCount, 0, kReadBufferSize);
  ReadSetBytes(Bytes(reading.buffer, static_cast<size_t>(used)), wholeFile, set, reading);
  BaseFile::Free(file);
  return byteCount;
}

HostString SetFileNotReadLine(const FilePath& file, const HostString& why) {
  return HostString("Elvora Loader: set file could not be read: ") + file.GetString() +
         HostString(": ") + why;
}

int64_t ReadSet(const FilePath& setFolder, const FilePath& iblFile, PresetData& set,
                const SetReading& reading) {
  set.setFolder = setFolder;
  set.iblFile = iblFile;
  ResetPresetDefaults(set);
  return ReadSetFile(set.setFolder, set.iblFile, set, reading);
}

SetLines SetFileLines(Bytes bytes, bool wholeFile, std::vector<SetLine>& lines) {
  const bool cut = bytes.size() > static_cast<size_t>(kReadBufferSize);
  return SetLines(bytes.substr(0, static_cast<size_t>(kReadBufferSize)), wholeFile && !cut, lines);
}

void ReadSetFromLines(const FilePath& setFolder, const FilePath& iblFile, const SetLines& lines,
                      PresetData& set, bool sunFromLight) {
  set.setFolder = setFolder;
  set.iblFile = iblFile;
  ResetPresetDefaults(set);
  ReadSetLines(lines, set, sunFromLight);
}

const SetKey* FindSetKey(std::string_view key) {
  const KnownKey* known = FindKnownKey(key);
  return known ? &known->key : nullptr;
}

std::vector<SetKey> SetFileKeys() {
  std::vector<SetKey> keys;
  ListKeys(kHeaderKeys, keys);
  ListKeys(kLightKeys, keys);
  ListKeys(kLightsmithKeys, keys);
  return keys;
}
