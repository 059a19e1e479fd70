/*
 * Writes each case's text as set.ibl through the ReaderTest fixture, reads it into the single
 * host-held record, and checks that record's fields. The record is reused across reads within a
 * test, so cases show what a re-read overwrites, resets or keeps. The areas covered are key
 * matching and value cleaning, line ends and comments, text encoding, the kReadBufferSize limit,
 * the sun, light and Lightsmith sections, and host failures injected through the host control
 * calls.
 */
#include <gtest/gtest.h>

#include "reader_fixture.h"
#include "runtime/host_control.h"

namespace {

using testing_support::ReaderTest;

class SetReader : public ReaderTest {};

TEST_F(SetReader, KeysMatchWithoutLetterCaseAndValuesAreCleaned) {
  struct Case {
    const char* line;
    const char* name;
  };
  // Keys match in any letter case. Blanks around the key and value are dropped, and quotes are
  // removed after trimming, so spaces inside quotes stay. Only the first '=' splits a line, so
  // "Sky = Blue" stays whole. An empty value stores an empty name.
  const Case cases[] = {
      {"name=Sky", "Sky"},
      {"NAME = Sky", "Sky"},
      {"  Name\t=\t\"Sky\"  ", "Sky"},
      {"name = \"  Sky  \"", "  Sky  "},
      {"name=Sky = Blue", "Sky = Blue"},
      {"name=", ""},
  };
  for (const Case& c : cases) {
    // Setting "before" each time proves the empty-value case writes an empty string rather than
    // leaving the field alone.
    record().name = HostString("before");
    Read(std::string(c.line) + "\n");
    EXPECT_EQ(record().name.ToUtf8(), c.name) << c.line;
  }
  for (const char* key : {"BGfile", "bgfile", "BGFILE"}) {
    Read(std::string(key) + "=bg.hdr\n");
    EXPECT_EQ(record().bgFile.ToUtf8(), "bg.hdr") << key;
  }
}

TEST_F(SetReader, EveryHeaderKeyReachesItsField) {
  Read(
      "[Header]\n"
      "icofile=ico.jpg\npreviewfile=pre.jpg\nname=Beach\nauthor=Ana\nlocation=Coast\n"
      "comment=Warm morning\ngeolat=-33.9\ngeolong=18.4\nlink=http://example.org\n"
      "date=2006:09:05\ntime=14:30:00\nheight=12.5\nnorth=0.25\n"
      "[Background]\nbgfile=bg.jpg\nbgmap=1\nbgu=0.1\nbgv=0.2\nbgheight=512\n"
      "[Enviroment]\nevfile=ev.hdr\nevmap=2\nevu=0.3\nevv=0.4\nevheight=256\nevmulti=1.5\nevgamma="
      "2.2\n"
      "[Reflection]\nreffile=ref.hdr\nrefmap=3\nrefu=0.5\nrefv=0.6\nrefheight=1024\nrefmulti=0."
      "8\nrefgamma=1.8\n"
      "[Sun]\nsuncolor=255,255,0\nsunmulti=3\nsunu=0.25\nsunv=0.5\n");
  const PresetData& r = record();
  EXPECT_EQ(r.icoFile.ToUtf8(), "ico.jpg");
  EXPECT_EQ(r.previewFile.ToUtf8(), "pre.jpg");
  EXPECT_EQ(r.name.ToUtf8(), "Beach");
  EXPECT_EQ(r.author.ToUtf8(), "Ana");
  EXPECT_EQ(r.location.ToUtf8(), "Coast");
  EXPECT_EQ(r.comment.ToUtf8(), "Warm morning");
  EXPECT_EQ(r.geoLat.ToUtf8(), "-33.9");
  EXPECT_EQ(r.geoLong.ToUtf8(), "18.4");
  EXPECT_EQ(r.link.ToUtf8(), "http://example.org");
  EXPECT_EQ(r.date.ToUtf8(), "2006:09:05");
  EXPECT_EQ(r.time.ToUtf8(), "14:30:00");
  EXPECT_EQ(r.height, 12.5);
  EXPECT_EQ(r.north, 0.25);
  EXPECT_EQ(r.bgFile.ToUtf8(), "bg.jpg");
  EXPECT_EQ(r.bgMap, 1);
  EXPECT_EQ(r.bgU, 0.1);
  EXPECT_EQ(r.bgV, 0.2);
  EXPECT_EQ(r.bgHeight, 512);
  EXPECT_EQ(r.evFile.ToUtf8(), "ev.hdr");
  EXPECT_EQ(r.evMap, 2);
  EXPECT_EQ(r.evU, 0.3);
  EXPECT_EQ(r.evV, 0.4);
  EXPECT_EQ(r.evHeight, 256);
  EXPECT_EQ(r.evMulti, 1.5);
  EXPECT_EQ(r.evGamma, 2.2);
  EXPECT_EQ(r.refFile.ToUtf8(), "ref.hdr");
  EXPECT_EQ(r.refMap, 3);
  EXPECT_EQ(r.refU, 0.5);
  EXPECT_EQ(r.refV, 0.6);
  EXPECT_EQ(r.refHeight, 1024);
  EXPECT_EQ(r.refMulti, 0.8);
  EXPECT_EQ(r.refGamma, 1.8);
  EXPECT_EQ(r.hasSun, 1);
  // Each channel of "255,255,0" is divided by 255, giving (1,1,0).
  EXPECT_EQ(r.sunColor, (Vec3{1, 1, 0}));
  EXPECT_EQ(r.sunMulti, 3);
  EXPECT_EQ(r.sunU, 0.25);
  EXPECT_EQ(r.sunV, 0.5);
  EXPECT_EQ(r.lightCount, 0);
  EXPECT_EQ(r.lightsmithCount, 0);
  EXPECT_FALSE(r.lights) << "no section, no block";
  EXPECT_FALSE(r.lightsmiths);
}

TEST_F(SetReader, LinesCommentsAndLineEnds) {
  // Every line end reads the same; the last line of a file read whole counts
  // without a line end too.
  for (const char* eol : {"\n", "\r", "\r\n"}) {
    std::string e = eol;
    // The file is far below the buffer size, so it counts as read whole, and "comment=Last" is
    // taken without a line end.
    Read("name=First" + e + "author=Ana" + e + "comment=Last");
    EXPECT_EQ(record().name.ToUtf8(), "First") << "eol " << int(eol[0]);
    EXPECT_EQ(record().author.ToUtf8(), "Ana");
    EXPECT_EQ(record().comment.ToUtf8(), "Last") << "the last line has no line end";
  }
  // The key matches without regard to letter case, with spaces around '=', and its value lands in
  // the element of the current [Light1] section.
  Read("[Light1]\nlightname=Key\nLIGHTv = 0.3");
  ASSERT_EQ(record().lightCount, 1);
  EXPECT_EQ(record().lights[0].v, 0.3) << "a section's last value, without a line end";
  Read("name=First\nname=Second\n");
  EXPECT_EQ(record().name.ToUtf8(), "Second") << "the last occurrence wins";
  record().author = HostString("kept");
  // Blanks before ';' still make a comment. A bracketed line, a line without '=' and a line with
  // nothing before '=' set no field, so author keeps the value set directly before the read.
  Read("   ;name=Commented\n;author=x\n[name=Bracketed]\nauthor\n=Nobody\n");
  EXPECT_EQ(record().name.ToUtf8(), "Second") << "comments and bracketed lines store nothing";
  EXPECT_EQ(record().author.ToUtf8(), "kept");
  // The explicit length keeps the zero bytes, which a C string literal would end at. The reader
  // drops them, leaving key "name" and value "Sky".
  Read(std::string("na\0me=S\0ky\n", 11));
  EXPECT_EQ(record().name.ToUtf8(), "Sky") << "zero bytes add nothing";
}

TEST_F(SetReader, TextReadsAsUtf8WhenItIsUtf8AndByteForByteOtherwise) {
  struct Case {
    const char* file;
    const char* name;  // as UTF-8
    const char* why;
  };
  // Each file is judged as a whole. If every high byte belongs to a well-formed UTF-8 sequence,
  // the text is taken as UTF-8; otherwise each byte becomes one character, and the expected UTF-8
  // then holds two bytes for each high byte. In the mixed case, one stray byte turns the valid
  // UTF-8 pair into two characters as well. A leading byte-order mark is dropped and does not
  // force UTF-8.
  const Case cases[] = {
      {"name=Caf\xE9\n", "Caf\xC3\xA9", "Latin-1: one byte, one character"},
      {"name=Z\xC3\xBCrich\n", "Z\xC3\xBCrich", "UTF-8 with a two-byte character"},
      {"name=\xE2\x82\xAC 5\nauthor=\xF0\x9F\x8C\x85\n", "\xE2\x82\xAC 5",
       "UTF-8 with three and four bytes"},
      {"name=Z\xC3\xBCrich \xE9t\xE9\n", "Z\xC3\x83\xC2\xBCrich \xC3\xA9t\xC3\xA9",
       "mixed: not UTF-8, read as Latin-1"},
      {"name=\xC3\x28\n", "\xC3\x83(", "an invalid sequence: Latin-1"},
      {"name=\xC0\xAF\n", "\xC3\x80\xC2\xAF", "an overlong form: Latin-1"},
      {"name=\xED\xA0\x80\n", "\xC3\xAD\xC2\xA0\xC2\x80", "an encoded surrogate: Latin-1"},
      {"name=plain\n", "plain", "ASCII is the same either way"},
      {"\xEF\xBB\xBFname=plain\n", "plain", "a byte-order mark is skipped"},
      {"\xEF\xBB\xBFname=Z\xC3\xBCrich\n", "Z\xC3\xBCrich", "a byte-order mark before UTF-8"},
      {"\xEF\xBB\xBF\r\nname=Caf\xE9\n", "Caf\xC3\xA9",
       "a mark on a Latin-1 file says nothing of it"},
  };
  for (const Case& c : cases) {
    Read(c.file);
    EXPECT_EQ(record().name.ToUtf8(), c.name) << c.why;
  }
}

TEST_F(SetReader, AFileOfExactlyTheBuffersSizeIsReadWhole) {
  std::string head = "name=Exact\n";
  std::string last = "comment=Tail";
  // The filler fills the file to exactly kReadBufferSize bytes. With a buffer of 25,000 bytes it
  // is 25,000 - 11 - 12 - 1 = 24,976 x's.
  std::string file =
      head + std::string(kReadBufferSize - head.size() - last.size() - 1, 'x') + "\n" + last;
  ASSERT_EQ(file.size(), static_cast<size_t>(kReadBufferSize));
  // Read returns the number of bytes read, here the full buffer.
  EXPECT_EQ(Read(file), kReadBufferSize);
  EXPECT_EQ(record().comment.ToUtf8(), "Tail") << "nothing follows: the last line counts";
  // Without clearing, the "Tail" from the first read would hide the loss below.
  record().comment = HostString();  // a re-read keeps what the file does not set
  // One byte more makes the file larger than the buffer, so its buffer-full is treated as cut.
  // "comment=Tail" has no line end inside it and is dropped, yet the return value is still the
  // buffer size.
  EXPECT_EQ(Read(file + "s"), kReadBufferSize);
  EXPECT_EQ(record().comment.ToUtf8(), "") << "one byte more: the line is cut, and lost";
}

TEST_F(SetReader, OnlyTheFirst25000BytesAreRead) {
  std::string head = "name=Long\n";
  // The filler is 24,982 bytes at a buffer of 25,000, so "author=Cut" begins at byte 24,993 and
  // runs past the buffer's end.
  std::string filler(kReadBufferSize - head.size() - 8, 'x');
  std::string file = head + filler + "\n" + "author=Cut\n" + "comment=Beyond\n";
  // "author=Cut" straddles byte 25000: that line is lost, and all after it.
  EXPECT_EQ(Read(file), kReadBufferSize);
  EXPECT_EQ(record().name.ToUtf8(), "Long");
  EXPECT_EQ(record().author.ToUtf8(), "");
  EXPECT_EQ(record().comment.ToUtf8(), "");
  // A short file returns its own size: "name=Short\n" is 11 bytes.
  EXPECT_EQ(Read("name=Short\n"), 11);
}

// A tool that has read a file's bytes already gets from them the record the
// file gives: the same first 25,000 bytes, the same cut line.
TEST_F(SetReader, BytesReadAlreadyGiveTheRecordTheFileGives) {
  // The light section gives lightCount a nonzero value to compare between the two paths.
  const std::string head = "name=Same\n[Light1]\nlightname=Key\n";
  const std::string last = "comment=Tail";
  const std::string exact =
      head + std::string(kReadBufferSize - head.size() - last.size() - 1, 'x') + "\n" + last;
  const std::string files[] = {
      "name=Short\ncomment=Tail",  // no line end after the last line
      exact,                       // exactly the buffer: the last line counts
      exact + "s",                 // one byte more: it is cut, and lost
      exact + "\n" + std::string(100000, 'y') + "\nauthor=Far\n",
  };
  std::vector<SetLine> lines;
  for (const std::string& file : files) {
    SCOPED_TRACE(file.size());
    // A re-read keeps what the file does not set, so without clearing, a comment from an earlier
    // file would stay where the cut file sets none.
    record().comment = HostString();  // a re-read keeps what the file does not set
    Read(file);
    PresetData fromBytes;
    // The folder and file name are taken from the file-read record so that those fields can match.
    // The whole-file flag is true only when the bytes fit the buffer: true for `exact`, false for
    // `exact + "s"`. This mirrors how the file path decides whether an unterminated last line
    // counts.
    ReadSetFromLines(record().setFolder, record().iblFile,
                     SetFileLines(file, file.size() <= static_cast<size_t>(kReadBufferSize), lines),
                     fromBytes, true);
    EXPECT_EQ(fromBytes.setFolder, record().setFolder);
    EXPECT_EQ(fromBytes.iblFile, record().iblFile);
    EXPECT_EQ(fromBytes.name.ToUtf8(), record().name.ToUtf8());
    EXPECT_EQ(fromBytes.comment.ToUtf8(), record().comment.ToUtf8());
    // Author is set by no file here: "author=Far" in the last file lies beyond the bytes read.
    EXPECT_EQ(fromBytes.author.ToUtf8(), "");
    EXPECT_EQ(fromBytes.lightCount, record().lightCount);
  }
  EXPECT_EQ(record().comment.ToUtf8(), "") << "the last file's comment line is cut";
}

TEST_F(SetReader, SunColours) {
  Read("suncolor=255, 0, 0\n");
  EXPECT_EQ(record().hasSun, 1);
  EXPECT_EQ(record().sunColor, (Vec3{1, 0, 0}));
  // The file gives no sunmulti, so the value left is the reset 1.0.
  EXPECT_EQ(record().sunMulti, 1.0) << "as reset";
  Read("suncolor=0,0,0\n");
  EXPECT_EQ(record().hasSun, 1);
  // hasSun follows whether a suncolor key is present, not what colour it gives.
  EXPECT_EQ(record().sunColor, (Vec3{0, 0, 0})) << "black, not the default white";
  Read("name=No sun\n");
  // The previous read set a black sun, yet a file without suncolor comes back with hasSun 0 and
  // white, so these fields are reset on each read.
  EXPECT_EQ(record().hasSun, 0);
  EXPECT_EQ(record().sunColor, (Vec3{1, 1, 1}));
}

constexpr const char* kThreeLights =
    "name=Lit\n"
    "[Light1]\nlightname=Key\nlightcolor=255,0,0\nlightmulti=2\nlightu=0.1\nlightv=0.2\n"
    "[Light2]\nlightname=Sun\nlightcolor=255,255,0\nlightmulti=5\nlightu=0.25\nlightv=0.5\n"
    "[Light3]\nlightname=Fill\nlightcolor=0,0,255\nlightmulti=0.5\nlightu=0.7\nlightv=0.8\n";

TEST_F(SetReader, ALightNamedSunBecomesTheSunWhenAsked) {
  // With sunFromLight, the light named Sun fills the sun fields from its colour, multi, u and v.
  // The lights after it move down one place, so the count drops to 2 while the block keeps its
  // capacity of 3.
  Read(kThreeLights, /*sunFromLight=*/true);
  const PresetData& r = record();
  EXPECT_EQ(r.hasSun, 1);
  EXPECT_EQ(r.sunColor, (Vec3{1, 1, 0}));
  EXPECT_EQ(r.sunMulti, 5);
  EXPECT_EQ(r.sunU, 0.25);
  EXPECT_EQ(r.sunV, 0.5);
  EXPECT_EQ(r.lightCount, 2);
  ASSERT_EQ(r.lights.capacity(), 3);
  EXPECT_EQ(r.lights[0].name.ToUtf8(), "Key");
  EXPECT_EQ(r.lights[1].name.ToUtf8(), "Fill");
  EXPECT_EQ(r.lights[1].u, 0.7);
  EXPECT_EQ(r.lights[2].name.ToUtf8(), "Fill") << "the leftover duplicate stays";

  // Without the flag, Sun stays light 2 and no sun is set.
  Read(kThreeLights, /*sunFromLight=*/false);
  EXPECT_EQ(record().hasSun, 0);
  EXPECT_EQ(record().lightCount, 3);
  EXPECT_EQ(record().lights[1].name.ToUtf8(), "Sun");
  EXPECT_EQ(record().lights[1].color, (Vec3{1, 1, 0}));

  // Because the file gives its own suncolor, no light is moved into the sun, and all three lights
  // stay.
  Read(std::string("suncolor=0,255,0\n") + kThreeLights, true);
  EXPECT_EQ(record().sunColor, (Vec3{0, 1, 0})) << "a set with its own sun keeps it";
  EXPECT_EQ(record().lightCount, 3);

  // The name matches in any letter case. The first match, "SUN", is taken, and "sun" moves down to
  // index 0.
  Read("[Light1]\nlightname=SUN\n[Light2]\nlightname=sun\n", true);
  EXPECT_EQ(record().lightCount, 1) << "only the first light named sun is taken";
  EXPECT_EQ(record().lights[0].name.ToUtf8(), "sun");
}

TEST_F(SetReader, SectionNumbering) {
  // A commented third header still counts, and its element stays as constructed.
  Read("[Light1]\nlightname=A\n[Light2]\nlightname=B\n;[Light3]\n;lightname=C\n");
  EXPECT_EQ(record().lightCount, 3);
  EXPECT_EQ(record().lights[2].name.ToUtf8(), "");
  EXPECT_EQ(record().lights[2].multi, 0.0);

  // Keys with no element are dropped: before any header, number 0, negative, past the count.
  Read(
      "lightname=Early\n[Light0]\nlightname=Zero\n[Light-1]\nlightname=Neg\n[Light9]\nlightname="
      "Far\n");
  // The block has one slot for each light header, three here, while the number in a header picks
  // slot 1 to count. 0, -1 and 9 pick none, so all three slots keep their constructed values.
  ASSERT_EQ(record().lights.capacity(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(record().lights[i].name.ToUtf8(), "") << i;

  // The lowest number there is (a saturated one) addresses nothing either.
  Read(
      "[Light1]\nlightname=A\n[Light-99999999999]\nlightname=B\n"
      "[Lightsmith1]\nlsname=C\n[Lightsmith-99999999999]\nlsname=D\n");
  // The saturated number still counts as a header for the block's size, which is 2, but addresses
  // no slot, so B and D are stored nowhere.
  ASSERT_EQ(record().lights.capacity(), 2);
  EXPECT_EQ(record().lights[0].name.ToUtf8(), "A");
  EXPECT_EQ(record().lights[1].name.ToUtf8(), "");
  ASSERT_EQ(record().lightsmiths.capacity(), 2);
  EXPECT_EQ(record().lightsmiths[0].name.ToUtf8(), "C");
  EXPECT_EQ(record().lightsmiths[1].name.ToUtf8(), "");

  // Numbers out of order address their own elements; "[Light 2]" reads 2.
  Read("[Light2]\nlightname=Second\n[Light 1]\nlightname=First\n");
  EXPECT_EQ(record().lights[0].name.ToUtf8(), "First");
  EXPECT_EQ(record().lights[1].name.ToUtf8(), "Second");

  // A Lightsmith header is no light header: its "smith" text is no number.
  Read("[Light1]\nlightname=L\n[Lightsmith1]\nlightname=Inside\nlsname=Card\n");
  // "lightname=Inside" under the Lightsmith header does not reach light 1, which keeps "L".
  EXPECT_EQ(record().lightCount, 1);
  EXPECT_EQ(record().lights[0].name.ToUtf8(), "L");
  EXPECT_EQ(record().lightsmithCount, 1);
  EXPECT_EQ(record().lightsmiths[0].name.ToUtf8(), "Card");

  // A header anywhere in a line counts, also after a key.
  Read("comment=see [Light1] below\nname=X\n");
  EXPECT_EQ(record().lightCount, 1);
  EXPECT_EQ(record().comment.ToUtf8(), "see [Light1] below");
}

TEST_F(SetReader, LightsmithSections) {
  Read(
      "[Lightsmith1]\nlsname=Softbox\nlsfile=card.hdr\nlsmaskfile=mask.png\nlswidth=2\nlsheight=1\n"
      "lsareawidth=3\nlsareaheight=4\nlscolor=255,128,0\nlsmulti=6\nlsobjectfile=card.obj\n"
      "lsframefile=frame.obj\nlsframecolor=0,0,255\nlsscale=1.5\nlsshape=Circular\n"
      "[Lightsmith2]\nlsshape=circular\n[Lightsmith3]\nlsshape=Oval\n");
  const PresetData& r = record();
  ASSERT_EQ(r.lightsmithCount, 3);
  ASSERT_EQ(r.lightsmiths.capacity(), 3);
  const LightsmithData& s = r.lightsmiths[0];
  EXPECT_EQ(s.name.ToUtf8(), "Softbox");
  EXPECT_EQ(s.file.ToUtf8(), "card.hdr");
  EXPECT_EQ(s.maskFile.ToUtf8(), "mask.png");
  EXPECT_EQ(s.width, 2);
  EXPECT_EQ(s.height, 1);
  EXPECT_EQ(s.areaWidth, 3);
  EXPECT_EQ(s.areaHeight, 4);
  // Green is 128/255, not rounded.
  EXPECT_EQ(s.color, (Vec3{1, 128 / 255.0, 0}));
  EXPECT_EQ(s.multi, 6);
  EXPECT_EQ(s.objectFile.ToUtf8(), "card.obj");
  EXPECT_EQ(s.frameFile.ToUtf8(), "frame.obj");
  EXPECT_EQ(s.frameColor, (Vec3{0, 0, 1}));
  EXPECT_EQ(s.scale, 1.5);
  EXPECT_EQ(s.shape, kShapeCircular);
  EXPECT_EQ(r.lightsmiths[1].shape, kShapeSquare) << "letter case counts";
  EXPECT_EQ(r.lightsmiths[2].shape, kShapeSquare);
  EXPECT_EQ(r.lightCount, 0);
}

TEST_F(SetReader, MissingFileKeepsTheResetRecord) {
  record().name = HostString("Kept");
  // A missing file reads 0 bytes and leaves the name set just before. The other fields shown hold
  // their reset defaults: empty text, a white sun and no lights or Lightsmiths.
  EXPECT_EQ(ReadExisting("absent.ibl"), 0);
  EXPECT_EQ(record().name.ToUtf8(), "Kept");
  EXPECT_EQ(record().bgFile.ToUtf8(), "");
  EXPECT_EQ(record().sunColor, (Vec3{1, 1, 1}));
  EXPECT_EQ(record().lightCount, 0);
  EXPECT_EQ(record().lightsmithCount, 0);
  EXPECT_TRUE(host::ConsoleLog().empty()) << "the reader reports nothing";
}

TEST_F(SetReader, FailuresAreReportedAndTheRestIsRead) {
  const std::string file = "name=Partial\n[Light1]\nlightname=A\n[Lightsmith1]\nlsname=B\n";
  // This count already includes the record block from SetUp, which the final check relies on.
  int64_t memory = host::Live(host::Resource::Memory);

  // When the first file object fails, Read returns 0, the record keeps "Before", and one line goes
  // to the console.
  host::FailNext(host::Resource::File, 1);
  record().name = HostString("Before");
  EXPECT_EQ(Read(file), 0);
  EXPECT_EQ(record().name.ToUtf8(), "Before");
  EXPECT_EQ(host::ConsoleLog(), std::vector<std::string>{"Failed to allocate BaseFile object."});

  // The Lightsmith block is made first, then the light block.
  host::ClearConsoleLog();
  // Failing the first memory block drops only the Lightsmiths; the name and the light are still
  // read, so one failure costs one block.
  host::FailNext(host::Resource::Memory, 1);
  Read(file);
  EXPECT_EQ(
      host::ConsoleLog(),
      std::vector<std::string>{"Elvora Loader: failed to allocate memory for Lightsmith data."});
  EXPECT_EQ(record().name.ToUtf8(), "Partial");
  EXPECT_EQ(record().lightsmithCount, 0);
  EXPECT_FALSE(record().lightsmiths);
  EXPECT_EQ(record().lightCount, 1);
  EXPECT_EQ(record().lights[0].name.ToUtf8(), "A");

  host::ClearConsoleLog();
  // The third argument lets one allocation through first, so the light block is the one that fails
  // and the Lightsmith is kept.
  host::FailNext(host::Resource::Memory, 1, 1);
  Read(file);
  EXPECT_EQ(host::ConsoleLog(),
            std::vector<std::string>{"Elvora Loader: failed to allocate memory for light data."});
  EXPECT_EQ(record().lightCount, 0);
  EXPECT_FALSE(record().lights);
  EXPECT_EQ(record().lightsmiths[0].name.ToUtf8(), "B");

  FreeList();
  // No file object is left live after the three reads.
  EXPECT_EQ(host::Live(host::Resource::File), 0);
  EXPECT_EQ(host::Live(host::Resource::Memory), memory - 1)
      << "only the record block itself was freed besides";
}

}  // namespace
