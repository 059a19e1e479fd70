// Nodes: allocation by type, lists, ownership and live counts.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host_memory.h"

#include "ground/service_hooks.h"
#include "scene/node_state.h"
#include "scene/node_types.h"

namespace {

// Serials start at 1, one per created node; clones reuse their source's serial instead of taking
// one.
uint64_t g_nextSerial = 1;

// Live nodes by serial; snapshots join only through MakeLive, so FindSerial never returns one.
std::unordered_map<uint64_t, NodeState*>& Serials() {
  static std::unordered_map<uint64_t, NodeState*> serials;
  return serials;
}

// Nodes with heldByUndo set, kept for HeldNodes and for Destroy to drop.
std::unordered_set<NodeState*>& Held() {
  static std::unordered_set<NodeState*> held;
  return held;
}

// Render settings report as a document.
host::Resource FaultKind(NodeKind kind) {
  switch (kind) {
    case NodeKind::Object:
      return host::Resource::Object;
    case NodeKind::Tag:
      return host::Resource::Tag;
    case NodeKind::Material:
      return host::Resource::Material;
    case NodeKind::Shader:
      return host::Resource::Shader;
    case NodeKind::PostEffect:
      return host::Resource::PostEffect;
    case NodeKind::RenderSettings:
      return host::Resource::Document;
  }
  return host::Resource::Object;
}

// Counted means in no list and not held by undo; snapshots and render settings never are. The
// early return keeps repeated calls from moving the count twice.
void SetCounted(NodeState* n, bool counted) {
  if (n->snapshot || n->kind == NodeKind::RenderSettings || n->counted == counted) return;
  n->counted = counted;
  host::internal::CountLive(FaultKind(n->kind), counted ? +1 : -1);
}

}  // namespace

// The SDK classes let only NodeState make and destroy their objects.
struct NodeState::Handles {
  // The handle's state_ points back at n, so handle and state name each other.
  static Node* Make(NodeState* n) {
    Node* h = nullptr;
    switch (n->kind) {
      case NodeKind::Object:
        h = new SceneObject();
        break;
      case NodeKind::Tag:
        h = new SceneTag();
        break;
      case NodeKind::Material:
        h = new Material();
        break;
      case NodeKind::Shader:
        h = new Shader();
        break;
      case NodeKind::PostEffect:
        h = new PostEffect();
        break;
      case NodeKind::RenderSettings:
        h = new RenderSettings();
        break;
    }
    h->state_ = n;
    return h;
  }
  // Deleting through the kind's concrete class runs that class's destructor.
  static void Destroy(NodeState* n) {
    switch (n->kind) {
      case NodeKind::Object:
        delete static_cast<SceneObject*>(n->handle);
        break;
      case NodeKind::Tag:
        delete static_cast<SceneTag*>(n->handle);
        break;
      case NodeKind::Material:
        delete static_cast<Material*>(n->handle);
        break;
      case NodeKind::Shader:
        delete static_cast<Shader*>(n->handle);
        break;
      case NodeKind::PostEffect:
        delete static_cast<PostEffect*>(n->handle);
        break;
      case NodeKind::RenderSettings:
        delete static_cast<RenderSettings*>(n->handle);
        break;
    }
    n->handle = nullptr;
  }
};

