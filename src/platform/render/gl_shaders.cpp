#include "platform/render/gl_shaders.h"

#include <string_view>

namespace trailhead::render {
namespace {

// Fog as the renderer's uniforms describe it, as one expression for every mode: the share
// of a surface's colour kept at `distance` is mix(clamp(z + w d), exp2(x d + y d²), the
// blend). The renderer sets exponential fog as x, squared as y, linear as z and w, no fog as
// z = 1. It is worked out per vertex: the geometry is low-poly and flat, and per-pixel work is
// what a software rasteriser pays for; and a software rasteriser runs every side of a branch,
// so one exp2 costs it a third of the modes' own formulas side by side.
constexpr const char* FogChunk = R"(
uniform vec4 uFog;
uniform float uFogBlend;  // 1 exponential modes, 0 linear or none
float FogKeep(float distance) {
  float curve = exp2((uFog.x + uFog.y * distance) * distance);
  float line = clamp(uFog.z + uFog.w * distance, 0.0, 1.0);
  return mix(line, curve, uFogBlend);
}
)";

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string ShaderLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return text.c_str();
}

GLuint Compile(GLenum stage, const std::string& text, std::string* error) {
  const GLuint shader = glCreateShader(stage);
  const char* pointer = text.c_str();
  glShaderSource(shader, 1, &pointer, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    *error = (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + ShaderLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The lit program's vertex stage. Untextured, it mixes the fog into the colour itself: the
// colour is flat across a face and the fog's share runs linearly across it, so the mix
// interpolates exactly and the fragment stage has one input less and no work of its own.
// Textured, the fog goes on after the texture, per pixel.
std::string LitVertex(bool textured) {
  return Join({textured ? "#define TEXTURED 1\n" : "", FogChunk, R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;  // xy scale, zw offset
uniform vec4 uColor;
uniform vec4 uFlags;  // x texture, y lit, z fog, w double-sided
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
out float vFogKeep;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  // Flat-shaded meshes carry one normal per face, so lighting per vertex is exact.
  vec3 normal = normalize(uNormalMatrix * aNormal);
  float facing = dot(normal, uToLight);
  if (uFlags.w > 0.5) facing = abs(facing);
  // Sky-lit ambient: faces turned up catch a little more of it than those turned down.
  vec3 light = uAmbient * (0.8 + 0.2 * normal.y) + uLightColor * max(facing, 0.0);
  vec4 base = aColor * uColor;
  vec3 shaded = base.rgb * mix(vec3(1.0), light, uFlags.y);
  float keep = uFlags.z > 0.5 ? FogKeep(distance(world.xyz, uEye)) : 1.0;
#ifdef TEXTURED
  vColor = vec4(shaded, base.a);
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vFogKeep = keep;
#else
  vColor = vec4(mix(uFogColor, shaded, keep), base.a);
#endif
  gl_Position = uViewProjection * world;
}
)"});
}

// Without TEXTURED the fragment stage never samples: a software rasteriser runs both sides of
// a branch on a uniform, and the texture lookup would cost every untextured pixel of the world.
constexpr const char* LitFragment = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
in float vFogKeep;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
#endif
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 color = vColor * texture(uTexture, vUv);
  fragColor = vec4(mix(uFogColor, color.rgb, vFogKeep), color.a);
#else
  fragColor = vColor;
#endif
}
)";

}  // namespace

const ShaderSource& LitShader() {
  static const ShaderSource source{"lit", LitVertex(false), LitFragment};
  return source;
}

const ShaderSource& LitTexturedShader() {
  static const ShaderSource source{"lit textured", LitVertex(true),
                                   std::string("#define TEXTURED 1\n") + LitFragment};
  return source;
}

const ShaderSource& UnlitShader() {
  static const ShaderSource source{"unlit", Join({FogChunk, R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uFogColor;
out vec4 vColor;
out vec2 vUv;
void main() {
  // Each particle and line segment has one colour, so the fog mixed in here interpolates
  // exactly, as on the lit faces.
  vColor = vec4(mix(uFogColor, aColor.rgb, FogKeep(distance(aPosition, uEye))), aColor.a);
  vUv = aUv;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)"}),
                                   R"(
in vec4 vColor;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 color = vColor;
  // UVs below zero mark geometry without a round mask (lines, square confetti).
  if (vUv.x >= 0.0) color.a *= 1.0 - smoothstep(0.55, 1.0, length(vUv * 2.0 - 1.0));
  if (color.a < 0.01) discard;
  fragColor = color;
}
)"};
  return source;
}

namespace {

// The sky's colour in a direction: the horizon colour holding a little way up before the
// zenith colour takes over (y to the power 5/8, from square roots), and a warm halo round the
// sun (powers by multiplication). Worked out per vertex of a grid over the view: every
// pixel of sky is then an interpolated colour, which a software rasteriser shades for less
// than half of what these roots and powers cost it per pixel.
constexpr const char* SkyColourChunk = R"(
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uToSun;
uniform vec4 uSun;  // rgb, cosine of the disc's radius
vec3 SkyColour(vec3 direction) {
  float y = clamp(direction.y, 0.0, 1.0);
  float r2 = sqrt(y);
  float r8 = sqrt(sqrt(r2));
  vec3 color = mix(uBottom, uTop, r2 * r8);
  float s1 = max(dot(direction, uToSun), 0.0);
  float s4 = s1 * s1 * s1 * s1;
  float s16 = s4 * s4 * s4 * s4;
  return color + uSun.rgb * (0.22 * s16 * s4 * s4 + 0.08 * s4);
}
)";

}  // namespace

