/*
 * Parses the command-line words into Options in one pass from left to right, then checks the
 * options that depend on each other. --help and --version return at once wherever they stand. Any
 * other problem returns ParseResult::Usage with a one-line reason in *why, and only a complete,
 * consistent command line gives Run. TextProblem is exported as well, to check a text against what
 * one line of a set file can hold; kUsage holds the help text.
 */
#include "options.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "naming.h"

namespace ibl_make {

const char* const kUsage =
    "usage: ibl-make IMAGE|FOLDER ... --into COLLECTION [options]\n"
    "Makes one set folder in COLLECTION for each lat-long (2:1) HDR image given, or found\n"
    "in a FOLDER given or the folders below it (files ending in .exr, .hdr, .tif, .tiff,\n"
    ".pfm, .png, .jpg, .jpeg). The set is named after the image's file name: underscores\n"
    "and dashes become spaces and each word starts with a capital (harbour_dusk.exr gives\n"
    "\"Harbour Dusk\"), after the names of the folders below FOLDER that hold it\n"
    "(outdoor/city.exr gives \"Outdoor - City\").\n"
    "\n"
    "Each set gets thumb.jpg (128 x 96, the middle of the view), preview.jpg, background.jpg\n"
    "(tone-mapped), reflection.hdr (the image's light) and environment.hdr (the image's\n"
    "light without its compact sources, averaged down). Each compact bright source (a sun,\n"
    "a lamp, a spotlight: clearly brighter than what is around it, within 8 degrees) becomes\n"
    "a light of the set, [Light1] \"Lamp 1\" and on, brightest first; the one that dominates\n"
    "an image outdoors by day becomes the sun. A light's LIGHTmulti (SUNmulti) is the light\n"
    "it gives a surface facing it divided by pi, so the set lights a scene as its image does.\n"
    "Exposure: the pictures are exposed so the image's log-average luminance is 0.18 (plus\n"
    "--exposure), then c (1 + c / 16) / (1 + c), then gamma 2.2; the HDR images and every\n"
    "light's brightness are multiplied by the same exposure, which the set file's first\n"
    "line gives. One line per image says what was found and the exposure in stops.\n"
    "\n"
    "  --into FOLDER          the collection folder (made when missing)\n"
    "  --name TEXT            the set's name (a single image only)\n"
    "  --author, --location, --comment, --link TEXT   the set file's texts\n"
    "  --north U              where north lies in the image, 0 to 1 (default 0)\n"
    "  --max-lights N         at most N sources become the sun and lights (default 8, 0 to 64)\n"
    "  --no-sun               no source becomes the sun: the strongest is a light too\n"
    "  --sun U,V              the sun stands at U, V (0 to 1); its light is measured there\n"
    "  --environment-only     the environment image whole, and no sun and no lights\n"
    "  --force                replace a set folder of the same name\n"
    "  --background-width N   at most N pixels across (default 16384)\n"
    "  --reflection-width N   at most N pixels across (default 2048)\n"
    "  --preview-width N      at most N pixels across (default 1024)\n"
    "  --environment-width N  N pixels across (default 128)\n"
    "  --images-only          write only the images into the set folder and keep its set\n"
    "                         file: the images hold the image's light whole, at exposure 1\n"
    "  --exposure EV          brighter (or darker, below 0) pictures and light\n"
    "  --same-exposure        every image exposed as the first image given (a folder's\n"
    "                         images in name order)\n"
    "  --shard K/N            make only the K-th of N parts of the images (split by name),\n"
    "                         so N machines fill one collection together\n"
    "  --jobs N               images made at once (default: one per core)\n"
    "  --memory GIB           memory the images in flight may use (default: what is free)\n"
    "\n"
    "  --extract-sun, --environment-radiance   accepted and ignored: the sources always\n"
    "                         leave the environment image, which is always light\n"
    "  --version              the version of ibl-make\n"
    "Options take their value as the next word or after \"=\" (--jobs=2).\n"
    "\n"
    "An existing set (a folder of its name with a set file) is kept, and counted as kept,\n"
    "unless --force; --force replaces the files ibl-make makes and keeps every other file\n"
    "of the folder, a set file edited by hand as NAME.ibl.before-ibl-make (then -2, -3...:\n"
    "none kept before is replaced). Every file is written under a temporary name first and\n"
    "a set appears whole or not at all, also when the run is interrupted or killed.\n"
    "An image that cannot be made gives one line and the others go on. Texts are at most\n"
    "200 (--name), 500 (--author, --location), 2000 (--link) and 5000 (--comment) bytes.\n"
    "Exit code: 0 every set made or kept, 1 some image failed, 2 a wrong command line.\n";

namespace {

// Accepts a word only when strtol reads all of it as a number from low to high: for 1 to 256, "12"
// passes while "12x", "" and "300" fail; *out is left untouched on failure.
bool WholeNumber(const std::string& word, int low, int high, int* out) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || v < low || v > high) return false;
  *out = static_cast<int>(v);
  return true;
}

