// The library check in-process: everything it takes from the host goes back,
// on every path, and a failure to get what it needs is an error, not silence.
#include "check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host_fixture.h"

namespace {

using host::Kind;

class Check : public testing_support::HostTest {
 protected:
  // A collection of two sets: lights, a card whose scene file exists, and a
  // missing image, so every kind of look is taken.
  std::string Collection() {
    scratch_.Write("lib/a/a.ibl",
                   "Name = A\nBGfile = gone.jpg\n[Light1]\nLIGHTname = Sun\nLIGHTmulti = 2\n"
                   "[Lightsmith1]\nLSmulti = 1\nLSobjectfile = card.obj\n");
    scratch_.Write("lib/a/card.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    scratch_.Write("lib/b/b.ibl", "Name = B\n[Light1]\nLIGHTname = Key\nLIGHTmulti = 1\n");
    return scratch_.str() + "/lib";
  }
  static std::vector<int64_t> LiveObjects() {
    std::vector<int64_t> live;
    for (int k = 0; k < static_cast<int>(Kind::Count); ++k)
      live.push_back(host::Live(static_cast<Kind>(k)));
    return live;
  }
};

TEST_F(Check, EveryPathGivesBackWhatItTook) {
  const std::string library = Collection();
  const std::vector<int64_t> before = LiveObjects();
  check::CheckResult clean;
  ASSERT_TRUE(check::CheckPath(library, &clean));
  ASSERT_EQ(clean.sets.size(), 2u);
  EXPECT_EQ(clean.sets[0].findings.size(), 1u) << check::TextReport(clean);
  EXPECT_EQ(LiveObjects(), before);

  // Each allocation of each kind failing in turn.
  for (Kind kind :
       {Kind::Memory, Kind::File, Kind::Browser, Kind::Folder, Kind::Document, Kind::Object}) {
    for (int after = 0; after < 40; ++after) {
      SCOPED_TRACE(testing::Message() << host::KindName(kind) << " failing after " << after);
      host::FailNext(kind, 1, after);
      check::CheckResult result;
      check::CheckPath(library, &result);
      const bool failed = host::PendingFaults(kind) == 0;
      host::ClearFaults();
      EXPECT_EQ(LiveObjects(), before);
      if (!failed) break;
    }
  }
}

TEST_F(Check, WhatTheHostCannotGiveIsAnError) {
  const std::string library = Collection();
  host::FailNext(Kind::Browser, 1);
  check::CheckResult noBrowser;
  EXPECT_FALSE(check::CheckPath(library, &noBrowser));
  EXPECT_EQ(noBrowser.error, "the host could not walk " + library);

  // The first block after the walk is the list of records.
  host::FailNext(Kind::Memory, 1);
  check::CheckResult noMemory;
  EXPECT_FALSE(check::CheckPath(library + "/a/a.ibl", &noMemory));
  EXPECT_EQ(noMemory.error, "not enough memory to read the sets of " + library + "/a/a.ibl");
}

TEST_F(Check, AFolderThatCannotBeReadIsAFinding) {
  // Folders that cannot be read, as a user meets them without the right to
  // read: the check's own look at the collection, then the plug-in's walk
  // of it, then each set folder in turn.
  const std::string library = Collection();
  host::FailNext(Kind::Folder, 1, 3);  // set folder b
  check::CheckResult result;
  ASSERT_TRUE(check::CheckPath(library, &result));
  ASSERT_EQ(result.sets.size(), 2u);
  EXPECT_EQ(result.sets[1].file, library + "/b");
  EXPECT_EQ(check::TextReport(result),
            "a: bgfile: \"gone.jpg\" is missing\n"
            "b: folder: cannot be read, so the plug-in leaves out any set in it\n");
  EXPECT_FALSE(result.Clean());

  host::FailNext(Kind::Folder, 1);  // the collection itself
  check::CheckResult collection;
  EXPECT_FALSE(check::CheckPath(library, &collection));
  EXPECT_EQ(collection.error, library + " cannot be read");
}

TEST_F(Check, ASetFileThatIsNoFileIsReportedNotWaitedOn) {
  // A pipe named like a set file would make a plain read wait for a writer
  // that never comes.
  const std::string library = Collection();
  ASSERT_EQ(::mkfifo((library + "/b/pipe.ibl").c_str(), 0644), 0);
  ASSERT_EQ(::remove((library + "/b/b.ibl").c_str()), 0);
  check::CheckResult result;
  ASSERT_TRUE(check::CheckPath(library, &result));
  ASSERT_EQ(result.sets.size(), 2u);
  EXPECT_EQ(check::TextReport(result),
            "a: bgfile: \"gone.jpg\" is missing\n"
            "b: file: the set file cannot be read\n"
            "b: name: is missing, so the set shows without a name\n");
}

}  // namespace

namespace {

// A UTF-8 byte-order mark is skipped as the reader skips it: the first line's
// key is known, and a plain file with a mark is no UTF-8 finding.
TEST_F(Check, AByteOrderMarkIsNoPartOfTheFirstKey) {
  scratch_.Write("lib/m/m.ibl", "\xEF\xBB\xBFName = Marked\nAuthor = Someone\n");
  check::CheckResult result;
  ASSERT_TRUE(check::CheckPath(scratch_.str() + "/lib", &result));
  ASSERT_EQ(result.sets.size(), 1u);
  EXPECT_TRUE(result.sets[0].findings.empty()) << check::TextReport(result);
}

}  // namespace
