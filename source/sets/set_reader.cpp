// The set file reader: one file, read once into the caller's buffer, then
// walked three times (header keys and section counts, Lightsmith sections,
// light sections).
#include <iterator>

#include "elvora.h"
#include "sets/text_functions.h"

namespace {

// Calls `onLine` with every line of the buffer, left-trimmed. Carriage return
// and line feed each end a line; zero bytes add nothing; bytes after the last
// line end are never processed.
template <class OnLine>
void ForEachLine(int64_t byteCount, const char* buffer, OnLine onLine) {
  std::u16string line;
  for (int64_t i = 0; i < byteCount; ++i) {
    const unsigned char c = static_cast<unsigned char>(buffer[i]);
    if (c == 13 || c == 10) {
      onLine(TrimLeft(HostString(line)));
      line.clear();
    } else if (c != 0) {
      line.push_back(c);  // encoding 0: one byte, one code unit
    }
  }
}

bool StartsWith(const HostString& line, char16_t c) { return line.GetLength() > 0 && line.At(0) == c; }

bool Contains(const HostString& line, const HostString& what, int32_t* pos = nullptr) {
  int32_t at = 0;
  bool found = line.FindFirst(what, &at);
  if (pos) *pos = at;
  return found;
}

// The section number after a header text such as "[Light": the rest of the
// line without one trailing "]", read as an integer ("smith1" reads as 0).
int32_t SectionNumber(const HostString& line, int32_t matchPos, int32_t skip) {
  HostString rest = line.SubStr(matchPos + skip, line.GetLength() - matchPos - skip);
  if (rest.GetLength() > 0 && rest.At(rest.GetLength() - 1) == u']') rest = rest.Left(rest.GetLength() - 1);
  return rest.ToInt();
}

enum class Kind { Text, Double, Int, Colour, Shape };

template <class Record>
struct KeyField {
  const char* key;  // lower case
  Kind kind;
  HostString Record::*text;
  double Record::*number;
  int32_t Record::*integer;
  Vec3 Record::*colour;
};

template <class Record>
constexpr KeyField<Record> TextKey(const char* k, HostString Record::*f) {
  return {k, Kind::Text, f, nullptr, nullptr, nullptr};
}
template <class Record>
constexpr KeyField<Record> DoubleKey(const char* k, double Record::*f) {
  return {k, Kind::Double, nullptr, f, nullptr, nullptr};
}
template <class Record>
constexpr KeyField<Record> IntKey(const char* k, int32_t Record::*f, Kind kind = Kind::Int) {
  return {k, kind, nullptr, nullptr, f, nullptr};
}
template <class Record>
constexpr KeyField<Record> ColourKey(const char* k, Vec3 Record::*f) {
  return {k, Kind::Colour, nullptr, nullptr, nullptr, f};
}

using P = PresetData;
const KeyField<P> kHeaderKeys[] = {
    TextKey<P>("icofile", &P::icoFile),    TextKey<P>("previewfile", &P::previewFile),
    TextKey<P>("name", &P::name),          TextKey<P>("author", &P::author),
    TextKey<P>("location", &P::location),  TextKey<P>("comment", &P::comment),
    TextKey<P>("geolat", &P::geoLat),      TextKey<P>("geolong", &P::geoLong),
    TextKey<P>("link", &P::link),          TextKey<P>("date", &P::date),
    TextKey<P>("time", &P::time),          DoubleKey<P>("height", &P::height),
    DoubleKey<P>("north", &P::north),      TextKey<P>("bgfile", &P::bgFile),
    IntKey<P>("bgmap", &P::bgMap),         DoubleKey<P>("bgu", &P::bgU),
    DoubleKey<P>("bgv", &P::bgV),          IntKey<P>("bgheight", &P::bgHeight),
    TextKey<P>("evfile", &P::evFile),      IntKey<P>("evmap", &P::evMap),
    DoubleKey<P>("evu", &P::evU),          DoubleKey<P>("evv", &P::evV),
    IntKey<P>("evheight", &P::evHeight),   DoubleKey<P>("evmulti", &P::evMulti),
    DoubleKey<P>("evgamma", &P::evGamma),  TextKey<P>("reffile", &P::refFile),
    IntKey<P>("refmap", &P::refMap),       DoubleKey<P>("refu", &P::refU),
    DoubleKey<P>("refv", &P::refV),        IntKey<P>("refheight", &P::refHeight),
    DoubleKey<P>("refmulti", &P::refMulti), DoubleKey<P>("refgamma", &P::refGamma),
    ColourKey<P>("suncolor", &P::sunColor), DoubleKey<P>("sunmulti", &P::sunMulti),
    DoubleKey<P>("sunu", &P::sunU),        DoubleKey<P>("sunv", &P::sunV),
};

using L = LightData;
const KeyField<L> kLightKeys[] = {
    TextKey<L>("lightname", &L::name), ColourKey<L>("lightcolor", &L::color),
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

// Looks the lower-cased key up in `table` (first match wins) and stores the
// converted value. Answers the field's kind, or false when the key is unknown.
template <class Record, size_t N>
const KeyField<Record>* StoreKey(const KeyField<Record> (&table)[N], const HostString& key,
                                 const HostString& value, Record& record) {
  const HostString lower = key.ToLower();
  for (const KeyField<Record>& field : table) {
    if (!(lower == HostString(field.key))) continue;
    switch (field.kind) {
      case Kind::Text: record.*field.text = value; break;
      case Kind::Double: record.*field.number = value.ToDouble(); break;
      case Kind::Int: record.*field.integer = value.ToInt(); break;
      case Kind::Colour: record.*field.colour = ParseColor(value); break;
      // Exactly "Circular" is circular; anything else, "circular" too, is square.
      case Kind::Shape: record.*field.integer = value == HostString("Circular") ? kShapeCircular : kShapeSquare; break;
    }
    return &field;
  }
  return nullptr;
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
  if (file->Open(folder + fileName, kFileRead, kFileDialogIgnore, kByteOrderIntel, 0x43344443 /* 'C4DC' */,
                 0x43344431 /* 'C4D1' */)) {
    byteCount = file->ReadBytes(readBuffer, kReadBufferSize);
  }
  file->Close();
  ReadPresetBuffer(byteCount, index, readBuffer);
  BaseFile::Free(file);
  return byteCount;
}

void ElvoraDialog::ReadPresetBuffer(int64_t byteCount, int32_t index, const char* readBuffer) {
  PresetData* record = Record(index);
  if (!record) return;
  if (byteCount > kReadBufferSize) byteCount = kReadBufferSize;
  int32_t lights = 0, lightsmiths = 0;
  ForEachLine(byteCount, readBuffer, [&](const HostString& line) {
    // Headers are recognised before comments: a commented header still counts.
    if (Contains(line, "[Lightsmith"))
      ++lightsmiths;
    else if (Contains(line, "[Light"))
      ++lights;
    if (line.IsEmpty() || StartsWith(line, u';') || StartsWith(line, u'[')) return;
    HostString key = KeyOfLine(line);
    if (!key.IsEmpty()) ReadHeaderKey(key, ValueOfLine(line), index);
  });

  // Fresh blocks replace whatever the record held; an old block simply goes
  // when nothing refers to it any more.
  record->lightsmiths.reset();
  record->lightsmithCount = lightsmiths;
  if (lightsmiths > 0) ReadLightsmithSections(byteCount, index, readBuffer);
  record->lights.reset();
  record->lightCount = lights;
  if (lights > 0) ReadLightSections(byteCount, index, readBuffer);
  if (sunFromLight) PromoteSunLight(index);
}

void ElvoraDialog::ReadLightSections(int64_t byteCount, int32_t index, const char* readBuffer) {
  PresetData* record = Record(index);
  if (!record) return;
  record->lights = SharedBlock<LightData>::Make(record->lightCount);
  if (!record->lights) {
    ConsolePrint("Elvora Loader: failed to allocate memory for light data.");
    record->lightCount = 0;
    return;
  }
  int32_t section = 0;
  ForEachLine(byteCount, readBuffer, [&](const HostString& line) {
    int32_t at = 0;
    if (Contains(line, "[Light", &at)) {
      section = SectionNumber(line, at, 6);
    } else if (!line.IsEmpty() && !StartsWith(line, u';')) {
      HostString key = KeyOfLine(line);
      if (!key.IsEmpty()) ReadLightKey(key, ValueOfLine(line), index, section - 1);
    }
  });
}

void ElvoraDialog::ReadLightsmithSections(int64_t byteCount, int32_t index, const char* readBuffer) {
  PresetData* record = Record(index);
  if (!record) return;
  record->lightsmiths = SharedBlock<LightsmithData>::Make(record->lightsmithCount);
  if (!record->lightsmiths) {
    ConsolePrint("Elvora Loader: failed to allocate memory for Lightsmith data.");
    record->lightsmithCount = 0;
    return;
  }
  int32_t section = 0;
  ForEachLine(byteCount, readBuffer, [&](const HostString& line) {
    int32_t at = 0;
    if (Contains(line, "[Lightsmith", &at)) {
      section = SectionNumber(line, at, 11);
    } else if (!line.IsEmpty() && !StartsWith(line, u';')) {
      HostString key = KeyOfLine(line);
      if (!key.IsEmpty()) ReadLightsmithKey(key, ValueOfLine(line), index, section - 1);
    }
  });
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
    if (!(light.name.ToLower() == HostString("sun"))) continue;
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
