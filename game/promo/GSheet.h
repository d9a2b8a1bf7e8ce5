// The records a spreadsheet query answers with (a data table: columns, rows of cells), read
// from its JSON by member name. Only the members named here are read; others are ignored.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace volarix {

// One cell. `v` is absent for a cell the sheet sends as null or without a value.
class C {
 public:
  const std::optional<std::string>& getV() const { return v; }
  void setV(std::optional<std::string> value) { v = std::move(value); }

 private:
  std::optional<std::string> v;
};

class Cols {
 public:
  const std::string& getId() const { return id; }
  void setId(std::string s) { id = std::move(s); }
  const std::string& getLabel() const { return label; }
  void setLabel(std::string s) { label = std::move(s); }
  const std::string& getType() const { return type; }
  void setType(std::string s) { type = std::move(s); }

 private:
  std::string id;
  std::string label;
  std::string type;
};

// One spreadsheet row: a cell per column, in column order. A position the array holds nothing
// for is a missing cell (std::nullopt); reading past the end is the caller's to check.
class Rows {
 public:
  const std::vector<std::optional<C>>& getC() const { return c; }
  void setC(std::vector<std::optional<C>> cells) { c = std::move(cells); }

 private:
  std::vector<std::optional<C>> c;
};

class Table {
 public:
  const std::vector<Cols>& getCols() const { return cols; }
  void setCols(std::vector<Cols> v) { cols = std::move(v); }
  // Absent when the table has no "rows" member (or it is null).
  const std::optional<std::vector<Rows>>& getRows() const { return rows; }
  void setRows(std::optional<std::vector<Rows>> v) { rows = std::move(v); }
  std::string ToString() const;

 private:
  std::vector<Cols> cols;
  std::optional<std::vector<Rows>> rows;
};

class GSheet {
 public:
  const std::string& getVersion() const { return version; }
  void setVersion(std::string s) { version = std::move(s); }
  const std::string& getReqId() const { return reqId; }
  void setReqId(std::string s) { reqId = std::move(s); }
  const std::string& getStatus() const { return status; }
  void setStatus(std::string s) { status = std::move(s); }
  const std::string& getSig() const { return sig; }
  void setSig(std::string s) { sig = std::move(s); }
  const std::optional<Table>& getTable() const { return table; }
  void setTable(std::optional<Table> t) { table = std::move(t); }
  // "ClassPojo [reqId = ..., status = ..., table = ..., sig = ..., version = ...]"
  std::string ToString() const;

 private:
  std::string version;
  std::string reqId;
  std::string status;
  std::string sig;
  std::optional<Table> table;
};

// Fills a GSheet from JSON text. False with *error when the text is not JSON or a member has
// a shape no record can take (an object where a list belongs, ...). A top-level null is a
// valid text without a sheet: true, with *sheet left empty.
bool ReadGSheet(const std::string& json, std::optional<GSheet>* sheet, std::string* error);

}  // namespace volarix
