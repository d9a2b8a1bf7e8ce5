// The fragment cost of each scene program on its own: a wide flat ground seen from a few metres
// above, filling the lower two thirds of a 1280 x 720 target, drawn with the game's scene
// shaders (toon, textured toon, unlit, water, outline) and waited for. Nothing else runs, so
// the figures hold still on a busy machine where the whole frame's swing by a third: the tool
// for comparing shader sources.
//
//   SDL_VIDEODRIVER=offscreen taskset -c 0,1 bench_shaders --benchmark_counters_tabular=true
//
// "cpu_ms" is the process's CPU time (every rasterizer thread) per draw; "pixels" the samples
// that passed the depth test per draw.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vmath.h"
#include "engine/render/render.h"
#include "engine/render/render_gl.h"
#include "engine/render/shaders.h"

namespace {

struct Vertex {
  float pos[3], normal[3], uv[2], color[4], smooth[3];
};

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The window, the ground and its texture, made once for every program.
struct Stage {
  std::unique_ptr<vx::RenderModule> rm;
  GLuint vao = 0, vbo = 0, ibo = 0, tex = 0;
  std::string error;

  Stage() {
    vx::WindowOptions w;
    w.width = 1280;
    w.height = 720;
    w.hidden = true;
    w.vsync = false;
    rm = vx::RenderModule::Create(w, &error);
    if (!rm) return;
    // 100 m wide, from 10 m to 300 m ahead, in front of a camera 10 m up.
    const Vertex quad[4] = {{{-50, 0, 10}, {0, 1, 0}, {0, 0}, {1, 1, 1, 1}, {0, 1, 0}},
                            {{50, 0, 10}, {0, 1, 0}, {1, 0}, {0.9f, 1, 0.9f, 1}, {0, 1, 0}},
                            {{50, 0, 300}, {0, 1, 0}, {1, 1}, {1, 1, 1, 1}, {0, 1, 0}},
                            {{-50, 0, 300}, {0, 1, 0}, {0, 1}, {1, 0.9f, 0.9f, 1}, {0, 1, 0}}};
    const unsigned idx[6] = {0, 2, 1, 0, 3, 2};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
    const size_t offsets[5] = {offsetof(Vertex, pos), offsetof(Vertex, normal), offsetof(Vertex, uv),
                               offsetof(Vertex, color), offsetof(Vertex, smooth)};
    const int sizes[5] = {3, 3, 2, 4, 3};
    for (GLuint i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsets[i]));
    }
    // A 128 x 128 texture like the sea's, sampled bilinearly and repeated.
    std::vector<uint32_t> texels(128 * 128);
    uint32_t s = 12345;
    for (uint32_t& t : texels) {
      s = s * 1664525u + 1013904223u;
      t = s | 0xff000000u;
    }
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

// mode: 0 toon, 1 unlit, 2 water, 3 outline (as the scene shader's MODE).
void BM_SceneProgram(benchmark::State& state, int mode, bool textured) {
  Stage& st = TheStage();
  if (!st.rm) {
    state.SkipWithError(("no window: " + st.error).c_str());
    return;
  }
  char defines[96];
  std::snprintf(defines, sizeof defines, "#define MODE %d\n#define CUTOUT 0\n#define TEXTURED %d\n", mode,
                textured ? 1 : 0);
  vx::render_gl::Program p;
  std::string err;
  if (!vx::render_gl::Link(p, vx::shaders::kSceneVS, vx::shaders::kSceneFS, false, &err, defines)) {
    state.SkipWithError(("shader: " + err).c_str());
    return;
  }
  glUseProgram(p.id);
  const vx::Vec3 cam(0, 10, 0);
  const vx::Mat4 view = glm::lookAt(cam, vx::Vec3(0, 4, 40), vx::Vec3(0, 1, 0));
  const vx::Mat4 proj = glm::perspective(glm::radians(60.0f), 1280.0f / 720.0f, 0.3f, 1500.0f);
  const vx::Mat4 viewProj = proj * view, model(1);
  const glm::mat3 normalMat(1);
  glUniformMatrix4fv(p.Loc("uModel"), 1, GL_FALSE, &model[0][0]);
  glUniformMatrix3fv(p.Loc("uNormalMat"), 1, GL_FALSE, &normalMat[0][0]);
  glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform4f(p.Loc("uST"), 1, 1, 0, 0);
  glUniform3f(p.Loc("uCamPos"), cam.x, cam.y, cam.z);
  glUniform1f(p.Loc("uOutline"), mode == 3 ? 0.012f : 0.0f);
  glUniform1i(p.Loc("uWorldUV"), mode == 2 ? 1 : 0);
  const vx::Vec3 toLight = glm::normalize(vx::Vec3(0.3f, 0.8f, 0.5f));
  glUniform3fv(p.Loc("uLightDir"), 1, &toLight.x);
  glUniform4f(p.Loc("uColor"), 0.8f, 0.9f, 1, 1);
  glUniform1i(p.Loc("uVertexColors"), 1);
  glUniform3f(p.Loc("uLightColor"), 1, 0.97f, 0.9f);
  glUniform3f(p.Loc("uAmbient"), 0.35f, 0.38f, 0.45f);
  glUniform1f(p.Loc("uBands"), 3);
  glUniform1f(p.Loc("uRim"), 0.35f);
  glUniform3f(p.Loc("uRimColor"), 1, 1, 1);
  glUniform3f(p.Loc("uEmission"), 0.02f, 0.02f, 0.02f);
  glUniform3f(p.Loc("uFogColor"), 0.72f, 0.88f, 1);
  glUniform2f(p.Loc("uFog"), 120, 520);
  glUniform1i(p.Loc("uTransparentRim"), 0);
  glUniform1i(p.Loc("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, st.tex);
  glBindVertexArray(st.vao);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glViewport(0, 0, 1280, 720);
  GLuint query = 0;
  glGenQueries(1, &query);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  constexpr int kDrawsPerIteration = 4;
  double cpu = 0;
  GLuint pixels = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpuMs();
    glBeginQuery(GL_SAMPLES_PASSED, query);
    for (int i = 0; i < kDrawsPerIteration; ++i) {
      glClear(GL_DEPTH_BUFFER_BIT);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    }
    glEndQuery(GL_SAMPLES_PASSED);
    glFinish();
    cpu += ProcessCpuMs() - c0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &pixels);
  }
  glDeleteQueries(1, &query);
  glDeleteProgram(p.id);
  const double draws = static_cast<double>(state.iterations()) * kDrawsPerIteration;
  state.counters["cpu_ms"] = cpu / draws;
  state.counters["pixels"] = pixels / kDrawsPerIteration;
}

BENCHMARK_CAPTURE(BM_SceneProgram, toon, 0, false)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SceneProgram, toon_textured, 0, true)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SceneProgram, unlit, 1, false)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SceneProgram, water, 2, true)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SceneProgram, outline, 3, false)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
