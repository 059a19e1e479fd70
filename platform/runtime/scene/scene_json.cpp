// Documents as JSON. One writer serves the file and the dump; they differ in
// how links are written and in the undo history the dump adds.
#include "runtime/scene_json.h"

#include <cstdio>
#include <map>
#include <utility>

#include "json/json_double.h"
#include "json/json_number.h"
#include "json/json_parse.h"
#include "os/os.h"
#include "runtime/container_json.h"
#include "scene/node_path.h"
#include "scene/node_state.h"
#include "scene/node_types.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// Any mode but on or off is written as "default".
const char* ModeName(int32_t mode) {
  switch (mode) {
    case kModeOn:
      return "on";
    case kModeOff:
      return "off";
    default:
      return "default";
  }
}

// Unknown names read as the default mode.
int32_t ModeFromName(const std::string& s) {
  return s == "on" ? kModeOn : (s == "off" ? kModeOff : kModeDefault);
}

Json Vector(const Vec3& v) {
  return Json::array({DoubleToJson(v.x), DoubleToJson(v.y), DoubleToJson(v.z)});
}

// The lists of nodes below a node of each kind that the document file
// holds: objects have tags and children, render settings post effects, the
// others shaders. The writer numbers and writes exactly these, and the
// reader takes no other.
struct FileLists {
  bool tags, shaders, children, postEffects;
};
// Tags, materials, shaders and post effects all get shaders only, e.g. {false, true, false,
// false}.
FileLists FileListsOf(NodeKind kind) {
  const bool object = kind == NodeKind::Object, settings = kind == NodeKind::RenderSettings;
  return {object, !object && !settings, object, settings};
}

// In dump mode links are node paths and runtime fields are added; otherwise links are the ids
// Number assigns.
struct Writer {
  bool dump;
  std::map<uint64_t, int> ids;  // serial -> file-local id

  // Only the nodes the file holds take an id, so a document saved, loaded
  // and saved again has the same ids.
  void Number(const NodeState* n) {
    // emplace keeps a serial's first id; id = size + 1 gives 1, 2, 3 in depth-first order. An
    // object with one tag and one child: object 1, tag 2, child 3.
    ids.emplace(n->serial, static_cast<int>(ids.size()) + 1);
    const FileLists lists = FileListsOf(n->kind);
    for (const auto& [held, list] : {std::pair{lists.tags, &n->tags},
                                     {lists.shaders, &n->shaders},
                                     {lists.children, &n->children},
                                     {lists.postEffects, &n->postEffects}})
      if (held)
        for (const NodeState* c = list->first; c; c = c->next) Number(c);
  }

  // A serial of 0, or one no live node has, gives null in a dump; in a file, a node outside the
  // numbered lists, such as one in another document, gives null too.
  Json Link(NodeLink link) const {
    if (dump) {
      const NodeState* n = link.serial ? FindSerial(link.serial) : nullptr;
      return n ? Json(NodePath(n)) : Json(nullptr);  // the path tells nodes of one name apart
    }
    auto it = ids.find(link.serial);
    return it == ids.end() ? Json(nullptr) : Json(it->second);
  }

  Json List(const NodeList& list) const {
    Json out = Json::array();
    for (const NodeState* c = list.first; c; c = c->next) out.push_back(Node(c));
    return out;
  }

