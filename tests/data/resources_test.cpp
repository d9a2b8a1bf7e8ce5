// Templates and scenes from data files: loading, references, folder order and every kind of
// bad-data error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"

namespace {

namespace fs = std::filesystem;

// A probe with one field for each kind of data the tests feed in: numbers, text, an object
// reference, a component reference, an array and a colour. Tests load JSON into it and read the
// members back directly.
class DataProbe : public vx::Component {
  VX_CLASS(DataProbe, vx::Component)
 public:
  // The default is deliberately not zero: the first test leaves speed out of the root's JSON and
  // expects to find 90 afterwards.
  VX_FIELD(float, speed, 90);
  VX_FIELD(int, count, 0);
  VX_FIELD(std::string, label, "default");
  VX_FIELD(vx::Ref<vx::GameObject>, target);
  VX_FIELD(vx::Ref<DataProbe>, peer);
  VX_FIELD(std::vector<std::string>, words);
  VX_FIELD(vx::Color, tint);
  // A plain member, not a VX_FIELD. It stays false if Awake never runs or runs before peer is
  // filled in, so a true value proves the order: data first, then waking.
  bool awakeSawPeer = false;
  void Awake() override { awakeSawPeer = static_cast<bool>(peer); }
};
VX_REGISTER(DataProbe)

struct Data : ::testing::Test {
  fs::path dir;
  std::unique_ptr<vx::Engine> engine;
  std::string savedAssets;

