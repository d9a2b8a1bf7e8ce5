// Reading the spreadsheet service's data table with a small reader made for it: one pass over
// the text, straight into the records, members other than ours skipped (a general JSON tree
// first was most of the time a 200-row feed took). It accepts exactly JSON (RFC 8259) and
// nests at most vx::net::kMaxJsonDepth deep. Text members accept strings and, written as
// text, numbers and booleans (a version typed as a number in the sheet reads "3"); a null
// cell is a present cell without a value, so a blank control cell carries no version.
#include "game/promo/GSheet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/net/json_text.h"

namespace volarix {

namespace {

// Turns the text of a data table into a GSheet in one forward pass. ReadGSheet walks the outer
// object and passes nested values to ReadTable, ReadCols, ReadRow and ReadCell, which all work on
// the same Reader and so share its position and its first error. A function that returns false
// leaves the position where it stopped, so its caller must give up at once. Depth travels down as
// an argument and is checked wherever an object or array opens. The caller's sheet is filled only
// when the whole text has been read without an error.
class Reader {
 public:
  explicit Reader(std::string_view t) : t_(t) {}

  // Returns false so that callers can write "return Fail(...)". Only the first message is kept: it
  // names the real cause and its byte offset, while callers further up may fail again with a
  // vaguer one.
  bool Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why) + " at offset " + std::to_string(at_);
    return false;
  }
  const std::string& error() const { return error_; }

