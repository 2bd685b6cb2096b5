#pragma once
// GLSL sources of the GL renderer.

namespace engine::glsl {

inline constexpr int kMaxPointLights = 16;

// The scene programs are compiled in variants: LIT, TEX, CUTOFF, TWOSIDED, VCOLOR, SMOOTH, POINTS (a light
// count, lit per pixel), VPOINTS (a light count, lit per vertex), VEMIT, LMAP (baked light from a second
// texture, scaled by LMAP_RANGE) and FOG (0 none, 1 linear, 2 exponential, 3 exponential squared) are
// defined before both texts (see GLRenderer::UseScene). What is linear over a triangle is worked out per
// vertex: the sun's cosine (exact on flat faces) and the fog's distance, taken along the view as depth,
// which the interpolation carries exactly. Of the lamps that are in the lightmap, what has none (doors,
// things that move) takes the far ones per vertex: on a software rasteriser every operation per pixel
// counts, and those lamps are many.
inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
#if LMAP
layout(location = 4) in vec2 aUV2;
out vec2 vUV2;
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUVTransform;
uniform vec3 uDirDir;
uniform vec3 uFogParams;
out vec2 vUV;
out vec4 vColor;
#if LIT
out float vSun;
#endif
#if (LIT && POINTS > 0) || VEMIT
out vec3 vNormal;
#endif
#if LIT && POINTS > 0
out vec3 vWorld;
#endif
#if LIT && VPOINTS > 0
uniform vec4 uVPointPos[16];
uniform vec3 uVPointColor[16];
out vec3 vLamps;
#endif
#if FOG > 0
out float vFog;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = uNormalMat * aNormal;
    vUV = aUV * uUVTransform.xy + uUVTransform.zw; // linear, so the same as per pixel
    vColor = aColor;
#if LMAP
    vUV2 = aUV2;
#endif
#if LIT
    vSun = dot(normalize(n), -uDirDir);
#endif
#if (LIT && POINTS > 0) || VEMIT
    vNormal = n;
#endif
#if LIT && POINTS > 0
    vWorld = w.xyz;
#endif
#if LIT && VPOINTS > 0
    // The per-pixel falloff below, at the corners; a two-sided face takes the light on either side.
    vec3 vn = normalize(n);
    vLamps = vec3(0.0);
    for (int i = 0; i < VPOINTS; ++i) {
        vec3 d = uVPointPos[i].xyz - w.xyz;
        float d2 = max(dot(d, d), 1e-6);
        float x = d2 * uVPointPos[i].w;
#if TWOSIDED
        float c = abs(dot(vn, d));
#else
        float c = max(dot(vn, d), 0.0);
#endif
        vLamps += uVPointColor[i] * (clamp(5.0 - 5.0 * x, 0.0, 1.0) * c / (sqrt(d2) * (1.0 + 25.0 * x)));
    }
#endif
    gl_Position = uViewProj * w;
#if FOG == 1
    vFog = gl_Position.w * uFogParams.x + uFogParams.y; // x and y: the linear ramp's slope and offset
#elif FOG > 1
    vFog = gl_Position.w * uFogParams.z;
#endif
}
)";

// Opaque variants carry no discard, so hidden pixels are rejected before shading.
inline constexpr const char* kSceneFragment = R"(
in vec2 vUV;
in vec4 vColor;
#if LIT
in float vSun;
#endif
#if LMAP
in vec2 vUV2;
uniform sampler2D uLightmap;
#endif
#if (LIT && POINTS > 0) || VEMIT
in vec3 vNormal;
#endif
#if LIT && POINTS > 0
in vec3 vWorld;
#endif
#if LIT && VPOINTS > 0
in vec3 vLamps;
#endif
#if FOG > 0
in float vFog;
#endif
out vec4 oColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uCutoff;
uniform vec3 uAmbient;
uniform vec3 uDirColor;
uniform vec4 uPointPos[16];
uniform vec3 uPointColor[16];
uniform vec3 uEmission;
uniform vec3 uFogColor;
void main() {
#if VCOLOR
    vec4 base = uColor * vColor;
#else
    vec4 base = uColor;
#endif
#if TEX
    base *= texture(uTex, vUV);
#endif
#if CUTOFF
    if (base.a < uCutoff) discard;
#endif
    vec3 rgb = base.rgb;
#if LIT
#if TWOSIDED
    float sun = gl_FrontFacing ? vSun : -vSun;
#else
    float sun = vSun;
#endif
    vec3 light = uAmbient + uDirColor * max(sun, 0.0);
#if LMAP
    vec3 baked = texture(uLightmap, vUV2).rgb; // stored as the square root, for precision in the dark
    light += baked * baked * LMAP_RANGE;
#endif
#if VPOINTS > 0
    light += vLamps;
#endif
#if POINTS > 0
#if SMOOTH
    vec3 n = normalize(vNormal);
#else
    vec3 n = vNormal; // one unit normal over each triangle: interpolation keeps it
#endif
#if TWOSIDED
    if (!gl_FrontFacing) n = -n;
#endif
    // A fixed count per variant: the loop unrolls and the light arrays are read at constant places.
    // w holds 1 / range²; the falloff clamp((1 - x) * 5) / (1 + 25 x) and the cosine share one division.
    for (int i = 0; i < POINTS; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float d2 = max(dot(d, d), 1e-6);
        float x = d2 * uPointPos[i].w;
        float k = clamp(5.0 - 5.0 * x, 0.0, 1.0) * max(dot(n, d), 0.0) / (sqrt(d2) * (1.0 + 25.0 * x));
        light += uPointColor[i] * k;
    }
#endif
    rgb *= light;
#endif
    rgb += uEmission;
#if VEMIT
    rgb += vNormal * base.a; // sprites carry their material's emission in the normal
#endif
#if FOG == 1
    rgb = mix(uFogColor, rgb, clamp(vFog, 0.0, 1.0));
#elif FOG == 2
    rgb = mix(uFogColor, rgb, exp(-vFog));
#elif FOG == 3
    rgb = mix(uFogColor, rgb, exp(-vFog * vFog));
#endif
    oColor = vec4(rgb, base.a);
}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform mat4 uInvViewProj;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec4 c = uColor;
    if (uHasTex != 0) {
        // Panorama: u turns with the yaw (atan2(x, z)), v runs from the top (up) to the bottom.
        float u = atan(d.x, d.z) / 6.2831853 + 0.5;
        float v = acos(clamp(d.y, -1.0, 1.0)) / 3.14159265;
        c *= texture(uTex, vec2(u, v));
    }
    oColor = vec4(c.rgb, 1.0);
}
)";

inline constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
uniform int uHasTex;
void main() {
    vec4 c = vColor;
    if (uHasTex != 0) c *= texture(uTex, vUV);
    oColor = c;
}
)";

// The cameras' smaller target stretched over the window: a rectangle of one filtered texture.
inline constexpr const char* kStretchVertex = R"(#version 330 core
out vec2 vUV;
void main() {
    vec2 p = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    vUV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kStretchFragment = R"(#version 330 core
in vec2 vUV;
out vec4 oColor;
uniform sampler2D uTex;
void main() {
    oColor = texture(uTex, vUV);
}
)";

} // namespace engine::glsl
