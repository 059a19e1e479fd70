// Hooks of plug-in node types, and their registration.
#pragma once

#include <cstdint>

#include "plugin_registry.h"
#include "scene.h"

// The hook object behind a node of a plug-in type. The host allocates one per
// node through the registered allocator and destroys it with the node.
class NodeData : public BaseData {
 public:
  // Called once the node exists; false makes the allocation fail.
  virtual bool Init(Node* node);
  virtual bool Message(Node* node, int32_t type, void* data);
};

// A channel shader. Sample may be called from many threads at once between
// InitRender and FreeRender.
class ShaderData : public NodeData {
 public:
  virtual int32_t GetRenderInfo(Shader* sh);
  virtual int32_t InitRender(Shader* sh, const RenderInit& init);
  virtual void FreeRender(Shader* sh);
  virtual Vec3 Output(Shader* sh, ChannelData* cd);
};

// Sampling costs one virtual call into the shader's hook.
inline Vec3 Shader::Sample(ChannelData* cd) {
  return hook_ ? static_cast<ShaderData*>(hook_)->Output(this, cd) : Vec3{};
}

// Allocates a hook object with HostNew; none when memory is short.
using NodeDataAllocator = NodeData* (*)();

// Registers the description `name` (res/description/<name>.json of the
// plug-in's resources) for plug-in `id`: the parameters and their defaults.
bool RegisterDescription(int32_t id, const HostString& name, const PluginResource& resource);
// Registers a shader type with a described node of plug-in type kPluginShader.
bool RegisterShaderPlugin(int32_t id, const HostString& name, int32_t info, NodeDataAllocator alloc,
                          const HostString& description, int32_t diskLevel);
// Registers a node type of another kind (kPluginObject, kPluginTag,
// kPluginMaterial or kPluginPostEffect); `alloc` may be none.
bool RegisterNodePlugin(int32_t id, int32_t pluginType, const HostString& name, int32_t info,
                        NodeDataAllocator alloc, const HostString& description);

// Hands a message on to a child shader (nothing for none); answers its result.
// A child that is itself still handling a message (a link cycle) gets nothing.
bool ForwardShaderMessage(Shader* child, int32_t type, void* data);
