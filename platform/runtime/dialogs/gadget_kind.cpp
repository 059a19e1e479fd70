// What each kind of gadget has.
#include "runtime/gadget_kind.h"

namespace {

using V = GadgetValue;
// In the order of GadgetKind.
constexpr GadgetKindInfo kKinds[] = {
    // name          value      holds  grid   id     choice
    {"group", V::None, true, true, false, false},
    {"tabs", V::Int, true, false, true, false},
    {"page", V::None, true, true, true, false},
    {"static", V::Label, false, false, false, false},
    {"button", V::None, false, false, true, false},
    {"checkbox", V::Bool, false, false, true, false},
    {"combobox", V::Int, false, false, true, true},
    {"radiogroup", V::Int, true, true, true, true},
    {"radiobutton", V::None, false, false, true, false},
    {"textfield", V::Text, false, false, true, false},
    {"intfield", V::Int, false, false, true, false},
    {"floatfield", V::Double, false, false, true, false},
    {"meterfield", V::Double, false, false, true, false},
    {"listview", V::None, false, false, true, false},
    {"userarea", V::None, false, false, true, false},
    {"customgui", V::None, false, false, true, false},
};
// The assertion ties the table's length to GadgetKind::Count, so adding a kind without a row fails
// to compile; it cannot check that the rows follow the enum's order, which both functions below
// rely on.
static_assert(sizeof kKinds / sizeof kKinds[0] == static_cast<size_t>(GadgetKind::Count),
              "every gadget kind has its row");

}  // namespace

const GadgetKindInfo& KindInfo(GadgetKind kind) {
  // Indexes the table by the enum's underlying value with no range check, so kind must be below
  // GadgetKind::Count.
  return kKinds[static_cast<size_t>(kind)];
}

// A linear, case-sensitive search of the row names: "checkbox" matches row 5 and writes
// static_cast<GadgetKind>(5); when no name matches, *kind is left untouched and false comes back.
bool KindFromName(std::string_view name, GadgetKind* kind) {
  for (size_t i = 0; i < static_cast<size_t>(GadgetKind::Count); ++i)
    if (name == kKinds[i].name) {
      *kind = static_cast<GadgetKind>(i);
      return true;
    }
  return false;
}
