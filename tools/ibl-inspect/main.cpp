// ibl-inspect: shows what the plug-in's reader makes of one set file.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check.h"
#include "command_line.h"
#include "elvora_version.h"
#include "preview.h"
#include "runtime/host_control.h"
#include "runtime/json_bytes.h"
#include "sets/set_reader.h"
#include "ui/option_table.h"

namespace {

using Json = nlohmann::ordered_json;

// Writes a vector as a three-number JSON array in x, y, z order, the form every colour in the
// record takes.
Json Colour(const Vec3& c) {
  return Json::array({c.x, c.y, c.z});
}
// Names and texts are written as UTF-8. The set folder and set file paths go through BytesToJson
// instead, so a path that is not UTF-8 keeps its bytes.
std::string Text(const HostString& s) {
  return s.ToUtf8();
}

Json LightJson(const LightData& l) {
  return {{"name", Text(l.name)},
          {"color", Colour(l.color)},
          {"multi", l.multi},
          {"u", l.u},
          {"v", l.v}};
}

Json LightsmithJson(const LightsmithData& s) {
  return {{"name", Text(s.name)},
          {"file", Text(s.file)},
          {"maskFile", Text(s.maskFile)},
          {"width", s.width},
          {"height", s.height},
          {"areaWidth", s.areaWidth},
          {"areaHeight", s.areaHeight},
          {"color", Colour(s.color)},
          {"multi", s.multi},
          {"objectFile", Text(s.objectFile)},
          {"frameFile", Text(s.frameFile)},
          {"frameColor", Colour(s.frameColor)},
          {"scale", s.scale},
          {"shape", s.shape}};
}

// Writes the record as the reader left it, with `bytes` (what ReadSet answered) as "bytesRead".
// Both the count and the capacity of the lights and the cards are written, because the arrays hold
// every slot and not only the counted ones.
Json PresetJson(const PresetData& p, int64_t bytes) {
  Json lights = Json::array();
  // Runs to capacity, not to lightCount, so slots past the count show what the reader left in them
  // too.
  for (int64_t i = 0; i < p.lights.capacity(); ++i) lights.push_back(LightJson(p.lights[i]));
  Json cards = Json::array();
  for (int64_t i = 0; i < p.lightsmiths.capacity(); ++i)
    cards.push_back(LightsmithJson(p.lightsmiths[i]));
  return {{"bytesRead", bytes},
          {"setFolder", host::BytesToJson(p.setFolder.Path())},
          {"iblFile", host::BytesToJson(p.iblFile.Path())},
          {"icoFile", Text(p.icoFile)},
          {"previewFile", Text(p.previewFile)},
          {"name", Text(p.name)},
          {"author", Text(p.author)},
          {"location", Text(p.location)},
          {"comment", Text(p.comment)},
          {"geoLat", Text(p.geoLat)},
          {"geoLong", Text(p.geoLong)},
          {"link", Text(p.link)},
          {"date", Text(p.date)},
          {"time", Text(p.time)},
          {"height", p.height},
          {"north", p.north},
          {"bgFile", Text(p.bgFile)},
          {"bgMap", p.bgMap},
          {"bgU", p.bgU},
          {"bgV", p.bgV},
          {"bgHeight", p.bgHeight},
          {"evFile", Text(p.evFile)},
          {"evMap", p.evMap},
          {"evU", p.evU},
          {"evV", p.evV},
          {"evHeight", p.evHeight},
          {"evMulti", p.evMulti},
          {"evGamma", p.evGamma},
          {"refFile", Text(p.refFile)},
          {"refMap", p.refMap},
          {"refU", p.refU},
          {"refV", p.refV},
          {"refHeight", p.refHeight},
          {"refMulti", p.refMulti},
          {"refGamma", p.refGamma},
          {"hasSun", p.hasSun},
          {"sunColor", Colour(p.sunColor)},
          {"sunMulti", p.sunMulti},
          {"sunU", p.sunU},
          {"sunV", p.sunV},
          {"lightCount", p.lightCount},
          {"lightCapacity", p.lights.capacity()},
          {"lights", lights},
          {"lightsmithCount", p.lightsmithCount},
          {"lightsmithCapacity", p.lightsmiths.capacity()},
          {"lightsmiths", cards}};
}

// Each mode's usage line stands with its text; the preview's comes from
// preview.cpp.
const char* kUsage =
    "usage: ibl-inspect SET.ibl [--no-sun-from-light]\n"
    "Reads one set file with the plug-in's reader and prints the record as JSON.\n"
    "Exit codes: 0 done, 1 the file cannot be read, 2 a usage error.\n";

// The leading spaces line this text up under the "usage: " that starts kUsage, since PrintUsage
// prints the texts one after another.
const char* kCheckUsage =
    "       ibl-inspect --check PATH [--json] [--lighting]\n"
    "Checks a set file, a set folder, a collection folder (every set in it, as the\n"
    "plug-in finds them) or a folder of collections (each of them, its sets shown as\n"
    "COLLECTION/SET) and prints one line per problem found, \"SET: key: problem\", or\n"
    "with --json the same for tools. A folder where no set is found is a problem.\n"
    "Standard error gets one line of what was checked: \"checked 12 sets in 1\n"
    "collection: 0 problems\". Exit code 0: nothing found, 1: problems found, 2: the\n"
    "path cannot be read.\n"
    "A set without a sun is given one when its environment image has a clear sun:\n"
    "the brightest cap of 5 degrees radius on the sphere (pixels weighted by their\n"
    "solid angle) holding at least 10% of the image's light, unless one of its\n"
    "lights stands within 10 degrees of it. A set's own sun further than 10 degrees\n"
    "from such a clear sun is reported. When the environment image has no clear sun\n"
    "(a made set's sun and lamps are taken out of it), the reflection image is\n"
    "looked at instead, or the background image when that is an HDR (.hdr, .exr,\n"
    ".pfm) and the reflection image is not.\n"
    "  --lighting   also compares the light the set gives (its environment image\n"
    "               times EVmulti, with the cosine, plus pi x multi x colour of its sun\n"
    "               and lights) with the light of that HDR image, in 64 directions: more\n"
    "               than 25% off in any is a problem. Sets that keep their sun in the\n"
    "               environment image on purpose are found by it too.\n";

const char* kCommonUsage =
    "       ibl-inspect --version | --help\n"
    "In the JSON a path that is not UTF-8 keeps its bytes: {\"bytes\": \"...\"}, with\n"
    "% and every byte outside a UTF-8 sequence written %XX.\n";

// Prints the modes in a fixed order: reading, --check, --preview, then the flags shared by all
// modes.
void PrintUsage(std::FILE* to) {
  std::fputs(kUsage, to);
  std::fputs(kCheckUsage, to);
  std::fputs(kPreviewUsage, to);
  std::fputs(kCommonUsage, to);
}

// A usage error: what was wrong, then the usage, on standard error.
int Usage(const std::string& why) {
  std::fprintf(stderr, "ibl-inspect: %s\n", why.c_str());
  PrintUsage(stderr);
  return 2;
}

// ibl-inspect --check PATH [--json] [--lighting]
int RunCheck(const std::string& path, bool json, const check::CheckOptions& checkOptions) {
  // The host is started with console echo off, so messages the reader writes do not reach the
  // terminal.
  host::Options options;
  options.echoConsole = false;
  host::Start(options);
  // A library's findings are a few hundred thousand small blocks, and the
  // process ends right after the report: the system takes them back at
  // once, faster than freeing them one by one.
  // (Held by a static, so a leak checker sees it still in reach.)
  static check::CheckResult* const kept = new check::CheckResult;
  check::CheckResult& result = *kept;
  // False when the path cannot be read, with the reason left in result.error; that case exits 2,
  // not 1.
  const bool readable = check::CheckPath(path, &result, checkOptions);
  // The host is shut down before the report is built, so building the report needs only the
  // CheckResult.
  host::Shutdown();
  if (!readable) {
    std::fprintf(stderr, "ibl-inspect: %s\n", result.error.c_str());
    return 2;
  }
  const std::string report = json ? check::JsonReport(result) : check::TextReport(result);
  std::fputs(report.c_str(), stdout);
  // Standard output is flushed first, so on a shared terminal the summary line comes after the
  // report.
  std::fflush(stdout);
  // For a person, who sees nothing else of a clean library.
  std::fprintf(stderr, "%s\n", check::Summary(result).c_str());
  // Exit 0 only for a clean result, 1 when anything was found.
  return result.Clean() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // --preview is recognised only as the first word; the preview mode parses the words after it
  // itself.
  const std::vector<std::string> words = CommandWords(argc, argv);
  if (!words.empty() && words[0] == "--preview")
    return RunPreview({words.begin() + 1, words.end()});
  std::string path;
  // Starts from a fresh ManagerOptions, so without --no-sun-from-light a set is read as the
  // plug-in reads it by default.
  bool sunFromLight = ManagerOptions().sunFromLight;  // as a fresh manager reads sets
  bool checkPath = false, json = false;
  check::CheckOptions checkOptions;
  // Options may stand in any order, and the first word that is not an option becomes the path. The
  // "one path" wording of a second path's error appears only when --check came before that word.
  for (const std::string& arg : words) {
    if (arg == "--no-sun-from-light") {
      sunFromLight = false;
    } else if (arg == "--check") {
      checkPath = true;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--lighting") {
      checkOptions.lighting = true;
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    } else if (arg == "--version") {
      std::puts("ibl-inspect " ELVORA_VERSION);
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else if (path.empty()) {
      path = arg;
    } else {
      return Usage(std::string(checkPath ? "one path" : "one set file") + " at a time, not also " +
                   arg);
    }
  }
  // These checks run after the whole parse, because --check may follow --json or --lighting.
  if (path.empty()) return Usage(checkPath ? "which path to check?" : "which set file?");
  if (json && !checkPath) return Usage("--json goes with --check");
  if (checkOptions.lighting && !checkPath) return Usage("--lighting goes with --check");
  if (checkPath) return RunCheck(path, json, checkOptions);
  std::error_code ec;
  // The error_code overload does not throw for a missing or unreachable path, and that case is
  // reported with exit 1 like any other unreadable file.
  if (!std::filesystem::is_regular_file(path, ec)) {
    std::fprintf(stderr, "ibl-inspect: %s is not a readable file\n", path.c_str());
    return 1;
  }
  // A regular file can still be unreadable, so read permission is tested separately to give a
  // clearer message.
  if (::access(path.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "ibl-inspect: %s cannot be read (permission denied)\n", path.c_str());
    return 1;
  }
  host::Options options;
  options.echoConsole = false;
  host::Start(options);

  // The path is made absolute and split into folder and file name, as ReadSet takes them.
  const FilePath file = AbsolutePath(FilePath(path));  // where the plug-in would look
  PresetData record;
  // The reader works in this caller-owned buffer of kReadBufferSize bytes and fills `lines` with
  // the file's lines.
  std::vector<char> buffer(kReadBufferSize);
  std::vector<SetLine> lines;
  const int64_t bytes = ReadSet(file.GetDirectory(), file.GetFileName(), record,
                                {buffer.data(), lines, sunFromLight});
  Json out = PresetJson(record, bytes);
  // Reader messages, held back because echo is off, are added as "console" only when there are
  // any.
  if (!host::ConsoleLog().empty()) out["console"] = host::ConsoleLog();
  // With error_handler_t::replace, invalid UTF-8 in a string is written as U+FFFD instead of
  // making dump throw.
  std::printf("%s\n", out.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
  // The host is shut down only after the console log has been copied into the JSON.
  host::Shutdown();
  return 0;
}
