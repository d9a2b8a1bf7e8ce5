// Internal: GLSL sources. Written once for both GL 3.3 core and GLES 3.0; only the first
// line differs, added when compiling.
#pragma once

namespace vx::shaders {

// Attributes: 0 position, 1 normal, 2 uv, 3 colour, 4 smoothed normal (outlines).
inline const char* kSceneVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aSmooth;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uST;
uniform vec3 uCamPos;
uniform float uOutline;
uniform int uWorldUV;
uniform vec3 uLightDir;
uniform vec4 uColor;
uniform int uVertexColors;
uniform vec2 uFog;
out vec3 vNormal;
out vec2 vUV;
out vec2 vShade;
out vec4 vTint;
#if MODE == 0 || MODE == 2
uniform vec3 uAmbient;
uniform vec3 uLightColor;
uniform vec3 uEmission;
out vec3 vAmbient;
out vec3 vLit;
#endif
#if MODE == 2
out vec3 vView;
out vec4 vWater;
#else
out float vFog;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  if (uOutline > 0.0) {
    // Constant width on screen up to a distance, thinner beyond.
    float d = min(length(w.xyz - uCamPos), 40.0);
    w.xyz += normalize(uNormalMat * aSmooth) * uOutline * d;
  }
  vNormal = uNormalMat * aNormal;
#if MODE == 0
  // Toon light and rim terms per corner: the models are flat-shaded, so across a face only
  // the view direction changes, and slowly.
  vec3 n = normalize(vNormal);
  vShade = vec2(dot(n, uLightDir) * 0.5 + 0.5, dot(n, normalize(uCamPos - w.xyz)));
#elif MODE == 2
  // The sea is flat: its normal and light are the same at every corner, and what is linear in
  // the position (the vector to the eye, its products with the normal and the light, the tint)
  // interpolates exactly, so the fragment stage only normalises once.
  vec3 n = normalize(vNormal);
  vec3 d = uCamPos - w.xyz;
  vView = d;
  vWater = vec4(dot(n, d), dot(uLightDir, d), dot(n, uLightDir), dot(uLightDir, uLightDir));
#else
  vShade = vec2(0.0);
#endif
#if MODE != 2
  // The fog's ramp per corner: the distance is nearly linear across a triangle that lies
  // where fog starts (far away, small on screen); the one large near face, the sea, keeps it
  // per pixel.
  vFog = uFog.y > uFog.x ? (length(w.xyz - uCamPos) - uFog.x) / (uFog.y - uFog.x) : 0.0;
#endif
  vTint = uVertexColors == 1 ? uColor * aColor : uColor;
#if MODE == 0 || MODE == 2
  // The light's two parts times the tint, linear in it and so exact per corner: the fragment
  // stage scales the lit part by its band. Untextured toon takes the emission here too.
  vAmbient = vTint.rgb * uAmbient;
#if MODE == 0 && !TEXTURED
  vAmbient += uEmission;
#endif
  vLit = vTint.rgb * uLightColor * 0.75;
#endif
  vec2 uv = uWorldUV == 1 ? w.xz * 0.012 : aUV;
  vUV = uv * uST.xy + uST.zw;
  gl_Position = uViewProj * w;
}
)";

// One source, several programs: MODE (0 toon, 1 unlit, 2 water, 3 outline), CUTOUT and
// TEXTURED (0: the material has no texture, so no lookup of a white one) are defined when
// linking. The software GPU runs both sides of every branch for each block of
// pixels, and a shader that can discard loses the depth test before shading (everything behind
// the first object drawn is shaded anyway), so each kind of material gets a program holding
// only its own terms, and only cut-out materials get the discard.
inline const char* kSceneFS = R"(
in vec3 vNormal;
in vec2 vUV;
in vec2 vShade;
in vec4 vTint;
#if MODE == 0 || MODE == 2
in vec3 vAmbient;
in vec3 vLit;
#endif
#if MODE == 2
in vec3 vView;
in vec4 vWater;
#else
in float vFog;
#endif
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uBands;
uniform float uRim;
uniform vec3 uRimColor;
uniform vec3 uEmission;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uCutoff;
uniform int uTransparentRim;
out vec4 fragColor;
void main() {
#if MODE == 2
  float dd = dot(vView, vView);
  float inv = inversesqrt(dd);
  float dist = dd * inv;
  float fog = uFog.y > uFog.x ? clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
#else
  float fog = clamp(vFog, 0.0, 1.0);
#endif
#if MODE == 3
  fragColor = vec4(mix(uColor.rgb, uFogColor, fog), 1.0);
#else
  // The tint (material colour times vertex colour) comes from the corners.
#if TEXTURED
  vec4 tex = texture(uTex, vUV);
  float alpha = vTint.a * tex.a;
#else
  float alpha = vTint.a;
#endif
#if CUTOUT
  if (alpha < uCutoff) discard;
#endif
#if MODE == 1
#if TEXTURED
  vec3 col = vTint.rgb * tex.rgb;
#else
  vec3 col = vTint.rgb;
#endif
#else
#if MODE == 0
  // A back face (double-sided materials) has the opposite normal.
  vec2 shade = gl_FrontFacing ? vShade : vec2(1.0 - vShade.x, -vShade.y);
  float ndl = shade.x;
  float ndv = shade.y;
#else
  // n.v and n.l from the corners' products; a back face has the opposite normal.
  float side = gl_FrontFacing ? 1.0 : -1.0;
  float ndlRaw = vWater.z * side;
  float ndl = ndlRaw * 0.5 + 0.5;
  float ndv = vWater.x * side * inv;
#endif
  float bands = max(uBands, 2.0);
  float level = clamp(floor(ndl * bands) / (bands - 1.0), 0.0, 1.0);
  // tint * (ambient + light colour * (0.35 + 0.65 level) * 0.75)
#if TEXTURED
  vec3 col = tex.rgb * (vAmbient + vLit * (0.35 + 0.65 * level));
#else
  vec3 col = vAmbient + vLit * (0.35 + 0.65 * level);
#endif
  // Powers as products: the software GPU turns pow() into a log and an exp per pixel.
  float edge = 1.0 - max(ndv, 0.0);
  float rim = edge * edge * edge * uRim;
  col += uRimColor * rim * (0.4 + 0.6 * level);
#if MODE == 0
  if (uTransparentRim == 1) alpha = clamp(alpha + rim * 0.6, 0.0, 1.0);
#endif
#if MODE == 2
  float fres = edge * edge;
  col = mix(col, vec3(0.75, 0.9, 1.0), fres * 0.45);
  // The sparkle where the half vector h = (l + v) / |l + v| meets the normal: n.h >= 0.996,
  // squared to spare a square root, with |l + v|^2 = l.l + 2 l.v + 1.
  float nh = ndlRaw + ndv;
  float hh = vWater.w + 2.0 * vWater.y * inv + 1.0;
  col += nh > 0.0 && nh * nh >= 0.992016 * hh ? vec3(0.25) : vec3(0.0);
#endif
#endif
#if MODE != 0 || TEXTURED
  col += uEmission;
#endif
  fragColor = vec4(mix(col, uFogColor, fog), alpha);
#endif
}
)";

