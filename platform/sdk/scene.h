// Documents and the nodes in them: objects, tags, materials, shaders, render
// settings and post effects, with parameters, modes, undo and name searches.
//
// Nodes are allocated by type id and owned by whoever holds them: a node
// that is inserted belongs to its document, parent or owner; a node that is
// not inserted belongs to the caller, who frees it with Node::Free.
#pragma once

#include <cstdint>

#include "file_path.h"
#include "host_string.h"
#include "node_parameters.h"
#include "param_container.h"

struct NodeState;  // the host's side of a node; opaque
class Document;
class NodeData;

// Type ids the host knows.
inline constexpr int32_t kTypePolygon = 5100;
inline constexpr int32_t kTypeLight = 5102;
inline constexpr int32_t kTypeSky = 5105;
inline constexpr int32_t kTypeNull = 5140;
inline constexpr int32_t kTypeSphere = 5160;
inline constexpr int32_t kTypePhongTag = 5612;
inline constexpr int32_t kTypeTextureTag = 5616;
inline constexpr int32_t kTypeCompositingTag = 5637;
inline constexpr int32_t kTypeAnyMaterial = 5702;  // accepts every material in link resolution
inline constexpr int32_t kTypeStandardMaterial = 5703;
inline constexpr int32_t kTypeAnyShader = 5707;  // accepts every shader in link resolution
inline constexpr int32_t kTypeBitmapShader = 5833;
inline constexpr int32_t kTypeFilterShader = 1011128;
inline constexpr int32_t kTypeGIPostEffect = 1021096;
inline constexpr int32_t kTypeOtherPostEffect = 1024272;

// Node messages.
inline constexpr int32_t kMsgUpdate = 5;
inline constexpr int32_t kMsgInitialChannel = 1001073;  // data: InitialChannelData*
struct InitialChannelData {
  class Shader* shader;  // the channel's shader that the new shader may adopt; may be none
};

// Object modes.
inline constexpr int32_t kModeOn = 0;
inline constexpr int32_t kModeOff = 1;
inline constexpr int32_t kModeDefault = 2;

// Post effect bits.
inline constexpr int32_t kBitPostEffectDisabled = 4;

// Undo record types.
inline constexpr int32_t kUndoChange = 40;
inline constexpr int32_t kUndoNew = 44;
inline constexpr int32_t kUndoDelete = 45;

// Material channels.
inline constexpr int32_t kChannelColor = 0;
inline constexpr int32_t kChannelLuminance = 1;
inline constexpr int32_t kChannelAlpha = 7;
inline constexpr int32_t kChannelSpecular = 8;

// Polygon objects read from scene files: their point and polygon counts.
inline constexpr int32_t kPolygonPointCount = 1200;
inline constexpr int32_t kPolygonCount = 1201;

class Node {
 public:
  int32_t GetType() const;
  HostString GetName() const;
  void SetName(const HostString& name);
  // The node's parameter container; the node keeps ownership.
  ParamContainer* GetDataContainer();
  const ParamContainer* GetDataContainer() const;
  // Parameters set and read one at a time; they land in the same container.
  bool SetParameter(int32_t id, const ParamContainer::Value& value);
  ParamContainer::Value GetParameter(int32_t id) const;
  bool GetBit(int32_t bit) const;
  void SetBit(int32_t bit, bool on);
  // A link to this node, for a container.
  NodeLink GetLink() const;
  // Sends a message to the node's hooks; kMsgUpdate is counted by the host.
  bool Message(int32_t type, void* data = nullptr);
  // The document the node is in, or none.
  Document* GetDocument() const;
  // Takes the node out of wherever it is inserted; the caller owns it then.
  void Remove();
  // Frees a node the caller owns, with everything below it (tags, shaders,
  // child objects); sets the pointer to none.
  static void Free(Node*& node);
  template <class T>
  static void Free(T*& node) {
    Node* n = node;
    Free(n);
    node = nullptr;
  }
  // The plug-in hook object of a node of a plug-in type, or none.
  NodeData* GetHook() const;

  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

 protected:
  Node() = default;
  ~Node() = default;
  friend struct NodeState;
  NodeState* state_ = nullptr;
  NodeData* hook_ = nullptr;  // the plug-in hook, mirrored here for the inline sampler
};

class SceneTag;

class SceneObject final : public Node {
 public:
  // None for an unknown type, a type that is not an object, or short memory.
  static SceneObject* Alloc(int32_t type);

  SceneObject* GetNext() const;
  SceneObject* GetPred() const;
  SceneObject* GetUp() const;    // the parent
  SceneObject* GetDown() const;  // the first child
  // Inserts under `parent` (none: the document's top level) after `pred`
  // (none: first). The node must not be inserted anywhere.
  bool InsertUnder(Document* doc, SceneObject* parent, SceneObject* pred);

  SceneTag* GetFirstTag() const;
  // Attaches `tag` after `pred` (none: first).
  bool InsertTag(SceneTag* tag, SceneTag* pred = nullptr);

