/*
 * Turns a document into canonical JSON text in which the given machine paths are replaced by fixed
 * names, so that dumps compare equal across machines.
 */
#include "neutral_dump.h"

#include <nlohmann/json.hpp>

#include "runtime/canonical_json.h"
#include "runtime/scene_json.h"

namespace testing_support {
namespace {

void Rename(nlohmann::ordered_json& value,
            const std::vector<std::pair<std::string, std::string>>& names) {
  // Only string values change. Iterating an object visits its values, not its keys.
  if (value.is_structured()) {
    for (auto& element : value) Rename(element, names);
    return;
  }
  if (!value.is_string()) return;
  std::string text = value.get<std::string>();
  // The pairs apply in order, so a later pair can match text that an earlier one wrote. An empty
  // path is skipped, since find would match it at position 0 on every pass.
  for (const auto& [path, name] : names)
    for (size_t at; !path.empty() && (at = text.find(path)) != std::string::npos;)
      text.replace(at, path.size(), name);
  value = text;
}

}  // namespace

std::string NeutralDump(const Document* doc,
                        const std::vector<std::pair<std::string, std::string>>& names) {
  nlohmann::ordered_json dump = host::DocumentToDump(doc);
  Rename(dump, names);
  return host::CanonicalText(dump);
}

}  // namespace testing_support
