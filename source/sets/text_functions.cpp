#include "text_functions.h"

namespace {
bool IsBlank(char16_t c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
HostString ToText(TextView view) { return HostString(std::u16string(view)); }
}  // namespace

TextView TrimLeftView(TextView text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return text.substr(start);
}

TextView TrimRightView(TextView text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

TextView StripQuotesView(TextView text) {
  size_t start = 0;
  while (start < text.size() && text[start] == u'"') ++start;
  size_t end = text.size();
  while (end > start && text[end - 1] == u'"') --end;
  return text.substr(start, end - start);
}

TextView KeyOfLineView(TextView line) {
  size_t pos = line.find(u'=');
  return pos == TextView::npos ? TextView() : TrimRightView(line.substr(0, pos));
}

TextView ValueOfLineView(TextView line) {
  size_t pos = line.find(u'=');
  return pos == TextView::npos ? TextView() : StripQuotesView(TrimRightView(TrimLeftView(line.substr(pos + 1))));
}

HostString TrimLeft(HostString text) { return ToText(TrimLeftView(text.Units())); }
HostString TrimRight(HostString text) { return ToText(TrimRightView(text.Units())); }
HostString TrimText(HostString text) { return ToText(TrimRightView(TrimLeftView(text.Units()))); }
HostString StripQuotes(HostString text) { return ToText(StripQuotesView(text.Units())); }
HostString KeyOfLine(const HostString& line) { return ToText(KeyOfLineView(line.Units())); }
HostString ValueOfLine(const HostString& line) { return ToText(ValueOfLineView(line.Units())); }

Vec3 ParseColor(HostString text) {
  text = TrimText(std::move(text));
  Vec3 colour{1.0, 1.0, 1.0};
  int32_t first = 0, second = 0;
  int32_t blueFrom = 0;
  static const HostString comma(",");
  if (text.FindFirst(comma, &first)) {
    colour.x = text.Left(first).ToDouble() / 255.0;
    blueFrom = first + 1;
    if (text.FindFirst(comma, &second, first + 1)) {
      colour.y = text.SubStr(first + 1, second - first - 1).ToDouble() / 255.0;
      blueFrom = second + 1;
    }
  }
  colour.z = text.SubStr(blueFrom, text.GetLength() - blueFrom).ToDouble() / 255.0;
  return colour;
}