const ShaderSource& SkyShader() {
  static const ShaderSource source{
      "sky", Join({"#define MAX_SKY_ROWS " + std::to_string(MaxSkyRows) + "\n", SkyColourChunk, R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform int uColumns;
// The rows' edges, bottom up, in normalised device y: close together either side of the
// horizon, where the gradient turns fastest.
uniform float uRowEdges[MAX_SKY_ROWS + 1];
out vec3 vColor;
void main() {
  // Two triangles per cell, six vertices, without any vertex buffer.
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  int right = corner == 1 || corner == 2 || corner == 4 ? 1 : 0;
  int up = corner == 2 || corner == 4 || corner == 5 ? 1 : 0;
  int row = cell / uColumns;
  int column = cell - row * uColumns + right;
  vec2 ndc = vec2(float(column) / float(uColumns) * 2.0 - 1.0, uRowEdges[row + up]);
  vec4 far = uInverseViewProjection * vec4(ndc, 0.0, 1.0);
  vColor = SkyColour(normalize(far.xyz / far.w - uEye));
  // On the far plane, so that it only fills what the geometry drawn before it left empty.
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)"}),
      R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)"};
  return source;
}

const ShaderSource& SunDiscShader() {
  static const ShaderSource source{"sun disc", R"(
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uRight;  // across the disc, as long as the square's half side
uniform vec3 uUp;
out vec3 vDirection;
void main() {
  // A square round the disc, facing the eye, on the far plane.
  int corner = gl_VertexID;
  vec2 offset = vec2(corner == 1 || corner == 2 || corner == 4 ? 1.0 : -1.0,
                     corner == 2 || corner == 4 || corner == 5 ? 1.0 : -1.0);
  vDirection = uToSun + uRight * offset.x + uUp * offset.y;
  vec4 clip = uViewProjection * vec4(uEye + vDirection, 1.0);
  gl_Position = clip.xyww;
}
)",
                                   R"(
in vec3 vDirection;
uniform vec3 uToSun;
uniform vec4 uSun;  // rgb, cosine of the disc's radius
layout(location = 0) out vec4 fragColor;
void main() {
  float s1 = dot(normalize(vDirection), uToSun);
  fragColor = vec4(uSun.rgb * 1.15, smoothstep(uSun.w - 0.00012, uSun.w + 0.00012, s1));
}
)"};
  return source;
}

const ShaderSource& OverlayShader() {
  static const ShaderSource source{"overlay", R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewSize;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uViewSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewSize.y * 2.0,
                     0.0, 1.0);
}
)",
                                   R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)"};
  return source;
}

const ShaderSource& OverlayTexturedShader() {
  static const ShaderSource source{"overlay textured", OverlayShader().vertex, R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uFlip;  // 1 flips the texture vertically (render targets)
layout(location = 0) out vec4 fragColor;
void main() {
  vec2 uv = vec2(vUv.x, mix(vUv.y, 1.0 - vUv.y, uFlip));
  fragColor = vColor * texture(uTexture, uv);
}
)"};
  return source;
}

const ShaderSource& PresentShader() {
  static const ShaderSource source{"present", R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)",
                                   R"(
in vec2 vUv;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uTexture, vUv).rgb, 1.0);
}
)"};
  return source;
}

std::vector<const ShaderSource*> BuiltinShaders() {
  return {&LitShader(),     &LitTexturedShader(), &UnlitShader(),           &SkyShader(),
          &SunDiscShader(), &OverlayShader(),     &OverlayTexturedShader(), &PresentShader()};
}

GlslDialect CurrentDialect() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version != nullptr && std::string_view(version).find("OpenGL ES") != std::string_view::npos
             ? GlslDialect::Es300
             : GlslDialect::Core330;
}

std::string WithPrelude(GlslDialect dialect, std::string_view body) {
  std::string text = dialect == GlslDialect::Es300
                         ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                         : "#version 330 core\n";
  text += body;
  return text;
}

GLuint BuildProgram(const ShaderSource& source, GlslDialect dialect, std::string* error) {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, WithPrelude(dialect, source.vertex), error);
  if (vertex == 0) return 0;
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, WithPrelude(dialect, source.fragment), error);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    *error = "link: " + ShaderLog(program, true);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace trailhead::render
