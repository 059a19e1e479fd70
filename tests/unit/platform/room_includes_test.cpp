// The runtime's rooms include what the map in docs/host.md says, and only
// that: the map is read from the document and every include of the runtime's
// sources is held against it, so neither can drift from the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The cells of a Markdown table row, trimmed.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream row(line.substr(1));
  std::string cell;
  while (std::getline(row, cell, '|')) {
    const size_t first = cell.find_first_not_of(' ');
    const size_t last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

// The names in backticks of a cell: "`os/`, `scene/`" gives os/ and scene/.
std::vector<std::string> Quoted(const std::string& cell) {
  std::vector<std::string> names;
  static const std::regex kQuoted("`([^`]+)`");
  for (std::sregex_iterator it(cell.begin(), cell.end(), kQuoted), end; it != end; ++it)
    names.push_back((*it)[1]);
  return names;
}

// The map of the rooms: which rooms each may include, and which room each
// front-door header belongs to.
struct RoomMap {
  std::map<std::string, std::set<std::string>> allowed;  // room -> rooms it includes
  std::map<std::string, std::string> doorRoom;           // front-door header -> its room
};

std::string RoomName(const std::string& quoted) {
  return quoted.ends_with("/") ? quoted.substr(0, quoted.size() - 1) : quoted;
}

// Reads the two tables under "The runtime's rooms": rooms (room, what,
// rooms it includes) and the front door (headers, what, room).
RoomMap ReadRoomMap(const std::string& document, std::string* error) {
  RoomMap map;
  const size_t section = document.find("## The runtime's rooms");
  if (section == std::string::npos) {
    *error = "no section \"The runtime's rooms\"";
    return map;
  }
  std::stringstream lines(document.substr(section));
  std::string line;
  int table = 0;
  bool inTable = false;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line) && !line.starts_with("## ")) {
    if (!line.starts_with("|")) {
      inTable = false;
      continue;
    }
    if (!inTable) ++table, inTable = true;
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 3 || cells[0].starts_with("---") || !cells[0].starts_with("`")) continue;
    if (table == 1) {
      std::set<std::string>& uses = map.allowed[RoomName(Quoted(cells[0]).at(0))];
      for (const std::string& room : Quoted(cells[2])) uses.insert(RoomName(room));
    } else if (table == 2) {
      const std::vector<std::string> room = Quoted(cells[2]);
      for (const std::string& header : Quoted(cells[0]))
        map.doorRoom[header] = room.empty() ? "" : RoomName(room[0]);
    }
  }
  if (map.allowed.empty() || map.doorRoom.empty())
    *error = "the rooms or the front door table is missing";
  return map;
}

// An include that breaks the map, as "FILE: #include "X": why" (X as written,
// with its quotes or angle brackets).
struct Finding {
  std::string file;
  std::string include;
  std::string why;
};

// The room of a file by its path inside the runtime: its first folder, or for
// a front-door header the room the map gives it. Empty, with `why`, when the
// map does not place it.
std::string RoomOfFile(const std::string& relative, const RoomMap& map, std::string* why) {
  if (relative.starts_with("include/runtime/")) {
    const auto door = map.doorRoom.find(relative.substr(relative.rfind('/') + 1));
    if (door == map.doorRoom.end()) *why = "a front-door header the map does not name";
    return door == map.doorRoom.end() ? "" : door->second;
  }
  const std::string room = relative.substr(0, relative.find('/'));
  if (!map.allowed.count(room)) *why = "a folder the map does not name as a room";
  return map.allowed.count(room) ? room : "";
}

// An include line as the preprocessor reads it: blanks anywhere around the
// `#` and the word, the name in quotes or in angle brackets.
const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");

