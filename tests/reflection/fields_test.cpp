// Every serialised field of every registered class: a value other than the default, read from
// data, comes back the same from the debug dump, and again from an Instantiate'd copy. A field
// whose read, write or copy drops or changes the value fails here by class and field name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/audio/audio_system.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/asset.h"
#include "engine/data/loader.h"
#include "engine/data/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui_system.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Kind = vx::FieldType::Kind;

// What the shipped data puts in fields: every string (asset paths to try), and the values
// given to fields of each type (assets may also be written inline).
struct DataValues {
  std::vector<std::string> strings;
  std::map<const vx::FieldType*, std::vector<json>> byType;

  DataValues() {
    std::set<std::string> seen;
    std::function<void(const json&)> walk = [&](const json& j) {
      if (j.is_string()) seen.insert(j.get<std::string>());
      if (j.is_object() && j.contains("type") && j["type"].is_string())
        if (const vx::ClassInfo* c = vx::ClassRegistry::Get().Find(j["type"].get<std::string>()))
          for (auto it = j.begin(); it != j.end(); ++it)
            if (const vx::FieldInfo* f = c->FindField(it.key())) {
              byType[f->shape].push_back(*it);
              if (f->shape->element && it->is_array())
                for (auto& e : *it) byType[f->shape->element].push_back(e);
            }
      if (j.is_structured())
        for (auto& e : j) walk(e);
    };
    for (auto& e : fs::recursive_directory_iterator(vx::Resources::AssetDir())) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      std::ifstream in(e.path());
      walk(json::parse(in, nullptr, /*allow_exceptions=*/false));
    }
    seen.insert("rt/64x32/fields-test");  // render textures are made by name, none is in the data
    strings.assign(seen.begin(), seen.end());
  }
};

// Numbers compare to float precision: fields hold floats, the samples are doubles.
bool Same(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) {
    double x = a.get<double>(), y = b.get<double>();
    return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(x));
  }
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!Same(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !Same(*it, b[it.key()])) return false;
    return true;
  }
  return a == b;
}

// Makes, for each field type, a value unlike the current one. Reference fields point at the
// object "Other", which gets a component of every class a reference field names.
struct Samples {
  DataValues data;
  std::vector<const vx::ClassInfo*> classes;  // every class, sorted by name
  std::set<std::string> otherCarries;
  std::string problem;
  bool inlineAsset = false;  // the sample holds an asset written out in full, which loads normalised

  std::string ConcreteOf(const vx::ClassInfo& base) {
    for (const vx::ClassInfo* c : classes)
      if (c->create && c->IsA(base)) return c->name;
    return {};
  }

  json Numbers(const json& current, double step) {
    json out = json::array();
    for (size_t i = 0; i < current.size(); ++i) out.push_back(current[i].get<double>() + step * double(i + 1));
    return out;
  }

  json Vary(const vx::FieldType& t, const json& current) {
    switch (t.kind) {
      case Kind::Bool: return !current.get<bool>();
      case Kind::Int: return current.get<long long>() + 3;
      case Kind::Enum: return current.get<long long>() == 0 ? 1 : 0;
      case Kind::Float: return current.get<double>() + 1.25;
      case Kind::String: return current.get<std::string>() + "~";
      case Kind::Vec2:
      case Kind::Vec3:
      case Kind::Vec4:
      case Kind::Rect: return Numbers(current, 1.5);
      case Kind::Quat: {
        json q = {10.0, 20.0, 30.0};
        return Same(q, current) ? json{15.0, 25.0, 35.0} : q;
      }
      case Kind::Color: {
        json c = json::array();
        for (auto& v : current) c.push_back(v.get<double>() < 0.5 ? v.get<double>() + 0.25 : v.get<double>() - 0.25);
        return c;
      }
      case Kind::Bounds: return {{"center", Numbers(current["center"], 1)}, {"size", Numbers(current["size"], 2)}};
      case Kind::ObjectRef: return "#Other";
      case Kind::ComponentRef: {
        std::string name = ConcreteOf(*t.component());
        if (name.empty()) problem = "no creatable class is a " + t.component()->name;
        otherCarries.insert(name);
        return "#Other";
      }
      case Kind::Asset:
        for (const json& v : data.byType[&t])
          if (!v.is_null() && v != current) {
            inlineAsset = inlineAsset || v.is_object();
            return v;
          }
        for (const std::string& p : data.strings)
          if (p != current && t.loadAsset(p)) return p;
        problem = "nothing in the data loads as a " + t.name + " asset";
        return current;
      case Kind::Array: {
        json element;
        t.writeDefaultElement(element);
        return json::array({Vary(*t.element, element)});
      }
      case Kind::Optional: {
        // An unset value gets one; a set one is varied as the type it holds.
        json held = current;
        if (held.is_null()) t.writeDefaultElement(held);
        return Vary(*t.element, held);
      }
      case Kind::Record: {
        json r = json::object();
        for (const vx::FieldInfo& f : t.fields()) r[f.name] = Vary(*f.shape, current[f.name]);
        return r;
      }
      case Kind::Other: break;
    }
    problem = "no sample for field type " + t.name;
    return current;
  }
};

