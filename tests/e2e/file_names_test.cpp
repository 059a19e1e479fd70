// A collection folder keeps its name's exact bytes through the host: the
// manager lists its sets, the preferences store it, a restarted host reads
// it back, and the editor is started on the set's own file. On Windows the
// names go through the wide file calls and the editor gets one quoted
// command line, which must split back into exactly the program and the set.
#ifdef _WIN32
// clang-format off
#include <windows.h>
// clang-format on
#include <shellapi.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "run_host.h"
#include "runtime/json_bytes.h"
#include "runtime/native_names.h"
#include "test_paths.h"

#ifdef _WIN32
#include "os/windows_names.h"
#endif

namespace {

using nlohmann::json;

struct Name {
  const char* what;
  std::string bytes;
};

const Name kNames[] = {
    {"ASCII", "Studio"},
    {"Latin-1, not UTF-8", "caf\xe9 cr\xe8me"},
    {"UTF-8", "caf\xc3\xa9 cr\xc3\xa8me"},
    {"outside the BMP", "\xf0\x9f\x8c\x85 sunrise \xf0\x9f\x8c\x87"},
    {"spaces and a quote", "Bob's HDR sets"},
    {"ampersand", "rock & roll"},
    {"percent signs", "100% %PATH% done"},
    {"leading dash", "-x --prefs"},
};

// Folders and files made under their exact names, through the host's own
// mapping of names, as a person's files are. (The C++ library's folder calls
// on Windows refuse a name that is not UTF-8.)
void MakeFolder(const std::string& path) {
#ifdef _WIN32
  ASSERT_TRUE(CreateDirectoryW(host::NativePath(path).c_str(), nullptr)) << path;
#else
  ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
#endif
}

void MakeFile(const std::string& path, const std::string& text) {
  std::ofstream out(host::NativePath(path), std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

#ifdef _WIN32
// The arguments a Windows program makes of its command line.
std::vector<std::string> SplitAsWindowsDoes(const std::string& line) {
  const std::u16string wide = host::os::WideName(line);
  int count = 0;
  wchar_t** words = CommandLineToArgvW(
      reinterpret_cast<const wchar_t*>(std::wstring(wide.begin(), wide.end()).c_str()), &count);
  std::vector<std::string> out;
  for (int i = 0; words && i < count; ++i)
    out.push_back(host::os::NameBytes(std::u16string(words[i], words[i] + wcslen(words[i]))));
  if (words) LocalFree(words);
  return out;
}
#endif

TEST(FileNames, ACollectionFolderKeepsItsBytesThroughPreferencesAndTheEditorsCommandLine) {
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.what);
    testing_support::ScratchDir dir;
    const std::string collection = dir.str() + "/" + name.bytes;
    const std::string editor = collection + "/editor";
#ifdef _WIN32
    // A name that is not UTF-8 maps to lone surrogates, which NTFS stores;
    // wine keeps names as UTF-8 on a Linux disk and refuses them.
    if (!host::IsUtf8(name.bytes) &&
        !CreateDirectoryW(host::NativePath(collection).c_str(), nullptr)) {
      std::printf("%s: this file system refuses the name; left out\n", name.what);
      continue;
    }
    RemoveDirectoryW(host::NativePath(collection).c_str());
#endif
    for (const std::string& folder : {collection, collection + "/Dawn", editor}) MakeFolder(folder);
    MakeFile(collection + "/Dawn/dawn.ibl", "name=Dawn\n");
    MakeFile(editor + "/elvoraedit.exe", "");
    const std::string prefs = dir.str() + "/prefs.json";
    const std::string host =
        "--plugins " + std::string(PLUGINS) + " --os 1 --dry-run --prefs " + prefs;
    const std::string first = "execute 1025128\nmodal set 10088 Names\nmodal set 10089 \"" +
                              collection + "\"\nmodal press 1\npress 10064\nset 10066 \"" + editor +
                              "\"\npress 10028\ndump programs " + dir.str() +
                              "/first.json\npress 6007\nclose\n";
    auto r = testing_support::RunHost(host + " --script " + dir.Write("first.script", first));
    ASSERT_EQ(r.status, 0) << r.out;
    // A second host starts from the saved preferences alone.
    const std::string second =
        "execute 1025128\npress 10028\ndump programs " + dir.str() + "/second.json\n";
    r = testing_support::RunHost(host + " --script " + dir.Write("second.script", second));
    ASSERT_EQ(r.status, 0) << r.out;

    const std::string set = collection + "/Dawn/dawn.ibl";
    for (const char* dump : {"first.json", "second.json"}) {
      const json programs = json::parse(testing_support::ReadFile(dir.str() + "/" + dump));
      ASSERT_EQ(programs.size(), 1u) << dump << programs.dump();
      const json& start = programs[0];
      // A name that is not UTF-8 is dumped as {"bytes": ...}, exactly.
      auto bytes = [&](const char* key) {
        std::string out;
        EXPECT_TRUE(host::BytesFromJson(start[key], &out)) << key << start.dump();
        return out;
      };
      EXPECT_EQ(bytes("program"), editor + "/elvoraedit.exe") << dump;
      EXPECT_EQ(bytes("argument"), set) << dump;
#ifdef _WIN32
      const std::string line = bytes("commandLine");
      EXPECT_EQ(SplitAsWindowsDoes(line),
                (std::vector<std::string>{editor + "/elvoraedit.exe", set}))
          << line;
#else
      EXPECT_FALSE(start.contains("commandLine")) << "a POSIX program gets an argument vector";
#endif
    }
  }
}

}  // namespace