// Every room each room's files include (the front door's headers count for
// the room that implements them), and what cannot be placed.
std::map<std::string, std::set<std::string>> RoomsIncluded(const fs::path& runtime,
                                                           const fs::path& sdk, const RoomMap& map,
                                                           std::vector<Finding>* findings) {
  std::map<std::string, std::set<std::string>> used;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(runtime)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
      continue;
    const std::string relative = fs::relative(path, runtime).generic_string();
    if (relative.find('/') == std::string::npos) continue;  // the build file
    std::string why;
    const std::string room = RoomOfFile(relative, map, &why);
    if (room.empty()) {
      findings->push_back({relative, "", why});
      continue;
    }
    std::stringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (!std::regex_search(line, match, kInclude)) continue;
      const bool quoted = match[1] == "\"";
      const std::string written = match[1].str() + match[2].str() + (quoted ? "\"" : ">");
      // "scene/../host/x.h" is host's header whatever it passes through.
      const std::string include = fs::path(match[2].str()).lexically_normal().generic_string();
      const std::string first = include.substr(0, include.find('/'));
      const bool inFolder = include.find('/') != std::string::npos;
      std::string target;
      why.clear();
      if (quoted && fs::exists(path.parent_path() / include)) {
        // Beside the file, or reached from it with "..": the room it lands in.
        const fs::path landed = (path.parent_path() / include).lexically_normal();
        const std::string inRuntime = landed.lexically_relative(runtime).generic_string();
        if (inRuntime.starts_with("..")) {
          if (!landed.lexically_relative(sdk).generic_string().starts_with("..")) continue;
          findings->push_back({relative, written, "a file outside the runtime's rooms"});
          continue;
        }
        target = RoomOfFile(inRuntime, map, &why);
      } else if (first == "runtime" && inFolder) {
        target = RoomOfFile("include/" + include, map, &why);
      } else if (inFolder && map.allowed.count(first)) {
        target = first;
      } else if (fs::exists(sdk / include) || !quoted) {
        continue;  // the SDK, which every room implements a part of, or the system's
      } else {
        why = "neither a room's header nor the SDK's";
      }
      if (target.empty()) {
        findings->push_back({relative, written, why});
        continue;
      }
      if (target == room) continue;
      used[room].insert(target);
      if (!map.allowed.at(room).count(target))
        findings->push_back({relative, written, "room " + room + " may not include " + target});
    }
  }
  return used;
}

// A room reached again from itself along the includes: "scene -> images -> scene".
std::string FirstCircle(const std::map<std::string, std::set<std::string>>& allowed) {
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::string circle;
  std::function<void(const std::string&)> visit = [&](const std::string& room) {
    state[room] = 1;
    path.push_back(room);
    const auto uses = allowed.find(room);
    if (uses != allowed.end()) {
      for (const std::string& next : uses->second) {
        if (!circle.empty()) break;
        if (state[next] == 1) {
          for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
            circle += *it + " -> ";
          circle += next;
        } else if (state[next] == 0) {
          visit(next);
        }
      }
    }
    path.pop_back();
    state[room] = 2;
  };
  for (const auto& [room, uses] : allowed)
    if (circle.empty() && state[room] == 0) visit(room);
  return circle;
}

std::string Describe(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings)
    text += f.file + (f.include.empty() ? "" : ": #include " + f.include) + ": " + f.why + "\n";
  return text;
}

TEST(RoomIncludes, EveryIncludeIsOneTheMapAllowsAndTheMapListsNoMore) {
  std::string error;
  const RoomMap map = ReadRoomMap(ReadText(HOST_DOC), &error);
  ASSERT_EQ(error, "");
  std::vector<Finding> findings;
  const auto used = RoomsIncluded(RUNTIME_SOURCE, SDK_SOURCE, map, &findings);
  EXPECT_EQ(Describe(findings), "");
  // A room the map lets include another that it no longer uses is a map
  // that drifted too.
  for (const auto& [room, allowed] : map.allowed) {
    const auto it = used.find(room);
    const std::set<std::string> none;
    EXPECT_EQ(allowed, it == used.end() ? none : it->second) << "the map's line for " << room;
  }
}

