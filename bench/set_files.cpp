/*
 * Builds the text of set files for the benchmarks. The typical file has header, background,
 * environment, reflection and sun sections, three lights and one Lightsmith section, with every
 * line ended by CRLF and comment lines appended until it reaches 2048 bytes. The given name fills
 * the set's name and the names of its thumbnail, preview and image files. The full file is the
 * typical text padded further, to exactly 25000 bytes.
 */
#include "set_files.h"

namespace bench_support {

std::string TypicalSetFile(const std::string& name) {
  std::string s =
      "[Header]\r\n"
      "ICOfile = \"" +
      name +
      "_thumb.jpg\"\r\n"
      "PREVIEWfile = \"" +
      name +
      "_preview.jpg\"\r\n"
      "Name = \"" +
      name +
      "\"\r\n"
      "Author = \"Elvora sample studio\"\r\n"
      "Location = \"Harbour wall, late afternoon\"\r\n"
      "Comment = \"Low sun over water with a bright sky, warm key from the west and soft fill from "
      "the "
      "harbour buildings. Good for product shots and cars.\"\r\n"
      "GEOlat = 51.4545\r\nGEOlong = -2.5879\r\nLink = \"http://example.org/sets/" +
      name +
      "\"\r\n"
      "Date = 2012:07:14\r\nTime = 17:42:10\r\nHeight = 1.6\r\nNorth = 0.125\r\n\r\n"
      "[Background]\r\nBGfile = \"" +
      name +
      "_bg.jpg\"\r\nBGmap = 1\r\nBGu = 0\r\nBGv = 0\r\nBGheight = 4000\r\n\r\n"
      "[Enviroment]\r\nEVfile = \"" +
      name +
      "_env.hdr\"\r\nEVmap = 1\r\nEVu = 0\r\nEVv = 0\r\nEVheight = 256\r\n"
      "EVmulti = 1.0\r\nEVgamma = 2.2\r\n\r\n"
      "[Reflection]\r\nREFfile = \"" +
      name +
      "_ref.hdr\"\r\nREFmap = 1\r\nREFu = 0\r\nREFv = 0\r\n"
      "REFheight = 1024\r\nREFmulti = 1.0\r\nREFgamma = 2.2\r\n\r\n"
      "[Sun]\r\nSUNcolor = 255,244,214\r\nSUNmulti = 1.3\r\nSUNu = 0.312\r\nSUNv = 0.402\r\n\r\n";
  const char* lights[] = {"Window", "Bounce", "Rim"};
  for (int i = 0; i < 3; ++i) {
    // The u value is built as "0." + (i + 2) + "5", which gives 0.25, 0.35 and 0.45 for the three
    // lights.
    s += "[Light" + std::to_string(i + 1) + "]\r\nLIGHTname = \"" + lights[i] +
         "\"\r\nLIGHTcolor = 200,210,255\r\nLIGHTmulti = 0.45\r\nLIGHTu = 0." +
         std::to_string(i + 2) + "5\r\nLIGHTv = 0.38\r\n\r\n";
  }
  s += "[Lightsmith1]\r\nLSname = \"Softbox\"\r\nLSfile = \"softbox.hdr\"\r\nLSmaskfile = "
       "\"softbox_mask.png\"\r\n"
       "LSwidth = 120\r\nLSheight = 80\r\nLSareawidth = 100\r\nLSareaheight = 60\r\nLScolor = "
       "255,255,255\r\n"
       "LSmulti = 2.5\r\nLSobjectfile = \"softbox.obj\"\r\nLSframefile = \"softbox_frame.obj\"\r\n"
       "LSframecolor = 30,30,30\r\nLSscale = 1\r\nLSshape = Square\r\n";
  while (s.size() < 2048) s += "; notes of the set author\r\n";
  return s;
}

std::string FullSetFile(const std::string& name) {
  std::string s = TypicalSetFile(name);
  // Comment lines are added until the text reaches at least 25000 bytes. The resize then cuts it
  // to exactly 25000, which can leave the last line cut short without its CRLF.
  while (s.size() < 25000)
    s += "; padding line of a long set file, kept as comments by its author\r\n";
  s.resize(25000);
  return s;
}

}  // namespace bench_support
