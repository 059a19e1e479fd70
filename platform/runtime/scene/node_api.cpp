// The calls plug-ins make on nodes.
#include "ground/service_hooks.h"
#include "scene/node_state.h"

namespace {
// The host's state behind a node a plug-in holds.
NodeState* StateOf(const Node* n) {
  // Gives null for a null handle, so an optional argument such as a null `pred` passes through as
  // a null state.
  return NodeState::Of(n);
}
// The node a state stands for, as the class the call answers (none for none).
template <class T>
T* NodeAs(const NodeState* n) {
  // Null stays null; otherwise the node's single handle is cast to the class the caller asks for,
  // with no check of the node's kind.
  return n ? n->As<T>() : nullptr;
}
}  // namespace

// --- Node --------------------------------------------------------------------

int32_t Node::GetType() const {
  return state_->type;
}
HostString Node::GetName() const {
  return state_->name;
}
void Node::SetName(const HostString& name) {
  state_->name = name;
}
ParamContainer* Node::GetDataContainer() {
  return &state_->data;
}
const ParamContainer* Node::GetDataContainer() const {
  return &state_->data;
}

bool Node::SetParameter(int32_t id, const ParamContainer::Value& value) {
  // Any id is stored, replacing an earlier value, so this never reports failure.
  state_->data.SetValue(id, value);
  return true;
}

ParamContainer::Value Node::GetParameter(int32_t id) const {
  const ParamContainer::Value* v = state_->data.Find(id);
  // An id that was never set reads as a default-constructed Value rather than failing.
  return v ? *v : ParamContainer::Value{};
}

bool Node::GetBit(int32_t bit) const {
  // Bits outside 0..31 read as off, and the range check comes first so the shift is never by 32 or
  // more.
  return bit >= 0 && bit < 32 && (state_->bits & (1u << bit));
}

void Node::SetBit(int32_t bit, bool on) {
  // Out-of-range bits are ignored without any signal.
  if (bit < 0 || bit >= 32) return;
  if (on)
    state_->bits |= 1u << bit;
  else
    state_->bits &= ~(1u << bit);
}

NodeLink Node::GetLink() const {
  // A link is only the node's serial, and ResolveLinkAnywhere looks it up again when it is used.
  return NodeLink{state_->serial};
}

bool Node::Message(int32_t type, void* data) {
  // Updates are counted before the hook check, so nodes without a hook still record them.
  if (type == kMsgUpdate) ++state_->updates;
  if (!state_->hook) return true;
  // Only the outermost call clears the flag. If A forwards a message to B and B forwards back to
  // A, A is still flagged, so ForwardShaderMessage refuses the second entry.
  const bool outer = !state_->handlingMessage;
  state_->handlingMessage = true;
  const bool result = state_->hook->Message(this, type, data);
  if (outer) state_->handlingMessage = false;
  return result;
}

Document* Node::GetDocument() const {
  // DocumentOf climbs the lists, so a node outside any document gives null.
  DocumentState* doc = DocumentOf(state_);
  return doc ? doc->handle : nullptr;
}

void Node::Remove() {
  // A node in no list is left alone, and no undo hand-over happens.
  if (!state_->list) return;
  ListRemove(state_);
  // A node whose deletion was recorded is kept by the undo history.
  if (state_->deletionRecorded) SetHeldByUndo(state_, true);
}

// The caller's pointer is cleared before anything else, whether or not the node is destroyed.
// Destroying also frees its children, tags and shaders.
void Node::Free(Node*& node) {
  if (!node) return;
  NodeState* n = StateOf(node);
  node = nullptr;
  if (n->heldByUndo) return;  // the undo history owns it
  NodeState::Destroy(n);
}

NodeData* Node::GetHook() const {
  return state_->hook;
}

// --- SceneObject ---------------------------------------------------------------

SceneObject* SceneObject::Alloc(int32_t type) {
  return NodeAs<SceneObject>(NodeState::Create(type, NodeKind::Object));
}
SceneObject* SceneObject::GetNext() const {
  return NodeAs<SceneObject>(state_->next);
}
SceneObject* SceneObject::GetPred() const {
  return NodeAs<SceneObject>(state_->prev);
}
SceneObject* SceneObject::GetUp() const {
  // Top-level objects sit in a document list whose ownerNode is null, so they have no parent.
  return state_->list && state_->list->ownerNode ? NodeAs<SceneObject>(state_->list->ownerNode)
                                                 : nullptr;
}
SceneObject* SceneObject::GetDown() const {
  return NodeAs<SceneObject>(state_->children.first);
}