namespace {

// Each list records n as its owner, which DocumentOf follows upward; registering and counting are
// left to the caller.
NodeState* NewState(int32_t type, NodeKind kind, uint64_t serial) {
  auto* n = new NodeState();
  n->type = type;
  n->kind = kind;
  n->serial = serial;
  n->children.ownerNode = n->tags.ownerNode = n->shaders.ownerNode = n->postEffects.ownerNode = n;
  n->handle = NodeState::Handles::Make(n);
  return n;
}

NodeData* MakeHook(const NodeState* n) {
  const NodeTypeInfo* info = FindNodeType(n->type);
  return info && info->alloc ? info->alloc() : nullptr;
}

// Destroy unlinks list.first, so each pass moves on to the next node.
void FreeList(NodeList& list) {
  while (list.first) NodeState::Destroy(list.first);
}

// Appends each clone, keeping the source's order; the clones are snapshots.
void CloneList(const NodeList& from, NodeList& to) {
  for (const NodeState* c = from.first; c; c = c->next)
    ListInsertAfter(to, NodeState::CloneOwn(c), to.last);
}

// A snapshot's nodes become live nodes: registered and counted as they stand.
void MakeLive(NodeState* n) {
  // Cleared first so SetCounted and Destroy treat the node as live.
  n->snapshot = false;
  Serials()[n->serial] = n;
  for (NodeList* l : {&n->tags, &n->shaders})
    for (NodeState* c = l->first; c; c = c->next) MakeLive(c);
}

// ListRemove counts each node and ListInsertAfter uncounts it, so the counts end unchanged.
void MoveList(NodeList& from, NodeList& to) {
  while (from.first) {
    NodeState* c = from.first;
    ListRemove(c);
    ListInsertAfter(to, c, to.last);
  }
}

}  // namespace

// Render settings skip the type check and fault injection. The node is registered and counted
// before the hook's Init, so a failing allocator or Init goes through Destroy, which undoes both.
NodeState* NodeState::Create(int32_t type, NodeKind kind) {
  const NodeTypeInfo* info = FindNodeType(type);
  if (kind != NodeKind::RenderSettings) {
    if (!info || info->kind != kind) return nullptr;
    if (host::internal::ShouldFail(FaultKind(kind))) return nullptr;
  }
  // Taken only after the checks, so a refused call uses no serial.
  NodeState* n = NewState(type, kind, g_nextSerial++);
  if (info) {
    n->name = HostString(info->name);
    n->data = info->defaults;
  }
  if (kind == NodeKind::Material) {
    n->channels[kChannelColor] = true;
    n->channels[kChannelSpecular] = true;
  }
  Serials()[n->serial] = n;
  SetCounted(n, true);
  if (info && info->alloc) {
    n->hook = info->alloc();
    // The handle gets the hook before Init, which receives the handle.
    n->handle->hook_ = n->hook;
    if (!n->hook || !n->hook->Init(n->handle)) {
      Destroy(n);
      return nullptr;
    }
  }
  return n;
}

void NodeState::Destroy(NodeState* n) {
  if (!n) return;
  if (n->list) ListRemove(n);
  // Everything below goes first, deepest first, without recursion: a scene
  // may nest objects a hundred thousand levels deep.
  std::vector<NodeState*> pending{n};
  while (!pending.empty()) {
    NodeState* cur = pending.back();
    // Children, then tags, shaders, post effects; each is unlinked before being pushed, so cur
    // pops only once all four are empty. Object o with child c holding tag t: pending goes [o],
    // [o,c], [o,c,t]; then t, c and o are freed in that order.
    NodeState* child = cur->children.first  ? cur->children.first
                       : cur->tags.first    ? cur->tags.first
                       : cur->shaders.first ? cur->shaders.first
                                            : cur->postEffects.first;
    if (child) {
      ListRemove(child);
      pending.push_back(child);
      continue;
    }
    pending.pop_back();
    SetCounted(cur, false);
    if (cur->heldByUndo) Held().erase(cur);
    // An entry is erased only while it still maps to cur; a node made live later with the same
    // serial may own it.
    if (!cur->snapshot) {
      auto it = Serials().find(cur->serial);
      if (it != Serials().end() && it->second == cur) Serials().erase(it);
    }
    HostDelete(cur->hook);
    Handles::Destroy(cur);
    delete cur;
  }
}

