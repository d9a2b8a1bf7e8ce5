// A headless engine with the UI, a fresh save store, the game's AppInfo, a recording host,
// and helpers that write promotion feeds the way the spreadsheet service does.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/net/web_request.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui_system.h"
#include "game/host/AppInfo.h"
#include "game/promo/GamePromotion.h"
#include "tests/store/temp_dir.h"

namespace vxtest {

inline constexpr const char* kOwnPackage = "com.orlek.volarix";

// A row: one entry per cell; nullopt writes null, a json value is written as it is.
using Cell = std::optional<nlohmann::json>;
using Row = std::vector<Cell>;

// A promotion row: control, title, package, then description and links made from the title.
inline Row Promo(Cell control, const std::string& title, const std::string& package, const std::string& iconBase = "https://icons.example") {
  return {control, title, package, "About " + title, iconBase + "/" + title + ".png", iconBase + "/" + title + "_big.png",
          "https://games.example/" + title};
}

inline std::string SheetJson(const std::vector<Row>& rows) {
  nlohmann::json table = {{"cols", nlohmann::json::array({{{"id", "A"}, {"label", ""}, {"type", "string"}}})}};
  nlohmann::json jrows = nlohmann::json::array();
  for (const Row& r : rows) {
    nlohmann::json cells = nlohmann::json::array();
    for (const Cell& c : r) cells.push_back(c ? nlohmann::json{{"v", *c}} : nlohmann::json());
    jrows.push_back({{"c", cells}});
  }
  table["rows"] = jrows;
  return nlohmann::json{{"version", "0.6"}, {"reqId", "0"}, {"status", "ok"}, {"sig", "42"}, {"table", table}}.dump();
}

// As the service answers: a comment line, then the table passed to a callback.
inline std::string Wrapped(const std::string& json) { return "/*O_o*/\ngoogle.visualization.Query.setResponse(" + json + ");"; }
inline std::string Feed(const std::vector<Row>& rows) { return Wrapped(SheetJson(rows)); }

struct PromoFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<vx::Engine> engine;
  std::vector<std::string> opened;

  void SetUp() override {
    vx::Prefs::SetDataDirectory(dir.str());
    vx::EngineConfig cfg;
    cfg.dataDir = dir.str();
    engine = std::make_unique<vx::Engine>(cfg);
    vx::InstallUI(*engine);
    volarix::GamePromotion::ResetRunState();
    volarix::GamePromotion::Log_Enabled = false;
    // Never the real sheet from a test: a closed port on this machine unless a test says else.
    volarix::GamePromotion::feedAddressOverride = "http://127.0.0.1:1/no-feed";
    auto& host = vx::host::Host::Get();
    host.Reset();
    host.SetLive([] { return true; });
    host.SetUrlOpener([this](const std::string& u) {
      opened.push_back(u);
      return true;
    });
    host.SetAppLauncher([](const std::string&) { return true; });
    host.SetApplicationDirs({dir.file("applications")});
    auto go = std::make_unique<vx::GameObject>("AppInfo");
    go->AddComponent<volarix::AppInfo>()->BUNDLE_ID = kOwnPackage;
    engine->scenes().active().AddRoot(std::move(go));
    vx::LogBuffer::Get().Clear();
  }
  void TearDown() override {
    engine.reset();
    volarix::GamePromotion::ResetRunState();
    volarix::GamePromotion::Log_Enabled = false;
    volarix::GamePromotion::feedAddressOverride.clear();
    vx::host::Host::Get().Reset();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
  }

  // Frames (1 ms of wall time apart) until no transfer runs, or `limit` passes. Returns the
  // frames run.
  int RunUntilQuiet(std::chrono::seconds limit = std::chrono::seconds(25)) {
    auto end = std::chrono::steady_clock::now() + limit;
    int frames = 0;
    do {
      engine->RunFrame();
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (vx::net::ActiveTransfers() > 0 && std::chrono::steady_clock::now() < end);
    engine->RunFrame();
    return frames + 1;
  }

  // Lines of the log that start with `prefix`.
  static std::vector<std::string> LinesStarting(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : vx::LogBuffer::Get().Lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  // A desktop entry that makes `package` an installed application.
  std::string Install(const std::string& package, const std::string& extra = "") {
    std::filesystem::create_directories(dir.file("applications"));
    std::string file = dir.file("applications/" + package + ".desktop");
    std::ofstream(file) << "[Desktop Entry]\nType=Application\nName=" << package << "\nExec=true\n" << extra;
    return file;
  }
};

}  // namespace vxtest
