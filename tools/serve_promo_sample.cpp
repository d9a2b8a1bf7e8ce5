// Serves the sample promotion feed (assets/promo/sample) on this machine, so the promotion
// window can be seen filling with real icons:
//   build/serve_promo_sample [--port N] [--dir DIR]    then
//   build/volarix --scene PromoTest --promo-feed http://127.0.0.1:N/feed
// (scripts/promo-sample does both). Only 127.0.0.1 is listened on.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/data/resources.h"

int main(int argc, char** argv) {
  int port = 8765;
  std::string dir = vx::Resources::AssetDir() + "/promo/sample";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--port") && i + 1 < argc) port = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) dir = argv[++i];
    else {
      std::fprintf(stderr, "usage: serve_promo_sample [--port N] [--dir DIR]\n");
      return 2;
    }
  }
  std::ifstream in(dir + "/feed.txt", std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "serve_promo_sample: cannot read %s/feed.txt\n", dir.c_str());
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  std::string feed = ss.str();
  for (size_t at; (at = feed.find("{{BASE}}")) != std::string::npos;) feed.replace(at, 8, base);

  httplib::Server server;
  server.Get("/feed", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(feed, "text/javascript; charset=utf-8");
  });
  // Static files, with the library's own checks against paths that leave the folder.
  if (!server.set_mount_point("/icons", dir + "/icons")) {
    std::fprintf(stderr, "serve_promo_sample: no folder %s/icons\n", dir.c_str());
    return 1;
  }
  std::printf("serving the sample feed at %s/feed (Ctrl-C stops)\n", base.c_str());
  std::fflush(stdout);
  if (!server.listen("127.0.0.1", port)) {
    std::fprintf(stderr, "serve_promo_sample: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  return 0;
}
