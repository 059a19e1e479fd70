// The kinds of gadget a dialog holds, and one table of what each kind has.
// A new kind is one more row here (and its widget in the window's table).
#pragma once

#include <cstdint>
#include <string_view>

enum class GadgetKind : uint8_t {
  Group,
  Tabs,
  Page,
  Static,
  Button,
  CheckBox,
  ComboBox,
  RadioGroup,
  RadioButton,
  TextField,
  IntField,
  FloatField,
  MeterField,
  ListView,
  UserArea,
  CustomGui,
  Count
};

// The value a new gadget of a kind holds.
enum class GadgetValue : uint8_t { None, Bool, Int, Double, Text, Label };

struct GadgetKindInfo {
  const char* name;     // in layout resources and dumps
  GadgetValue value;    // what a new gadget holds
  bool holdsGadgets;    // lays out the gadgets in it (groups, pages, radio groups, tab groups)
  bool gridOfGadgets;   // lays them out in rows and columns (all of those but tab groups)
  bool needsId;         // a resource must give it an id
  bool choosesAnEntry;  // its value is one of its entries' (combo boxes, radio groups)
};

const GadgetKindInfo& KindInfo(GadgetKind kind);
inline const char* KindName(GadgetKind kind) {
  return KindInfo(kind).name;
}
// The kind a resource or script names; false for a name that is no kind.
bool KindFromName(std::string_view name, GadgetKind* kind);
