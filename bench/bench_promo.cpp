// The promotion feed: parsing a 200-row feed as the window does (the stored path), and the
// web layer's share of one frame while feed and icon requests are in flight against a
// loopback server that answers slowly (one byte a second) or at once.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/web_request.h"
#include "engine/store/save_store.h"
#include "game/host/AppInfo.h"
#include "game/promo/GamePromotion.h"

using volarix::GamePromotion;

namespace {

// A feed as the spreadsheet service writes it: a comment line, a callback, 200 promotion rows
// between two section markers.
std::string Feed200() {
  nlohmann::json rows = nlohmann::json::array();
  rows.push_back({{"c", {{{"v", "####"}}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}}});
  for (int i = 0; i < 200; ++i) {
    std::string n = std::to_string(i);
    nlohmann::json control = i == 0 ? nlohmann::json{{"v", "17"}} : nlohmann::json();
    rows.push_back({{"c",
                     {control, {{"v", "Game number " + n}}, {{"v", "com.maker.game" + n}},
                      {{"v", "A short description of game " + n + " for the promotion window."}},
                      {{"v", "https://cdn.example.com/icons/game" + n + ".png"}},
                      {{"v", "https://cdn.example.com/images/game" + n + ".jpg"}},
                      {{"v", "https://play.example.com/store/apps/details?id=com.maker.game" + n}}}}});
  }
  rows.push_back({{"c", {{{"v", "####"}}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}}});
  nlohmann::json cols = nlohmann::json::array();
  for (char c : std::string("ABCDEFG")) cols.push_back({{"id", std::string(1, c)}, {"label", ""}, {"type", "string"}});
  nlohmann::json sheet = {{"version", "0.6"}, {"reqId", "0"}, {"status", "ok"}, {"sig", "1234567"},
                          {"table", {{"cols", cols}, {"rows", rows}}}};
  return "/*O_o*/\ngoogle.visualization.Query.setResponse(" + sheet.dump() + ");";
}

struct World {
  std::filesystem::path dir;
  std::unique_ptr<vx::Engine> engine;
  World() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vx-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    vx::Prefs::SetDataDirectory(dir.string());
    engine = std::make_unique<vx::Engine>();
    auto go = std::make_unique<vx::GameObject>("AppInfo");
    go->AddComponent<volarix::AppInfo>()->BUNDLE_ID = "com.orlek.volarix";
    engine->scenes().active().AddRoot(std::move(go));
  }
  ~World() {
    engine.reset();
    vx::Prefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_ParseFeed200Rows(benchmark::State& state) {
  World world;
  const std::string text = Feed200();
  size_t entries = 0;
  for (auto _ : state) {
    auto list = GamePromotion::parseForAppPromotion(text, false);
    entries = list ? list->size() : 0;
    benchmark::DoNotOptimize(list);
  }
  if (entries != 200) state.SkipWithError("the feed did not parse to 200 entries");
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseFeed200Rows)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// One frame with eleven requests in flight (a feed and ten icons): ten drip a byte a second,
// one answers a 1 MiB body at once. Per iteration: one engine frame; the counter is the web
// layer's longest share of any frame.
void BM_FrameWithRequestsInFlight(benchmark::State& state) {
  World world;
  vx::net::InstallNet(*world.engine);
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  server.set_idle_interval(0, 50000);
  std::atomic<bool> stop{false};
  server.Get("/drip", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 20 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return !stop && sink.write("x", 1);
    });
  });
  const std::string big(1 << 20, 'x');
  server.Get("/big", [&](const httplib::Request&, httplib::Response& res) { res.set_content(big, "text/plain"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::atomic<bool> finished{false};
  std::thread listener([&] {
    server.listen_after_bind();
    finished = true;
  });
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  std::vector<vx::net::WebRequest> requests;
  vx::net::RequestOptions o;
  o.maxBodyBytes = 2 << 20;
  for (int i = 0; i < 10; ++i) requests.push_back(vx::net::WebRequest::Get(base + "/drip", o));
  requests.push_back(vx::net::WebRequest::Get(base + "/big", o));
  vx::net::ResetPumpStats();
  for (auto _ : state) world.engine->RunFrame();  // the requests advance in the engine's frame
  vx::net::Pump(true);
  state.counters["longest_ms"] = vx::net::LongestPump() * 1000;
  state.counters["longest_cpu_ms"] = vx::net::LongestPumpCpu() * 1000;
  state.counters["in_flight"] = static_cast<double>(vx::net::ActiveTransfers());
  requests.clear();
  stop = true;
  while (!finished) {
    server.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  listener.join();
}
BENCHMARK(BM_FrameWithRequestsInFlight)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