  void SetUp() override {
    // Process id plus test name keeps test processes running side by side out of each other's
    // folders. Leftovers under the same name are deleted before use, because an extra file would
    // change what LoadAll finds.
    dir = fs::temp_directory_path() / ("vx_data_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "resources");
    savedAssets = vx::Resources::AssetDir();
    vx::Resources::SetAssetDir(dir.string());
    engine = std::make_unique<vx::Engine>();
    // Cleared after the engine is built, so that nothing logged during setup enters the line
    // counts the tests check.
    vx::LogBuffer::Get().Clear();
  }
  void TearDown() override {
    engine.reset();
    vx::Resources::SetAssetDir(savedAssets);
    fs::remove_all(dir);
  }
  // Returns the full path because loader errors begin with it. The temporary stream closes at the
  // end of its statement, so the file is complete on disk before anything loads it.
  std::string Write(const std::string& rel, const std::string& text) {
    fs::path p = dir / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }
  // Takes the same path that Resources::Load takes: "common/coin" becomes
  // resources/common/coin.json under the test folder.
  std::string Template(const std::string& path, const std::string& text) {
    return Write("resources/" + path + ".json", text);
  }
};

TEST_F(Data, TemplateWithFieldsReferencesAndNestedTemplates) {
  Template("common/coin", R"({"name": "Coin", "tag": "GoldCoin",
    "components": [{"type": "DataProbe", "speed": 2, "label": "coin"}]})");
  // Covers both reference forms: "#gate" names an object of the same file by its id,
  // "@common/coin" names another template. The root mentions the gate before the children are
  // listed, so a reference must also resolve when its target comes later in the file.
  Template("pieces/p_one", R"({
    "name": "Piece", "tag": "MyPrefab_ParentSet", "position": [0, 0, 50], "rotation": [0, 90, 0],
    "components": [{"type": "DataProbe", "count": 3, "target": "#gate", "peer": "#gate",
                    "words": ["a", "b"], "tint": "#ff000080", "enabled": false}],
    "children": [
      {"name": "Gate", "id": "gate", "active": false, "scale": [2, 2, 2],
       "components": [{"type": "DataProbe", "target": "@common/coin", "tint": [0, 1, 0]}]},
      {"template": "common/coin", "position": [1, 2, 3], "override": {"DataProbe": {"speed": 7}}}
    ]})");
  vx::GameObject* t = vx::Resources::Load("pieces/p_one");
  ASSERT_NE(t, nullptr) << vx::Resources::LastError();
  EXPECT_EQ(vx::Resources::Load("pieces/p_one"), t) << "loaded once, then shared";
  EXPECT_TRUE(t->isTemplate());
  EXPECT_FALSE(t->activeInHierarchy()) << "templates never wake";
  EXPECT_EQ(t->tag(), "MyPrefab_ParentSet");
  EXPECT_NEAR(t->transform()->position().z, 50.0f, 1e-5f);
  auto* root = t->GetComponent<DataProbe>();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->count, 3);
  EXPECT_EQ(root->speed, 90.0f) << "a missing field keeps its code default";
  EXPECT_FALSE(root->enabled());
  EXPECT_EQ(root->words, (std::vector<std::string>{"a", "b"}));
  // The fourth pair of hex digits is alpha: 80 hex is 128, so 128 / 255, about 0.5.
  EXPECT_EQ(root->tint, vx::Color(1, 0, 0, 128 / 255.0f));
  vx::GameObject* gate = t->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(root->target, gate);
  // The JSON text is "#gate" for both target and peer. The field's type decides the result: the
  // object itself for target, its DataProbe for peer.
  EXPECT_EQ(root->peer, gate->GetComponent<DataProbe>());
  EXPECT_FALSE(gate->activeSelf());
  EXPECT_EQ(gate->GetComponent<DataProbe>()->target, vx::Resources::Load("common/coin"));
  vx::GameObject* coin = t->transform()->GetChild(1)->gameObject();
  EXPECT_EQ(coin->name(), "Coin");
  // An override replaces single fields: speed goes from the coin file's 2 to 7, while the label it
  // doesn't mention stays "coin".
  EXPECT_EQ(coin->GetComponent<DataProbe>()->speed, 7.0f);
  EXPECT_EQ(coin->GetComponent<DataProbe>()->label, "coin");

  // An instance redirects the inner references and wakes with its data already in place.
  vx::GameObject* copy = vx::Instantiate(t);
  auto* c = copy->GetComponent<DataProbe>();
  vx::GameObject* copyGate = copy->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(c->target, copyGate);
  // The root's component is disabled in the data, yet Awake is still expected to run on the copy.
  EXPECT_TRUE(c->awakeSawPeer);
  // This reference leads out of the copied tree, so it keeps pointing at the one shared coin
  // template.
  EXPECT_EQ(copyGate->GetComponent<DataProbe>()->target, vx::Resources::Load("common/coin"));

  nlohmann::json dump = vx::DumpTree(t);
  EXPECT_EQ(dump["components"][0]["count"], 3);
  // The dump shows the value after the override, 7, not the 2 written in the coin file.
  EXPECT_EQ(dump["children"][1]["components"][0]["speed"], 7.0);
}

TEST_F(Data, FolderLoadsInFileNameOrderSkippingBadFiles) {
  // Names compare as text, not as numbers: '1' sorts before '9', so a_10 comes before a_9. Files
  // that must load in numeric order need zero-padded names.
  for (const char* n : {"b_2", "a_10", "c", "a_9"})
    Template(std::string("4_Obstacles/") + n, std::string(R"({"name": ")") + n + "\"}");
  Template("4_Obstacles/a_5", "{ broken");
  // A file of another type and a subfolder are both passed over silently; only the broken a_5 may
  // add a log line.
  Write("resources/4_Obstacles/notes.txt", "not a template");
  Template("4_Obstacles/sub/deeper", R"({"name": "deeper"})");
  std::vector<std::string> names;
  for (vx::GameObject* g : vx::Resources::LoadAll("4_Obstacles")) names.push_back(g->name());
  EXPECT_EQ(names, (std::vector<std::string>{"a_10", "a_9", "b_2", "c"}));
  EXPECT_EQ(vx::LogBuffer::Get().Lines().size(), 1u) << "one line for the one bad file";
  EXPECT_TRUE(vx::Resources::LoadAll("no_such_folder").empty());
}

