/*
 * Wraps the header's view helpers for host strings. Each by-value form views the string's text
 * units, runs the view template on them, and copies the resulting view into a new host string.
 * ParseColor and ParseColorBytes share one colour rule through ColourOf and differ only in how a
 * component's text becomes a number.
 */
#include "text_functions.h"

namespace {
HostString ToText(TextView view) {
  return HostString(std::u16string(view));
}
}  // namespace

HostString TrimLeft(HostString text) {
  return ToText(TrimLeftView(TextView(text.Units())));
}
HostString TrimRight(HostString text) {
  return ToText(TrimRightView(TextView(text.Units())));
}
HostString TrimText(HostString text) {
  return ToText(TrimRightView(TrimLeftView(TextView(text.Units()))));
}
HostString StripQuotes(HostString text) {
  return ToText(StripQuotesView(TextView(text.Units())));
}
HostString KeyOfLine(const HostString& line) {
  return ToText(KeyOfLineView(TextView(line.Units())));
}
HostString ValueOfLine(const HostString& line) {
  return ToText(ValueOfLineView(TextView(line.Units())));
}

namespace {

// The colour rule over any text; `number` reads one component's text.
template <class Char, class Number>
Vec3 ColourOf(std::basic_string_view<Char> text, Number number) {
  using View = std::basic_string_view<Char>;
  // Blanks are trimmed once around the whole text, not around each component, so "255, 0, 0" hands
  // " 0" to `number` for green.
  const View all = TrimRightView(TrimLeftView(text));
  const auto component = [&](View part) { return number(part) / 255.0; };
  Vec3 colour{1.0, 1.0, 1.0};
  size_t blueFrom = 0;
  const size_t first = all.find(Char(','));
  if (first != View::npos) {
    colour.x = component(all.substr(0, first));
    blueFrom = first + 1;
    const size_t second = all.find(Char(','), first + 1);
    if (second != View::npos) {
      colour.y = component(all.substr(first + 1, second - first - 1));
      blueFrom = second + 1;
    }
  }
  // Blue takes everything after the second comma, further commas included: for "10,20,30,40" red
  // reads "10", green "20" and blue the whole of "30,40".
  colour.z = component(all.substr(blueFrom));
  return colour;
}

}  // namespace

Vec3 ParseColor(HostString text) {
  // Each component is copied into a host string so that the host's own number reading applies to
  // it.
  return ColourOf(TextView(text.Units()),
                  [](TextView part) { return HostString(std::u16string(part)).ToDouble(); });
}

Vec3 ParseColorBytes(std::string_view text) {
  return ColourOf(text, &HostString::ParseDouble);
}
