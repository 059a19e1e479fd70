// Where a light turned by (heading, pitch, bank) shines from, in a picture
// of the world: the turns the scene builder gives lights for image
// coordinates must land on those coordinates.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "scene/world_directions.h"

namespace {

using host::world::kPi;

TEST(WorldDirections, ALightShinesFromThePictureCoordinateItsTurnNames) {
  struct Case {
    Vec3 hpb;
    double u, v;  // worked by hand
  };
  const Case cases[] = {
      {{kPi / 2, 0, 0}, 0.0, 0.5},    // shining towards -X
      {{0, 0, 0}, 0.25, 0.5},         // towards +Z, from the south
      {{-kPi / 2, 0, 0}, 0.5, 0.5},   //
      {{-kPi, 0, 0}, 0.75, 0.5},      // from the north
      {{0, -kPi / 2, 0}, 0.25, 0.0},  // straight down, from the top
      {{0, kPi / 2, 0}, 0.25, 1.0},   // straight up, from below
      {{0, -kPi / 4, 0}, 0.25, 0.25},
      {{0, 0, 1.0}, 0.25, 0.5},  // a bank turns a light about its own axis
  };
  for (const Case& c : cases) {
    const Vec3 axis = host::world::Rotation(c.hpb) * Vec3{0, 0, 1};
    double u, v;
    host::world::PictureCoordinate({-axis.x, -axis.y, -axis.z}, &u, &v);
    if (u > 0.999999) u -= 1.0;
    EXPECT_NEAR(u, c.u, 1e-9) << c.hpb.x << ", " << c.hpb.y << ", " << c.hpb.z;
    EXPECT_NEAR(v, c.v, 1e-9) << c.hpb.x << ", " << c.hpb.y << ", " << c.hpb.z;
    // The picture shows that coordinate in the same direction again.
    const Vec3 d = host::world::DirectionOfPicture(c.u, c.v);
    EXPECT_NEAR(d.x, -axis.x, 1e-9);
    EXPECT_NEAR(d.y, -axis.y, 1e-9);
    EXPECT_NEAR(d.z, -axis.z, 1e-9);
  }
}

class WorldTree : public testing_support::HostTest {};

TEST_F(WorldTree, ParentsTurnAndMoveTheirChildrenAndDecideWhetherTheyRender) {
  Document* doc = Document::Alloc();
  ASSERT_NE(doc, nullptr);
  SceneObject* group = SceneObject::Alloc(kTypeNull);
  SceneObject* light = SceneObject::Alloc(kTypeLight);
  ASSERT_TRUE(group->InsertUnder(doc, nullptr, nullptr));
  ASSERT_TRUE(light->InsertUnder(doc, group, nullptr));
  group->SetRelRot({kPi / 2, 0, 0});  // a quarter turn: +Z goes to -X
  group->SetRelPos({0, 10, 0});
  light->SetRelPos({0, 0, 100});

  const host::world::Placement place = host::world::WorldPlacement(light);
  const Vec3 axis = place.rotation * Vec3{0, 0, 1};
  EXPECT_NEAR(axis.x, -1.0, 1e-9);
  EXPECT_NEAR(axis.z, 0.0, 1e-9);
  EXPECT_NEAR(place.position.x, -100.0, 1e-9);
  EXPECT_NEAR(place.position.y, 10.0, 1e-9);
  EXPECT_NEAR(place.position.z, 0.0, 1e-9);

  struct Case {
    int32_t groupMode, lightMode;
    bool rendered;
  };
  const Case cases[] = {{kModeDefault, kModeDefault, true},
                        {kModeOff, kModeDefault, false},  // a hidden set hides its lights
                        {kModeOff, kModeOn, true},        // unless a light says otherwise
                        {kModeOn, kModeOff, false}};
  for (const Case& c : cases) {
    group->SetRenderMode(c.groupMode);
    light->SetRenderMode(c.lightMode);
    EXPECT_EQ(host::world::Rendered(light), c.rendered) << c.groupMode << " " << c.lightMode;
  }
  Document::Free(doc);
}

}  // namespace
