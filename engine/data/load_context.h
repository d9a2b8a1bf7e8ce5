// State of one data-file load: where we are in the file, the ids seen so far, and the
// references to resolve once every object of the file exists.
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {

class GameObject;

// A data file problem: the file, the place in it (a JSON pointer) and what is wrong.
class DataError : public std::runtime_error {
 public:
  DataError(const std::string& file, const std::string& place, const std::string& problem)
      : std::runtime_error(file + ": " + (place.empty() ? std::string("/") : place) + ": " + problem), file_(file),
        place_(place), problem_(problem) {}
  const std::string& file() const { return file_; }
  const std::string& place() const { return place_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_, place_, problem_;
};

class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  const std::string& place() const { return place_; }

  [[noreturn]] void Fail(const std::string& problem) const { throw DataError(file_, place_, problem); }

  // Enters a key or index of the JSON document for the length of a scope.
  class Scope {
   public:
    Scope(LoadContext& c, const std::string& part) : c_(c), saved_(c.place_.size()) { c.place_ += "/" + part; }
    Scope(LoadContext& c, size_t index) : Scope(c, std::to_string(index)) {}
    ~Scope() { c_.place_.resize(saved_); }

   private:
    LoadContext& c_;
    size_t saved_;
  };

  void DefineId(const std::string& id, GameObject* go);
  GameObject* FindId(const std::string& id) const;
  // Runs after every object of the file exists; `place` is restored for error messages.
  void Defer(std::function<void()> fn);
  void RunDeferred();

 private:
  std::string file_;
  std::string place_;
  std::map<std::string, GameObject*> ids_;
  std::vector<std::pair<std::string, std::function<void()>>> deferred_;
};

const char* JsonTypeName(const nlohmann::json& j);

}  // namespace vx
