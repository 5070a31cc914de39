/*
 * Asks the driver how much graphics memory there is, trying the NVX extension, then the ATI one,
 * then Mesa's GLX query, and returns the first positive figure in megabytes. The first two answer
 * through glGetIntegerv in kilobytes; the GLX route needs the x11 video driver and a current GLX
 * context. When no route gives a figure the result is 0.
 */
#include "platform/render/graphics_memory.h"

#include <SDL2/SDL_video.h>
#include <epoxy/gl.h>

#include <cstring>
#include <string_view>

namespace trailhead::render {
namespace {

constexpr GLenum TotalAvailableNvx = 0x9048;     // kilobytes
constexpr GLenum TextureFreeAti = 0x87FC;        // kilobytes, first of four
constexpr int RendererVideoMemoryMesa = 0x8187;  // megabytes

template <class Function>
Function Lookup(const char* name) {
  return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

// Mesa's GLX renderer query, looked up through SDL so that no X11 header is needed and EGL
// contexts (the offscreen driver, Android) never touch GLX.
int QueryGlxMesa() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") return 0;
  using CurrentPointer = void* (*)();
  using ExtensionsString = const char* (*)(void*, int);
  using RendererInteger = int (*)(int, unsigned int*);
  const auto currentContext = Lookup<CurrentPointer>("glXGetCurrentContext");
  const auto currentDisplay = Lookup<CurrentPointer>("glXGetCurrentDisplay");
  const auto extensions = Lookup<ExtensionsString>("glXQueryExtensionsString");
  if (currentContext == nullptr || currentDisplay == nullptr || extensions == nullptr) return 0;
  if (currentContext() == nullptr) return 0;
  void* display = currentDisplay();
  const char* list = display != nullptr ? extensions(display, 0) : nullptr;
  // The extension string decides, because a GLX lookup may return a non-null address even for a
  // function the driver does not support.
  if (list == nullptr || std::strstr(list, "GLX_MESA_query_renderer") == nullptr) return 0;
  const auto query = Lookup<RendererInteger>("glXQueryCurrentRendererIntegerMESA");
  unsigned int megabytes = 0;
  if (query == nullptr || query(RendererVideoMemoryMesa, &megabytes) == 0) return 0;
  return static_cast<int>(megabytes);
}

}  // namespace

int QueryGraphicsMemoryMB() {
  // Clears errors left by earlier GL calls, so that the checks below see only those of their own
  // query.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
    GLint kilobytes = 0;
    glGetIntegerv(TotalAvailableNvx, &kilobytes);
    if (glGetError() == GL_NO_ERROR && kilobytes > 0) return kilobytes / 1024;
  }
  if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
    // The query writes four integers, so the array needs room for all of them, though only the
    // first is used.
    GLint values[4] = {0, 0, 0, 0};
    glGetIntegerv(TextureFreeAti, values);
    if (glGetError() == GL_NO_ERROR && values[0] > 0) return values[0] / 1024;
  }
  return QueryGlxMesa();
}

}  // namespace trailhead::render
