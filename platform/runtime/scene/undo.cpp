// Undo: groups of records that really revert and re-apply what they cover.
// Change records snapshot the node before it changes; new records take the
// node out again on undo; deletion records keep the removed node to put it
// back. Records find their node by serial, so a node freed since is skipped.
#include <unordered_set>

#include "scene/node_state.h"

namespace {

enum ListRole { kNone = 0, kDocObjects, kChildren, kTags, kShaders, kDocMaterials, kPostEffects };

void CaptureLocation(UndoRecord& r, const NodeState* n) {
  r.listRole = kNone;
  r.ownerSerial = 0;
  r.predSerial = n->prev ? n->prev->serial : 0;
  const NodeList* list = n->list;
  if (!list) return;
  if (const DocumentState* doc = list->ownerDoc) {
    r.listRole =
        list == &doc->objects ? kDocObjects : (list == &doc->materials ? kDocMaterials : kNone);
    return;
  }
  const NodeState* owner = list->ownerNode;
  r.ownerSerial = owner->serial;
  if (list == &owner->children)
    r.listRole = kChildren;
  else if (list == &owner->tags)
    r.listRole = kTags;
  else if (list == &owner->shaders)
    r.listRole = kShaders;
  else if (list == &owner->postEffects)
    r.listRole = kPostEffects;
}

NodeList* LocationList(const UndoRecord& r, DocumentState* doc) {
  if (r.listRole == kDocObjects) return &doc->objects;
  if (r.listRole == kDocMaterials) return &doc->materials;
  NodeState* owner = FindSerial(r.ownerSerial);
  if (!owner) return nullptr;
  switch (r.listRole) {
    case kChildren:
      return &owner->children;
    case kTags:
      return &owner->tags;
    case kShaders:
      return &owner->shaders;
    case kPostEffects:
      return &owner->postEffects;
    default:
      return nullptr;
  }
}

bool PutBack(const UndoRecord& r, NodeState* n, DocumentState* doc) {
  NodeList* list = LocationList(r, doc);
  if (!list) return false;
  NodeState* pred = r.predSerial ? FindSerial(r.predSerial) : nullptr;
  SetHeldByUndo(n, false);
  ListInsertAfter(*list, n, pred && pred->list == list ? pred : nullptr);
  return true;
}

// Restores a stored snapshot into the live node, keeping the stored one.
void Restore(NodeState* n, const NodeState* snapshot) {
  NodeState* copy = NodeState::CloneOwn(snapshot);
  NodeState::RestoreOwn(n, copy);
  NodeState::Destroy(copy);
}

// The node with this serial that the history keeps out of its document.
NodeState* HeldNode(uint64_t serial) {
  NodeState* n = FindSerial(serial);
  if (n && n->heldByUndo && !n->list) return n;
  for (NodeState* h : HeldNodes())
    if (h->serial == serial && !h->list) return h;
  return nullptr;
}

using Snapshot = std::unique_ptr<NodeState, void (*)(NodeState*)>;
Snapshot Snap(const NodeState* n) {
  return Snapshot(NodeState::CloneOwn(n), &NodeState::Destroy);
}

void UndoRecordNow(UndoRecord& r, DocumentState* doc) {
  NodeState* n = FindSerial(r.serial);
  if (!n) return;
  switch (r.type) {
    case kUndoChange:
      r.after = Snap(n);
      Restore(n, r.before.get());
      break;
    case kUndoNew:
      if (!n->list) return;
      CaptureLocation(r, n);
      ListRemove(n);
      SetHeldByUndo(n, true);
      r.takenOut = true;
      break;
    case kUndoDelete:
      if (!n->list && n->heldByUndo) {
        r.putBack = PutBack(r, n, doc);
        if (r.putBack) n->deletionRecorded = false;
      } else if (n->list) {
        r.after = Snap(n);
        Restore(n, r.before.get());
      }
      break;
  }
}

void RedoRecordNow(UndoRecord& r, DocumentState* doc) {
  switch (r.type) {
    case kUndoChange:
      if (NodeState* n = FindSerial(r.serial); n && r.after) Restore(n, r.after.get());
      break;
    case kUndoNew:
      if (NodeState* n = r.takenOut ? HeldNode(r.serial) : nullptr; n && PutBack(r, n, doc))
        r.takenOut = false;
      break;
    case kUndoDelete:
      if (NodeState* n = FindSerial(r.serial)) {
        if (r.putBack && n->list) {
          ListRemove(n);
          SetHeldByUndo(n, true);
          n->deletionRecorded = true;
          r.putBack = false;
        } else if (r.after) {
          Restore(n, r.after.get());
        }
      }
      break;
  }
}

void AddSerials(const UndoGroup& g, std::unordered_set<uint64_t>& serials) {
  for (const auto& r : g.records) serials.insert(r->serial);
}

// Drops `groups` and frees each node the history kept out of the document
// for them, unless a record that stays still refers to it. A node is freed
// once however many records of whatever type name it.
void ReleaseGroups(std::vector<std::unique_ptr<UndoGroup>>& groups, DocumentState* doc) {
  std::unordered_set<uint64_t> released;
  for (const auto& g : groups) AddSerials(*g, released);
  groups.clear();
  if (released.empty()) return;
  std::unordered_set<uint64_t> kept;
  for (const auto* list : {&doc->undo, &doc->redo})
    for (const auto& g : *list) AddSerials(*g, kept);
  if (doc->open) AddSerials(*doc->open, kept);
  // Held nodes sit in no list, so freeing one never frees another.
  for (NodeState* n : HeldNodes())
    if (!n->list && released.count(n->serial) && !kept.count(n->serial)) NodeState::Destroy(n);
}

}  // namespace

