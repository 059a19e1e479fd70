// Documents: their lists, searches, links, and the host's active document.
#include <memory>
#include <vector>

#include "ground/counted.h"
#include "runtime/documents.h"
#include "scene/node_state.h"

DocumentState* DocumentStateOf(const Document* doc) {
  return DocumentState::Of(doc);
}

// Links the handle and the state both ways; the state owns nothing through `handle`.
Document* DocumentState::MakeHandle(DocumentState* state) {
  auto* doc = new Document();
  doc->state_ = state;
  state->handle = doc;
  return doc;
}

// Frees only the handle. Document::Free deletes the state afterwards.
void DocumentState::DestroyHandle(Document* doc) {
  delete doc;
}

namespace {

// Documents that NewDocument or AdoptDocument took over. Free removes an entry, and CloseDocuments
// frees them newest first.
std::vector<Document*> g_documents;  // documents the host owns
Document* g_active = nullptr;

// Loops until the list is empty, so NodeState::Destroy must take the node out of its list.
void FreeAll(NodeList& list) {
  while (list.first) NodeState::Destroy(list.first);
}

// Walks objects in tree order without recursion; stops when `visit` answers true.
template <class Visit>
NodeState* Walk(NodeState* first, Visit visit) {
  // Visits in pre-order. After a node with no next sibling it climbs through each list's owner
  // until an ancestor has one; a top-level list has no owner, so the walk ends there. For example,
  // A with children B and C, followed by D, is visited as A, B, C, D.
  NodeState* n = first;
  while (n) {
    if (visit(n)) return n;
    if (n->children.first) {
      n = n->children.first;
      continue;
    }
    while (n && !n->next) n = n->list && n->list->ownerNode ? n->list->ownerNode : nullptr;
    if (n) n = n->next;
  }
  return nullptr;
}

bool StartsWith(const HostString& text, const HostString& prefix) {
  // An empty prefix matches every name, so SearchObjectInc with an empty name finds the first
  // object.
  return text.Units().compare(0, prefix.Units().size(), prefix.Units()) == 0;
}

}  // namespace

// Wrapped in CountedNew, which counts the document and may give null, as NewDocument checks.
Document* Document::Alloc() {
  return host::CountedNew(host::Resource::Document, [] {
    auto* state = new DocumentState();
    // Each list points back to its state, so a node can find its document.
    state->objects.ownerDoc = state->materials.ownerDoc = state->renderList.ownerDoc = state;
    Document* doc = DocumentState::MakeHandle(state);
    // Every new document starts with exactly one render settings node.
    NodeState* rs = NodeState::Create(0, NodeKind::RenderSettings);
    rs->name = HostString("My Render Setting");
    rs->data.SetInt(kRenderEngine, 0);
    rs->data.SetInt(kRenderOutputDepth, 0);
    ListInsertAfter(state->renderList, rs, nullptr);
    return doc;
  });
}

// Documents in g_documents were already uncounted by AdoptDocument, and the rest are uncounted
// here, so each document is taken off the live count once.
void Document::Free(Document*& doc) {
  if (!doc) return;
  DocumentState* s = doc->state_;
  ClearUndoHistory(s);
  FreeAll(s->objects);
  FreeAll(s->materials);
  FreeAll(s->renderList);
  bool hostOwned = false;
  for (auto it = g_documents.begin(); it != g_documents.end(); ++it) {
    if (*it == doc) {
      g_documents.erase(it);
      hostOwned = true;
      break;
    }
  }
  if (!hostOwned) host::internal::CountLive(host::Resource::Document, -1);
  if (g_active == doc) g_active = nullptr;
  DocumentState::DestroyHandle(doc);
  delete s;
  // The caller's pointer is set to null through the reference.
  doc = nullptr;
}

SceneObject* Document::GetFirstObject() const {
  return state_->objects.first ? state_->objects.first->As<SceneObject>() : nullptr;
}

Material* Document::GetFirstMaterial() const {
  return state_->materials.first ? state_->materials.first->As<Material>() : nullptr;
}

bool Document::InsertMaterial(Material* material, Material* pred) {
  NodeState* m = NodeState::Of(material);
  // A material already in any list is refused.
  if (!m || m->list) return false;
  SetHeldByUndo(m, false);
  m->deletionRecorded = false;
  ListInsertAfter(state_->materials, m, NodeState::Of(pred));
  return true;
}

RenderSettings* Document::GetActiveRenderSettings() const {
  NodeState* rs = state_->RenderSettingsNode();
  return rs ? rs->As<RenderSettings>() : nullptr;
}

SceneObject* Document::SearchObject(const HostString& name) const {
  NodeState* found = Walk(state_->objects.first, [&](NodeState* n) { return n->name == name; });
  return found ? found->As<SceneObject>() : nullptr;
}

SceneObject* Document::SearchObjectInc(const HostString& name) const {
  NodeState* found =
      Walk(state_->objects.first, [&](NodeState* n) { return StartsWith(n->name, name); });
  return found ? found->As<SceneObject>() : nullptr;
}

// Serial 0 is an empty link. A node from another document, or one whose kind `type` does not
// accept, also resolves to null.
Node* Document::ResolveLink(NodeLink link, int32_t type) const {
  NodeState* n = link.serial ? FindSerial(link.serial) : nullptr;
  if (!n || !Accepts(type, n) || DocumentOf(n) != state_) return nullptr;
  return n->handle;
}

Document* GetActiveDocument() {
  return g_active;
}

void SceneChanged() {
  // Only the active document's change count moves; with no active document nothing happens.
  if (g_active) ++DocumentState::Of(g_active)->sceneChanged;
}

namespace host {

Document* NewDocument() {
  Document* doc = Document::Alloc();
  if (!doc) return nullptr;
  AdoptDocument(doc);
  return doc;
}

void AdoptDocument(Document* doc) {
  // Adopted documents leave the live count here, and Free does not count them again.
  host::internal::CountLive(host::Resource::Document, -1);
  g_documents.push_back(doc);
  g_active = doc;
}

void SetActiveDocument(Document* doc) {
  g_active = doc;
}

void CloseDocuments() {
  while (!g_documents.empty()) {
    Document* doc = g_documents.back();
    // Free erases the document from g_documents, which is what moves this loop forward.
    Document::Free(doc);
  }
  g_active = nullptr;
}

int32_t SceneChangedCount(const Document* doc) {
  DocumentState* s = DocumentState::Of(doc);
  // Answers 0 when there is no state for the handle.
  return s ? s->sceneChanged : 0;
}

}  // namespace host
