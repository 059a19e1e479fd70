// Slot shader chains that earlier Vray applies left under the post effect.
// A later apply links its own chain into the slot; the earlier chain stays
// inserted, linked by nothing, and Clear takes it away with the slots.
#include <map>
#include <set>
#include <vector>

#include "ids.h"
#include "scene/scene_builder.h"

namespace {

bool OnlyChild(const Shader* s) {
  return s && !s->GetNext();
}

// A Bitmap Transform over a bitmap shader, or over a filter over a bitmap
// shader, every part still carrying the name it got when the apply made it.
bool IsSlotChain(const Shader* flip) {
  static const HostString kFlipName =
      MenuGroupText(kShaderMenuGroup) + HostString("Bitmap Transform");
  if (flip->GetType() != ids::kBitmapFlipPlugin || flip->GetName() != kFlipName) return false;
  const Shader* image = flip->GetDown();
  if (!OnlyChild(image)) return false;
  if (image->GetType() == kTypeFilterShader) {
    if (image->GetName() != HostString("Filter")) return false;
    image = image->GetDown();
    if (!OnlyChild(image)) return false;
  }
  return image->GetType() == kTypeBitmapShader && image->GetName() == HostString("Bitmap") &&
         !image->GetDown();
}

void AddLinks(const Node* node, std::set<uint64_t>& into) {
  for (const auto& [key, value] : node->GetDataContainer()->Values())
    if (const NodeLink* link = std::get_if<NodeLink>(&value); link && link->serial)
      into.insert(link->serial);
}

}  // namespace

void RemoveLeftoverSlotChains(PostEffect* effect) {
  // For each shader directly under the post effect: the serials of its tree,
  // and what its tree links to. Links from the post effect itself count as
  // coming from outside every tree.
  struct Tree {
    std::set<uint64_t> nodes, links;
  };
  std::map<Shader*, Tree> trees;
  std::set<uint64_t> effectLinks;
  AddLinks(effect, effectLinks);
  for (Shader* top = effect->GetFirstShader(); top; top = top->GetNext()) {
    Tree& tree = trees[top];
    std::vector<const Shader*> todo{top};
    while (!todo.empty()) {
      const Shader* s = todo.back();
      todo.pop_back();
      tree.nodes.insert(s->GetLink().serial);
      AddLinks(s, tree.links);
      for (const Shader* c = s->GetDown(); c; c = c->GetNext()) todo.push_back(c);
    }
  }
  auto linkedFromOutside = [&](Shader* top) {
    const Tree& mine = trees[top];
    auto hits = [&](const std::set<uint64_t>& links) {
      for (uint64_t serial : links)
        if (mine.nodes.count(serial)) return true;
      return false;
    };
    if (hits(effectLinks)) return true;
    for (const auto& [other, tree] : trees)
      if (other != top && hits(tree.links)) return true;
    return false;
  };
  std::vector<Shader*> leftovers;
  for (Shader* top = effect->GetFirstShader(); top; top = top->GetNext())
    if (IsSlotChain(top) && !linkedFromOutside(top)) leftovers.push_back(top);
  for (Shader* chain : leftovers) {
    chain->Remove();
    Node::Free(chain);
  }
}
