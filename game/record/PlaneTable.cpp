// Reading the plane table.
#include "game/record/PlaneTable.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/data/field_codec.h"
#include "engine/data/load_context.h"
#include "engine/data/resources.h"

namespace volarix {

namespace {
// Each row must name every field: a plane left with a zero speed would fly nowhere quietly.
void RequireAll(const nlohmann::json& j, const std::vector<vx::FieldInfo>& fields, vx::LoadContext& ctx) {
  // Every field is checked by name against the JSON, and a nested record such as scoreWeights or
  // look is checked the same way by recursion. The presence test has to come before j[f.name],
  // because a const json object must not be indexed with a missing key.
  for (const vx::FieldInfo& f : fields) {
    if (!j.contains(f.name)) ctx.Fail("missing '" + f.name + "'");
    if (f.shape->kind == vx::FieldType::Kind::Record) {
      vx::LoadContext::Scope s(ctx, f.name);
      RequireAll(j[f.name], f.shape->fields(), ctx);
    }
  }
}
}  // namespace

// The rows are collected in a local table and moved to out only after the last one has passed, so
// a failed read leaves out as it was.
bool PlaneTable::Read(const std::string& path, PlaneTable& out, std::string* error) {
  vx::LoadContext ctx(path);
  try {
    std::ifstream in(path);
    if (!in) ctx.Fail("cannot read the plane table");
    nlohmann::json doc;
    // Parser errors are passed on through Fail, so they reach the one DataError handler below with
    // the file's place added.
    try {
      doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
      ctx.Fail(e.what());
    }
    // An empty list is refused too, since operator[] falls back to row 0.
    if (!doc.is_object() || !doc.contains("planes") || !doc["planes"].is_array() || doc["planes"].empty())
      ctx.Fail("expected {\"planes\": [ ...one row per plane... ]}");
    vx::LoadContext::Scope s(ctx, "planes");
    PlaneTable t;
    const nlohmann::json& rows = doc["planes"];
    for (size_t i = 0; i < rows.size(); ++i) {
      vx::LoadContext::Scope r(ctx, i);
      PlaneInfo p;
      vx::FieldCodec<PlaneInfo>::Read(p, rows[i], ctx);
      // The check looks at the JSON row and not at p, where a field left at its default of 0 looks
      // the same as one given as 0.
      RequireAll(rows[i], vx::StructFields<PlaneInfo>(), ctx);
      t.planes_.push_back(std::move(p));
    }
    out = std::move(t);
    return true;
  } catch (const vx::DataError& e) {
    if (error) *error = e.what();
    return false;
  }
}

const PlaneTable& PlaneTable::Get() {
  static const PlaneTable table = [] {
    PlaneTable t;
    std::string error;
    if (!Read(vx::Resources::AssetDir() + "/data/planes.json", t, &error)) {
      vx::Log(error);
      std::fprintf(stderr, "volarix: %s\n", error.c_str());
      std::exit(1);
    }
    return t;
  }();
  return table;
}

const PlaneInfo& PlaneTable::operator[](int planeType) const {
  VX_ASSERT(planeType >= 0 && planeType < count(),
            "plane type out of range; keep it within PlaneTable::count() where it is set (PlayerData "
            "falls back to Plane_1 for a stored one)");
  // Without the checks (the play build) a bad type still reads a real plane, the first.
  return planes_[planeType >= 0 && planeType < count() ? planeType : 0];
}

}  // namespace volarix