  Json Node(const NodeState* n) const {
    Json j;
    // Only the file carries ids; the dump names nodes by path.
    if (!dump) j["id"] = ids.at(n->serial);
    j["type"] = n->type;
    j["name"] = n->name.ToUtf8();
    if (n->kind == NodeKind::Object) {
      j["editorMode"] = ModeName(n->editorMode);
      j["renderMode"] = ModeName(n->renderMode);
      j["enabled"] = n->enabled;
      j["position"] = Vector(n->pos);
      j["rotation"] = Vector(n->rot);
      j["scale"] = Vector(n->scale);
    }
    if (n->kind == NodeKind::Material) {
      Json channels = Json::object();
      // JSON keys are strings, so channel ids are written as text and parsed back with
      // WholeNumber.
      for (const auto& [id, on] : n->channels) channels[std::to_string(id)] = on;
      j["channels"] = channels;
      if (dump) {
        j["previewUpdates"] = n->previewUpdates;
        j["renderUpdates"] = n->renderUpdates;
      }
    }
    j["bits"] = n->bits;
    if (dump) j["updates"] = n->updates;
    // Link values go through Link, so they take the file or dump form.
    j["parameters"] = ContainerToJson(n->data, [this](NodeLink l) { return Link(l); });
    const FileLists lists = FileListsOf(n->kind);
    if (lists.tags) j["tags"] = List(n->tags);
    if (lists.shaders) j["shaders"] = List(n->shaders);
    if (lists.postEffects) j["postEffects"] = List(n->postEffects);
    if (lists.children) j["children"] = List(n->children);
    return j;
  }
};

// Numbering all three lists before writing gives a link to a later node its id already.
Json Write(const Document* doc, bool dump) {
  const DocumentState* s = DocumentState::Of(doc);
  Writer w{dump, {}};
  for (const NodeList* l : {&s->objects, &s->materials, &s->renderList})
    for (const NodeState* c = l->first; c; c = c->next) w.Number(c);
  Json j;
  j["format"] = "c4dhost-document";
  j["version"] = 1;
  j["objects"] = w.List(s->objects);
  j["materials"] = w.List(s->materials);
  // null when the document has no render settings node.
  j["renderSettings"] = s->RenderSettingsNode() ? w.Node(s->RenderSettingsNode()) : Json(nullptr);
  return j;
}

// Each undo group as a list of its records' type and node name.
Json Groups(const std::vector<std::unique_ptr<UndoGroup>>& groups) {
  Json out = Json::array();
  for (const auto& g : groups) {
    Json records = Json::array();
    for (const auto& r : g->records) records.push_back({{"type", r->type}, {"node", r->name}});
    out.push_back(records);
  }
  return out;
}

// --- Reading -----------------------------------------------------------------

struct LoadError {
  // Thrown anywhere in reading; DocumentFromFile turns its text into the error.
  std::string text;
};

// A list the file may leave out; never copied.
const nlohmann::json& ListOf(const nlohmann::json& j, const char* key) {
  // A missing key reads as an empty list without a copy; a present non-list aborts the load.
  static const nlohmann::json kNone = nlohmann::json::array();
  if (!j.contains(key)) return kNone;
  if (!j[key].is_array()) throw LoadError{std::string("\"") + key + "\" must be a list"};
  return j[key];
}

// A node made but not yet in a list is freed, with what hangs below it, when
// a later part of the file fails.
struct Owned {
  NodeState* node;
  // Destroy on null does nothing, so a released Owned frees nothing; otherwise the node goes with
  // every child already linked under it.
  ~Owned() { NodeState::Destroy(node); }
  NodeState* Release() { return std::exchange(node, nullptr); }
};

const char* KindName(NodeKind kind) {
  switch (kind) {
    case NodeKind::Object:
      return "object";
    case NodeKind::Tag:
      return "tag";
    case NodeKind::Material:
      return "material";
    case NodeKind::Shader:
      return "shader";
    case NodeKind::PostEffect:
      return "post effect";
    case NodeKind::RenderSettings:
      return "render settings";
  }
  return "node";
}

// Goes down one call per level: the file's nesting is bounded when it is
// parsed (ParseBounded), so the depth here is too.
struct Reader {
  bool objectsOnly;
  // File id to node; a repeated id keeps the later node.
  std::map<int, NodeState*> byId;
  // Pointers into the parsed file, so it must stay alive until SetParams; deferring lets a link
  // name a node later in the file.
  std::vector<std::pair<NodeState*, const nlohmann::json*>>
      pendingParams;  // set once every node exists