TEST_F(Data, EachKindOfBadDataGivesOneClearError) {
  // Each error reads "file: where: problem". The where part is a line and column if the text can't
  // be parsed, and a slash-separated path into the JSON if it parses but its content is wrong.
  struct Case {
    const char* what;
    std::string text;
    const char* where;    // the place in the file
    const char* problem;  // start of the problem text
  };
  // Columns count from 1 and point at the start of a bad number. 1e300 fits a double but not a
  // float, so it parses and is refused only at the field, with a path. In the nesting case the
  // outer object is level 1 and the first '[' stands in column 14, so column 269 is the 256th '[',
  // which opens level 257, the first one refused.
  std::vector<Case> cases = {
      {"syntax", "{\n  \"name\": \"x\",\n}", "line 3, column 1", "syntax error"},
      {"unknown component", R"({"components": [{"type": "Nope"}]})", "/components/0/type", "unknown component 'Nope'"},
      {"unknown field", R"({"components": [{"type": "DataProbe", "sped": 1}]})", "/components/0/sped",
       "unknown field 'sped' of DataProbe"},
      {"wrong type", R"({"components": [{"type": "DataProbe", "speed": "fast"}]})", "/components/0/speed",
       "expected a number, got a string"},
      {"wrong type deep inside", R"({"children": [{}, {"components": [{"type": "DataProbe", "words": ["a", 2]}]}]})",
       "/children/1/components/0/words/1", "expected a string, got a whole number"},
      {"wrong shape", R"({"position": [1, 2]})", "/position", "expected an array of 3 numbers, got an array of 2"},
      {"dangling reference", R"({"components": [{"type": "DataProbe", "target": "#ghost"}]})", "/components/0/target",
       "reference '#ghost' names no object of this file"},
      {"dangling template", R"({"components": [{"type": "DataProbe", "peer": "@gone/away"}]})", "/components/0/peer",
       "template 'gone/away' could not be loaded"},
      {"reference of the wrong kind", R"({"id": "me", "components": [{"type": "DataProbe", "peer": "#kid"}],
        "children": [{"id": "kid"}]})",
       "/components/0/peer", "'#kid' has no component of the field's type"},
      {"unknown node key", R"({"nmae": "x"})", "/nmae", "unknown node key 'nmae'"},
      {"duplicate id", R"({"id": "a", "children": [{"id": "a"}]})", "/children/0/id", "id 'a' is used twice"},
      // Numbers and nesting a hostile file can hold: an error each, never a crash.
      {"number beyond a double", R"({"components": [{"type": "DataProbe", "speed": 1e999}]})", "line 1, column 48",
       "number out of range: 1e999"},
      {"negative number beyond a double", R"({"position": [0, -1e999, 0]})", "line 1, column 18",
       "number out of range: -1e999"},
      {"number beyond a double in a child", "{\"children\": [\n {\"scale\": [1e400, 1, 1]}]}", "line 2, column 13",
       "number out of range: 1e400"},
      {"number beyond a float", R"({"components": [{"type": "DataProbe", "speed": 1e300}]})", "/components/0/speed",
       "number out of range for a float: 1e+300"},
      {"whole number beyond an int", R"({"components": [{"type": "DataProbe", "count": 5000000000}]})",
       "/components/0/count", "number out of range: 5000000000"},
      // Sizes that read as numbers but make no sense.
      {"scale below a millionth", R"({"scale": [1e-45, 1, 1]})", "/scale", "out of range: [1e-45,1,1] (each axis"},
      {"nesting 50,000 deep", "{\"children\": " + std::string(50000, '[') + std::string(50000, ']') + "}",
       "line 1, column 269", "nested deeper than 256 levels"},
  };
  Template("good", R"({"name": "fine"})");
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    vx::LogBuffer::Get().Clear();
    // Every case needs a path of its own: a failure is remembered per template, so a reused path
    // would not read the new text.
    std::string path = std::string("bad/") + k.what;
    std::string file = Template(path, k.text);
    EXPECT_EQ(vx::Resources::Load(path), nullptr);
    // Only the beginning is compared, so a case may leave out the tail of a long message, such as
    // the parser's own wording.
    std::string expectedStart = file + ": " + k.where + ": " + k.problem;
    const std::string& err = vx::Resources::LastError();
    EXPECT_EQ(err.substr(0, expectedStart.size()), expectedStart);
    // Taken before the second Load below, to compare the number of lines before and after it.
    auto lines = vx::LogBuffer::Get().Lines();
    // A missing nested template reports itself first, then the file that names it.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), err);
    EXPECT_LE(lines.size(), 2u);
    EXPECT_EQ(vx::Resources::Load(path), nullptr);
    EXPECT_EQ(vx::LogBuffer::Get().Lines().size(), lines.size()) << "a failed template is not retried";
    EXPECT_NE(vx::Resources::Load("good"), nullptr) << "the program goes on";
  }
  // A file that doesn't exist has no place to point at, so the error gives the root path "/" after
  // the file name it looked for.
  EXPECT_EQ(vx::Resources::Load("never/written"), nullptr);
  EXPECT_EQ(vx::Resources::LastError(), (dir / "resources/never/written.json").string() + ": /: no such template");
}

