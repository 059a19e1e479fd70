#include "plugin_fixture.h"

namespace testing_support {

void PluginTest::SetUp() {
  HostTest::SetUp();
  Attach();
}

void PluginTest::Attach(const std::string& folder) {
  static std::string kept;  // the handle points at it for the rest of the run
  kept = folder;
  HostPluginHandle handle{kHostAbiVersion, 14034, kept.c_str()};
  ASSERT_EQ(c4d_main(kActionAttach, &handle, nullptr, nullptr), kEntryOk);
  c4d_main(kActionMessage, reinterpret_cast<void*>(intptr_t{0}), nullptr, nullptr);
  c4d_main(kActionMessage, reinterpret_cast<void*>(intptr_t{1}), nullptr, nullptr);
}

}  // namespace testing_support
