// Documents as JSON: the host's document file format, and the canonical dump.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "scene.h"

namespace host {

// The document file: nodes carry file-local ids and links refer to them.
nlohmann::ordered_json DocumentToFile(const Document* doc);
// The dump: links show the linked node's path in the document; the undo
// history is added.
nlohmann::ordered_json DocumentToDump(const Document* doc);
// A new document, owned by the caller, from the file form; none (with
// `error` set) when the JSON is not a document. `objectsOnly` skips
// materials and render settings.
Document* DocumentFromFile(const nlohmann::json& json, bool objectsOnly, std::string* error);

// A short outline for people: the object tree (type, name, tags), the
// materials and the post effects, one per line.
std::string DocumentOutline(const Document* doc);

bool SaveDocumentFile(const Document* doc, const std::string& path, std::string* error);
Document* LoadDocumentFile(const std::string& path, bool objectsOnly, std::string* error);

}  // namespace host
