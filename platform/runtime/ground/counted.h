// The host objects plug-ins allocate: each allocation can be made to fail on
// demand and each object is counted while it lives, so tests can prove both
// the failure paths and that nothing leaks.
#pragma once

#include "ground/service_hooks.h"

namespace host {

// Makes an object with `make` (which may reach private constructors), or
// answers null when a failure of `resource` was asked for.
template <typename Make>
auto CountedNew(Resource resource, Make make) -> decltype(make()) {
  if (internal::ShouldFail(resource)) return nullptr;
  auto* object = make();
  if (object) internal::CountLive(resource, +1);
  return object;
}

// Deletes an object made by CountedNew with `destroy` (which may reach
// private destructors) and clears the caller's pointer.
template <typename T, typename Destroy>
void CountedDelete(Resource resource, T*& object, Destroy destroy) {
  if (!object) return;
  destroy(object);
  object = nullptr;
  internal::CountLive(resource, -1);
}

}  // namespace host
