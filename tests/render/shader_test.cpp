/*
 * Builds every built-in shader program in a real context, once as GLES 3.0 and once as GL 3.3
 * core, and reports the driver's message for each one that fails.
 */
#include "platform/render/gl_shaders.h"

#include <gtest/gtest.h>

#include "tests/render/offscreen.h"
#include "tests/support/gl_gate.h"

namespace trailhead::render {
namespace {

// Parameter: whether the context is GLES 3.0 (else GL 3.3 core).
class ShaderCompile : public ::testing::TestWithParam<bool> {};

TEST_P(ShaderCompile, EveryShaderCompilesAndLinks) {
  const bool gles = GetParam();
  const char* profile = gles ? "GLES 3.0" : "GL 3.3 core";
  testing::UseOffscreenDriver();
  engine::Engine engine;
  WindowOptions options;
  options.width = 64;
  options.height = 64;
  options.preferGles = gles;
  std::string error;
  const std::unique_ptr<Window> window = Window::Open(engine, options, &error);
  if (window == nullptr)
    TRAILHEAD_SKIP_WITHOUT_GL() << "no GL context under SDL_VIDEODRIVER=offscreen: " << error;
  // preferGles is only a preference, so a context of the other kind may come back; its compiler
  // would not test the dialect asked for.
  if (window->gles() != gles)
    TRAILHEAD_SKIP_WITHOUT_GL() << "no " << profile << " context offscreen";

  const GlslDialect dialect = gles ? GlslDialect::Es300 : GlslDialect::Core330;
  EXPECT_EQ(CurrentDialect(), dialect);
  for (const ShaderSource* source : BuiltinShaders()) {
    // A result of 0 means failure. The check does not stop the loop, so one run reports each
    // broken shader, and glDeleteProgram ignores 0.
    const GLuint program = BuildProgram(*source, dialect, &error);
    EXPECT_NE(program, 0u) << source->name << " in " << profile << ":\n" << error;
    glDeleteProgram(program);
  }
}

INSTANTIATE_TEST_SUITE_P(Contexts, ShaderCompile, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& which) {
                           return which.param ? std::string("Es300") : std::string("Core330");
                         });

}  // namespace
}  // namespace trailhead::render
