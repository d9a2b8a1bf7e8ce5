// GL helpers: shader programs.
#include "engine/render/render_gl.h"

namespace vx::render_gl {

namespace {

GLuint Compile(GLenum type, const char* src, bool gles, const char* defines, std::string* err) {
  // The version directive has to come first in a shader, so defines and the source follow it.
  // defines must end in a newline, or the first source line would join its last one.
  std::string full = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  full += defines;
  full += src;
  GLuint s = glCreateShader(type);
  const char* p = full.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    *err = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool Link(Program& prog, const char* vs, const char* fs, bool gles, std::string* err, const char* defines) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, gles, defines, err);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, gles, defines, err);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  prog.id = glCreateProgram();
  glAttachShader(prog.id, v);
  glAttachShader(prog.id, f);
  glLinkProgram(prog.id);
  // A shader still attached is just marked here; GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(prog.id, sizeof log, nullptr, log);
    *err = log;
    // prog.id stays set after a failed link, so the caller has to delete the program, as UseScene
    // does.
    return false;
  }
  return true;
}

}  // namespace vx::render_gl
