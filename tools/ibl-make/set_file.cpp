#include "set_file.h"

#include <cstdio>

namespace ibl_make {
namespace {

std::string Number(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string Significant(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

void Text(std::string& out, const char* key, const std::string& value) {
  if (!value.empty()) out += std::string(key) + " = \"" + value + "\"\n";
}

void Plain(std::string& out, const char* key, const std::string& value) {
  if (!value.empty()) out += std::string(key) + " = " + value + "\n";
}

}  // namespace

std::string SetFileText(const SetFileContents& s) {
  std::string out = "; Made by ibl-make.\n[Header]\n";
  Text(out, "ICOfile", "thumb.jpg");
  Text(out, "PREVIEWfile", "preview.jpg");
  Text(out, "Name", s.name);
  Text(out, "Author", s.author);
  Text(out, "Location", s.location);
  Text(out, "Comment", s.comment);
  Plain(out, "GEOlat", s.latitude);
  Plain(out, "GEOlong", s.longitude);
  Text(out, "Link", s.link);
  Plain(out, "Date", s.date);
  Plain(out, "Time", s.time);
  Plain(out, "North", Number(s.north, 4));
  // The images are linear light: gamma 1 shows them as they are.
  out +=
      "\n[Background]\nBGfile = \"background.jpg\"\n"
      "\n[Environment]\nEVfile = \"environment.hdr\"\nEVmulti = 1.0\nEVgamma = 1.0\n"
      "\n[Reflection]\nREFfile = \"reflection.hdr\"\nREFmulti = 1.0\nREFgamma = 1.0\n";
  if (s.sun) {
    const SunEntry& sun = *s.sun;
    out += "\n[Sun]\nSUNcolor = " + std::to_string(sun.red) + "," + std::to_string(sun.green) +
           "," + std::to_string(sun.blue) + "\nSUNmulti = " + Significant(sun.multi) +
           "\nSUNu = " + Number(sun.u, 4) + "\nSUNv = " + Number(sun.v, 4) + "\n";
  }
  return out;
}

}  // namespace ibl_make
