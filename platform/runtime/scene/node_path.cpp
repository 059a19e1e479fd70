/*
 * Builds a readable path for a node by climbing from its list to that list's owner node,
 * repeatedly, until it reaches a document list or an unplaced node. Each step is the list's name,
 * found by matching the list's address against its owner's fields, plus the node's position there.
 */
#include "scene/node_path.h"

#include <vector>

namespace host {
namespace {

const char* ListName(const NodeList* list) {
  // Only document lists have ownerDoc set, and any document list that is neither objects nor
  // materials is named renderSettings.
  if (const DocumentState* doc = list->ownerDoc) {
    if (list == &doc->objects) return "objects";
    if (list == &doc->materials) return "materials";
    return "renderSettings";
  }
  const NodeState* owner = list->ownerNode;
  if (list == &owner->children) return "children";
  if (list == &owner->tags) return "tags";
  if (list == &owner->postEffects) return "postEffects";
  return "shaders";
}

}  // namespace

std::string NodePath(const NodeState* node) {
  std::vector<std::string> steps;  // innermost first
  bool inDocument = false;
  for (const NodeState* n = node; n && n->list; n = n->list->ownerNode) {
    const NodeList* list = n->list;
    std::string step = ListName(list);
    // The document holds one render settings node: it needs no index.
    if (!(list->ownerDoc && step == "renderSettings")) {
      int index = 0;
      // The index is the number of predecessors, so finding it takes time linear in the node's
      // position. For example, a node with two nodes before it gets [2].
      for (const NodeState* p = n->prev; p; p = p->prev) ++index;
      step += "[" + std::to_string(index) + "]";
    }
    steps.push_back(std::move(step));
    inDocument = list->ownerDoc != nullptr;
  }
  // Only the outermost list decides the prefix. A tag at index 0 on an object that is in no list
  // gives "detached/tags[0]", and a node in no list gives just "detached".
  std::string path = inDocument ? "" : "detached";
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
  return path;
}

}  // namespace host
