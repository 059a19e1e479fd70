// The check's two outputs: readable lines, and JSON for tools.
#include <nlohmann/json.hpp>

#include "check.h"
#include "check_set.h"
#include "runtime/json_bytes.h"

namespace check {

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
      out.append(set.label).append(": ").append(f.key).append(": ").append(f.problem);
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