  // Shape and type are checked before anything is allocated; the type must be an integer fitting
  // int32 and its registered kind must match, so a tag type in "objects" fails.
  NodeState* Make(const nlohmann::json& j, NodeKind kind) {
    const std::string a = (kind == NodeKind::Object ? "an " : "a ") + std::string(KindName(kind));
    if (!j.is_object()) throw LoadError{a + " must be a JSON object"};
    int32_t type = 0;
    if (!j.contains("type") || !j["type"].is_number_integer() ||
        !WholeNumber(j["type"].dump(), &type))
      throw LoadError{a + " has no whole-number \"type\""};
    const NodeTypeInfo* info = FindNodeType(type);
    if (!info || info->kind != kind)
      throw LoadError{"unknown " + std::string(KindName(kind)) + " type " + std::to_string(type)};
    // Create can still fail after the checks: an injected fault or a hook whose Init refuses.
    NodeState* n = NodeState::Create(type, kind);
    if (!n) throw LoadError{"no memory for " + a + " of type " + std::to_string(type)};
    return n;
  }

  NodeState* Node(const nlohmann::json& j, NodeKind kind) {
    // Owned from here, so a throw in Fill or in any child frees n and what is already under it.
    Owned n{Make(j, kind)};
    Fill(j, n.node);
    // A list the node's kind does not have in the file is passed over like
    // an unknown key: what loads is what a save writes again.
    auto children = [&](bool held, const char* key, NodeKind childKind, NodeList& into) {
      if (!held) return;
      // Each child leaves its own Owned fully read and is linked under n before the next is read,
      // so a later failure frees it with n.
      for (const auto& c : ListOf(j, key)) ListInsertAfter(into, Node(c, childKind), into.last);
    };
    const FileLists lists = FileListsOf(kind);
    children(lists.tags, "tags", NodeKind::Tag, n.node->tags);
    children(lists.shaders, "shaders", NodeKind::Shader, n.node->shaders);
    children(lists.children, "children", NodeKind::Object, n.node->children);
    children(lists.postEffects, "postEffects", NodeKind::PostEffect, n.node->postEffects);
    // The caller links the node into a list at once.
    return n.Release();
  }

  void Fill(const nlohmann::json& j, NodeState* n) {
    // Numbers are taken only as whole numbers in range: converting any other
    // (1e300, say) to an integer is undefined.
    if (j.contains("id")) byId[host::WholeValue(j["id"], "\"id\"")] = n;
    // A non-string name throws a JSON type error, reported as a value of the wrong form.
    if (j.contains("name")) n->name = HostString(j["name"].get<std::string>());
    if (j.contains("bits"))
      n->bits = static_cast<uint32_t>(host::WholeValue(j["bits"], "\"bits\"", 0, UINT32_MAX));
    if (n->kind == NodeKind::Object) {
      // value() gives the default only when the key is missing; a present value of another type
      // throws.
      n->editorMode = ModeFromName(j.value("editorMode", "default"));
      n->renderMode = ModeFromName(j.value("renderMode", "default"));
      n->enabled = j.value("enabled", true);
      // A missing key gives the default, scale one on each axis; a present one must be three
      // numbers.
      auto vec = [&](const char* key, Vec3 def) {
        if (!j.contains(key)) return def;
        const auto& a = j[key];
        Vec3 v;
        if (!a.is_array() || a.size() != 3 || !DoubleFromJson(a[0], &v.x) ||
            !DoubleFromJson(a[1], &v.y) || !DoubleFromJson(a[2], &v.z))
          throw LoadError{std::string("a value has the wrong form (\"") + key +
                          "\" must be three numbers)"};
        return v;
      };
      n->pos = vec("position", {});
      n->rot = vec("rotation", {});
      n->scale = vec("scale", {1, 1, 1});
    }
    if (n->kind == NodeKind::Material && j.contains("channels"))
      for (const auto& [idText, on] : j["channels"].items()) {
        int32_t id = 0;
        // Keys are the channel ids as text, as the writer makes them; each value must be a boolean
        // or the JSON library throws.
        if (!WholeNumber(idText, &id))
          throw LoadError{"channel \"" + idText + "\" is not a whole number"};
        n->channels[id] = on.get<bool>();
      }
    // Deferred to SetParams, since a link may name a node not yet made.
    if (j.contains("parameters")) pendingParams.emplace_back(n, &j["parameters"]);
  }

