// Writes a collection for the whole-process benchmarks: COUNT set folders,
// each with a typical set file and, with --thumbnails, its 128 x 96 JPEG
// thumbnail. Usage: make_library FOLDER COUNT [--thumbnails]
//        make_library --image FILE WIDTH HEIGHT   (one gradient image)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "set_files.h"
#include "test_images.h"

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--image")
    return testing_support::WriteGradient(argv[2], std::atoi(argv[3]), std::atoi(argv[4])) ? 0 : 1;
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_library FOLDER COUNT [--thumbnails]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int count = std::atoi(argv[2]);
  const bool thumbnails = argc > 3 && std::string(argv[3]) == "--thumbnails";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // One thumbnail, copied into every set: each set has a file of its own.
  const std::filesystem::path thumb = folder / "template_thumb.jpg";
  if (thumbnails && !testing_support::WriteGradient(thumb.string(), 128, 96)) return 1;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "set%05d", i);
    const std::filesystem::path set = folder / name;
    std::filesystem::create_directory(set);
    std::ofstream(set / "set.ibl", std::ios::binary) << bench_support::TypicalSetFile(name);
    if (thumbnails) std::filesystem::copy_file(thumb, set / (std::string(name) + "_thumb.jpg"));
  }
  if (thumbnails) std::filesystem::remove(thumb);
  return 0;
}