bool SceneObject::InsertUnder(Document* doc, SceneObject* parent, SceneObject* pred) {
  // A placed object has to be removed before it can be inserted again.
  if (state_->list) return false;
  NodeList* list = nullptr;
  if (parent) {
    // An object cannot go below itself; only one with children can be above its new parent.
    if (StateOf(parent) == state_) return false;
    // The walk goes upward from the new parent. For example, if A holds B and A is removed and
    // then put under B, the walk B→A meets A and refuses.
    if (state_->children.first)
      for (const NodeState* up = StateOf(parent); up; up = up->list ? up->list->ownerNode : nullptr)
        if (up == state_) return false;
    list = &StateOf(parent)->children;
  } else {
    // Top-level insertion needs a document to take its objects list.
    if (!doc) return false;
    list = &DocumentStateOf(doc)->objects;
  }
  // Placing the node takes it back from the undo history, and clearing the record flag stops a
  // later Remove from handing it to undo again.
  SetHeldByUndo(state_, false);
  state_->deletionRecorded = false;
  ListInsertAfter(*list, state_, StateOf(pred));
  return true;
}

SceneTag* SceneObject::GetFirstTag() const {
  return NodeAs<SceneTag>(state_->tags.first);
}

bool SceneObject::InsertTag(SceneTag* tag, SceneTag* pred) {
  NodeState* t = StateOf(tag);
  // A null tag or one already on an object is refused.
  if (!t || t->list) return false;
  SetHeldByUndo(t, false);
  ListInsertAfter(state_->tags, t, StateOf(pred));
  return true;
}

int32_t SceneObject::GetEditorMode() const {
  return state_->editorMode;
}
void SceneObject::SetEditorMode(int32_t mode) {
  state_->editorMode = mode;
}
int32_t SceneObject::GetRenderMode() const {
  return state_->renderMode;
}
void SceneObject::SetRenderMode(int32_t mode) {
  state_->renderMode = mode;
}
bool SceneObject::GetEnabled() const {
  return state_->enabled;
}
void SceneObject::SetEnabled(bool on) {
  state_->enabled = on;
}
Vec3 SceneObject::GetRelPos() const {
  return state_->pos;
}
void SceneObject::SetRelPos(Vec3 p) {
  state_->pos = p;
}
Vec3 SceneObject::GetRelRot() const {
  return state_->rot;
}
void SceneObject::SetRelRot(Vec3 hpb) {
  state_->rot = hpb;
}
Vec3 SceneObject::GetRelScale() const {
  return state_->scale;
}
void SceneObject::SetRelScale(Vec3 s) {
  state_->scale = s;
}

// --- Tags, materials, post effects, render settings -------------------------------

SceneTag* SceneTag::Alloc(int32_t type) {
  return NodeAs<SceneTag>(NodeState::Create(type, NodeKind::Tag));
}
SceneTag* SceneTag::GetNext() const {
  return NodeAs<SceneTag>(state_->next);
}
SceneObject* SceneTag::GetObject() const {
  return state_->list ? NodeAs<SceneObject>(state_->list->ownerNode) : nullptr;
}

Material* Material::Alloc(int32_t type) {
  return NodeAs<Material>(NodeState::Create(type, NodeKind::Material));
}
Material* Material::GetNext() const {
  return NodeAs<Material>(state_->next);
}
bool Material::GetChannelState(int32_t channel) const {
  // find avoids creating entries, so a channel that was never set reads as off.
  auto it = state_->channels.find(channel);
  return it != state_->channels.end() && it->second;
}
void Material::SetChannelState(int32_t channel, bool on) {
  // operator[] creates the entry when it is missing.
  state_->channels[channel] = on;
}
void Material::Update(bool preview, bool render) {
  state_->previewUpdates += preview ? 1 : 0;
  state_->renderUpdates += render ? 1 : 0;
}

