#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <vector>

namespace trailhead::render {

/// The two shading languages every shader is written for: desktop GL 3.3 core, and GLES 3.0
/// (Android).
enum class GlslDialect { Core330, Es300 };

/// A program's source without its `#version` line; the prelude for the dialect is added when
/// it is built.
struct ShaderSource {
  const char* name;
  std::string vertex;
  std::string fragment;
};

/// The lit mesh program: vertex colours, a directional light, ambient, fog.
const ShaderSource& LitShader();
/// The same with the material's texture over the colours.
const ShaderSource& LitTexturedShader();
/// Lines and particles: colour, soft round mask, fog.
const ShaderSource& UnlitShader();
/// The gradient sky behind everything, as a grid over the viewport coloured per vertex; at
/// most this many rows.
constexpr int MaxSkyRows = 40;
const ShaderSource& SkyShader();
/// The sun's disc over the sky, on a square round it.
const ShaderSource& SunDiscShader();
/// The UI overlay in window pixels, in its vertex colours.
const ShaderSource& OverlayShader();
/// The same with a texture over the colours, optionally flipped (render targets).
const ShaderSource& OverlayTexturedShader();
/// Copies a texture over the whole viewport, scaled with the texture's filter: how finished
/// images reach the window (a draw, as blits into the window's own buffer are slow on
/// software rasterisers).
const ShaderSource& PresentShader();
/// Every program above, for building and for tests.
std::vector<const ShaderSource*> BuiltinShaders();

/// The dialect that suits the current context (GLES contexts report "OpenGL ES").
GlslDialect CurrentDialect();
/// `body` with the dialect's version and precision lines in front.
std::string WithPrelude(GlslDialect dialect, std::string_view body);

/// Compiles and links a program in the current context. 0, with the compiler's log in
/// `error`, on failure. The caller deletes the program. Main thread, context current.
GLuint BuildProgram(const ShaderSource& source, GlslDialect dialect, std::string* error);

}  // namespace trailhead::render