struct Fields : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  void SetUp() override {
    engine = std::make_unique<vx::Engine>();
    vx::InstallPhysics(*engine);
    vx::InstallAnimation();
    vx::render::Install();
    vx::InstallAudio(*engine, vx::AudioMode::Silent);
    vx::InstallUI(*engine);
  }
  void TearDown() override {
    engine.reset();
    vx::Resources::Clear();
    vx::AssetStore::Get().Clear();
  }
};

TEST_F(Fields, EveryFieldOfEveryClassSurvivesLoadDumpAndInstantiate) {
  Samples samples;
  samples.classes = vx::ClassRegistry::Get().All();
  std::sort(samples.classes.begin(), samples.classes.end(),
            [](const vx::ClassInfo* a, const vx::ClassInfo* b) { return a->name < b->name; });
  // The game's own classes are all here (a few by name, so an empty registry cannot pass).
  for (const char* name : {"ToonPlane", "ObjectCreator", "GameInfo", "ParticleSystem", "PathAnimator", "UILabel"})
    ASSERT_NE(vx::ClassRegistry::Get().Find(name), nullptr) << name;

  // The probe object with the class's component set from `fields`, and "Other" carrying
  // what reference fields point at; inactive, so no callback runs on the odd values.
  auto build = [&](const vx::ClassInfo& info, const json& fields) {
    json probe = fields;
    probe["type"] = info.name;
    json other = {{"name", "Other"}, {"id", "Other"}, {"components", json::array()}};
    for (const std::string& c : samples.otherCarries) other["components"].push_back({{"type", c}});
    json root = {{"name", "Root"},
                 {"children", {{{"name", "Probe"}, {"active", false}, {"components", {probe}}}, other}}};
    return vx::BuildTree(root, "fields-test");  // throws on a value the field does not read
  };
  auto probeOf = [](const std::unique_ptr<vx::GameObject>& tree) {
    return tree->transform()->GetChild(0)->gameObject();
  };

  int checked = 0;
  for (const vx::ClassInfo* info : samples.classes) {
    if (!info->create || info->fields.empty()) continue;
    SCOPED_TRACE(info->name);
    std::unique_ptr<vx::Component> fresh = info->create();
    json sample = json::object(), defaults = json::object();
    std::set<std::string> normalised;
    samples.otherCarries.clear();
    for (const vx::FieldInfo& f : info->fields) {
      f.write(static_cast<const void*>(fresh.get()), defaults[f.name]);
      samples.problem.clear();
      samples.inlineAsset = false;
      sample[f.name] = samples.Vary(*f.shape, defaults[f.name]);
      if (samples.inlineAsset) normalised.insert(f.name);
      ASSERT_TRUE(samples.problem.empty()) << f.name << ": " << samples.problem;
      ASSERT_FALSE(Same(sample[f.name], defaults[f.name])) << f.name << ": the sample is the default";
    }

    std::unique_ptr<vx::GameObject> tree, again;
    try {
      tree = build(*info, sample);
    } catch (const std::exception& e) {
      FAIL() << e.what() << "\n" << sample.dump();
    }
    json loaded = vx::DumpTree(probeOf(tree))["components"][0];
    vx::GameObject* copy = vx::Instantiate(probeOf(tree));
    ASSERT_NE(copy, nullptr);
    ASSERT_FALSE(copy->activeSelf());
    json copied = vx::DumpTree(copy)["components"][0];
    // What the dump says reads back to the same dump.
    json reloaded;
    try {
      again = build(*info, loaded);
      reloaded = vx::DumpTree(probeOf(again))["components"][0];
    } catch (const std::exception& e) {
      FAIL() << "the dump does not read back: " << e.what() << "\n" << loaded.dump();
    }
    for (const vx::FieldInfo& f : info->fields) {
      const std::string& n = f.name;
      if (normalised.count(n))
        EXPECT_FALSE(Same(loaded[n], defaults[n])) << n << ": read " << sample[n].dump() << ", dumped the default";
      else
        EXPECT_TRUE(Same(loaded[n], sample[n]))
            << n << ": read " << sample[n].dump() << ", dumped " << loaded[n].dump();
      EXPECT_TRUE(Same(copied[n], loaded[n]))
          << n << ": dumped " << loaded[n].dump() << ", the copy " << copied[n].dump();
      EXPECT_TRUE(Same(reloaded[n], loaded[n]))
          << n << ": dumped " << loaded[n].dump() << ", read back " << reloaded[n].dump();
      ++checked;
    }
    vx::Destroy(copy);
  }
  EXPECT_GT(checked, 300);
}

}  // namespace
