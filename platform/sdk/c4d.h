// Everything a plug-in may use of the host.
#pragma once

#include "base_bitmap.h"
#include "c4d_main.h"
#include "file_path.h"
#include "ge_dialog.h"
#include "host_memory.h"
#include "host_services.h"
#include "host_string.h"
#include "node_data.h"
#include "parallel.h"
#include "param_container.h"
#include "plugin_registry.h"
#include "scene.h"
#include "sort_search.h"
#include "user_area.h"
