// Install(): the render module's classes and asset loaders, needed headless too.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_component.h"
#include "engine/render/texture.h"

namespace vx::render {

namespace {

// Connects asset paths to code that builds textures, render textures, materials and meshes.
// Install touches the component classes, then registers one loader per asset type with the
// AssetStore. A loader looks at the path's prefix to choose between something built in code and a
// file under the asset folder. Failures are logged and not thrown for the errors handled here: an
// image file that can't be read or decoded becomes a checker placeholder, while a bad built-in
// name, render texture path or material gives nullptr.
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out, std::string* why = nullptr) {
  // A folder opens like a file but throws on the first read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (why) *why = ec ? ec.message() : std::filesystem::exists(path, ec) ? "not a file" : "no such file";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  // Replaces whatever out held. An empty file still counts as read, so it is left to the decoder
  // to reject it.
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// What a texture that cannot be loaded draws: a magenta and black checker nobody takes for art.
std::shared_ptr<Texture> Placeholder() {
  auto t = std::make_shared<Texture>(16, 16);
  t->filterMode = FilterMode::Point;
  // Squares are 4 pixels wide: x=0, y=0 gives 0, black; x=4, y=0 gives 1, magenta; x=4, y=4 gives
  // 2, black again.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) t->SetPixel(x, y, ((x / 4 + y / 4) % 2) ? Color(1, 0, 1) : Color(0, 0, 0));
  return t;
}

std::shared_ptr<Texture> LoadTexture(const std::string& path) {
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  if (path.rfind("tex/", 0) == 0) {
    auto t = textures::BuildBuiltIn(path);
    if (!t) Logf("texture '%s': no such built-in texture", path.c_str());
    return t;
  }
  if (path.rfind("rt/", 0) == 0) {
    int w = 0, h = 0;
    char name[128] = {0};
    // All three parts must be present: "rt/256x128/map" gives 256 by 128, but "rt/256x128/" fills
    // only two and is refused. The name isn't passed on to the texture; it only makes the path
    // distinct. Each side must be 1 to 8192.
    if (std::sscanf(path.c_str(), "rt/%dx%d/%127s", &w, &h, name) == 3 && w > 0 && h > 0 && w <= 8192 && h <= 8192)
      return std::make_shared<RenderTexture>(w, h);
    Logf("render texture '%s': expected rt/<width>x<height>/<name>", path.c_str());
    return nullptr;
  }
  std::string file = Resources::AssetDir() + "/" + path;
  std::vector<uint8_t> bytes;
  if (std::string why; !ReadBytes(file, bytes, &why)) {
    Logf(LogLevel::Warning, "%s: cannot read the texture (%s); a placeholder is drawn in its place",
         WithoutControls(file).c_str(), why.c_str());
    return Placeholder();
  }
  auto t = std::make_shared<Texture>(0, 0);
  if (std::string why; !t->LoadImage(bytes, &why)) {
    Logf(LogLevel::Warning, "%s: not a texture the game can use (PNG or JPEG: %s); a placeholder is drawn in its place",
         WithoutControls(file).c_str(), why.c_str());
    return Placeholder();
  }
  // Set only once decoding has succeeded, so a placeholder never carries a source file.
  t->SetSourceFile(file);
  return t;
}

std::shared_ptr<Texture> LoadRenderTextureAsTexture(const std::string& path) { return LoadTexture(path); }

std::shared_ptr<Material> LoadMaterial(const std::string& path) {
  if (path.rfind("inline:", 0) == 0) return nullptr;  // only ever answered from the cache
  if (path.rfind("mat/", 0) == 0) {
    auto m = materials::BuildBuiltIn(path);
    if (!m) Logf("material '%s': no such built-in material", path.c_str());
    return m;
  }
  std::string file = Resources::AssetDir() + "/" + path + ".json";
  std::ifstream f(file);
  if (!f) {
    Logf("%s: /: cannot read the material", file.c_str());
    return nullptr;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  try {
    nlohmann::json j = nlohmann::json::parse(ss.str());
    // The context gets the file name so that errors in the description can be reported against it.
    LoadContext ctx(file);
    return Material::FromJson(j, ctx);
  } catch (const DataError& e) {
    // Logged as it stands, while the JSON library's own errors get the file name put in front
    // below.
    Log(e.what());
  } catch (const nlohmann::json::exception& e) {
    Logf("%s: /: %s", file.c_str(), e.what());
  }
  return nullptr;
}

std::shared_ptr<Mesh> LoadMesh(const std::string& path) {
  auto m = meshes::BuildBuiltIn(path);
  if (!m) Logf("mesh '%s': no such built-in mesh", path.c_str());
  return m;
}

}  // namespace

void Install() {
  // Classes first: templates name them.
  Renderer::StaticClass();
  MeshRenderer::StaticClass();
  Camera::StaticClass();
  Light::StaticClass();
  RenderSettings::StaticClass();
  ParticleSystem::StaticClass();
  AssetStore& s = AssetStore::Get();
  s.Register<Texture>(LoadTexture);
  s.Register<RenderTexture>([](const std::string& p) -> std::shared_ptr<RenderTexture> {
    auto t = LoadRenderTextureAsTexture(p);
    // An ordinary image path, or the placeholder standing in for one, stops here, since the cast
    // below checks nothing itself. A null passes through, its reason already logged by
    // LoadTexture.
    if (t && !t->isRenderTexture()) {
      Logf("'%s' is not a render texture (use rt/<width>x<height>/<name>)", p.c_str());
      return nullptr;
    }
    return std::static_pointer_cast<RenderTexture>(t);
  });
  s.Register<Material>(LoadMaterial);
  s.Register<Mesh>(LoadMesh);
}

}  // namespace vx::render
