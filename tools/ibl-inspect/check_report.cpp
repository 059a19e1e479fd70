// The check's two outputs: readable lines, and JSON for tools.
#include <nlohmann/json.hpp>
#include <string_view>

#include "check.h"
#include "check_set.h"
#include "runtime/json_bytes.h"

namespace check {

namespace {

// The length of the UTF-8 sequence at `text[i]`, or 0 when none starts
// there (a stray byte, an overlong form, a surrogate, past U+10FFFF).
size_t Utf8Length(std::string_view text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  const size_t length = c < 0x80                ? 1
                        : c >= 0xC2 && c < 0xE0 ? 2
                        : c >= 0xE0 && c < 0xF0 ? 3
                        : c >= 0xF0 && c < 0xF5 ? 4
                                                : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  const unsigned char second = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
  if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) ||
      (c == 0xF0 && second < 0x90) || (c == 0xF4 && second >= 0x90))
    return 0;
  return length;
}

// `text` for a terminal: every control character (a line end, an escape, the
// C1 controls) and every byte outside a UTF-8 sequence written as \n, \r,
// \t or \xNN, so a name read from a binary file can neither break a finding
// over lines nor command the terminal.
void AppendShown(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8Length(text, i);
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length > 1 && !c1) {
      out.append(text.substr(i, length));
      i += length;
    } else if (length == 1 && c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else {
      for (size_t k = 0; k < (c1 ? 2u : 1u); ++k) {
        const unsigned char b = static_cast<unsigned char>(text[i + k]);
        if (b == '\n' || b == '\r' || b == '\t') {
          out.append(b == '\n' ? "\\n" : b == '\r' ? "\\r" : "\\t");
        } else {
          out.append("\\x");
          out += kHex[b >> 4];
          out += kHex[b & 15];
        }
      }
      i += c1 ? 2 : 1;
    }
  }
}

}  // namespace

std::string TextReport(const CheckResult& result) {
  // A library can have a hundred thousand findings: the lines are written
  // piece by piece into one string sized for them.
  size_t size = 0;
  for (const CheckedSet& set : result.sets)
    for (const Finding& f : set.findings)
      size += set.label.size() + f.key.size() + f.problem.size() + 32;
  std::string out;
  out.reserve(size);
  for (const CheckedSet& set : result.sets)
    for (const Finding& f : set.findings) {
      AppendShown(out, set.label);
      out.append(": ");
      AppendShown(out, f.key);
      out.append(": ");
      AppendShown(out, f.problem);
      if (f.line > 0) out.append(" (line ").append(std::to_string(f.line)).append(")");
      out += '\n';
    }
  return out;
}

namespace {

std::string Counted(int64_t n, const char* one, const char* many) {
  return Grouped(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string Summary(const CheckResult& result) {
  std::string line = "checked " + Counted(result.setCount, "set", "sets");
  if (result.collectionCount > 0)
    line += " in " + Counted(result.collectionCount, "collection", "collections");
  return line + ": " + Counted(result.ProblemCount(), "problem", "problems");
}

std::string JsonReport(const CheckResult& result) {
  using Json = nlohmann::ordered_json;
  Json sets = Json::array();
  for (const CheckedSet& set : result.sets) {
    Json findings = Json::array();
    for (const Finding& f : set.findings) {
      Json finding = {{"key", f.key}, {"problem", f.problem}};
      if (f.line > 0) finding["line"] = f.line;
      if (f.sun)
        finding["suggestedSun"] = {
            {"sunu", f.sun->u},
            {"sunv", f.sun->v},
            {"suncolor", Json::array({f.sun->red, f.sun->green, f.sun->blue})},
            {"share", f.sun->share}};
      findings.push_back(std::move(finding));
    }
    // A folder or file name that is no UTF-8 keeps its bytes in the
    // {"bytes": ...} form, so a tool can still find the file.
    sets.push_back({{"set", host::BytesToJson(set.label)},
                    {"file", host::BytesToJson(set.file)},
                    {"name", set.name},
                    {"findings", std::move(findings)}});
  }
  Json out = {{"clean", result.Clean()}, {"sets", std::move(sets)}};
  return out.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace check
