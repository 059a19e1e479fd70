// Runs the plug-in's code in-process, attached to the built plug-in folder
// (its res/ with the dialog layouts, descriptions and images), as the host
// would when it loads the library.
#pragma once

#include "c4d.h"
#include "host_fixture.h"
#include "test_paths.h"

namespace testing_support {

class PluginTest : public HostTest {
 protected:
  void SetUp() override;
  // Attaches the entry glue to `folder` (default: the built plug-in folder)
  // and sends plug-in messages 0 and 1.
  void Attach(const std::string& folder = ELVORA_PLUGIN_FOLDER);
};

}  // namespace testing_support
