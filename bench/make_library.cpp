// Writes a collection for the whole-process benchmarks: COUNT set folders,
// each with a typical set file and, with --thumbnails, its 128 x 96 JPEG
// thumbnail. With --messy the thumbnails are as a real library's are after
// years of hands: of every ten, one is empty, one cut short, one missing, one
// a PNG and one a TIFF under the JPEG's name; every fiftieth folder holds no
// set, and every hundredth has a name that is not UTF-8.
// Usage: make_library FOLDER COUNT [--thumbnails|--messy]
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
    std::fprintf(stderr, "usage: make_library FOLDER COUNT [--thumbnails|--messy]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int count = std::atoi(argv[2]);
  const bool messy = argc > 3 && std::string(argv[3]) == "--messy";
  const bool thumbnails = messy || (argc > 3 && std::string(argv[3]) == "--thumbnails");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // One thumbnail of each kind, copied into the sets: each set has a file of
  // its own.
  const std::filesystem::path jpeg = folder / "template_thumb.jpg";
  const std::filesystem::path png = folder / "template_thumb.png";
  const std::filesystem::path tiff = folder / "template_thumb.tif";
  if (thumbnails && !testing_support::WriteGradient(jpeg.string(), 128, 96)) return 1;
  if (messy && !(testing_support::WriteGradient(png.string(), 128, 96) &&
                 testing_support::WriteGradient(tiff.string(), 128, 96)))
    return 1;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, messy && i % 100 == 99 ? "set%05d-Z\xFCrich" : "set%05d", i);
    const std::filesystem::path set = folder / name;
    std::filesystem::create_directory(set);
    if (messy && i % 50 == 49) continue;  // a folder that is no set
    std::ofstream(set / "set.ibl", std::ios::binary) << bench_support::TypicalSetFile(name);
    if (!thumbnails) continue;
    const std::filesystem::path thumb = set / (std::string(name) + "_thumb.jpg");
    switch (messy ? i % 10 : 9) {
      case 0:
        std::ofstream(thumb, std::ios::binary).flush();  // empty
        break;
      case 1:
        std::filesystem::copy_file(jpeg, thumb);
        std::filesystem::resize_file(thumb, 40);  // cut short
        break;
      case 2:
        break;  // missing
      case 3:
        std::filesystem::copy_file(png, thumb);
        break;
      case 4:
        std::filesystem::copy_file(tiff, thumb);
        break;
      default:
        std::filesystem::copy_file(jpeg, thumb);
    }
  }
  for (const auto& t : {jpeg, png, tiff}) std::filesystem::remove(t);
  return 0;
}
