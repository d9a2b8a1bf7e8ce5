// Reading the spreadsheet service's data table. Text members accept strings and, written as
// text, numbers and booleans (a version typed as a number in the sheet reads "3"); a null
// cell is a present cell without a value, so a blank control cell carries no version.
#include "game/promo/GSheet.h"

#include <cmath>
#include <cstdio>

#include "engine/net/json_text.h"

namespace volarix {

using nlohmann::json;

namespace {

struct ReadError {
  std::string what;
};

// A scalar as text; nullopt for null; a ReadError for an object or array.
std::optional<std::string> Text(const json& j, const char* where) {
  switch (j.type()) {
    case json::value_t::null: return std::nullopt;
    case json::value_t::string: return j.get<std::string>();
    case json::value_t::boolean: return std::string(j.get<bool>() ? "true" : "false");
    case json::value_t::number_integer: return std::to_string(j.get<int64_t>());
    case json::value_t::number_unsigned: return std::to_string(j.get<uint64_t>());
    case json::value_t::number_float: {
      double d = j.get<double>();
      char buf[40];
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", d);
      else
        std::snprintf(buf, sizeof buf, "%.17g", d);
      return std::string(buf);
    }
    default: throw ReadError{std::string(where) + " must be text, not " + j.type_name()};
  }
}

std::string Member(const json& obj, const char* name) {
  auto it = obj.find(name);
  if (it == obj.end()) return {};
  return Text(*it, name).value_or(std::string());
}

const json* ArrayMember(const json& obj, const char* name) {
  auto it = obj.find(name);
  if (it == obj.end() || it->is_null()) return nullptr;
  if (!it->is_array()) throw ReadError{std::string(name) + " must be a list, not " + it->type_name()};
  return &*it;
}

void NeedObject(const json& j, const char* what) {
  if (!j.is_object()) throw ReadError{std::string(what) + " must be an object, not " + j.type_name()};
}

Rows ReadRow(const json& j) {
  Rows r;
  if (j.is_null()) return r;
  NeedObject(j, "a row");
  std::vector<std::optional<C>> cells;
  if (const json* c = ArrayMember(j, "c")) {
    cells.reserve(c->size());
    for (const json& cell : *c) {
      C one;
      if (!cell.is_null()) {
        NeedObject(cell, "a cell");
        auto v = cell.find("v");
        if (v != cell.end()) one.setV(Text(*v, "a cell's value"));
      }
      cells.emplace_back(std::move(one));
    }
  }
  r.setC(std::move(cells));
  return r;
}

Table ReadTable(const json& j) {
  NeedObject(j, "table");
  Table t;
  if (const json* cols = ArrayMember(j, "cols")) {
    std::vector<Cols> out;
    for (const json& c : *cols) {
      Cols col;
      if (!c.is_null()) {
        NeedObject(c, "a column");
        col.setId(Member(c, "id"));
        col.setLabel(Member(c, "label"));
        col.setType(Member(c, "type"));
      }
      out.push_back(std::move(col));
    }
    t.setCols(std::move(out));
  }
  if (const json* rows = ArrayMember(j, "rows")) {
    std::vector<Rows> out;
    out.reserve(rows->size());
    for (const json& r : *rows) out.push_back(ReadRow(r));
    t.setRows(std::move(out));
  }
  return t;
}

}  // namespace

bool ReadGSheet(const std::string& text, std::optional<GSheet>* sheet, std::string* error) {
  json j;
  if (!vx::net::ParseJsonText(text, j, error)) return false;
  sheet->reset();
  if (j.is_null()) return true;
  try {
    NeedObject(j, "the response");
    GSheet g;
    g.setVersion(Member(j, "version"));
    g.setReqId(Member(j, "reqId"));
    g.setStatus(Member(j, "status"));
    g.setSig(Member(j, "sig"));
    auto t = j.find("table");
    if (t != j.end() && !t->is_null()) g.setTable(ReadTable(*t));
    *sheet = std::move(g);
    return true;
  } catch (const ReadError& e) {
    if (error) *error = e.what;
    return false;
  }
}

std::string Table::ToString() const {
  return "Table [cols = " + std::to_string(cols.size()) + ", rows = " + (rows ? std::to_string(rows->size()) : "null") + "]";
}

std::string GSheet::ToString() const {
  return "ClassPojo [reqId = " + reqId + ", status = " + status + ", table = " + (table ? table->ToString() : "null") +
         ", sig = " + sig + ", version = " + version + "]";
}

}  // namespace volarix