TEST(RoomIncludes, TheGroundIncludesNoRoomNoneIncludesTheTopAndNoRoomIncludesItselfAround) {
  std::string error;
  const RoomMap map = ReadRoomMap(ReadText(HOST_DOC), &error);
  ASSERT_EQ(error, "");
  ASSERT_TRUE(map.allowed.count("ground") && map.allowed.count("host"));
  EXPECT_TRUE(map.allowed.at("ground").empty());
  for (const auto& [room, allowed] : map.allowed) {
    if (room == "host") continue;
    EXPECT_FALSE(allowed.count("host")) << room << " includes the top room";
  }
  EXPECT_EQ(FirstCircle(map.allowed), "");
}

// The checks themselves, on a small map and tree of their own.
TEST(RoomIncludes, AForbiddenIncludeOrACircleIsFound) {
  const std::string document =
      "## The runtime's rooms\n\n"
      "| room | what | includes |\n|---|---|---|\n"
      "| `ground/` | base | none |\n"
      "| `scene/` | nodes | `ground/` |\n"
      "| `images/` | pictures | `ground/`, `scene/` |\n\n"
      "| header | what | room |\n|---|---|---|\n"
      "| `faults.h` | faults | `ground/` |\n";
  std::string error;
  const RoomMap map = ReadRoomMap(document, &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(map.allowed.at("images"), (std::set<std::string>{"ground", "scene"}));
  EXPECT_EQ(map.doorRoom.at("faults.h"), "ground");

  testing_support::ScratchDir scratch;
  const fs::path root = scratch.path();
  auto write = [&](const std::string& file, const std::string& text) { scratch.Write(file, text); };
  write("sdk/scene.h", "");
  write("runtime/include/runtime/faults.h", "");
  write("runtime/ground/faults.cpp",
        "#include \"runtime/faults.h\"\n#include <vector>\n// #include \"scene/nodes.h\"\n");
  write("runtime/scene/nodes.cpp", "#include \"scene.h\"\n#include \"runtime/faults.h\"\n");
  write("runtime/images/bitmap.cpp", "#include \"scene/nodes.h\"\n#include \"ground/x.h\"\n");
  std::vector<Finding> findings;
  RoomsIncluded(root / "runtime", root / "sdk", map, &findings);
  EXPECT_EQ(Describe(findings), "");

  // scene reaching up into images, a door the map does not name, and a header of nowhere.
  write("runtime/scene/nodes.cpp",
        "#include \"images/bitmap.h\"\n#include \"runtime/other.h\"\n"
        "#include \"nowhere.h\"\n");
  findings.clear();
  RoomsIncluded(root / "runtime", root / "sdk", map, &findings);
  EXPECT_EQ(
      Describe(findings),
      "scene/nodes.cpp: #include \"images/bitmap.h\": room scene may not include images\n"
      "scene/nodes.cpp: #include \"runtime/other.h\": a front-door header the map does not name\n"
      "scene/nodes.cpp: #include \"nowhere.h\": neither a room's header nor the SDK's\n");

  // The ground reaching up into scene however the include is spelt: blanks
  // around the # and the word, angle brackets, or a path up and over.
  write("runtime/scene/nodes.cpp", "");
  write("runtime/scene/nodes.h", "");
  write("runtime/ground/utf8.cpp",
        "#include  \"scene/nodes.h\"\n"
        "  #  include \"scene/nodes.h\"\n"
        "#include <scene/nodes.h>\n"
        "#include \"../scene/nodes.h\"\n");
  findings.clear();
  RoomsIncluded(root / "runtime", root / "sdk", map, &findings);
  EXPECT_EQ(Describe(findings),
            "ground/utf8.cpp: #include \"scene/nodes.h\": room ground may not include scene\n"
            "ground/utf8.cpp: #include \"scene/nodes.h\": room ground may not include scene\n"
            "ground/utf8.cpp: #include <scene/nodes.h>: room ground may not include scene\n"
            "ground/utf8.cpp: #include \"../scene/nodes.h\": room ground may not include scene\n");

  std::map<std::string, std::set<std::string>> circular = map.allowed;
  circular["scene"].insert("images");
  EXPECT_EQ(FirstCircle(circular), "images -> scene -> images");
}

}  // namespace