  int32_t GetEditorMode() const;
  void SetEditorMode(int32_t mode);
  int32_t GetRenderMode() const;
  void SetRenderMode(int32_t mode);
  bool GetEnabled() const;
  void SetEnabled(bool on);

  // Relative to the parent; rotation as heading, pitch, bank in radians.
  Vec3 GetRelPos() const;
  void SetRelPos(Vec3 p);
  Vec3 GetRelRot() const;
  void SetRelRot(Vec3 hpb);
  Vec3 GetRelScale() const;
  void SetRelScale(Vec3 s);

 private:
  SceneObject() = default;
  ~SceneObject() = default;
  friend struct NodeState;
};

class SceneTag final : public Node {
 public:
  static SceneTag* Alloc(int32_t type);
  SceneTag* GetNext() const;
  SceneObject* GetObject() const;

 private:
  SceneTag() = default;
  ~SceneTag() = default;
  friend struct NodeState;
};

class Material final : public Node {
 public:
  static Material* Alloc(int32_t type);
  Material* GetNext() const;
  bool GetChannelState(int32_t channel) const;
  void SetChannelState(int32_t channel, bool on);
  // Asks the host to rebuild the preview and the render data.
  void Update(bool preview, bool render);

 private:
  Material() = default;
  ~Material() = default;
  friend struct NodeState;
};

// The texture coordinate a shader is sampled at, and what it answers.
struct ChannelData {
  Vec3 p;  // U, V, W
};

// What a shader's preparation knows of the render.
struct RenderInit {
  Document* doc;
};

inline constexpr int32_t kRenderInitOk = 0;
inline constexpr int32_t kRenderInitFailed = 1;
// Answered for a shader that is already being prepared further up its own
// chain (a link cycle): the caller takes it as no child and must not sample it.
inline constexpr int32_t kRenderInitCycle = 2;

class Shader final : public Node {
 public:
  static Shader* Alloc(int32_t type);
  Shader* GetNext() const;
  Shader* GetDown() const;  // the first shader inserted under this one
  // Inserts under `owner` (a material, shader, tag or post effect), first.
  bool InsertUnder(Node* owner);

  int32_t GetRenderInfo();
  // Prepare, sample from any number of threads, release.
  int32_t InitRender(const RenderInit& init);
  // Inline: sampling is the renderer's innermost call.
  inline Vec3 Sample(ChannelData* cd);
  void FreeRender();

 private:
  Shader() = default;
  ~Shader() = default;
  friend struct NodeState;
};

class PostEffect final : public Node {
 public:
  static PostEffect* Alloc(int32_t type);
  PostEffect* GetNext() const;
  Shader* GetFirstShader() const;

 private:
  PostEffect() = default;
  ~PostEffect() = default;
  friend struct NodeState;
};

class RenderSettings final : public Node {
 public:
  PostEffect* GetFirstPostEffect() const;
  // Inserts after `pred` (none: first).
  bool InsertPostEffect(PostEffect* effect, PostEffect* pred = nullptr);

 private:
  RenderSettings() = default;
  ~RenderSettings() = default;
  friend struct NodeState;
};

class Document final {
 public:
  // A new empty document owned by the caller; none when short of documents.
  static Document* Alloc();
  static void Free(Document*& doc);

  SceneObject* GetFirstObject() const;
  Material* GetFirstMaterial() const;
  // Inserts a material into the material list after `pred` (none: at the start).
  bool InsertMaterial(Material* material, Material* pred = nullptr);
  RenderSettings* GetActiveRenderSettings() const;

  // The first object in tree order whose name equals `name`.
  SceneObject* SearchObject(const HostString& name) const;
  // The incremental search: the first object in tree order whose name begins
  // with `name` (so it also finds longer names).
  SceneObject* SearchObjectInc(const HostString& name) const;

  // Undo: records belong to the open group; records outside a group are refused.
  bool StartUndo();
  bool EndUndo();
  bool AddUndo(int32_t type, Node* node);
  bool DoUndo();
  bool DoRedo();

  // Resolves a link to a node of this document accepting `type` (a type id,
  // kTypeAnyShader, kTypeAnyMaterial, or 0 for any); none when it does not.
  Node* ResolveLink(NodeLink link, int32_t type) const;

  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

 private:
  Document() = default;
  ~Document() = default;
  friend struct DocumentState;
  struct DocumentState* state_ = nullptr;
};

// The document the user works in; none before the host made one.
Document* GetActiveDocument();
// Tells the host that the scene changed so that it refreshes (counted).
void SceneChanged();
// Loads a scene file into a new document owned by the caller (flags: 1 = objects).
// None for a missing, empty or malformed file.
inline constexpr int32_t kLoadObjects = 1;
Document* LoadSceneFile(const FilePath& path, int32_t flags);
// A link resolved anywhere in the host (any document or none).
Node* ResolveLinkAnywhere(NodeLink link, int32_t type);
// The text of a host menu group; kShaderMenuGroup is the shader menu's prefix.
HostString MenuGroupText(int32_t id);
