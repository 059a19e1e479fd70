// Finding a post effect of the render settings by its type.
#pragma once

#include "c4d.h"

// The first post effect of `type`, in order; none without settings or such an effect.
inline PostEffect* FirstPostEffectOfType(RenderSettings* settings, int32_t type) {
  PostEffect* e = settings ? settings->GetFirstPostEffect() : nullptr;
  while (e && e->GetType() != type) e = e->GetNext();
  return e;
}
