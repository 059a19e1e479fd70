#include "options.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace ibl_make {

const char* const kUsage =
    "usage: ibl-make IMAGE|FOLDER ... --into COLLECTION [options]\n"
    "Makes one set folder in COLLECTION for each lat-long (2:1) HDR image given, or found\n"
    "directly in a FOLDER given (files ending in .exr, .hdr, .tif, .tiff, .pfm, .png, .jpg,\n"
    ".jpeg). The set is named after the image's file name: underscores and dashes become\n"
    "spaces and each word starts with a capital (harbour_dusk.exr gives \"Harbour Dusk\").\n"
    "\n"
    "Each set gets thumb.jpg (128 x 96, the middle of the view), preview.jpg, background.jpg\n"
    "(tone-mapped), reflection.hdr (linear) and environment.hdr: the diffuse light the image\n"
    "gives each direction (9-term spherical harmonics; a constant sky of radiance L gives L).\n"
    "Where the image has a clear sun, the set gets a sun there, its colour and strength from\n"
    "the sun's light. Pictures for people: exposed so the image's log-average luminance is\n"
    "0.18 (plus --exposure), then c (1 + c / 16) / (1 + c), then gamma 2.2.\n"
    "\n"
    "  --into FOLDER          the collection folder (made when missing)\n"
    "  --name TEXT            the set's name (a single image only)\n"
    "  --author, --location, --comment, --link TEXT   the set file's texts\n"
    "  --north U              where north lies in the image, 0 to 1 (default 0)\n"
    "  --extract-sun          take the sun's light out of the environment image, so the\n"
    "                         scene is not lit by the sun twice\n"
    "  --force                replace a set folder of the same name\n"
    "  --background-width N   at most N pixels across (default 16384)\n"
    "  --reflection-width N   at most N pixels across (default 2048)\n"
    "  --preview-width N      at most N pixels across (default 1024)\n"
    "  --environment-width N  N pixels across (default 128)\n"
    "  --environment-radiance the environment image is the image itself, shrunk, not its\n"
    "                         diffuse light (for sets whose lights are placed by hand)\n"
    "  --images-only          write only the images into the set folder and keep its set file\n"
    "  --exposure EV          brighter (or darker, below 0) pictures for people\n"
    "  --jobs N               images made at once (default: one per core)\n"
    "  --memory GIB           memory the images in flight may use (default: what is free)\n"
    "\n"
    "  --version              the version of ibl-make\n"
    "Options take their value as the next word or after \"=\" (--jobs=2).\n"
    "\n"
    "An existing set folder is kept (and counted as kept) unless --force; --force replaces\n"
    "the files ibl-make makes and keeps every other file of the folder, a set file edited\n"
    "by hand as NAME.ibl.before-ibl-make. Every file is written under a temporary name\n"
    "first and a set appears whole or not at all, also when the run is interrupted.\n"
    "An image that cannot be made gives one line and the others go on. Texts are at most\n"
    "200 (--name), 500 (--author, --location), 2000 (--link) and 5000 (--comment) bytes.\n"
    "Exit code: 0 every set made or kept, 1 some image failed, 2 a wrong command line.\n";

namespace {

bool WholeNumber(const std::string& word, int low, int high, int* out) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || v < low || v > high) return false;
  *out = static_cast<int>(v);
  return true;
}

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
  if (longest > 0 && text.size() > longest)
    return option + " is " + std::to_string(text.size()) + " bytes long; at most " +
           std::to_string(longest) + " fit in a set file";
  return "";
}

ParseResult ParseOptions(const std::vector<std::string>& words, Options* o, std::string* why) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& arg = words[i];
    if (arg == "--help" || arg == "-h") return ParseResult::Help;
    if (arg == "--version") return ParseResult::Version;
    if (arg == "--force") {
      o->force = true;
      continue;
    }
    if (arg == "--extract-sun") {
      o->extractSun = true;
      continue;
    }
    if (arg == "--images-only") {
      o->imagesOnly = true;
      continue;
    }
    if (arg == "--environment-radiance") {
      o->radianceEnvironment = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      o->inputs.push_back(arg);
      continue;
    }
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
                                                     "--memory"};
    if (!kWithValue.count(arg)) {
      *why = "unknown option " + arg;
      return ParseResult::Usage;
    }
    if (i + 1 >= words.size()) {
      *why = arg + " needs a value";
      return ParseResult::Usage;
    }
    const std::string& value = words[++i];
    std::string* text = arg == "--into"       ? &o->into
                        : arg == "--name"     ? &o->name
                        : arg == "--author"   ? &o->author
                        : arg == "--location" ? &o->location
                        : arg == "--comment"  ? &o->comment
                        : arg == "--link"     ? &o->link
                                              : nullptr;
    if (text) {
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
    const Size sizes[] = {{"--background-width", &o->backgroundWidth, 16, 65536},
                          {"--reflection-width", &o->reflectionWidth, 16, 65536},
                          {"--preview-width", &o->previewWidth, 16, 16384},
                          {"--environment-width", &o->environmentWidth, 8, 8192},
                          {"--jobs", &o->jobs, 1, 256}};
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
      if (!Real(value, &o->north) || o->north < 0.0 || o->north > 1.0) {
        *why = "--north takes a number from 0 to 1, not " + value;
        return ParseResult::Usage;
      }
      continue;
    }
    if (arg == "--exposure") {
      if (!Real(value, &o->exposure) || std::fabs(o->exposure) > 20.0) {
        *why = "--exposure takes a number of stops from -20 to 20, not " + value;
        return ParseResult::Usage;
      }
      continue;
    }
    if (!Real(value, &o->memoryGiB) || o->memoryGiB <= 0.0) {  // --memory
      *why = "--memory takes a number of GiB above 0, not " + value;
      return ParseResult::Usage;
    }
  }
  if (o->inputs.empty()) {
    *why = "no image or folder given";
    return ParseResult::Usage;
  }
  if (o->into.empty()) {
    *why = "--into COLLECTION is missing";
    return ParseResult::Usage;
  }
  if (!o->name.empty() && o->inputs.size() > 1) {
    *why = "--name names a single image's set, and " + std::to_string(o->inputs.size()) +
           " were given";
    return ParseResult::Usage;
  }
  if (o->name.find('/') != std::string::npos || o->name == "." || o->name == ".." ||
      (!o->name.empty() && o->name[0] == '.')) {
    *why = "--name must be usable as a folder name, not " + o->name;
    return ParseResult::Usage;
  }
  return ParseResult::Run;
}

}  // namespace ibl_make