  void Space() {
    while (at_ < t_.size() && (t_[at_] == ' ' || t_[at_] == '\t' || t_[at_] == '\n' || t_[at_] == '\r')) ++at_;
  }
  // Steps over c only when it comes next. White space before it is skipped either way, so a failed
  // try can be followed by a try for another character.
  bool Eat(char c) {
    Space();
    if (at_ < t_.size() && t_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // The end of the text reads as '\0', which starts no JSON value, so callers need no separate
  // check for the end.
  char Peek() {
    Space();
    return at_ < t_.size() ? t_[at_] : '\0';
  }
  bool AtEnd() {
    Space();
    return at_ == t_.size();
  }
  // Skips no white space itself, so callers must Peek first. What follows the word is not looked
  // at here: in "nullx" the x is met by the caller's next Eat or AtEnd, which then fails.
  bool Literal(std::string_view word) {
    if (t_.substr(at_, word.size()) != word) return Fail("unexpected text");
    at_ += word.size();
    return true;
  }

  // A string, its escapes decoded to UTF-8.
  bool String(std::string* out) {
    if (!Eat('"')) return Fail("expected a string");
    out->clear();
    while (true) {
      // Plain characters are copied a whole run at a time. The cast to unsigned matters: with a
      // signed char, UTF-8 bytes from 0x80 up would compare as negative and be taken for control
      // characters.
      size_t run = at_;
      while (run < t_.size() && t_[run] != '"' && t_[run] != '\\' && static_cast<unsigned char>(t_[run]) >= 0x20) ++run;
      out->append(t_.data() + at_, run - at_);
      at_ = run;
      if (at_ >= t_.size()) return Fail("unterminated string");
      // The run stopped at a quote, a backslash or a control character, so these three cases are
      // complete.
      char c = t_[at_++];
      if (c == '"') return true;
      if (c != '\\') return Fail("control character in a string");
      if (at_ >= t_.size()) return Fail("unterminated string");
      char e = t_[at_++];
      switch (e) {
        case '"': *out += '"'; break;
        case '\\': *out += '\\'; break;
        case '/': *out += '/'; break;
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(&cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t lo = 0;
            if (t_.substr(at_, 2) != "\\u" || (at_ += 2, !Hex4(&lo)) || lo < 0xDC00 || lo > 0xDFFF)
              return Fail("unpaired surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return Fail("unpaired surrogate");
          }
          Utf8(cp, out);
          break;
        }
        default: return Fail("bad escape in a string");
      }
    }
  }

  // A number's text as it is written, checked against the JSON grammar.
  bool Number(std::string_view* out) {
    Space();
    size_t b = at_;
    if (at_ < t_.size() && t_[at_] == '-') ++at_;
    if (at_ >= t_.size() || !Digit(t_[at_])) return Fail("bad number");
    // A leading zero stands alone. For "012" the number ends after "0", and the caller then fails
    // on the "1", where it expects a comma or a closing bracket.
    if (t_[at_] == '0') ++at_;
    else while (at_ < t_.size() && Digit(t_[at_])) ++at_;
    if (at_ < t_.size() && t_[at_] == '.') {
      ++at_;
      if (at_ >= t_.size() || !Digit(t_[at_])) return Fail("bad number");
      while (at_ < t_.size() && Digit(t_[at_])) ++at_;
    }
    if (at_ < t_.size() && (t_[at_] == 'e' || t_[at_] == 'E')) {
      ++at_;
      if (at_ < t_.size() && (t_[at_] == '+' || t_[at_] == '-')) ++at_;
      if (at_ >= t_.size() || !Digit(t_[at_])) return Fail("bad number");
      while (at_ < t_.size() && Digit(t_[at_])) ++at_;
    }
    *out = t_.substr(b, at_ - b);
    return true;
  }

  // Any scalar as text: nullopt for null; false for an object or array (`what` says where).
  bool Text(std::optional<std::string>* out, const char* what) {
    char c = Peek();
    if (c == '"') {
      // Creates the empty string first, so that String has an object to write into.
      out->emplace();
      return String(&**out);
    }
    if (c == 'n') {
      out->reset();
      return Literal("null");
    }
    // The value is set only after the word matched; the comma expression turns the assignment into
    // true.
    if (c == 't') return Literal("true") && (*out = "true", true);
    if (c == 'f') return Literal("false") && (*out = "false", true);
    if (c == '-' || Digit(c)) {
      std::string_view n;
      if (!Number(&n)) return false;
      *out = NumberText(n);
      return true;
    }
    if (c == '{' || c == '[') return Fail(std::string(what) + " must be text");
    return Fail("expected a value");
  }

  // Skips one value of any kind.
  bool Skip(int depth) {
    char c = Peek();
    if (c == '{' || c == '[') {
      // Skip calls itself for nested values, so this limit also bounds the call stack on deeply
      // nested input.
      if (depth >= vx::net::kMaxJsonDepth) return Fail("JSON nested too deep");
      const bool object = c == '{';
      ++at_;
      // The empty container is settled before the loop. After a comma the loop insists on another
      // value, so a trailing comma as in [1,] is refused.
      if (Eat(object ? '}' : ']')) return true;
      do {
        if (object) {
          // Member names are decoded only to check them. Nested calls can overwrite scratch_
          // because its content is never read.
          if (!String(&scratch_) || !Colon()) return false;
        }
        if (!Skip(depth + 1)) return false;
      } while (Eat(','));
      return Eat(object ? '}' : ']') || Fail(object ? "expected , or }" : "expected , or ]");
    }
    std::optional<std::string> ignored;
    return Text(&ignored, "a value");
  }

  bool Colon() { return Eat(':') || Fail("expected :"); }

  // Walks an object's members; `member(name, depth)` reads or skips each value.
  template <class F>
  bool Object(int depth, const char* what, F&& member) {
    if (depth >= vx::net::kMaxJsonDepth) return Fail("JSON nested too deep");
    if (!Eat('{')) return Fail(std::string(what) + " must be an object");
    if (Eat('}')) return true;
    std::string name;
    do {
      // The callback must consume exactly one value, or the test for a comma or brace after it
      // fails. A repeated member name calls it again, so with the setters used below the last
      // value wins.
      if (!String(&name) || !Colon() || !member(name, depth + 1)) return false;
    } while (Eat(','));
    return Eat('}') || Fail("expected , or }");
  }
  // Walks an array; null instead of the array reads as absent (`present` false).
  template <class F>
  bool Array(int depth, const char* what, bool* present, F&& element) {
    // No other JSON value starts with n, so one character is enough to tell null from a list.
    if (Peek() == 'n') {
      *present = false;
      return Literal("null");
    }
    if (depth >= vx::net::kMaxJsonDepth) return Fail("JSON nested too deep");
    if (!Eat('[')) return Fail(std::string(what) + " must be a list");
    *present = true;
    if (Eat(']')) return true;
    do {
      if (!element(depth + 1)) return false;
    } while (Eat(','));
    return Eat(']') || Fail("expected , or ]");
  }

 private:
  static bool Digit(char c) { return c >= '0' && c <= '9'; }
  bool Hex4(uint32_t* v) {
    // Exactly four digits are needed, so the length is checked once here and the loop can index
    // freely.
    if (at_ + 4 > t_.size()) return Fail("bad \\u escape");
    *v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = t_[at_++];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return Fail("bad \\u escape");
      *v = *v * 16 + static_cast<uint32_t>(d);
    }
    return true;
  }
  static void Utf8(uint32_t cp, std::string* out) {
    // One to four bytes by size. U+00E9 takes two: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    // String has already refused lone surrogates, so none is encoded here.
    if (cp < 0x80) {
      *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out += static_cast<char>(0xC0 | (cp >> 6));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out += static_cast<char>(0xE0 | (cp >> 12));
      *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (cp >> 18));
      *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // Whole numbers that fit 64 bits keep their digits; others print as the nearest double
  // does (integral values without a fraction).
  static std::string NumberText(std::string_view n) {
    const bool integral = n.find_first_of(".eE") == std::string_view::npos;
    // At most 18 characters, sign included, are returned as written. Longer ones go through a
    // double and can lose digits.
    if (integral && n.size() <= 18) return std::string(n);
    double d = std::strtod(std::string(n).c_str(), nullptr);
    char buf[40];
    // "3.0" gives "3" and "1e3" gives "1000". Fractions and magnitudes from 1e15 up take the
    // 17-digit form, where "0.1" becomes "0.10000000000000001".
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
      std::snprintf(buf, sizeof buf, "%.0f", d);
    else
      std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
  }

  std::string_view t_;
  size_t at_ = 0;
  std::string error_;
  std::string scratch_;
};

// A null becomes an empty string, so these members do not tell null from "".
bool ReadTextMember(Reader& r, std::string* out, const char* what) {
  std::optional<std::string> v;
  if (!r.Text(&v, what)) return false;
  *out = v ? std::move(*v) : std::string();
  return true;
}

// After success *cell always holds a C. A null cell, {} and {"v":null} all give one without a
// value; members other than "v" are skipped.
bool ReadCell(Reader& r, int depth, std::optional<C>* cell) {
  C one;
  if (r.Peek() == 'n') {
    if (!r.Literal("null")) return false;
  } else if (!r.Object(depth, "a cell", [&](const std::string& name, int d) {
               if (name != "v") return r.Skip(d);
               std::optional<std::string> v;
               if (!r.Text(&v, "a cell's value")) return false;
               one.setV(std::move(v));
               return true;
             })) {
    return false;
  }
  *cell = std::move(one);
  return true;
}

bool ReadRow(Reader& r, int depth, Rows* row) {
  // A null row stays in the list as a row without cells, so the numbers of later rows do not
  // shift.
  if (r.Peek() == 'n') return r.Literal("null");
  std::vector<std::optional<C>> cells;
  bool ok = r.Object(depth, "a row", [&](const std::string& name, int d) {
    if (name != "c") return r.Skip(d);
    bool present = false;
    // A second "c" member replaces the first instead of adding to it.
    cells.clear();
    cells.reserve(8);
    return r.Array(d, "c", &present, [&](int e) {
      // The new element is filled in place. Nothing adds to cells while ReadCell runs, so the
      // reference to back() stays valid.
      cells.emplace_back();
      return ReadCell(r, e, &cells.back());
    });
  });
  row->setC(std::move(cells));
  return ok;
}

bool ReadCols(Reader& r, int depth, Cols* col) {
  if (r.Peek() == 'n') return r.Literal("null");
  return r.Object(depth, "a column", [&](const std::string& name, int d) {
    std::string v;
    if (name == "id") return ReadTextMember(r, &v, "id") && (col->setId(std::move(v)), true);
    if (name == "label") return ReadTextMember(r, &v, "label") && (col->setLabel(std::move(v)), true);
    if (name == "type") return ReadTextMember(r, &v, "type") && (col->setType(std::move(v)), true);
    return r.Skip(d);
  });
}

// Does not accept null for the table itself; ReadGSheet handles that before calling.
bool ReadTable(Reader& r, int depth, Table* t) {
  return r.Object(depth, "table", [&](const std::string& name, int d) {
    bool present = false;
    if (name == "cols") {
      std::vector<Cols> cols;
      bool ok = r.Array(d, "cols", &present, [&](int e) {
        cols.emplace_back();
        return ReadCols(r, e, &cols.back());
      });
      // A null "cols" gives an empty list, whereas "rows" below keeps null apart from an empty
      // list.
      t->setCols(std::move(cols));
      return ok;
    }
    if (name == "rows") {
      std::vector<Rows> rows;
      bool ok = r.Array(d, "rows", &present, [&](int e) {
        rows.emplace_back();
        return ReadRow(r, e, &rows.back());
      });
      if (present) t->setRows(std::move(rows));
      else t->setRows(std::nullopt);
      return ok;
    }
    return r.Skip(d);
  });
}

}  // namespace

// The Reader holds only a view of text, so text must stay unchanged until this returns.
bool ReadGSheet(const std::string& text, std::optional<GSheet>* sheet, std::string* error) {
  Reader r(text);
  sheet->reset();
  auto fail = [&] {
    if (error) *error = r.error();
    sheet->reset();
    return false;
  };
  if (r.Peek() == 'n') {
    // If the word itself did not match, Literal's message is already stored and this Fail does not
    // replace it.
    if (!r.Literal("null") || !r.AtEnd()) return r.Fail("text after the JSON value"), fail();
    return true;
  }
  // Filled on the side and moved into *sheet at the end, so a failure halfway never shows a partly
  // read sheet.
  GSheet g;
  bool ok = r.Object(0, "the response", [&](const std::string& name, int d) {
    std::string v;
    if (name == "version") return ReadTextMember(r, &v, "version") && (g.setVersion(std::move(v)), true);
    if (name == "reqId") return ReadTextMember(r, &v, "reqId") && (g.setReqId(std::move(v)), true);
    if (name == "status") return ReadTextMember(r, &v, "status") && (g.setStatus(std::move(v)), true);
    if (name == "sig") return ReadTextMember(r, &v, "sig") && (g.setSig(std::move(v)), true);
    if (name == "table") {
      if (r.Peek() == 'n') return r.Literal("null") && (g.setTable(std::nullopt), true);
      Table t;
      if (!ReadTable(r, d, &t)) return false;
      g.setTable(std::move(t));
      return true;
    }
    return r.Skip(d);
  });
  if (!ok) return fail();
  if (!r.AtEnd()) return r.Fail("text after the JSON value"), fail();
  *sheet = std::move(g);
  return true;
}

std::string Table::ToString() const {
  // Gives counts rather than contents, which keeps log lines short for large tables.
  return "Table [cols = " + std::to_string(cols.size()) + ", rows = " + (rows ? std::to_string(rows->size()) : "null") + "]";
}

std::string GSheet::ToString() const {
  return "ClassPojo [reqId = " + reqId + ", status = " + status + ", table = " + (table ? table->ToString() : "null") +
         ", sig = " + sig + ", version = " + version + "]";
}

}  // namespace volarix