void ClearUndoHistory(DocumentState* doc) {
  std::vector<std::unique_ptr<UndoGroup>> all;
  for (auto* list : {&doc->undo, &doc->redo}) {
    for (auto& g : *list) all.push_back(std::move(g));
    list->clear();
  }
  if (doc->open) all.push_back(std::move(doc->open));
  doc->open.reset();
  doc->openDepth = 0;
  ReleaseGroups(all, doc);
}

bool Document::StartUndo() {
  if (state_->openDepth++ == 0) {
    ReleaseGroups(state_->redo, state_);  // a new step ends what could be redone
    state_->open = std::make_unique<UndoGroup>();
  }
  return true;
}

bool Document::EndUndo() {
  if (state_->openDepth == 0) return false;
  if (--state_->openDepth == 0) {
    if (!state_->open->records.empty()) state_->undo.push_back(std::move(state_->open));
    state_->open.reset();
  }
  return true;
}

bool Document::AddUndo(int32_t type, Node* node) {
  NodeState* n = NodeState::Of(node);
  if (!state_->open || !n || (type != kUndoChange && type != kUndoNew && type != kUndoDelete))
    return false;
  auto r = std::make_unique<UndoRecord>();
  r->type = type;
  r->serial = n->serial;
  r->name = n->name.ToUtf8();
  if (type == kUndoChange || type == kUndoDelete) r->before = Snap(n);
  if (type == kUndoDelete) {
    CaptureLocation(*r, n);
    n->deletionRecorded = true;
  }
  state_->open->records.push_back(std::move(r));
  return true;
}

bool Document::DoUndo() {
  if (state_->open || state_->undo.empty()) return false;
  std::unique_ptr<UndoGroup> g = std::move(state_->undo.back());
  state_->undo.pop_back();
  for (auto it = g->records.rbegin(); it != g->records.rend(); ++it) UndoRecordNow(**it, state_);
  state_->redo.push_back(std::move(g));
  return true;
}

bool Document::DoRedo() {
  if (state_->open || state_->redo.empty()) return false;
  std::unique_ptr<UndoGroup> g = std::move(state_->redo.back());
  state_->redo.pop_back();
  for (auto& r : g->records) RedoRecordNow(*r, state_);
  state_->undo.push_back(std::move(g));
  return true;
}