  void SetParams() {
    for (auto& [n, params] : pendingParams) {
      std::string why;
      auto link = [this](const nlohmann::json& v) {
        // Only an integer in int32 range is an id: 7 with a node of id 7 gives that node's serial,
        // while "7" or an id no node has gives an empty link.
        const bool id = (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                         v.get<int64_t>() <= INT32_MAX) ||
                        (v.is_number_unsigned() && v.get<uint64_t>() <= INT32_MAX);
        auto it = id ? byId.find(static_cast<int32_t>(v.get<int64_t>())) : byId.end();
        return it == byId.end() ? NodeLink{} : NodeLink{it->second->serial};
      };
      // The file's values join the type's defaults; a failure frees the node.
      if (!ContainerFromJson(*params, &n->data, &why, link))
        throw LoadError{"the parameters of \"" + n->name.ToUtf8() + "\": " + why};
    }
  }
};

}  // namespace

Json DocumentToFile(const Document* doc) {
  return Write(doc, false);
}

namespace {
// The registered name, or the number for an unregistered type.
std::string TypeName(const NodeState* n) {
  const NodeTypeInfo* info = FindNodeType(n->type);
  return info ? info->name : std::to_string(n->type);
}

// Two spaces per level; a top-level object with one tag gives "  Box  (<type>, <tag type> tag)".
// The recursion follows the object nesting.
void OutlineObjects(const NodeList& list, int depth, std::string& out) {
  for (const NodeState* o = list.first; o; o = o->next) {
    out +=
        std::string(static_cast<size_t>(depth) * 2, ' ') + o->name.ToUtf8() + "  (" + TypeName(o);
    for (const NodeState* t = o->tags.first; t; t = t->next) out += ", " + TypeName(t) + " tag";
    if (o->editorMode == kModeOff) out += ", hidden";
    if (!o->enabled) out += ", off";
    out += ")\n";
    OutlineObjects(o->children, depth + 1, out);
  }
}
}  // namespace

// Only objects, materials and post effects; tags appear on their object's line.
std::string DocumentOutline(const Document* doc) {
  const DocumentState* s = DocumentState::Of(doc);
  std::string out = "objects:\n";
  OutlineObjects(s->objects, 1, out);
  out += "materials:\n";
  for (const NodeState* m = s->materials.first; m; m = m->next)
    out += "  " + m->name.ToUtf8() + "\n";
  out += "post effects:\n";
  if (const NodeState* rs = s->RenderSettingsNode())
    for (const NodeState* e = rs->postEffects.first; e; e = e->next)
      out += "  " + e->name.ToUtf8() + "\n";
  return out;
}

// The dump adds the scene-changed flag and the undo and redo groups, which the file never carries.
Json DocumentToDump(const Document* doc) {
  Json j = Write(doc, true);
  const DocumentState* s = DocumentState::Of(doc);
  j["sceneChanged"] = s->sceneChanged;
  j["undo"] = {{"done", Groups(s->undo)}, {"redo", Groups(s->redo)}};
  return j;
}

