// One registered collection: a folder of sets under a display name.
#pragma once

#include "c4d.h"

struct CollectionEntry {
  HostString name;
  FilePath folder;
};
