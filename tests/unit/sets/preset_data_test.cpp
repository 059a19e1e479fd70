/*
 * Checks how a preset record owns its shared light and Lightsmith blocks: which fields a reset
 * keeps, that copies share blocks by reference count, that each block is freed once when its last
 * holder goes, and that rereading swaps blocks without touching copies. host::Live(Memory) counts
 * host memory blocks in use and serves as the measure of freeing.
 */
#include <gtest/gtest.h>

#include "reader_fixture.h"
#include "runtime/host_control.h"

namespace {

using testing_support::ReaderTest;

class PresetOwnership : public ReaderTest {};

TEST_F(PresetOwnership, ResetTouchesOnlyWhatARereadRefills) {
  Read(
      "name=N\nauthor=A\ncomment=C\nlink=L\nnorth=0.5\nevmulti=2\nrefmulti=3\nbgfile=b\ndate=1:2:"
      "3\n"
      "geolat=1\nsuncolor=0,0,0\nsunmulti=4\n[Light1]\nlightname=x\n[Lightsmith1]\nlsname=y\n");
  // The Lightsmith block is held here so that after the reset the record can be shown to point to
  // the same block.
  SharedBlock<LightsmithData> cards = record().lightsmiths;
  // Reset keeps the identity fields, north and the two multipliers, returns the file, date,
  // position and sun fields to defaults and drops the lights, but leaves the Lightsmith cards.
  ResetPresetDefaults(record());
  const PresetData& r = record();
  EXPECT_EQ(r.name.ToUtf8(), "N");
  EXPECT_EQ(r.author.ToUtf8(), "A");
  EXPECT_EQ(r.comment.ToUtf8(), "C");
  EXPECT_EQ(r.link.ToUtf8(), "L");
  EXPECT_EQ(r.north, 0.5);
  EXPECT_EQ(r.evMulti, 2);
  EXPECT_EQ(r.refMulti, 3);
  EXPECT_EQ(r.bgFile.ToUtf8(), "");
  EXPECT_EQ(r.date.ToUtf8(), "");
  EXPECT_EQ(r.geoLat.ToUtf8(), "");
  EXPECT_EQ(r.hasSun, 0);
  EXPECT_EQ(r.sunColor, (Vec3{1, 1, 1}));
  EXPECT_EQ(r.sunMulti, 1.0);
  EXPECT_EQ(r.lightCount, 0);
  EXPECT_FALSE(r.lights);
  EXPECT_EQ(r.lightsmithCount, 1) << "Lightsmith sections are left to the reader";
  EXPECT_TRUE(r.lightsmiths == cards);
}

TEST_F(PresetOwnership, CopiesShareBlocksAndEachBlockIsFreedOnce) {
  Read(
      "name=Shared\n[Light1]\nlightname=Key\n[Light2]\nlightname=Sun\n[Light3]\nlightname=Rim\n"
      "[Lightsmith1]\nlsname=Card\n");
  int64_t memory = host::Live(host::Resource::Memory);
  {
    // A filter's array of copies shares the blocks of the record it copied.
    PresetData* copies = HostNewArray<PresetData>(2);
    copies[0] = record();
    copies[1] = record();
    EXPECT_TRUE(copies[0].lights == record().lights);
    // Three holders: the record and the two copies.
    EXPECT_EQ(record().lights.use_count(), 3);
    // Three light sections give a count of 2 with Rim at index 1, so the section named Sun is not
    // kept among the lights.
    EXPECT_EQ(copies[1].lightCount, 2);
    EXPECT_EQ(copies[1].lights[1].name.ToUtf8(), "Rim");
    HostDeleteArray(copies);
  }
  // The copies only drop references, so no block is freed while the record still holds them.
  EXPECT_EQ(host::Live(host::Resource::Memory), memory) << "freeing the copies frees no block";
  EXPECT_EQ(record().lights.use_count(), 1);
  EXPECT_EQ(record().lights[0].name.ToUtf8(), "Key");

  // The full list going first leaves a copy sound until it goes too.
  PresetData* survivor = HostNewArray<PresetData>(1);
  survivor[0] = record();
  // FreeList releases the list's hold first; the copy can still read the Lightsmith block because
  // it holds a reference of its own.
  FreeList();
  EXPECT_EQ(survivor[0].lightsmiths[0].name.ToUtf8(), "Card");
  HostDeleteArray(survivor);
  // The last holder going frees all three blocks at once.
  EXPECT_EQ(host::Live(host::Resource::Memory), memory - 3)
      << "record block, light block, Lightsmith block";
}

TEST_F(PresetOwnership, RereadingReplacesTheBlocksWithoutDisturbingCopies) {
  Read("[Light1]\nlightname=Old\n");
  PresetData copy = record();
  // ReleaseSections drops the record's hold, leaving the copy as the only holder of the old light
  // block.
  ReleaseSections(record());
  Read("[Light1]\nlightname=New\n[Light2]\nlightname=Two\n");
  EXPECT_EQ(copy.lights[0].name.ToUtf8(), "Old");
  EXPECT_EQ(record().lights[0].name.ToUtf8(), "New");
  EXPECT_EQ(record().lightCount, 2);
  // Reading over a record that still holds blocks does not leak them either.
  int64_t memory = host::Live(host::Resource::Memory);
  // Reading over blocks the record still holds frees them as the new ones arrive, so the live
  // count is unchanged.
  Read("[Light1]\nlightname=Again\n");
  EXPECT_EQ(host::Live(host::Resource::Memory), memory);
}

}  // namespace