// The format tag is checked before a document is allocated; after that, any failure frees the
// document and returns null with error set.
Document* DocumentFromFile(const nlohmann::json& json, bool objectsOnly, std::string* error) {
  if (!json.is_object() || !json.contains("format") || json["format"] != "c4dhost-document") {
    *error = "not a c4dhost document";
    return nullptr;
  }
  Document* doc = Document::Alloc();
  if (!doc) {
    *error = "no memory for a document";
    return nullptr;
  }
  DocumentState* s = DocumentState::Of(doc);
  Reader r{objectsOnly, {}, {}};
  // Cleared only after SetParams, so any exception leaves it set. JSON library errors come out as
  // a value of the wrong form; other standard exceptions keep their own text.
  bool failed = true;
  try {
    for (const auto& o : ListOf(json, "objects"))
      ListInsertAfter(s->objects, r.Node(o, NodeKind::Object), s->objects.last);
    // objectsOnly reads only the objects; links to materials then find no id and read as empty.
    if (!objectsOnly) {
      for (const auto& m : ListOf(json, "materials"))
        ListInsertAfter(s->materials, r.Node(m, NodeKind::Material), s->materials.last);
      // The document's existing render settings node is filled, not made: name, id, parameters and
      // post effects, appended after any it has; a non-object value is passed over.
      if (json.contains("renderSettings") && json["renderSettings"].is_object()) {
        const auto& rs = json["renderSettings"];
        NodeState* settings = s->RenderSettingsNode();
        if (rs.contains("name")) settings->name = HostString(rs["name"].get<std::string>());
        if (rs.contains("id")) r.byId[host::WholeValue(rs["id"], "\"id\"")] = settings;
        if (rs.contains("parameters")) r.pendingParams.emplace_back(settings, &rs["parameters"]);
        for (const auto& pe : ListOf(rs, "postEffects"))
          ListInsertAfter(settings->postEffects, r.Node(pe, NodeKind::PostEffect),
                          settings->postEffects.last);
      }
    }
    // Run last, once every node in the file has its id.
    r.SetParams();
    failed = false;
  } catch (const LoadError& e) {
    *error = e.text;
  } catch (const nlohmann::json::exception& e) {
    *error = std::string("a value has the wrong form (") + e.what() + ")";
  } catch (const std::exception& e) {  // out of memory, for one
    *error = e.what();
  }
  if (failed) {
    Document::Free(doc);
    return nullptr;
  }
  return doc;
}

namespace {
// A document that is saved must open again: the text is read back as the
// loader reads it before anything is written.
bool LoadsAgain(const std::string& text, std::string* why) {
  // Read in full, not objects only, so materials and render settings are checked as well; the test
  // document is freed.
  nlohmann::json json = ParseBounded(text, why);
  if (json.is_discarded()) return false;
  Document* doc = DocumentFromFile(json, false, why);
  if (!doc) return false;
  Document::Free(doc);
  return true;
}
}  // namespace

bool SaveDocumentFile(const Document* doc, const std::string& path, std::string* error) {
  // The whole text first: nothing is written unless there is something to write.
  std::string text;
  try {
    // Indent 2, non-ASCII kept as is, invalid UTF-8 replaced rather than thrown on; other
    // exceptions, such as running out of memory, are caught.
    text = DocumentToFile(doc).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  } catch (const std::exception& e) {
    *error = "cannot write " + path + " (" + e.what() + ")";
    return false;
  }
  std::string why;
  if (!LoadsAgain(text, &why)) {
    *error = "cannot save " + path + ": the file would not load again (" + why + ")";
    return false;
  }
  // Reached only once the text reloads, so a document that would not open again leaves the
  // existing file as it was.
  if (!os::ReplaceFile(path, ".tmp", text, /*sync=*/false, {}, &why)) {
    *error = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

// Each stage, reading, parsing and building, prefixes its own message to why.
Document* LoadDocumentFile(const std::string& path, bool objectsOnly, std::string* error) {
  std::string text;
  std::string why;
  if (!os::ReadWholeFile(path, &text, &why)) {
    *error = "cannot read " + path + ": " + why;
    return nullptr;
  }
  // A parse failure gives a discarded value with why set.
  nlohmann::json json = ParseBounded(text, &why);
  if (json.is_discarded()) {
    *error = path + " does not load: " + why;
    return nullptr;
  }
  Document* doc = DocumentFromFile(json, objectsOnly, &why);
  if (!doc) *error = path + " does not load: " + why;
  return doc;
}

}  // namespace host