PostEffect* PostEffect::Alloc(int32_t type) {
  return NodeAs<PostEffect>(NodeState::Create(type, NodeKind::PostEffect));
}
PostEffect* PostEffect::GetNext() const {
  return NodeAs<PostEffect>(state_->next);
}
Shader* PostEffect::GetFirstShader() const {
  return NodeAs<Shader>(state_->shaders.first);
}

PostEffect* RenderSettings::GetFirstPostEffect() const {
  return NodeAs<PostEffect>(state_->postEffects.first);
}
bool RenderSettings::InsertPostEffect(PostEffect* effect, PostEffect* pred) {
  NodeState* e = StateOf(effect);
  if (!e || e->list) return false;
  SetHeldByUndo(e, false);
  ListInsertAfter(state_->postEffects, e, StateOf(pred));
  return true;
}

// --- Shaders -----------------------------------------------------------------------

Shader* Shader::Alloc(int32_t type) {
  return NodeAs<Shader>(NodeState::Create(type, NodeKind::Shader));
}
Shader* Shader::GetNext() const {
  return NodeAs<Shader>(state_->next);
}
Shader* Shader::GetDown() const {
  return NodeAs<Shader>(state_->shaders.first);
}

bool Shader::InsertUnder(Node* owner) {
  NodeState* o = StateOf(owner);
  // Objects and render settings never hold shaders. Materials, shaders, tags and post effects do.
  if (!o || state_->list || o->kind == NodeKind::Object || o->kind == NodeKind::RenderSettings)
    return false;
  // A shader cannot go under itself or under any shader below it, which would make a loop of
  // owners.
  for (const NodeState* up = o; up; up = up->list ? up->list->ownerNode : nullptr)
    if (up == state_) return false;
  SetHeldByUndo(state_, false);
  ListInsertAfter(o->shaders, state_, nullptr);
  return true;
}

int32_t Shader::GetRenderInfo() {
  auto* hook = static_cast<ShaderData*>(state_->hook);
  // Without a hook the shader reports no render info flags, which is 0.
  return hook ? hook->GetRenderInfo(this) : 0;
}

int32_t Shader::InitRender(const RenderInit& init) {
  auto* hook = static_cast<ShaderData*>(state_->hook);
  // A shader with no hook prepares successfully and needs nothing freed.
  if (!hook) return kRenderInitOk;
  // A chain that links back to a shader being prepared would never end.
  if (state_->preparing) return kRenderInitCycle;
  // The flag spans the hook's call, so a nested InitRender of this same shader, reached through
  // links, returns kRenderInitCycle instead of recursing.
  state_->preparing = true;
  const int32_t result = hook->InitRender(this, init);
  state_->preparing = false;
  return result;
}

void Shader::FreeRender() {
  // This forwards to the hook however InitRender ended, so hooks have to handle a release without
  // a successful preparation.
  if (auto* hook = static_cast<ShaderData*>(state_->hook)) hook->FreeRender(this);
}

bool ForwardShaderMessage(Shader* child, int32_t type, void* data) {
  // The flag means the child is already handling a message further up the stack.
  if (!child || NodeState::Of(child)->handlingMessage) return false;  // a link cycle
  return child->Message(type, data);
}

// --- Hook defaults ------------------------------------------------------------------

bool NodeData::Init(Node*) {
  return true;
}
bool NodeData::Message(Node*, int32_t, void*) {
  return true;
}
int32_t ShaderData::GetRenderInfo(Shader*) {
  return 0;
}
int32_t ShaderData::InitRender(Shader*, const RenderInit&) {
  return kRenderInitOk;
}
void ShaderData::FreeRender(Shader*) {}
Vec3 ShaderData::Output(Shader*, ChannelData*) {
  return {};
}

// --- Links ---------------------------------------------------------------------------

Node* ResolveLinkAnywhere(NodeLink link, int32_t type) {
  // Serial 0 never resolves. A node that exists but is not accepted for `type` also gives null.
  NodeState* n = link.serial ? FindSerial(link.serial) : nullptr;
  return n && Accepts(type, n) ? n->handle : nullptr;
}

// Any other id has no group text.
HostString MenuGroupText(int32_t id) {
  // The shader menu lists plug-in shaders in a folder of their own.
  return id == kShaderMenuGroup ? HostString("Effects/") : HostString();
}
