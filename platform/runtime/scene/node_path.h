// Where a node sits in its document, as a path of list names and indexes.
#pragma once

#include <string>

#include "scene/node_state.h"

namespace host {

// "objects[0]/children[2]/tags[1]", "materials[3]/shaders[0]",
// "renderSettings/postEffects[1]/shaders[2]": each step names the list the
// node is in and its index there, counted from 0. A node outside every
// document starts with "detached" (a node on its own is just "detached").
std::string NodePath(const NodeState* node);

}  // namespace host
