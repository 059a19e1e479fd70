// The node types the host can allocate: its own and those plug-ins register.
#pragma once

#include <string>

#include "scene/node_state.h"

struct NodeTypeInfo {
  int32_t type = 0;
  NodeKind kind = NodeKind::Object;
  std::string name;
  ParamContainer defaults;
  NodeDataAllocator alloc = nullptr;  // hook allocator, or none
  bool plugin = false;                // registered by a plug-in
};

const NodeTypeInfo* FindNodeType(int32_t type);
// Adds a plug-in type; false when the id is taken.
bool AddNodeType(NodeTypeInfo info);
// Forgets the plug-in types (their code is about to go) and keeps the host's.
void ResetNodeTypes();
// Host allocators of the built-in shaders.
NodeData* AllocBitmapShader();
NodeData* AllocFilterShader();