// Accepts only a word that strtod reads entirely and whose value is finite, so "inf", "nan" and
// "0.5x" fail; unlike WholeNumber it writes *out even when it fails.
bool Real(const std::string& word, double* out) {
  char* end = nullptr;
  *out = std::strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0' && std::isfinite(*out);
}

// The longest texts, so that every key and text of a set file stays well
// within the bytes the loader reads, even with each character in two bytes.
struct TextOption {
  const char* option;
  size_t longest;
};
// --into has 0, so ParseOptions never passes its value to TextProblem; the other limits are the
// byte counts kUsage states.
constexpr TextOption kTexts[] = {{"--name", 200},     {"--author", 500}, {"--location", 500},
                                 {"--comment", 5000}, {"--link", 2000},  {"--into", 0}};

}  // namespace

std::string TextProblem(const std::string& option, const std::string& text, size_t longest) {
  // A set file holds one line per text.
  if (text.find_first_of("\r\n") != std::string::npos) return option + " must be one line";
  // The loader takes a line holding "[Light" (or "[Lightsmith") for a section.
  if (text.find("[Light") != std::string::npos)
    return option + " cannot hold \"[Light\": a set file's line with it starts a light section";
  // It drops every double quote at a value's start and end.
  if (!text.empty() && (text.front() == '"' || text.back() == '"'))
    return option + " cannot start or end with a double quote: the set file would lose it";
  // A limit of 0 means no limit, and length is counted in bytes, so 200 bytes may hold only 100
  // two-byte characters.
  if (longest > 0 && text.size() > longest)
    return option + " is " + std::to_string(text.size()) + " bytes long; at most " +
           std::to_string(longest) + " fit in a set file";
  return "";
}

