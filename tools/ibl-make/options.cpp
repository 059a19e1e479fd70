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
    "An existing set folder is kept unless --force; every file is written under a temporary\n"
    "name first. An image that cannot be made gives one line and the others go on.\n"
    "Exit code: 0 every set made, 1 some image failed, 2 a wrong command line.\n";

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

// A set file holds one line per text.
bool OneLine(const std::string& text) {
  return text.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv, Options* o, std::string* why) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return ParseResult::Help;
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
    if (i + 1 >= argc) {
      *why = arg + " needs a value";
      return ParseResult::Usage;
    }
    const std::string value = argv[++i];
    std::string* text = arg == "--into"       ? &o->into
                        : arg == "--name"     ? &o->name
                        : arg == "--author"   ? &o->author
                        : arg == "--location" ? &o->location
                        : arg == "--comment"  ? &o->comment
                        : arg == "--link"     ? &o->link
                                              : nullptr;
    if (text) {
      if (!OneLine(value)) {
        *why = arg + " must be one line";
        return ParseResult::Usage;
      }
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
  if (o->name.find('/') != std::string::npos || o->name == "." || o->name == "..") {
    *why = "--name must be usable as a folder name, not " + o->name;
    return ParseResult::Usage;
  }
  return ParseResult::Run;
}

}  // namespace ibl_make
