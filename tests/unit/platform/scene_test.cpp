/*
 * Unit tests for the host's scene model, built on the HostTest fixture. Tests build objects, tags,
 * materials, shaders and post effects in the active document through the Scene helpers. They check
 * tree order, node counts from host::Live, undo and redo, name searches and injected allocation
 * faults. The Shaders fixture writes a small image so bitmap and filter shaders can be sampled,
 * including from several threads at once. The SceneFiles fixture loads handwritten JSON and OBJ
 * text and saves documents, checking the exact error text and that nothing stays allocated after a
 * failure; some dumps are compared against golden files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <tuple>

#include "golden.h"
#include "host_fixture.h"
#include "host_memory.h"
#include "host_services.h"
#include "node_data.h"
#include "runtime/canonical_json.h"
#include "runtime/host_control.h"
#include "runtime/scene_json.h"
#include "scene.h"
#include "scene/node_state.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using testing_support::HostTest;

// Fixture for most tests: its helpers act on the host's active document, which the first test
// shows starts out empty.
class Scene : public HostTest {
 protected:
  // Fetched on every call rather than cached, so the helpers follow whichever document is active
  // at the time of the call.
  Document* doc() { return GetActiveDocument(); }
  // Allocates a node of kTypeNull, names it and inserts it. A null parent means the top level, and
  // a null pred means first in that level. A failed insert is recorded by the EXPECT but the node
  // is still returned.
  SceneObject* Null(const char* name, SceneObject* parent = nullptr, SceneObject* pred = nullptr) {
    SceneObject* o = SceneObject::Alloc(kTypeNull);
    o->SetName(name);
    EXPECT_TRUE(o->InsertUnder(doc(), parent, pred));
    return o;
  }
  // Reads one level only: `first` and the siblings after it, never their children. A null `first`
  // gives an empty list.
  std::vector<std::string> Names(SceneObject* first) {
    std::vector<std::string> names;
    for (SceneObject* o = first; o; o = o->GetNext()) names.push_back(o->GetName().ToUtf8());
    return names;
  }
  // The active document's dump as canonical text, so equal scenes compare equal byte for byte.
  std::string Dump() { return host::CanonicalText(host::DocumentToDump(doc())); }
};

// GetInt is given a -1 fallback, so reading 0 shows the engine and output depth keys are present
// with value 0.
TEST_F(Scene, TheHostStartsWithAnActiveEmptyDocument) {
  ASSERT_NE(doc(), nullptr);
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);
  RenderSettings* rs = doc()->GetActiveRenderSettings();
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(rs->GetDataContainer()->GetInt(kRenderEngine, -1), 0);
  EXPECT_EQ(rs->GetDataContainer()->GetInt(kRenderOutputDepth, -1), 0);
  EXPECT_EQ(rs->GetFirstPostEffect(), nullptr);
}

// With pred null each insert goes first, so warning lands ahead of title. With pred title, sky and
// then sun each go right after title, so sun ends above sky, giving warning, title, sun, sky.
TEST_F(Scene, InsertionFollowsThePredecessorRules) {
  SceneObject* group = Null("group");
  Null("title", group);
  SceneObject* title = group->GetDown();
  Null("warning", group);     // no predecessor: first
  Null("sky", group, title);  // after the title
  Null("sun", group, title);  // after the title again: above the sky
  Null("top");                // first object of the document
  EXPECT_EQ(Names(doc()->GetFirstObject()), (std::vector<std::string>{"top", "group"}));
  EXPECT_EQ(Names(group->GetDown()), (std::vector<std::string>{"warning", "title", "sun", "sky"}));
  EXPECT_EQ(title->GetUp(), group);
  EXPECT_EQ(group->GetUp(), nullptr);
  EXPECT_EQ(title->GetPred()->GetName().ToUtf8(), "warning");
  EXPECT_FALSE(title->InsertUnder(doc(), nullptr, nullptr))
      << "an inserted node must be removed first";

  title->Remove();
  // title has been detached but not freed, so it is the one node no document owns.
  EXPECT_EQ(host::Live(host::Resource::Object), 1) << "a removed node is the caller's";
  EXPECT_FALSE(group->InsertUnder(doc(), group, nullptr)) << "never below itself";
  Node::Free(title);
  EXPECT_EQ(host::Live(host::Resource::Object), 0);
  // After title's removal its neighbours close up, so warning is followed directly by sun.
  EXPECT_EQ(Names(group->GetDown()), (std::vector<std::string>{"warning", "sun", "sky"}));
}

// New tags go to the front of an object's tag list, and new materials and post effects go to the
// front of their lists; a shader has at most one parent.
TEST_F(Scene, TagsMaterialsShadersAndPostEffects) {
  SceneObject* sky = Null("sky");
  SceneTag* texture = SceneTag::Alloc(kTypeTextureTag);
  SceneTag* compositing = SceneTag::Alloc(kTypeCompositingTag);
  ASSERT_TRUE(sky->InsertTag(texture));
  ASSERT_TRUE(sky->InsertTag(compositing));  // first: before the texture tag
  EXPECT_EQ(sky->GetFirstTag(), compositing);
  EXPECT_EQ(compositing->GetNext(), texture);
  // Once inserted, a tag reports the object that carries it.
  EXPECT_EQ(texture->GetObject(), sky);

  Material* a = Material::Alloc(kTypeStandardMaterial);
  Material* b = Material::Alloc(kTypeStandardMaterial);
  a->SetName("A");
  b->SetName("B");
  doc()->InsertMaterial(a);
  doc()->InsertMaterial(b);
  EXPECT_EQ(doc()->GetFirstMaterial(), b) << "inserted at the start";
  // A fresh standard material starts with color and specular on and luminance off.
  EXPECT_TRUE(a->GetChannelState(kChannelColor));
  EXPECT_TRUE(a->GetChannelState(kChannelSpecular));
  EXPECT_FALSE(a->GetChannelState(kChannelLuminance));

  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  ASSERT_TRUE(bitmap->InsertUnder(a));
  // bitmap already sits under a, so a second parent is refused.
  EXPECT_FALSE(bitmap->InsertUnder(b));
  EXPECT_EQ(bitmap->GetDocument(), doc());
  // A link is stored as the value from GetLink and turned back into a node by the document,
  // filtered by type, here any material.
  texture->GetDataContainer()->SetLink(kTextureTagMaterial, a->GetLink());
  EXPECT_EQ(doc()->ResolveLink(texture->GetDataContainer()->GetLink(kTextureTagMaterial),
                               kTypeAnyMaterial),
            a);

  PostEffect* gi = PostEffect::Alloc(kTypeGIPostEffect);
  PostEffect* other = PostEffect::Alloc(kTypeOtherPostEffect);
  RenderSettings* rs = doc()->GetActiveRenderSettings();
  rs->InsertPostEffect(gi);
  rs->InsertPostEffect(other);
  // other was inserted last, so it heads the list ahead of gi.
  EXPECT_EQ(rs->GetFirstPostEffect(), other);
  other->SetBit(kBitPostEffectDisabled, true);
  EXPECT_TRUE(other->GetBit(kBitPostEffectDisabled));

  EXPECT_EQ(SceneObject::Alloc(kTypeTextureTag), nullptr) << "a tag type is no object";
  EXPECT_EQ(SceneObject::Alloc(424242), nullptr) << "an unknown type allocates none";
  // Every node made here is held by the document or its render settings, so none counts as live
  // and none is freed by hand.
  for (host::Resource k : {host::Resource::Object, host::Resource::Tag, host::Resource::Material,
                           host::Resource::Shader, host::Resource::PostEffect})
    EXPECT_EQ(host::Live(k), 0) << host::ResourceName(k);
}

// Parameters addressed by numeric id go straight to the node's data container, and an id the host
// gives a default reads that default before any set.
TEST_F(Scene, ParametersByIdLandInTheContainer) {
  SceneObject* light = SceneObject::Alloc(kTypeLight);
  light->InsertUnder(doc(), nullptr, nullptr);
  EXPECT_EQ(light->GetDataContainer()->GetDouble(90001), 1.0) << "the host's default";
  light->SetParameter(90001, 2.5);
  light->SetParameter(90000, Vec3{1, 0.5, 0});
  EXPECT_EQ(light->GetDataContainer()->GetDouble(90001), 2.5);
  EXPECT_EQ(std::get<Vec3>(light->GetParameter(90000)), (Vec3{1, 0.5, 0}));
  // An id that was never set reads back as std::monostate, not as zero.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(light->GetParameter(123)));
  light->SetRelRot({1, 2, 3});
  light->SetEditorMode(kModeOff);
  light->SetEnabled(false);
  EXPECT_EQ(light->GetRelRot(), (Vec3{1, 2, 3}));
  // Rotation was set and scale was not, so scale keeps one on each axis.
  EXPECT_EQ(light->GetRelScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(light->GetEditorMode(), kModeOff);
  // Only the editor mode was switched off; the render mode is a separate setting and stays at its
  // default.
  EXPECT_EQ(light->GetRenderMode(), kModeDefault);
  EXPECT_FALSE(light->GetEnabled());
}

TEST_F(Scene, NameSearches) {
  SceneObject* outer = Null("Outer");
  Null("Elvora_Set backup", outer);
  Null("Elvora_Set");
  SceneObject* nested = Null("Holder");
  Null("Elvora_ENSky", nested);
  // Tree order: Elvora_Set, Holder, Elvora_ENSky, Outer, "Elvora_Set backup".
  EXPECT_EQ(doc()->SearchObject("Elvora_ENSky")->GetUp(), nested);
  EXPECT_EQ(doc()->SearchObject("Elvora_Se"), nullptr) << "the plain search wants the whole name";
  // The prefix search returns the first hit in tree order, which is the top-level Elvora_Set,
  // ahead of the longer name under Outer.
  EXPECT_EQ(doc()->SearchObjectInc("Elvora_Se")->GetName().ToUtf8(), "Elvora_Set");
  SceneObject* removed = doc()->SearchObject("Elvora_Set");
  removed->Remove();
  Node::Free(removed);
  // With the exact name freed, the prefix search moves on to the child of Outer whose name only
  // starts with the query.
  SceneObject* found = doc()->SearchObjectInc("Elvora_Set");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetName().ToUtf8(), "Elvora_Set backup")
      << "the incremental search takes longer names too";
  EXPECT_EQ(doc()->SearchObject("elvora_set"), nullptr) << "letter case counts";
}

// 200000 top-level siblings make a walk that recursed once per sibling very deep. The needle under
// the first node and the deep child under the last make the search cover both ends.
TEST_F(Scene, WideLevelsAreWalkedWithoutRecursion) {
  for (int i = 0; i < 200000; ++i)
    SceneObject::Alloc(kTypeNull)->InsertUnder(doc(), nullptr, nullptr);
  Null("needle", doc()->GetFirstObject());
  SceneObject* last = doc()->GetFirstObject();
  while (last->GetNext()) last = last->GetNext();
  Null("deep", last);
  EXPECT_NE(doc()->SearchObject("deep"), nullptr);
  // A missing name makes the search visit every node before it returns null.
  EXPECT_EQ(doc()->SearchObject("absent"), nullptr);
}

TEST_F(Scene, UndoAndRedoOfAMixedGroup) {
  SceneObject* lamp = Null("lamp");
  SceneObject* old = Null("old");
  SceneObject* untouched = Null("untouched");
  // Records go into a group opened by StartUndo and closed by EndUndo, and DoUndo reverts the
  // whole group as one step.
  ASSERT_TRUE(doc()->StartUndo());
  // change records before changing
  doc()->AddUndo(kUndoChange, lamp);
  lamp->SetEnabled(false);
  doc()->AddUndo(kUndoChange, old);
  old->SetEditorMode(kModeOff);
  // a new node with a tag attached under a change record
  SceneObject* group = SceneObject::Alloc(kTypeNull);
  group->SetName("group");
  group->InsertUnder(doc(), nullptr, nullptr);
  // The same node gets a new record and then a change record in one group; after undo and redo it
  // still carries the tag and rotation added after both records.
  doc()->AddUndo(kUndoNew, group);
  doc()->AddUndo(kUndoChange, group);
  group->InsertTag(SceneTag::Alloc(kTypePhongTag));
  group->SetRelRot({1, 0, 0});
  Material* mat = Material::Alloc(kTypeStandardMaterial);
  doc()->InsertMaterial(mat);
  // mat is recorded after insertion, like group, so undo takes it back out of the material list.
  doc()->AddUndo(kUndoNew, mat);
  // a change without record stays
  untouched->SetName("renamed");
  ASSERT_TRUE(doc()->EndUndo());
  // Snapshot of the applied state, compared byte for byte with the state after redo.
  const std::string applied = Dump();

  ASSERT_TRUE(doc()->DoUndo());
  EXPECT_TRUE(lamp->GetEnabled());
  EXPECT_EQ(old->GetEditorMode(), kModeDefault);
  EXPECT_EQ(doc()->SearchObject("group"), nullptr);
  // Both nodes recorded as new are gone from the document after undo.
  EXPECT_EQ(doc()->GetFirstMaterial(), nullptr);
  EXPECT_EQ(untouched->GetName().ToUtf8(), "renamed") << "a change without record is not reverted";
  EXPECT_EQ(host::Live(host::Resource::Object), 0) << "what undo took out, undo keeps";
  EXPECT_EQ(host::Live(host::Resource::Material), 0);

  ASSERT_TRUE(doc()->DoRedo());
  EXPECT_EQ(Dump(), applied) << "redo re-applies exactly";
  SceneObject* again = doc()->SearchObject("group");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetRelRot(), (Vec3{1, 0, 0}));
  EXPECT_NE(again->GetFirstTag(), nullptr);
  // Only one step was undone, so a second redo has nothing left and returns false.
  EXPECT_FALSE(doc()->DoRedo());

  // Undo again, then a new step drops the redo history and frees what it kept.
  doc()->DoUndo();
  doc()->StartUndo();
  doc()->AddUndo(kUndoChange, lamp);
  doc()->EndUndo();
  EXPECT_FALSE(doc()->DoRedo());
  // Nodes held by a history and nodes already freed both leave this count at zero; it rules out
  // nodes left alive with no owner.
  EXPECT_EQ(host::Live(host::Resource::Object), 0);
}

// The three nodes leave by different routes, and only the one with a deletion record comes back on
// undo.
TEST_F(Scene, UndoSkipsNodesFreedSinceAndDeletionRecordsPutNodesBack) {
  SceneObject* light = Null("light");
  SceneObject* set = Null("Elvora_Set");
  SceneObject* kept = Null("kept");
  doc()->StartUndo();
  // This change record, and the second one below, point at light, which is freed later in the same
  // group; undo must pass over them.
  doc()->AddUndo(kUndoChange, light);
  light->SetEnabled(false);
  // deleted without a record: gone for good
  set->Remove();
  Node::Free(set);
  doc()->AddUndo(kUndoChange, light);  // a second record for a node that is then freed
  light->Remove();
  Node::Free(light);
  doc()->AddUndo(kUndoDelete, kept);
  kept->Remove();
  Node::Free(kept);  // kept by the history instead
  doc()->EndUndo();
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);
  // Nothing is in the document and nothing is live: each node is either freed or held by the
  // history.
  EXPECT_EQ(host::Live(host::Resource::Object), 0);
  ASSERT_TRUE(doc()->DoUndo());
  // Undo brings back only kept; light's disable is not restored because light no longer exists.
  EXPECT_EQ(Names(doc()->GetFirstObject()), std::vector<std::string>{"kept"});
  ASSERT_TRUE(doc()->DoRedo());
  EXPECT_EQ(doc()->GetFirstObject(), nullptr);
}

// One node under every order of new, change and deletion records, grouped
// in every way, then undone, redone and dropped in every way: the history
// owns the node exactly once, so nothing is freed twice (the sanitizer pass
// sees that) and closing the document frees everything it kept.
TEST_F(Scene, EverySequenceOfRecordsOnOneNodeIsOwnedOnce) {
  // Groups separated by '|': N inserts the node and records it as new, C
  // records a change and renames it, D records its deletion, removes and frees
  // it. Without N the node is in the document before the first group.
  const char* const sequences[] = {"N", "N|C", "N|D", "N|C|D", "NC",   "ND",   "NCD",
                                   "C", "C|D", "CD",  "D",     "N|CD", "NC|D", "C|C|D"};
  // U undo, R redo, X a new step on another node (ends what could be redone).
  const char* const endings[] = {"",     "U",  "UU",  "UUU",  "UR", "UURR",
                                 "UUUR", "UX", "UUX", "UURX", "URU"};
  // 14 sequences times 11 endings gives 154 cases, each in its own document, so no history carries
  // over between cases.
  for (const char* sequence : sequences) {
    for (const char* ending : endings) {
      // Labels any failure with its case, for example N|D then 'UR'.
      SCOPED_TRACE(std::string(sequence) + " then '" + ending + "'");
      Document* d = Document::Alloc();
      ASSERT_NE(d, nullptr);
      // other is the anchor for N inserts and the only target of X steps, so those steps never
      // record the subject.
      SceneObject* other = SceneObject::Alloc(kTypeNull);
      other->InsertUnder(d, nullptr, nullptr);
      SceneObject* node = SceneObject::Alloc(kTypeNull);
      node->SetName("subject");
      // Without an N first, the node must already be in the document for C or D to act on it.
      if (sequence[0] != 'N') node->InsertUnder(d, nullptr, nullptr);
      d->StartUndo();
      for (const char* c = sequence; *c; ++c) {
        if (*c == '|') {
          d->EndUndo();
          d->StartUndo();
        } else if (*c == 'N') {
          // Inserted at top level right after other.
          node->InsertUnder(d, nullptr, other);
          d->AddUndo(kUndoNew, node);
        } else if (*c == 'C') {
          d->AddUndo(kUndoChange, node);
          node->SetName("changed");
        } else {
          // The deletion record comes before Remove and Free, as in the previous test. D is the
          // last letter of every sequence that has one, so node is not touched again in that
          // sequence.
          d->AddUndo(kUndoDelete, node);
          node->Remove();
          Node* n = node;
          Node::Free(n);
        }
      }
      // Closes whichever group the sequence left open.
      d->EndUndo();
      for (const char* c = ending; *c; ++c) {
        if (*c == 'U') d->DoUndo();
        if (*c == 'R') d->DoRedo();
        // X opens a fresh group on other, which drops any redo history still holding the subject.
        if (*c == 'X') {
          d->StartUndo();
          d->AddUndo(kUndoChange, other);
          other->SetName("other");
          d->EndUndo();
        }
      }
      // Whatever is in the document is whole: walking it touches every node.
      int subjects = 0;
      // Counts the subject under either of its names, at top level only since it is only ever
      // inserted there; two would mean a step put it in twice.
      for (SceneObject* o = d->GetFirstObject(); o; o = o->GetNext())
        subjects += o->GetName() == HostString("subject") || o->GetName() == HostString("changed");
      EXPECT_LE(subjects, 1);
      // Freeing the document must free its history and every node held there, once each.
      Document::Free(d);
      EXPECT_TRUE(HeldNodes().empty()) << "closing the document frees what its history kept";
      EXPECT_EQ(host::Live(host::Resource::Object), 0);
    }
  }
}

// For each kind, one injected fault makes the next allocation return null without counting it, and
// the allocation after that succeeds.
TEST_F(Scene, FaultsForEveryNodeKind) {
  struct Case {
    host::Resource kind;
    std::function<void*()> alloc;
    std::function<void(void*)> free;
  };
  // Turns each typed pointer into void* so one table can cover every kind.
  auto node = [](auto* n) { return static_cast<void*>(n); };
  auto freeNode = [](void* p) {
    Node* n = static_cast<Node*>(p);
    Node::Free(n);
  };
  const Case cases[] = {
      {host::Resource::Object, [&] { return node(SceneObject::Alloc(kTypeNull)); }, freeNode},
      {host::Resource::Tag, [&] { return node(SceneTag::Alloc(kTypeTextureTag)); }, freeNode},
      {host::Resource::Material, [&] { return node(Material::Alloc(kTypeStandardMaterial)); },
       freeNode},
      {host::Resource::Shader, [&] { return node(Shader::Alloc(kTypeBitmapShader)); }, freeNode},
      {host::Resource::PostEffect, [&] { return node(PostEffect::Alloc(kTypeGIPostEffect)); },
       freeNode},
      {host::Resource::Document, [] { return static_cast<void*>(Document::Alloc()); },
       [](void* p) {
         Document* d = static_cast<Document*>(p);
         Document::Free(d);
       }},
  };
  for (const Case& c : cases) {
    // Arms one failure for the next allocation of this kind; the load test later passes a third
    // argument for how many allocations to let through first.
    host::FailNext(c.kind, 1);
    EXPECT_EQ(c.alloc(), nullptr) << host::ResourceName(c.kind);
    EXPECT_EQ(host::Live(c.kind), 0);
    void* made = c.alloc();
    EXPECT_NE(made, nullptr) << host::ResourceName(c.kind);
    EXPECT_EQ(host::Live(c.kind), 1) << "nobody owns it: counted";
    c.free(made);
    EXPECT_EQ(host::Live(c.kind), 0);
  }
}

TEST_F(Scene, SceneFilesLoadIntoASeparateDocument) {
  SceneObject* card = Null("card");
  card->SetRelScale({2, 2, 2});
  card->InsertTag(SceneTag::Alloc(kTypePhongTag));
  Null("inner", card);
  std::string error;
  // scratch_ comes from the fixture; str() is the folder the test files are written to.
  std::string path = scratch_.str() + "/card.json";
  ASSERT_TRUE(host::SaveDocumentFile(doc(), path, &error)) << error;
  // Loading builds a new document rather than merging into the active one.
  Document* loaded = LoadSceneFile(path, kLoadObjects);
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded, doc());
  SceneObject* first = loaded->GetFirstObject();
  EXPECT_EQ(first->GetName().ToUtf8(), "card");
  EXPECT_EQ(first->GetRelScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(first->GetDown()->GetName().ToUtf8(), "inner");
  EXPECT_NE(first->GetFirstTag(), nullptr);
  // Moving the object into the active document.
  first->Remove();
  ASSERT_TRUE(first->InsertUnder(doc(), nullptr, nullptr));
  Document::Free(loaded);
  EXPECT_EQ(host::Live(host::Resource::Document), 0);
  EXPECT_EQ(doc()->GetFirstObject()->GetDown()->GetName().ToUtf8(), "inner");

  // A single four-point face as OBJ text; the object takes its name from the file name without its
  // extension.
  std::string obj = scratch_.Write("cards/softbox.obj",
                                   "# card\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
  Document* mesh = LoadSceneFile(obj, kLoadObjects);
  ASSERT_NE(mesh, nullptr);
  SceneObject* poly = mesh->GetFirstObject();
  EXPECT_EQ(poly->GetType(), kTypePolygon);
  EXPECT_EQ(poly->GetName().ToUtf8(), "softbox");
  EXPECT_EQ(poly->GetDataContainer()->GetInt(kPolygonPointCount), 4);
  EXPECT_EQ(poly->GetDataContainer()->GetInt(kPolygonCount), 1);
  Document::Free(mesh);

  // Every file that does not load says why on the console, OBJ files too.
  for (const auto& [name, text, why] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"empty.json", "", "it is not valid JSON"},
           {"broken.json", "{ not json", "it is not valid JSON"},
           {"other.json", "{\"format\": \"something else\"}", "not a c4dhost document"},
           {"badtype.json", R"({"format": "c4dhost-document", "objects": [{"type": 99}]})",
            "unknown object type 99"},
           {"empty.obj", "", "it has no face"},
           {"bad.obj", "v 0 0 0\nf 1 2 3\n", "line 2: a face names point 2, which does not exist"},
           {"far.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -3000000000\n",
            "line 4: a face names point -3000000000, which does not exist"},
           {"flat.obj", "v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three points"},
           {"novertex.obj", "v 1 x\n", "line 1: a point needs three numbers"}}) {
    // Each case writes its file, loads it and reads the last console line, which must start with
    // the path prefix and contain the reason.
    const std::string path = scratch_.Write(name, text);
    EXPECT_EQ(LoadSceneFile(path, kLoadObjects), nullptr) << name;
    // Guards against an empty log so back() is never called on it.
    const std::string line = host::ConsoleLog().empty() ? "" : host::ConsoleLog().back();
    EXPECT_EQ(line.rfind("Host: " + path + " does not load: ", 0), 0u) << line;
    EXPECT_NE(line.find(why), std::string::npos) << line;
  }
  // A missing file also returns null; its console message is not checked here.
  EXPECT_EQ(LoadSceneFile(scratch_.str() + "/missing.json", kLoadObjects), nullptr);
  // No failed load leaves a document or object behind.
  EXPECT_EQ(host::Live(host::Resource::Document), 0);
  EXPECT_EQ(host::Live(host::Resource::Object), 0);
}

class Shaders : public Scene {
 protected:
  // 4x2: a red, green, blue, white top row over a black bottom row.
  std::string Image() {
    std::string path = scratch_.str() + "/strip.png";
    // Row-major RGB floats, four pixels per row, top row first.
    std::vector<float> px = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1,
                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(testing_support::WriteTestImage(path, 4, 2, px));
    return path;
  }
};

TEST_F(Shaders, TheBitmapShaderSamplesItsImage) {
  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  // The image path is stored under id 1000, where the bitmap shader finds it at InitRender.
  bitmap->GetDataContainer()->SetFile(1000, Image());
  // Sampling needs InitRender first; FreeRender later releases the image.
  ASSERT_EQ(bitmap->InitRender(RenderInit{doc()}), kRenderInitOk);
  struct Case {
    Vec3 uvw;
    Vec3 colour;
  };
  // Each column spans a quarter of u: 0.1 gives red, 0.3 green, 0.6 blue and 0.9 white, and v
  // above 0.5 falls in the black bottom row. u 1.1 wraps to 0.1 (red) and u -0.1 wraps to 0.9
  // (white), so coordinates repeat outside 0 to 1.
  const Case cases[] = {
      {{0.1, 0.2, 0}, {1, 0, 0}},  {{0.3, 0.2, 0}, {0, 1, 0}}, {{0.6, 0.4, 0}, {0, 0, 1}},
      {{0.9, 0.1, 0}, {1, 1, 1}},  {{0.1, 0.7, 0}, {0, 0, 0}}, {{1.1, 0.2, 0}, {1, 0, 0}},
      {{-0.1, 0.2, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    ChannelData cd{c.uvw};
    EXPECT_EQ(bitmap->Sample(&cd), c.colour) << c.uvw.x << "," << c.uvw.y;
  }
  bitmap->FreeRender();
  ChannelData cd{{0.1, 0.2, 0}};
  EXPECT_EQ(bitmap->Sample(&cd), Vec3{}) << "released: black";
  Node::Free(bitmap);
}

TEST_F(Shaders, TheFilterShaderAppliesItsPowerToTheLinkedShader) {
  Shader* filter = Shader::Alloc(kTypeFilterShader);
  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  Material* m = Material::Alloc(kTypeStandardMaterial);
  doc()->InsertMaterial(m);
  filter->InsertUnder(m);
  bitmap->InsertUnder(filter);
  std::string path = scratch_.str() + "/grey.hdr";
  // A single grey pixel of 0.25 on each channel.
  testing_support::WriteTestImage(path, 1, 1, {0.25f, 0.25f, 0.25f});
  bitmap->GetDataContainer()->SetFile(1000, path);
  // The filter finds its input through the link under id 1001 and its power under id 1011.
  filter->GetDataContainer()->SetLink(1001, bitmap->GetLink());
  filter->GetDataContainer()->SetDouble(1011, 0.5);
  ASSERT_EQ(filter->InitRender(RenderInit{doc()}), kRenderInitOk);
  ChannelData cd{{0.5, 0.5, 0}};
  Vec3 c = filter->Sample(&cd);
  // 0.25 raised to 0.5 gives 0.5, while a scale would give 0.125 and an offset 0.75, so the value
  // shows the filter applies a power.
  EXPECT_NEAR(c.x, 0.5, 1e-6);
  filter->FreeRender();
}

TEST_F(Shaders, SamplingFromManyThreadsAtOnce) {
  Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
  bitmap->GetDataContainer()->SetFile(1000, Image());
  bitmap->InitRender(RenderInit{doc()});
  std::vector<std::thread> threads;
  // One miss counter per thread, so no two threads write the same element.
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i) {
        // i % 4 picks a top-row column: u is 0.1, 0.35, 0.6 or 0.85 at v 0.2, and the same index
        // picks the expected colour.
        ChannelData cd{{(i % 4) * 0.25 + 0.1, 0.2, 0}};
        Vec3 expected = std::vector<Vec3>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}[i % 4];
        if (!(bitmap->Sample(&cd) == expected)) ++wrong[t];
      }
    });
  }
  // All threads are joined before FreeRender, so no Sample call overlaps the release.
  for (auto& th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
  bitmap->FreeRender();
  Node::Free(bitmap);
}

// The ids are unknown until the plugin library is loaded; afterwards they resolve and their nodes
// come with their own defaults.
TEST_F(Scene, TheEngineStandInIsPresentExactlyWhenLoaded) {
  EXPECT_EQ(FindPlugin(1019782, kPluginPostEffect), nullptr);
  EXPECT_EQ(PostEffect::Alloc(1019782), nullptr);
  ASSERT_TRUE(host::LoadPlugin(ENGINE_PLUGIN));
  EXPECT_NE(FindPlugin(1019782, kPluginPostEffect), nullptr);
  EXPECT_NE(FindPlugin(1020441, kPluginTag), nullptr);
  SceneTag* tag = SceneTag::Alloc(1020441);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetDataContainer()->GetDouble(1026), 1.5);
  EXPECT_EQ(tag->GetDataContainer()->GetDouble(1015), 0.75);
  Material* vray = Material::Alloc(1020295);
  ASSERT_NE(vray, nullptr);
  EXPECT_EQ(vray->GetDataContainer()->GetInt(14), 8);
  Node::Free(tag);
  Node::Free(vray);
}

TEST_F(Scene, TheDumpIsCanonical) {
  // The same scene is built twice, once before and once after the host restarts, so nothing left
  // from the first run can shape the second dump.
  auto build = [this] {
    SceneObject* group = Null("Elvora_Set");
    SceneObject* sky = SceneObject::Alloc(kTypeSky);
    sky->SetName("Elvora_BGSky");
    sky->InsertUnder(doc(), group, nullptr);
    Material* m = Material::Alloc(kTypeStandardMaterial);
    m->SetName("Elvora_BGSky");
    m->SetChannelState(kChannelSpecular, false);
    Shader* bitmap = Shader::Alloc(kTypeBitmapShader);
    bitmap->GetDataContainer()->SetFile(1000, FilePath("/sets/Beach/bg.jpg"));
    bitmap->InsertUnder(m);
    m->GetDataContainer()->SetLink(8000, bitmap->GetLink());
    doc()->InsertMaterial(m);
    SceneTag* tag = SceneTag::Alloc(kTypeTextureTag);
    tag->GetDataContainer()->SetLink(kTextureTagMaterial, m->GetLink());
    // The tag goes in inside an undo group, so the dump is taken with a history present.
    doc()->StartUndo();
    doc()->AddUndo(kUndoChange, sky);
    sky->InsertTag(tag);
    sky->Message(kMsgUpdate);
    doc()->EndUndo();
    m->Update(true, true);
    PostEffect* gi = PostEffect::Alloc(kTypeGIPostEffect);
    doc()->GetActiveRenderSettings()->InsertPostEffect(gi);
    SceneChanged();
    return Dump();
  };
  std::string first = build();
  // Restarts the host; doc() then returns whatever document is active after the restart.
  StartHost();
  std::string second = build();
  EXPECT_EQ(first, second) << "two runs give identical bytes";
  // CheckGolden gives an empty string on a match and a description of the difference otherwise.
  std::string failure = testing_support::CheckGolden("scene/dump_basic.json", first);
  EXPECT_EQ(failure, "");
}

}  // namespace

namespace {

// Separators inside strings stay as they are, whatever quotes and
// backslashes come before them; the console dump is one short leaf.
TEST_F(Scene, TheDumpKeepsStringsWithBackslashesAndQuotes) {
  // Cleared so only the three lines below reach the golden dump.
  host::ClearConsoleLog();
  ConsolePrint("Folder C:\\sets\\");  // ends in a backslash
  ConsolePrint("Zed, two: x");
  ConsolePrint("say \"hi\", then: \\\"bye\\\"");
  SceneObject* named = Null("C:\\sets\\");
  named->GetDataContainer()->SetString(1, "a\\");
  named->GetDataContainer()->SetVector(2, {1, 2, 3});
  // Console and document go into one ordered JSON object, so the key order in the golden file
  // stays fixed.
  nlohmann::ordered_json both = {{"console", host::ConsoleLog()},
                                 {"document", host::DocumentToDump(doc())}};
  std::string failure =
      testing_support::CheckGolden("scene/dump_backslashes.json", host::CanonicalText(both));
  EXPECT_EQ(failure, "");
}

// Scene files a person may make on purpose: nesting is bounded before
// anything walks the tree, and a file that fails anywhere frees all it made.
class SceneFiles : public Scene {
 protected:
  // `levels` objects, each the only child of the one before.
  static std::string Nested(int levels) {
    // For two levels this gives objects: [ {... children: [ {... children: [ ]} ]} ], adding one
    // object and one list per level.
    std::string text = R"({"format": "c4dhost-document", "objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"type": 5140, "name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
  }
  // True only when none of the six kinds, documents included, has a live node.
  bool NothingLives() {
    for (host::Resource k :
         {host::Resource::Document, host::Resource::Object, host::Resource::Tag,
          host::Resource::Material, host::Resource::Shader, host::Resource::PostEffect})
      if (host::Live(k) != 0) return false;
    return true;
  }
  std::string LastConsoleLine() {
    return host::ConsoleLog().empty() ? "" : host::ConsoleLog().back();
  }
};

TEST_F(SceneFiles, DeepNestingDoesNotLoadAndNeverCrashes) {
  // Closes the active document first so it does not count against NothingLives.
  host::CloseDocuments();
  // A million bare brackets nest lists with no object in them, so the limit has to hold before any
  // node is made.
  std::string brackets = R"({"format": "c4dhost-document", "objects": [)" +
                         std::string(1000000, '[') + std::string(1000000, ']') + "]}";
  // Nested(20000) gives about 40000 JSON levels, two per object: the object and its children list.
  for (const std::string& text : {Nested(20000), brackets}) {
    EXPECT_EQ(LoadSceneFile(scratch_.Write("deep.json", text), kLoadObjects), nullptr);
    EXPECT_NE(LastConsoleLine().find("deep.json does not load: it nests deeper than 1000 levels"),
              std::string::npos)
        << LastConsoleLine();
    EXPECT_TRUE(NothingLives());
  }
  // Under the limit a deep tree loads, and saves and loads again.
  Document* deep = LoadSceneFile(scratch_.Write("ok.json", Nested(400)), kLoadObjects);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(host::Live(host::Resource::Object), 0) << "the document owns them";
  std::string error;
  ASSERT_TRUE(host::SaveDocumentFile(deep, scratch_.str() + "/again.json", &error)) << error;
  Document::Free(deep);
  Document* again = LoadSceneFile(scratch_.str() + "/again.json", kLoadObjects);
  ASSERT_NE(again, nullptr);
  int depth = 0;
  // Follows first children downward; each level has exactly one.
  for (SceneObject* o = again->GetFirstObject(); o; o = o->GetDown()) ++depth;
  EXPECT_EQ(depth, 400);
  Document::Free(again);
  EXPECT_TRUE(NothingLives());
}

// A document named by something that is no file says what it is (the
// script's load), and nothing waits on a pipe. Windows has no pipes in
// folders: its NUL device stands in.
TEST_F(SceneFiles, ANameThatIsNoFileSaysWhatItIs) {
  struct Case {
    std::string path;
    std::string why;
  };
  const Case cases[] = {
      {scratch_.MakeDir("folder.json"), "it is a folder, not a file"},
#ifdef _WIN32
      {scratch_.MakePipe("pipe.json"), "it is a device, not a file"},
#else
      {scratch_.MakePipe("pipe.json"), "it is a named pipe (FIFO), not a file"},
#endif
  };
  for (const Case& c : cases) {
    std::string error;
    // Returns null and fills `error`, which must equal the whole message, path and reason
    // together.
    EXPECT_EQ(host::LoadDocumentFile(c.path, false, &error), nullptr) << c.path;
    EXPECT_EQ(error, "cannot read " + c.path + ": " + c.why);
  }
  // Neither refused path leaves a document behind.
  EXPECT_TRUE(NothingLives());
}

TEST_F(SceneFiles, AMalformedNodeDeepDownIsReportedAndFreesEverything) {
  host::CloseDocuments();
  // Puts the given node two objects deep, under a top object that carries a tag, so failing at the
  // bottom must also free that tag and both parents.
  auto deepDown = [](const std::string& node) {
    return R"({"format": "c4dhost-document", "objects": [{"type": 5140, "tags": [{"type": 5616}], "children": [)"
           R"({"type": 5140, "children": [)" +
           node + "]}]}]}";
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {deepDown(R"({"type": 99})"), "unknown object type 99"},
      {deepDown(R"({"type": 5616})"),
       "unknown object type 5616"},  // a tag's type where an object belongs
      {deepDown(R"({"type": "5140"})"), "an object has no whole-number \"type\""},
      {deepDown(R"({"name": "no type"})"), "an object has no whole-number \"type\""},
      {deepDown(R"(7)"), "an object must be a JSON object"},
      {deepDown(R"({"type": 5140, "children": {"type": 5140}})"), "\"children\" must be a list"},
      {deepDown(
           R"({"type": 5140, "name": "P", "parameters": {"1": {"type": "int", "value": 1e10}}})"),
       "the parameters of \"P\": key 1: an int must be a whole number"},
      {deepDown(R"({"type": 5140, "position": [1, "x", 3]})"), "a value has the wrong form"},
      {deepDown(R"({"type": 5140, "tags": [{"type": 5616, "shaders": [{"type": 5140}]}]})"),
       "unknown shader type 5140"},
      {R"({"format": 7})", "not a c4dhost document"},
      {R"({"format": "c4dhost-document", "objects": {}})", "\"objects\" must be a list"},
  };
  for (const auto& [text, why] : cases) {
    std::string error;
    std::string path = scratch_.Write("bad.json", text);
    EXPECT_EQ(host::LoadDocumentFile(path, false, &error), nullptr) << text;
    // The message must start with the path and reason, so nothing comes before it.
    EXPECT_EQ(error.find(path + " does not load: " + why), 0u) << error;
    // Everything built before the bad node was reached is freed.
    EXPECT_TRUE(NothingLives()) << text;
  }
}

// Every allocation a load makes is made to fail in turn: each failure is
// reported as what it is and leaves nothing behind.
TEST_F(SceneFiles, EveryAllocationFailureWhileLoadingFreesEverything) {
  host::CloseDocuments();
  const std::string path =
      scratch_.Write("scene.json", R"({"format": "c4dhost-document", "objects": [
    {"type": 5140, "tags": [{"type": 5616}], "children": [{"type": 5140, "children": [{"type": 5102}]}]}],
    "materials": [{"type": 5703, "shaders": [{"type": 5833}]}],
    "renderSettings": {"postEffects": [{"type": 1021096}]}})");
  std::string error;
  // A clean load first shows the file is valid, so every failure below comes from the injected
  // fault.
  Document* whole = host::LoadDocumentFile(path, false, &error);
  ASSERT_NE(whole, nullptr) << error;
  Document::Free(whole);
  int failures = 0;
  for (host::Resource kind :
       {host::Resource::Document, host::Resource::Object, host::Resource::Tag,
        host::Resource::Material, host::Resource::Shader, host::Resource::PostEffect}) {
    // `after` is how many allocations of this kind succeed before the one that fails; it rises
    // until the load no longer reaches the armed fault.
    for (int after = 0;; ++after) {
      host::ClearFaults();
      host::FailNext(kind, 1, after);
      error.clear();
      Document* doc = host::LoadDocumentFile(path, false, &error);
      // A fault that was never used means the load made fewer than after + 1 allocations of this
      // kind, so this kind's sweep is over.
      bool failed = host::PendingFaults(kind) == 0;
      host::ClearFaults();
      if (!failed) {
        ASSERT_NE(doc, nullptr) << error;
        Document::Free(doc);
        break;
      }
      ++failures;
      EXPECT_EQ(doc, nullptr);
      EXPECT_NE(error.find("no memory for "), std::string::npos)
          << host::ResourceName(kind) << " " << after << ": " << error;
      EXPECT_TRUE(NothingLives()) << host::ResourceName(kind) << " " << after;
    }
  }
  // One failure per allocation the load makes, so the total equals the nodes in the file plus the
  // document.
  EXPECT_EQ(failures, 8)
      << "one document, three objects, a tag, a material, a shader and a post effect";
}

// JSON has no infinities or NaN: every double of a document, placement and
// parameters alike, comes back from its file as it was.
TEST_F(SceneFiles, NumbersJsonCannotHoldSaveAndLoadAgain) {
  // HUGE_VAL is positive infinity for IEEE doubles.
  const double inf = HUGE_VAL;
  SceneObject* o = Null("far");
  o->SetRelPos({inf, -inf, 1e308});
  // -0.0 is included so the sign of zero is checked as well.
  o->SetRelRot({NAN, 0.5, -0.0});
  o->SetRelScale({-inf, NAN, inf});
  o->GetDataContainer()->SetDouble(1000, -inf);
  o->GetDataContainer()->SetVector(1001, {NAN, inf, 2.5});
  std::string error;
  const std::string path = scratch_.str() + "/far.json";
  ASSERT_TRUE(host::SaveDocumentFile(doc(), path, &error)) << error;
  const std::string text = testing_support::ReadFile(path);
  // The save must not write null for any of these values.
  EXPECT_EQ(text.find("null"), std::string::npos) << text;
  Document* back = host::LoadDocumentFile(path, false, &error);
  ASSERT_NE(back, nullptr) << error;
  const SceneObject* loaded = back->GetFirstObject();
  ASSERT_NE(loaded, nullptr);
  // Two NaNs count as equal and zeros must agree in sign, since == treats -0.0 and 0.0 as equal
  // and NaN as unequal to itself.
  auto same = [](Vec3 a, Vec3 b) {
    auto one = [](double x, double y) {
      return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    };
    return one(a.x, b.x) && one(a.y, b.y) && one(a.z, b.z);
  };
  EXPECT_TRUE(same(loaded->GetRelPos(), o->GetRelPos()));
  EXPECT_TRUE(same(loaded->GetRelRot(), o->GetRelRot()));
  EXPECT_TRUE(same(loaded->GetRelScale(), o->GetRelScale()));
  EXPECT_EQ(loaded->GetDataContainer()->GetDouble(1000), -inf);
  EXPECT_TRUE(same(loaded->GetDataContainer()->GetVector(1001), Vec3{NAN, inf, 2.5}));
  // The whole saved form of both documents must match, not only the fields checked above.
  EXPECT_EQ(host::CanonicalText(host::DocumentToFile(back)),
            host::CanonicalText(host::DocumentToFile(doc())));
  Document::Free(back);
}

// What loads saves, and what that save loads saves again to the same text:
// lists a node's kind does not have in the file (shaders under an object,
// children under a material, tags under a post effect) are passed over like
// unknown keys, and take no id from the nodes that are saved.
TEST_F(SceneFiles, ALoadedDocumentSavesTheSameAfterEveryRoundTrip) {
  host::CloseDocuments();
  const std::vector<std::string> documents = {
      // A fuzzed document: misspelt keys, and a bitmap shader under an object.
      R"({"format": "c4dhost-document", "versionf": 1,
 "objects": [
  {"id": 1, "type": 5140, "name": "rig", "pme": "Sky", "channels": {"1": true, "8": false},
   "shaders": [{"id": 11, "type": 5833, "name": "Bitmap",
                "parameters": {"1000": {"type": "file", "value": "env.hdr"}}}]}],
 "rendgrSettings": {"type": 0, "name": "My Render Setting",
   "postEffects": [{"id": 20, "type": 1021096, "name": "Global Illumination"}]}}
)",
      R"({"format": "c4dhost-document",
 "objects": [{"type": 5140, "name": "a", "postEffects": [{"type": 1021096}]}],
 "materials": [{"type": 5703, "name": "m", "children": [{"type": 5140}], "tags": [{"type": 5616}],
   "shaders": [{"type": 5833}]}],
 "renderSettings": {"postEffects": [{"type": 1021096, "tags": [{"type": 5616}],
   "parameters": {"1": {"type": "link", "value": 3}}}]}})",
  };
  // Load, save, load, save: the two saves must be the same bytes, so a second pass changes
  // nothing.
  for (const std::string& text : documents) {
    std::string error;
    Document* loaded = host::LoadDocumentFile(scratch_.Write("in.json", text), false, &error);
    ASSERT_NE(loaded, nullptr) << error;
    const std::string once = scratch_.str() + "/once.json", twice = scratch_.str() + "/twice.json";
    ASSERT_TRUE(host::SaveDocumentFile(loaded, once, &error)) << error;
    Document* again = host::LoadDocumentFile(once, false, &error);
    ASSERT_NE(again, nullptr) << error;
    ASSERT_TRUE(host::SaveDocumentFile(again, twice, &error)) << error;
    EXPECT_EQ(testing_support::ReadFile(twice), testing_support::ReadFile(once)) << text;
    Document::Free(again);
    Document::Free(loaded);
  }
  EXPECT_TRUE(NothingLives());
}

// A document the loader would refuse (here: nested deeper than a file may
// be) is not saved: the save answers false, says why, and keeps the old file.
TEST_F(SceneFiles, ADocumentThatWouldNotLoadAgainIsNotSaved) {
  std::string error;
  const std::string path = scratch_.str() + "/doc.json";
  Null("first");
  ASSERT_TRUE(host::SaveDocumentFile(doc(), path, &error)) << error;
  const std::string before = testing_support::ReadFile(path);
  SceneObject* parent = nullptr;
  // 600 nested objects at two JSON levels each pass the 1000 levels the loader accepts.
  for (int i = 0; i < 600; ++i) parent = Null("n", parent);  // two levels of JSON each
  EXPECT_FALSE(host::SaveDocumentFile(doc(), path, &error));
  EXPECT_EQ(error, "cannot save " + path +
                       ": the file would not load again (it nests deeper than 1000 levels)");
  // The earlier file is unchanged, and no temporary file ending in .tmp is left beside it.
  EXPECT_EQ(testing_support::ReadFile(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  host::CloseDocuments();
  EXPECT_TRUE(NothingLives());
}

// A document keeps a file name that is not UTF-8 byte for byte, and a save
// that cannot be done answers false and leaves nothing behind.
TEST_F(SceneFiles, SavingKeepsFileNamesByteForByte) {
  // \xE9 is a single byte that is not valid UTF-8 on its own.
  const std::string latin1 = "/sets/caf\xE9/bg.jpg";
  Material* m = Material::Alloc(kTypeStandardMaterial);
  // FromBytes takes the raw bytes; a name is read as text and comes back as the two-byte UTF-8
  // sequence checked below.
  m->SetName(HostString::FromBytes("caf\xE9", 4));
  m->GetDataContainer()->SetFile(1000, FilePath(latin1));
  doc()->InsertMaterial(m);
  std::string error;
  const std::string path = scratch_.str() + "/doc.json";
  ASSERT_TRUE(host::SaveDocumentFile(doc(), path, &error)) << error;
  Document* back = host::LoadDocumentFile(path, false, &error);
  ASSERT_NE(back, nullptr) << error;
  const Material* loaded = back->GetFirstMaterial();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetName().ToUtf8(), "caf\xC3\xA9") << "a name is text";
  // The file path is not converted: the same bytes are read back.
  EXPECT_EQ(loaded->GetDataContainer()->GetFile(1000).Path(), latin1);
  Document::Free(back);

  const std::string before = testing_support::ReadFile(path);
  const std::string folder = scratch_.MakeDir("a folder");
  EXPECT_FALSE(host::SaveDocumentFile(doc(), folder, &error)) << "a folder cannot be replaced";
  // The parent folder does not exist, so the write fails with the system's reason.
  EXPECT_FALSE(host::SaveDocumentFile(doc(), scratch_.str() + "/missing/doc.json", &error));
  // With the system's reason (Windows words it its own way).
  EXPECT_EQ(error.rfind("cannot write " + scratch_.str() + "/missing/doc.json: ", 0), 0u) << error;
#ifndef _WIN32
  EXPECT_EQ(error,
            "cannot write " + scratch_.str() + "/missing/doc.json: No such file or directory");
#endif
  // Neither failed save leaves a .tmp file or changes the earlier save.
  EXPECT_FALSE(std::filesystem::exists(folder + ".tmp"));
  EXPECT_EQ(testing_support::ReadFile(path), before);
}

}  // namespace
