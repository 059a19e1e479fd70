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

Vec3 ParseColor(HostString text) {
  const TextView all = TrimRightView(TrimLeftView(TextView(text.Units())));
  const auto component = [](TextView part) {
    return HostString(std::u16string(part)).ToDouble() / 255.0;
  };
  Vec3 colour{1.0, 1.0, 1.0};
  size_t blueFrom = 0;
  const size_t first = all.find(u',');
  if (first != TextView::npos) {
    colour.x = component(all.substr(0, first));
    blueFrom = first + 1;
    const size_t second = all.find(u',', first + 1);
    if (second != TextView::npos) {
      colour.y = component(all.substr(first + 1, second - first - 1));
      blueFrom = second + 1;
    }
  }
  colour.z = component(all.substr(blueFrom));
  return colour;
}