// Drawn after the opaque scene at the far plane, so covered pixels are never shaded. The view
// direction is linear across the screen (forward + x right + y up), so the vertex stage
// computes it and the fragment stage only normalises.
inline const char* kSkyVS = R"(
uniform vec3 uFwd;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vDir = uFwd + p.x * uRight + p.y * uUp;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFS = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vDir);
  vec3 col = d.y > 0.0 ? mix(uHorizon, uTop, sqrt(d.y)) : mix(uHorizon, uBottom, sqrt(-d.y));
  float s = max(dot(d, uSunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
  col += uSunColor * (s16 * s16 * s16 * s16 * 0.9 + s8 * s4 * 0.18);
  fragColor = vec4(col, 1.0);
}
)";

// Particles and UI: pre-transformed positions with colour and uv.
inline const char* kSpriteVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec3 uCamPos;
uniform vec2 uFog;
out vec2 vUV;
out vec4 vColor;
out float vFog;
void main() {
  vUV = aUV;
  // The tint and the fog per corner: a particle is small against its distance, and the UI
  // has no fog.
  vColor = aColor * uColor;
  vFog = uFog.y > uFog.x ? clamp((length(aPos - uCamPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// SPRITE is defined when linking: 0 colour texture, 1 the text atlas (coverage in red), 2 none
// (plain quads and untextured particles: no lookup of a white texture).
inline const char* kSpriteFS = R"(
in vec2 vUV;
in vec4 vColor;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#if SPRITE == 0
  vec4 c = texture(uTex, vUV) * vColor;
#elif SPRITE == 1
  vec4 c = vec4(vColor.rgb, vColor.a * texture(uTex, vUV).r);
#else
  vec4 c = vColor;
#endif
  c.rgb = mix(c.rgb, uFogColor, vFog);
  fragColor = c;
}
)";

inline const char* kBlitVS = R"(
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline const char* kBlitFS = R"(
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV); }
)";


// UI shapes: rounded rectangles with an inner border, anti-aliased over one pixel. `aLocal` is
// the fragment's offset from the rectangle's centre in pixels; aParams = (half width, half
// height, corner radius, border width).
inline const char* kUiShapeVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aFill;
layout(location = 3) in vec4 aEdge;
layout(location = 4) in vec4 aParams;
uniform mat4 uViewProj;
out vec2 vLocal;
out vec4 vFill;
out vec4 vEdge;
out vec4 vParams;
void main() {
  vLocal = aLocal;
  vFill = aFill;
  vEdge = aEdge;
  vParams = aParams;
  gl_Position = uViewProj * vec4(aPos, 0.0, 1.0);
}
)";

inline const char* kUiShapeFS = R"(
in vec2 vLocal;
in vec4 vFill;
in vec4 vEdge;
in vec4 vParams;
out vec4 fragColor;
void main() {
  vec2 half_ = vParams.xy;
  float r = min(vParams.z, min(half_.x, half_.y));
  vec2 q = abs(vLocal) - half_ + vec2(r);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float outer = clamp(0.5 - d, 0.0, 1.0);
  float inner = vParams.w > 0.0 ? clamp(0.5 - (d + vParams.w), 0.0, 1.0) : 1.0;
  vec4 c = mix(vEdge, vFill, inner);
  fragColor = vec4(c.rgb, c.a * outer);
}
)";

}  // namespace vx::shaders
