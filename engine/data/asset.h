// Shared assets that are not scene objects (meshes, textures, materials, sounds, paths):
// loaded once by path and shared by every field that names them.
//
//   vx::AssetStore::Get().Register<Texture>([](const std::string& path) { ... });
//   std::shared_ptr<Texture> t = vx::AssetStore::Get().Load<Texture>("textures/sky");
//
// In data files an asset field is just its path string.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace vx {

class Asset {
 public:
  virtual ~Asset() = default;
  std::string path;
};

class AssetStore {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& path)>;
  static AssetStore& Get();

  template <class T>
  void Register(std::function<std::shared_ptr<T>(const std::string&)> loader) {
    loaders_[std::type_index(typeid(T))] = [loader](const std::string& p) -> std::shared_ptr<Asset> {
      return loader(p);
    };
  }
  template <class T>
  bool HasLoader() const {
    return loaders_.count(std::type_index(typeid(T))) > 0;
  }
  // nullptr when no loader knows the path (the caller reports it).
  template <class T>
  std::shared_ptr<T> Load(const std::string& path) {
    auto key = std::make_pair(std::type_index(typeid(T)), path);
    auto it = cache_.find(key);
    if (it != cache_.end()) return std::static_pointer_cast<T>(it->second);
    auto lit = loaders_.find(std::type_index(typeid(T)));
    if (lit == loaders_.end()) return nullptr;
    std::shared_ptr<Asset> a = lit->second(path);
    if (!a) return nullptr;
    a->path = path;
    cache_[key] = a;
    return std::static_pointer_cast<T>(a);
  }
  template <class T>
  void Put(const std::string& path, std::shared_ptr<T> a) {
    a->path = path;
    cache_[std::make_pair(std::type_index(typeid(T)), path)] = a;
  }
  // Drops cached assets nobody else holds (the exit dialog's unload).
  void UnloadUnused();
  void Clear() { cache_.clear(); }

 private:
  std::map<std::type_index, Loader> loaders_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache_;
};

}  // namespace vx
