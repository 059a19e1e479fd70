#include <gtest/gtest.h>

#include "param_container.h"
#include "runtime/json_bytes.h"

namespace {

TEST(ParamContainer, TypedGetAnswersDefaultForMissingOrOtherType) {
  ParamContainer c;
  c.SetBool(1, true);
  c.SetInt(2, -7);
  c.SetDouble(3, 2.5);
  c.SetVector(4, {1, 0.5, 0});
  c.SetString(5, "Sky");
  c.SetFile(6, FilePath("/sets/a"));
  c.SetLink(7, NodeLink{42});

  EXPECT_TRUE(c.GetBool(1));
  EXPECT_EQ(c.GetInt(2), -7);
  EXPECT_EQ(c.GetDouble(3), 2.5);
  EXPECT_EQ(c.GetVector(4), (Vec3{1, 0.5, 0}));
  EXPECT_EQ(c.GetString(5).ToUtf8(), "Sky");
  EXPECT_EQ(c.GetFile(6).Path(), "/sets/a");
  EXPECT_EQ(c.GetLink(7).serial, 42u);

  EXPECT_EQ(c.GetInt(99, 25), 25);
  EXPECT_EQ(c.GetDouble(5, 5000.0), 5000.0) << "a string is no double";
  EXPECT_EQ(c.GetString(3, "d").ToUtf8(), "d");
  EXPECT_EQ(c.GetFile(5).Path(), "") << "a string is no file name";
  EXPECT_EQ(c.GetLink(2).serial, 0u);
  EXPECT_EQ(c.GetInt(1), 1) << "a check box's bool reads as an integer";
  EXPECT_TRUE(c.GetBool(2)) << "and an integer as a bool";
  EXPECT_EQ(c.TypeOf(4), ParamType::Vector);
  EXPECT_EQ(c.TypeOf(99), ParamType::None);
}

TEST(ParamContainer, SetReplacesTypeAndMergeJoinsKeys) {
  ParamContainer a(1025128);
  a.SetInt(1206, 25);
  a.SetInt(1207, 3);
  a.SetInt(1206, 10);
  ParamContainer b;
  b.SetDouble(1207, 1.0);
  b.SetBool(1220, true);
  ParamContainer copy = a;
  a.MergeFrom(b);
  EXPECT_EQ(a.GetInt(1206), 10);
  EXPECT_EQ(a.TypeOf(1207), ParamType::Double);
  EXPECT_TRUE(a.GetBool(1220));
  EXPECT_EQ(a.GetId(), 1025128);
  EXPECT_EQ(copy.GetInt(1207), 3) << "a copy is independent";
  EXPECT_TRUE(copy.Remove(1207));
  EXPECT_FALSE(copy.Has(1207));
}

// Setting many values at once is setting each in turn: in any order, with
// keys given twice (the later value stays), over values already there.
TEST(ParamContainer, SetValuesIsSettingEachInTurn) {
  const std::vector<ParamContainer::Entries> cases = {
      {},
      {{10, 1}, {2, 2.5}, {100, true}},
      {{7, 1}, {3, 2}, {7, 3}, {3, HostString("late")}, {7, 5}},  // repeated keys
      {{5, 1}, {1000, 2}, {1, 3}, {20, 4}, {-4, 5}},              // among and around the old
  };
  for (const auto& entries : cases) {
    ParamContainer oneByOne(9);
    oneByOne.SetInt(5, -1);
    oneByOne.SetString(20, "old");
    oneByOne.SetDouble(30, 0.5);
    ParamContainer atOnce = oneByOne;
    for (const auto& [key, value] : entries) oneByOne.SetValue(key, value);
    atOnce.SetValues(entries);
    EXPECT_EQ(atOnce, oneByOne) << entries.size() << " values";
  }
  ParamContainer c;
  c.SetValues({{3, 1}, {1, 2}, {3, 3}});
  ASSERT_EQ(c.Values().size(), 2u);
  EXPECT_EQ(c.Values()[0].first, 1);
  EXPECT_EQ(c.GetInt(3), 3) << "the later of a key given twice";
}

// File names go into JSON as text when they are UTF-8 and escaped when not,
// and every form reads back to the same bytes.
TEST(JsonBytes, FileNamesRoundTripByteForByte) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/sets/caf\xC3\xA9", R"("/sets/caf\u00e9")"},     // UTF-8: plain text
      {"/sets/100%", R"("/sets/100%")"},                 // '%' in UTF-8 text stays as it is
      {"/sets/caf\xE9", R"({"bytes":"/sets/caf%E9"})"},  // Latin-1
      {"100%/\xE9", R"({"bytes":"100%25/%E9"})"},        // then '%' is escaped too
      {"\xC3\xA9\xFF", R"({"bytes":"\u00e9%FF"})"},      // valid sequences stay text
      {"\xED\xA0\x80", R"({"bytes":"%ED%A0%80"})"},      // an encoded surrogate
      {"\xC0\x80", R"({"bytes":"%C0%80"})"},             // an overlong form
      {std::string("a\0b", 3), R"("a\u0000b")"},
  };
  for (const auto& [bytes, json] : cases) {
    nlohmann::ordered_json j = host::BytesToJson(bytes);
    EXPECT_EQ(j.dump(-1, ' ', true), json) << bytes;
    std::string back;
    ASSERT_TRUE(host::BytesFromJson(nlohmann::json::parse(j.dump()), &back)) << bytes;
    EXPECT_EQ(back, bytes);
  }
  for (const char* broken : {R"({"bytes":"%E"})", R"({"bytes":"%G1"})", R"({"bytes":5})",
                             R"({"b":"x"})", R"({"bytes":"x","more":1})", "5", "null"}) {
    std::string back = "unchanged";
    EXPECT_FALSE(host::BytesFromJson(nlohmann::json::parse(broken), &back)) << broken;
  }
}

}  // namespace
