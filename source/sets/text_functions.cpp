#include "text_functions.h"

namespace {
bool IsBlank(char16_t c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
}  // namespace

HostString TrimLeft(HostString text) {
  int32_t start = 0;
  while (start < text.GetLength() && IsBlank(text.At(start))) ++start;
  return start ? text.SubStr(start, text.GetLength() - start) : text;
}

HostString TrimRight(HostString text) {
  int32_t end = text.GetLength();
  while (end > 0 && IsBlank(text.At(end - 1))) --end;
  return end < text.GetLength() ? text.Left(end) : text;
}

HostString TrimText(HostString text) { return TrimRight(TrimLeft(std::move(text))); }

HostString StripQuotes(HostString text) {
  int32_t start = 0;
  while (start < text.GetLength() && text.At(start) == u'"') ++start;
  int32_t end = text.GetLength();
  while (end > start && text.At(end - 1) == u'"') --end;
  return text.SubStr(start, end - start);
}

HostString KeyOfLine(const HostString& line) {
  int32_t pos = 0;
  if (!line.FindFirst("=", &pos)) return {};
  return TrimRight(line.Left(pos));
}

HostString ValueOfLine(const HostString& line) {
  int32_t pos = 0;
  if (!line.FindFirst("=", &pos)) return {};
  return StripQuotes(TrimText(line.SubStr(pos + 1, line.GetLength() - pos - 1)));
}

Vec3 ParseColor(HostString text) {
  text = TrimText(std::move(text));
  Vec3 colour{1.0, 1.0, 1.0};
  int32_t first = 0, second = 0;
  int32_t blueFrom = 0;
  if (text.FindFirst(",", &first)) {
    colour.x = text.Left(first).ToDouble() / 255.0;
    blueFrom = first + 1;
    if (text.FindFirst(",", &second, first + 1)) {
      colour.y = text.SubStr(first + 1, second - first - 1).ToDouble() / 255.0;
      blueFrom = second + 1;
    }
  }
  colour.z = text.SubStr(blueFrom, text.GetLength() - blueFrom).ToDouble() / 255.0;
  return colour;
}