// A snapshot: same serial, unregistered and uncounted, with a fresh hook rather than the source
// hook's state; children and post effects are not copied.
NodeState* NodeState::CloneOwn(const NodeState* src) {
  NodeState* n = NewState(src->type, src->kind, src->serial);
  n->snapshot = true;
  n->name = src->name;
  n->data = src->data;
  n->bits = src->bits;
  n->updates = src->updates;
  n->editorMode = src->editorMode;
  n->renderMode = src->renderMode;
  n->enabled = src->enabled;
  n->pos = src->pos;
  n->rot = src->rot;
  n->scale = src->scale;
  n->channels = src->channels;
  n->previewUpdates = src->previewUpdates;
  n->renderUpdates = src->renderUpdates;
  n->hook = MakeHook(src);
  n->handle->hook_ = n->hook;
  if (n->hook) n->hook->Init(n->handle);
  CloneList(src->tags, n->tags);
  CloneList(src->shaders, n->shaders);
  return n;
}

// The node's tags and shaders are destroyed and snap's are made live and moved over, leaving
// snap's two lists empty; into keeps its hook and children.
void NodeState::RestoreOwn(NodeState* into, NodeState* snap) {
  into->name = snap->name;
  into->data = snap->data;
  into->bits = snap->bits;
  into->updates = snap->updates;
  into->editorMode = snap->editorMode;
  into->renderMode = snap->renderMode;
  into->enabled = snap->enabled;
  into->pos = snap->pos;
  into->rot = snap->rot;
  into->scale = snap->scale;
  into->channels = snap->channels;
  into->previewUpdates = snap->previewUpdates;
  into->renderUpdates = snap->renderUpdates;
  FreeList(into->tags);
  FreeList(into->shaders);
  for (NodeList* l : {&snap->tags, &snap->shaders})
    for (NodeState* c = l->first; c; c = c->next) MakeLive(c);
  MoveList(snap->tags, into->tags);
  MoveList(snap->shaders, into->shaders);
}

// A pred outside this list counts as none, so the node goes first; pred = list.last appends. The
// node's former list is not updated, so it must be in none.
void ListInsertAfter(NodeList& list, NodeState* node, NodeState* pred) {
  if (pred && pred->list != &list) pred = nullptr;
  node->list = &list;
  node->prev = pred;
  node->next = pred ? pred->next : list.first;
  if (node->next)
    node->next->prev = node;
  else
    list.last = node;
  if (pred)
    pred->next = node;
  else
    list.first = node;
  SetCounted(node, false);
}

// Once unlinked, the node is counted again unless held by undo.
void ListRemove(NodeState* node) {
  NodeList* list = node->list;
  if (!list) return;
  if (node->prev)
    node->prev->next = node->next;
  else
    list->first = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    list->last = node->prev;
  node->list = nullptr;
  node->prev = node->next = nullptr;
  SetCounted(node, !node->heldByUndo);
}

void SetHeldByUndo(NodeState* node, bool held) {
  node->heldByUndo = held;
  if (held)
    Held().insert(node);
  else
    Held().erase(node);
  SetCounted(node, !held && !node->list);
}

// Climbs from list to owner node until a document owns the list; null when the top list has none.
DocumentState* DocumentOf(const NodeState* node) {
  while (node && node->list) {
    if (node->list->ownerDoc) return node->list->ownerDoc;
    node = node->list->ownerNode;
  }
  return nullptr;
}

// A copy, so callers may destroy nodes while using it; the order is unspecified.
std::vector<NodeState*> HeldNodes() {
  return {Held().begin(), Held().end()};
}

NodeState* FindSerial(uint64_t serial) {
  auto it = Serials().find(serial);
  return it == Serials().end() ? nullptr : it->second;
}

// 0 takes any node; the two wildcard types match by kind; anything else needs the exact type.
bool Accepts(int32_t acceptType, const NodeState* node) {
  if (!node) return false;
  if (acceptType == 0 || acceptType == node->type) return true;
  if (acceptType == kTypeAnyShader) return node->kind == NodeKind::Shader;
  if (acceptType == kTypeAnyMaterial) return node->kind == NodeKind::Material;
  return false;
}
