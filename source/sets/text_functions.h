// Small text helpers of the set file reader. Each takes its text by value and
// answers a new one; the view forms do the same work without copying and are
// what the reader's passes use.
#pragma once

#include <string_view>

#include "host_string.h"
#include "param_container.h"

// Blanks are space, line feed, tab and carriage return.
HostString TrimLeft(HostString text);
HostString TrimRight(HostString text);
HostString TrimText(HostString text);
// Removes every double quote at the front, then every one at the back.
HostString StripQuotes(HostString text);
// The text before the first "=" with trailing blanks removed; empty without "=".
HostString KeyOfLine(const HostString& line);
// The text after the first "=", trimmed, then its quotes stripped; empty without "=".
HostString ValueOfLine(const HostString& line);

using TextView = std::u16string_view;

// The view forms work on host text units and on the reader's bytes alike.
template <class Char>
bool IsBlankUnit(Char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}
template <class Char>
std::basic_string_view<Char> TrimLeftView(std::basic_string_view<Char> text) {
  size_t start = 0;
  while (start < text.size() && IsBlankUnit(text[start])) ++start;
  return text.substr(start);
}
template <class Char>
std::basic_string_view<Char> TrimRightView(std::basic_string_view<Char> text) {
  size_t end = text.size();
  while (end > 0 && IsBlankUnit(text[end - 1])) --end;
  return text.substr(0, end);
}
template <class Char>
std::basic_string_view<Char> StripQuotesView(std::basic_string_view<Char> text) {
  size_t start = 0;
  while (start < text.size() && text[start] == '"') ++start;
  size_t end = text.size();
  while (end > start && text[end - 1] == '"') --end;
  return text.substr(start, end - start);
}
template <class Char>
std::basic_string_view<Char> KeyOfLineView(std::basic_string_view<Char> line) {
  size_t pos = line.find(Char('='));
  return pos == line.npos ? std::basic_string_view<Char>() : TrimRightView(line.substr(0, pos));
}
template <class Char>
std::basic_string_view<Char> ValueOfLineView(std::basic_string_view<Char> line) {
  size_t pos = line.find(Char('='));
  return pos == line.npos ? std::basic_string_view<Char>()
                          : StripQuotesView(TrimRightView(TrimLeftView(line.substr(pos + 1))));
}

// "r, g, b" with components from 0 to 255, answered from 0 to 1 and never
// clamped. A component whose comma is missing is 1.0: without any comma red
// and green are 1.0; without a second comma green is 1.0. Blue is read from
// the text after the last comma found, or from the whole text when there is
// none, so "255,0" is (1, 1, 0) and "128" is (1, 1, 128/255).
Vec3 ParseColor(HostString text);
// The same for 8-bit or UTF-8 bytes, as the reader holds them.
Vec3 ParseColorBytes(std::string_view text);
