// Code outside the host's runtime using every header of its front door: each
// must compile on its own, with only the runtime linked.
#include "runtime/canonical_json.h"
#include "runtime/container_json.h"
#include "runtime/dialog_control.h"
#include "runtime/environment_png.h"
#include "runtime/exact_numbers.h"
#include "runtime/font5x7.h"
#include "runtime/gadget_kind.h"
#include "runtime/gadget_view.h"
#include "runtime/host_control.h"
#include "runtime/image_library.h"
#include "runtime/image_limits.h"
#include "runtime/json_bytes.h"
#include "runtime/latlong_picture.h"
#include "runtime/native_names.h"
#include "runtime/scene_json.h"
#include "runtime/whole_file.h"

int main() {
  return 0;
}