TEST_F(Data, SceneFilesLoadWholeBeforeAnythingWakes) {
  // "first" refers to "second", a later root. Its Awake can see that peer only if all roots are
  // built and linked before the first one wakes.
  Write("scenes/Test.json", R"({"roots": [
      {"name": "first", "id": "first", "components": [{"type": "DataProbe", "peer": "#second"}]},
      {"name": "second", "id": "second", "components": [{"type": "DataProbe", "label": "two"}]},
      {"name": "sleeper", "active": false, "components": [{"type": "DataProbe"}]}
    ]})");
  // The first root is valid and the second is not, which shows whether a half-built scene leaves
  // its good part behind.
  Write("scenes/Broken.json", R"({"roots": [{"name": "ok"}, {"components": [{"type": "Nope"}]}]})");
  // Scene paths start at the asset folder and include the extension, unlike template paths, which
  // start at resources and leave it out.
  vx::RegisterSceneFile(engine->scenes(), "Test", "scenes/Test.json");
  vx::RegisterSceneFile(engine->scenes(), "Broken", "scenes/Broken.json");
  ASSERT_TRUE(engine->scenes().LoadNow("Test"));
  auto& roots = engine->scenes().active().roots();
  ASSERT_EQ(roots.size(), 3u);
  auto* first = roots[0]->GetComponent<DataProbe>();
  EXPECT_TRUE(first->awakeSawPeer);
  EXPECT_EQ(first->peer->label, "two");
  EXPECT_TRUE(first->isActiveAndEnabled());
  // The component itself is enabled; its inactive object alone makes the result false.
  EXPECT_FALSE(roots[2]->GetComponent<DataProbe>()->isActiveAndEnabled());

  EXPECT_FALSE(engine->scenes().LoadNow("Broken"));
  // The active scene is asked for again here. The three roots of "Test" are gone as well, so a
  // failed load does not fall back to the previous scene.
  EXPECT_TRUE(engine->scenes().active().roots().empty()) << "a bad scene adds nothing";
  auto lines = vx::LogBuffer::Get().Lines();
  ASSERT_GE(lines.size(), 2u);
  // The loader's precise error comes first, then the scene's general one. Counting from the end
  // ignores whatever was logged earlier in the test.
  EXPECT_EQ(lines[lines.size() - 2],
            (dir / "scenes/Broken.json").string() + ": /roots/1/components/0/type: unknown component 'Nope'");
  EXPECT_EQ(lines.back(), "Scene 'Broken' failed to build");
}

}  // namespace