// Fields not named on the command line keep the values *o came with; *why holds the reason
// whenever Usage is returned.
ParseResult ParseOptions(const std::vector<std::string>& words, Options* o, std::string* why) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& arg = words[i];
    // Help and version end the parse at once, whatever words follow and whatever problems those
    // would have had.
    if (arg == "--help" || arg == "-h") return ParseResult::Help;
    if (arg == "--version") return ParseResult::Version;
    if (arg == "--force") {
      o->force = true;
      continue;
    }
    // What these asked for is what every run does now.
    if (arg == "--extract-sun" || arg == "--environment-radiance") continue;
    // Each switch sets its field and the `switched` flag in one assignment, so giving one twice is
    // harmless.
    const struct {
      const char* option;
      bool* field;
    } switches[] = {{"--images-only", &o->imagesOnly},
                    {"--environment-only", &o->environmentOnly},
                    {"--no-sun", &o->noSun},
                    {"--same-exposure", &o->sameExposure}};
    bool switched = false;
    for (const auto& sw : switches)
      if (arg == sw.option) switched = *sw.field = true;
    if (switched) continue;
    // Any word not starting with "--" is an input, so a single-dash word other than -h, such as
    // "-v", is taken as an image or folder.
    if (arg.rfind("--", 0) != 0) {
      o->inputs.push_back(arg);
      continue;
    }
    // Every option that takes a value must be listed here, or it is refused as unknown before its
    // handling below is reached.
    static const std::set<std::string> kWithValue = {"--into",
                                                     "--name",
                                                     "--author",
                                                     "--location",
                                                     "--comment",
                                                     "--link",
                                                     "--north",
                                                     "--background-width",
                                                     "--reflection-width",
                                                     "--preview-width",
                                                     "--environment-width",
                                                     "--exposure",
                                                     "--jobs",
                                                     "--memory",
                                                     "--max-lights",
                                                     "--sun",
                                                     "--shard"};
    if (!kWithValue.count(arg)) {
      *why = "unknown option " + arg;
      return ParseResult::Usage;
    }
    if (i + 1 >= words.size()) {
      *why = arg + " needs a value";
      return ParseResult::Usage;
    }
    // The next word is always the value, even one starting with "--": "--name --force" names the
    // set "--force"; a repeated option keeps its last value.
    const std::string& value = words[++i];
    std::string* text = arg == "--into"       ? &o->into
                        : arg == "--name"     ? &o->name
                        : arg == "--author"   ? &o->author
                        : arg == "--location" ? &o->location
                        : arg == "--comment"  ? &o->comment
                        : arg == "--link"     ? &o->link
                                              : nullptr;
    if (text) {
      // TextProblem runs only for options with a limit and leaves *why empty or holding the
      // reason; the field is set only when it is empty.
      for (const TextOption& t : kTexts)
        if (arg == t.option && t.longest > 0) *why = TextProblem(arg, value, t.longest);
      if (!why->empty()) return ParseResult::Usage;
      *text = value;
      continue;
    }
    struct Size {
      const char* option;
      int* field;
      int low, high;
    };
    // Each width, the job count and the light count have their own inclusive range; --max-lights 0
    // is allowed.
    const Size sizes[] = {{"--background-width", &o->backgroundWidth, 16, 65536},
                          {"--reflection-width", &o->reflectionWidth, 16, 65536},
                          {"--preview-width", &o->previewWidth, 16, 16384},
                          {"--environment-width", &o->environmentWidth, 8, 8192},
                          {"--jobs", &o->jobs, 1, 256},
                          {"--max-lights", &o->maxLights, 0, 64}};
    bool known = false;
    for (const Size& s : sizes)
      if (arg == s.option) {
        known = true;
        if (!WholeNumber(value, s.low, s.high, s.field)) {
          *why = arg + " takes a whole number from " + std::to_string(s.low) + " to " +
                 std::to_string(s.high) + ", not " + value;
          return ParseResult::Usage;
        }
      }
    if (known) continue;
    if (arg == "--north") {
      // Values outside 0 to 1 are refused, not wrapped: --north 1.5 is a usage error.
      if (!Real(value, &o->north) || o->north < 0.0 || o->north > 1.0) {
        *why = "--north takes a number from 0 to 1, not " + value;
        return ParseResult::Usage;
      }
      continue;
    }
    if (arg == "--exposure") {
      // The limit is on the magnitude, so -20 and 20 pass and 20.5 fails.
      if (!Real(value, &o->exposure) || std::fabs(o->exposure) > 20.0) {
        *why = "--exposure takes a number of stops from -20 to 20, not " + value;
        return ParseResult::Usage;
      }
      continue;
    }
    if (arg == "--sun") {
      const size_t comma = value.find(',');
      // U is everything before the first comma and V everything after it, so "0.6,0.25" gives U
      // 0.6 and V 0.25, while "0.6,0.25,1" fails because Real does not stop at the second comma.
      if (comma == std::string::npos || !Real(value.substr(0, comma), &o->sunU) ||
          !Real(value.substr(comma + 1), &o->sunV) || o->sunU < 0.0 || o->sunU > 1.0 ||
          o->sunV < 0.0 || o->sunV > 1.0) {
        *why = "--sun takes U,V, two numbers from 0 to 1, not " + value;
        return ParseResult::Usage;
      }
      o->sunAt = true;
      continue;
    }
    if (arg == "--shard") {
      const size_t slash = value.find('/');
      // N is read first because it bounds K: "3/4" gives shard 3 of 4 shards, while "5/4" and
      // "0/4" fail.
      if (slash == std::string::npos ||
          !WholeNumber(value.substr(slash + 1), 1, 100000, &o->shards) ||
          !WholeNumber(value.substr(0, slash), 1, o->shards, &o->shard)) {
        *why = "--shard takes K/N, the K-th of N parts (1 <= K <= N), not " + value;
        return ParseResult::Usage;
      }
      continue;
    }
    // Every other option with a value has been handled above, so only --memory reaches here; 0 and
    // negative amounts are refused.
    if (!Real(value, &o->memoryGiB) || o->memoryGiB <= 0.0) {  // --memory
      *why = "--memory takes a number of GiB above 0, not " + value;
      return ParseResult::Usage;
    }
  }
  // The checks across options come only after every word is read, so their order on the command
  // line does not matter.
  if (o->inputs.empty()) {
    *why = "no image or folder given";
    return ParseResult::Usage;
  }
  if (o->into.empty()) {
    *why = "--into COLLECTION is missing";
    return ParseResult::Usage;
  }
  // A folder given counts as one input here, so --name with a single folder passes this test.
  if (!o->name.empty() && o->inputs.size() > 1) {
    *why = "--name names a single image's set, and " + std::to_string(o->inputs.size()) +
           " were given";
    return ParseResult::Usage;
  }
  // --name is used as the set folder's name, so ".." or a name holding "/" is refused before any
  // folder is made.
  if (!o->name.empty() && !FolderNameProblem(o->name).empty()) {
    *why = "--name must be usable as a folder name, not " + o->name + ": " +
           FolderNameProblem(o->name);
    return ParseResult::Usage;
  }
  if (o->sunAt && o->noSun) {
    *why = "--sun and --no-sun ask for opposite things";
    return ParseResult::Usage;
  }
  // --environment-only passes alone; with --sun or --no-sun it is refused, as --sun with --no-sun
  // is just above.
  if (o->environmentOnly && (o->sunAt || o->noSun)) {
    *why = "--environment-only makes no sun, so --sun and --no-sun have nothing to do";
    return ParseResult::Usage;
  }
  return ParseResult::Run;
}

}  // namespace ibl_make
