// The library check: every problem of a set, a set folder or a collection
// that a user would want to know before applying a set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace check {

// A SUN entry worth adding to a set: where the environment image is bright.
struct SunEntry {
  double u = 0.0, v = 0.0;
  int red = 255, green = 255, blue = 255;  // 0..255, as a set file gives colours
  double share = 0.0;                      // of the image's light
};

struct Finding {
  std::string key;      // the key or section the problem is about
  std::string problem;  // one sentence
  int line = 0;         // in the set file, from 1; 0 when it is about no line
  // A suggested sun; few findings have one, and a library has many findings.
  std::shared_ptr<const SunEntry> sun;
};

struct CheckedSet {
  std::string label;  // the set's folder name, or the file as given
  std::string file;   // the set file's full path
  std::string name;   // the set's name as read
  int nameLine = 0;   // the line of its Name key
  std::vector<Finding> findings;
};

struct CheckResult {
  std::vector<CheckedSet> sets;  // with the folders that cannot be read, each a finding
  int64_t setCount = 0;          // the sets read and checked
  int64_t collectionCount = 0;   // 0 when a set file or a set folder was given
  std::string error;             // why the path could not be read

  bool Clean() const;
  int64_t ProblemCount() const;
};

// Checks the set file, set folder, collection folder or library folder (a
// folder of collections) at `path`, finding its sets as the plug-in finds
// them. The sets of a library are labelled "COLLECTION/SET". A folder where
// no set is found is a finding. Answers false (with `error`) when the path
// cannot be read. The host must be started.
struct CheckOptions {
  // Compare each set's lighting with the light of its reflection image (or
  // HDR background): many hand-made sets keep their sun in the environment
  // image on purpose.
  bool lighting = false;
};
bool CheckPath(const std::string& path, CheckResult* result, const CheckOptions& options = {});

// Writes one line per finding: "SET: key: problem".
std::string TextReport(const CheckResult& result);
// One line that says what was checked and what was found, for a person:
// "checked 6,667 sets in 1 collection: 0 problems".
std::string Summary(const CheckResult& result);
// The same as JSON, every set listed, for tools.
std::string JsonReport(const CheckResult& result);

// The known key nearest to `key` by edit distance (letter case ignored), as
// the docs write it.
std::string NearestKey(const std::string& key);

}  // namespace check
