// The preferences file's text. An entry that cannot be read counts as
// missing and is kept aside untouched; only text that is not a preferences
// file at all makes the whole file unreadable.
#include "json/json_parse.h"
#include "preferences/prefs_file.h"
#include "runtime/container_json.h"

namespace host::internal {

// Only two cases make the whole text unusable: text that ParseBounded rejects, which reports the
// reason itself, and a document without a "plugins" object. Any other problem keeps its plug-in or
// entry aside and adds a note, and the function still answers true.
bool ParsePrefs(const std::string& text, PrefsContent* out, std::string* error,
                std::vector<std::string>* notes) {
  nlohmann::json doc = ParseBounded(text, error);
  if (doc.is_discarded()) return false;
  if (!doc.is_object() || !doc.contains("plugins") || !doc["plugins"].is_object()) {
    *error = "it has no \"plugins\" object";
    return false;
  }
  for (const auto& [idText, container] : doc["plugins"].items()) {
    int32_t id = 0;
    // When both the id and the container are bad, the note names only the container.
    if (!WholeNumber(idText, &id) || !container.is_object()) {
      out->asidePlugins[idText] = container;
      notes->push_back("plug-in \"" + idText + "\": " +
                       (container.is_object() ? "the id is not a whole number"
                                              : "its container is not an object"));
      continue;
    }
    ParamContainer::Entries values;  // keys come in text order ("1", "10", "2"): set all at once
    values.reserve(container.size());
    for (const auto& [keyText, entry] : container.items()) {
      int32_t key = 0;
      ParamContainer::Value value;
      std::string why;
      if (!WholeNumber(keyText, &key)) {
        why = "the key is not a whole number";
      } else if (EntryFromJson(entry, &value, &why)) {
        // An entry that reads as no value at all is neither stored nor kept aside.
        if (!std::holds_alternative<std::monostate>(value))
          values.emplace_back(key, std::move(value));
        continue;
      }
      // Kept under the exact key text, so the entry is written back as it stood.
      out->asideEntries[id][keyText] = entry;
      notes->push_back("plug-in " + idText + ", key \"" + keyText + "\": " + why);
    }
    // A container is made for every object container, even one whose entries all went aside, so
    // its id is in `containers` with no values.
    ParamContainer c(id);
    c.SetValues(std::move(values));
    out->containers[id] = std::move(c);
  }
  return true;
}

// Containers come first in ascending id order, because they are held in a std::map. Kept-aside
// entries then join the same plug-in object. For example, if container 5 now has key 3, an aside
// entry "3" of plug-in 5 is dropped and an aside entry "x" is written.
nlohmann::ordered_json PluginsToJson(const PrefsContent& content) {
  nlohmann::ordered_json plugins = nlohmann::ordered_json::object();
  for (const auto& [id, c] : content.containers) plugins[std::to_string(id)] = ContainerToJson(c);
  for (const auto& [id, entries] : content.asideEntries) {
    nlohmann::ordered_json& into = plugins[std::to_string(id)];
    // An id with aside entries but no container gets an empty object to hold them.
    if (into.is_null()) into = nlohmann::ordered_json::object();
    const ParamContainer* c = content.containers.count(id) ? &content.containers.at(id) : nullptr;
    for (const auto& [keyText, entry] : entries.items()) {
      int32_t key = 0;
      // A value the plug-in stored since takes the key's place.
      if (c && WholeNumber(keyText, &key) && c->Has(key)) continue;
      into[keyText] = entry;
    }
  }
  for (const auto& [idText, container] : content.asidePlugins.items()) {
    int32_t id = 0;
    // An aside plug-in whose key text reads as an id the store now has gives way to that
    // container. For example, an aside "12" with an array is dropped once plug-in 12 stores
    // values.
    if (WholeNumber(idText, &id) && content.containers.count(id)) continue;  // stored since
    plugins[idText] = container;
  }
  return plugins;
}

// ordered_json keeps insertion order, so "format" and "version" come before "plugins". The dump
// uses a two-space indent and ends with a newline.
std::string PrefsText(const PrefsContent& content) {
  nlohmann::ordered_json doc;
  doc["format"] = "c4dhost-preferences";
  doc["version"] = 1;
  doc["plugins"] = PluginsToJson(content);
  return doc.dump(2) + "\n";
}

}  // namespace host::internal
