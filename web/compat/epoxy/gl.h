// The browser build draws through WebGL 2, which is GLES 3.0: the renderer is written to that
// subset, so its GL names come from GLES 3's header there instead of libepoxy's, and the one
// helper of libepoxy's that it calls is written here over GLES 3.
#pragma once

#include <GLES3/gl3.h>

#include <cstring>

inline bool epoxy_has_gl_extension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* extension =
        reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (extension != nullptr && std::strcmp(extension, name) == 0) return true;
  }
  return false;
}
