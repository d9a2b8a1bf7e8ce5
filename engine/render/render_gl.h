// Internal to the render module: GL helpers shared by its parts. Includes GL; never include
// this from a public header.
#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/math/vmath.h"

namespace vx::render_gl {

struct Program {
  GLuint id = 0;
  unsigned frame = 0;  // the scene pass whose per-camera uniforms this program holds
  std::unordered_map<std::string, GLint> locs;
  GLint Loc(const char* n) {
    auto it = locs.find(n);
    if (it != locs.end()) return it->second;
    GLint l = glGetUniformLocation(id, n);
    locs[n] = l;
    return l;
  }
};


// Compiles and links a vertex and a fragment shader (the version line is added here, then
// `defines`, lines of #define that pick a variant of the sources); false with the driver's
// log in *err.
bool Link(Program& prog, const char* vs, const char* fs, bool gles, std::string* err, const char* defines = "");

inline Vec3 ToVec3(const Color& c) { return Vec3(c.r, c.g, c.b); }

}  // namespace vx::render_gl
