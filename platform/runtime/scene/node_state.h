// The host's side of nodes and documents. Internal to the runtime.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "node_data.h"
#include "scene.h"

enum class NodeKind { Object, Tag, Material, Shader, PostEffect, RenderSettings };

struct NodeState;
struct DocumentState;

// An intrusive list of nodes: a parent's children, an object's tags, an
// owner's shaders, the render settings' post effects, or one of a document's
// lists. A node is in at most one list at a time.
struct NodeList {
  NodeState* first = nullptr;
  NodeState* last = nullptr;
  NodeState* ownerNode = nullptr;     // the node the list belongs to, or
  DocumentState* ownerDoc = nullptr;  // the document it belongs to
};

struct NodeState {
  Node* handle = nullptr;  // the SDK-facing object; one per node
  NodeKind kind = NodeKind::Object;
  int32_t type = 0;
  uint64_t serial = 0;
  HostString name;
  ParamContainer data;
  uint32_t bits = 0;
  int32_t updates = 0;  // update messages received

  // Objects.
  int32_t editorMode = kModeDefault;
  int32_t renderMode = kModeDefault;
  bool enabled = true;
  Vec3 pos, rot, scale{1.0, 1.0, 1.0};
  // Materials.
  std::map<int32_t, bool> channels;
  int32_t previewUpdates = 0;
  int32_t renderUpdates = 0;

  // Where the node is, and what it holds.
  NodeList* list = nullptr;
  NodeState* prev = nullptr;
  NodeState* next = nullptr;
  NodeList children;     // objects: child objects
  NodeList tags;         // objects: tags
  NodeList shaders;      // materials, shaders, tags, post effects: inserted shaders
  NodeList postEffects;  // render settings

  bool counted = false;           // counted as a live node that nobody owns
  bool snapshot = false;          // an undo snapshot: not registered, never counted
  bool heldByUndo = false;        // removed by undo, kept to put back
  bool deletionRecorded = false;  // a deletion record waits for the node's removal
  bool preparing = false;         // a shader inside its render preparation
  bool handlingMessage = false;   // inside its hook's message handler
  NodeData* hook = nullptr;       // plug-in hook object, owned

  // Allocates a node of `type`, applying its defaults; none when the type is
  // unknown, not of `kind`, or the allocation fails.
  static NodeState* Create(int32_t type, NodeKind kind);
  // Frees the node and everything it holds (children, tags, shaders).
  static void Destroy(NodeState* node);
  // A snapshot of the node's own state (tags and shaders deep, child objects
  // not), keeping every serial; owned by the caller, registered nowhere.
  static NodeState* CloneOwn(const NodeState* node);
  // Puts a snapshot's own state into the live node `into`; the snapshot's
  // tags and shaders move over and become live, the node's old ones are freed.
  static void RestoreOwn(NodeState* into, NodeState* snapshot);

  template <class T>
  static NodeState* Of(const T* handle) {
    return handle ? handle->state_ : nullptr;
  }
  template <class T>
  T* As() const {
    return static_cast<T*>(handle);
  }
  bool Owned() const { return list != nullptr || heldByUndo; }
  struct Handles;  // makes and destroys the SDK-facing objects
};

// List operations keep the live counts: a node that leaves every list and is
// not held by undo counts as one that nobody owns.
void ListInsertAfter(NodeList& list, NodeState* node, NodeState* pred);
void ListRemove(NodeState* node);
void SetHeldByUndo(NodeState* node, bool held);
// Every node the undo histories keep out of their documents; the histories
// own them, exactly once each, until a release finds no record that needs them.
std::vector<NodeState*> HeldNodes();

// The document a node is in, following its lists upwards; none.
DocumentState* DocumentOf(const NodeState* node);
// The live node with this serial, or none.
NodeState* FindSerial(uint64_t serial);
// Does a node of `type` satisfy the accepted type of a link?
bool Accepts(int32_t acceptType, const NodeState* node);

struct UndoRecord {
  int32_t type = 0;
  uint64_t serial = 0;
  std::string name;  // the node's name when recorded, for the dump
  // Where a new or deleted node sits, to put it back.
  int listRole = 0;  // see undo.cpp
  uint64_t ownerSerial = 0;
  uint64_t predSerial = 0;
  // Change and deletion: the node's own state before; after, filled by undo.
  std::unique_ptr<NodeState, void (*)(NodeState*)> before{nullptr, &NodeState::Destroy};
  std::unique_ptr<NodeState, void (*)(NodeState*)> after{nullptr, &NodeState::Destroy};
  bool takenOut = false;  // new: undo took the node out of the document
  bool putBack = false;   // deletion: undo re-inserted the node
};

struct UndoGroup {
  std::vector<std::unique_ptr<UndoRecord>> records;
};

struct DocumentState {
  Document* handle = nullptr;
  NodeList objects;
  NodeList materials;
  NodeList renderList;  // the one render settings node
  NodeState* RenderSettingsNode() const { return renderList.first; }
  static DocumentState* Of(const Document* doc) { return doc ? doc->state_ : nullptr; }
  static Document* MakeHandle(DocumentState* state);
  static void DestroyHandle(Document* doc);
  std::vector<std::unique_ptr<UndoGroup>> undo;  // done groups, oldest first
  std::vector<std::unique_ptr<UndoGroup>> redo;  // undone groups, most recent last
  std::unique_ptr<UndoGroup> open;
  int openDepth = 0;
  int32_t sceneChanged = 0;
  std::string path;  // where it was loaded from or saved to
};

DocumentState* DocumentStateOf(const Document* doc);
void ClearUndoHistory(DocumentState* doc);
