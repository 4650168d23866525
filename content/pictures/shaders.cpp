/*
 * Puts together the GLSL text that goes ahead of every shader body. It holds the palette as vec3
 * constants and shared noise, colour and screen helpers. Shaders that trace distance fields also
 * get a sphere-tracing library built on their own map(). programPrelude chooses the pieces and
 * their order, and paintShader joins its result after the defines.
 */
#include "content/pictures/shaders.h"

#include "content/pictures/palette.h"

#include <cstdio>

namespace {

// %.3f keeps three decimals, which reproduces each palette value exactly. Three numbers between 0
// and 1 need 25 characters, well within 64.
std::string vec3Of(Colour c) {
    char text[64];
    std::snprintf(text, sizeof text, "vec3(%.3f, %.3f, %.3f)", c.r, c.g, c.b);
    return text;
}

// Sphere tracing with soft shadows and ambient occlusion, for programs that define map().
constexpr const char* marching = R"(
float march(vec3 ro, vec3 rd, float far) {
    float t = 0.0;
    for (int i = 0; i < 160; i++) {
        float d = map(ro + rd * t);
        if (d < 0.0005 * t + 0.0005) return t;
        t += d * 0.9;
        if (t > far) break;
    }
    return -1.0;
}
vec3 normalAt(vec3 p) {
    vec2 e = vec2(0.0015, 0.0);
    return normalize(vec3(map(p + e.xyy) - map(p - e.xyy), map(p + e.yxy) - map(p - e.yxy),
                          map(p + e.yyx) - map(p - e.yyx)));
}
float occlusion(vec3 p, vec3 n) {
    float o = 0.0, w = 1.0;
    for (int i = 1; i <= 5; i++) {
        float h = 0.04 * float(i);
        o += w * (h - map(p + n * h));
        w *= 0.7;
    }
    return clamp(1.0 - 3.0 * o, 0.0, 1.0);
}
float shadow(vec3 p, vec3 l) {
    float s = 1.0, t = 0.02;
    for (int i = 0; i < 48; i++) {
        float h = map(p + l * t);
        s = min(s, 10.0 * h / t);
        t += clamp(h, 0.02, 0.3);
        if (s < 0.01 || t > 8.0) break;
    }
    return clamp(s, 0.0, 1.0);
}
mat3 camera(vec3 eye, vec3 target, float roll) {
    vec3 w = normalize(target - eye);
    vec3 u = normalize(cross(w, vec3(sin(roll), cos(roll), 0.0)));
    return mat3(u, cross(u, w), w);
}
)";

// ASPECT defaults to 1.25 only when the defines have not set it. screen() maps pixels to viewer
// units: at size 2048, pixel x 2048 gives (2048 - 1024) / 1024 * 1.25 = 1.25, the right edge,
// while the centre gives 0.
std::string commonPrelude() {
    using namespace palette;
    return "const vec3 INK = " + vec3Of(ink) + ";\nconst vec3 INDIGO = " + vec3Of(indigo) +
           ";\nconst vec3 MAGENTA = " + vec3Of(magenta) +
           ";\nconst vec3 ORANGE = " + vec3Of(orange) + ";\nconst vec3 CREAM = " + vec3Of(cream) +
           ";\nconst vec3 CYAN = " + vec3Of(cyan) + ";\n" + R"(
#ifndef ASPECT
#define ASPECT 1.25
#endif
const float PI = 3.14159265;
vec3 ramp(float t) {
    t = clamp(t, 0.0, 1.0);
    vec3 c = mix(INK, INDIGO, smoothstep(0.0, 0.25, t));
    c = mix(c, MAGENTA, smoothstep(0.25, 0.55, t));
    c = mix(c, ORANGE, smoothstep(0.55, 0.8, t));
    return mix(c, CREAM, smoothstep(0.8, 1.0, t));
}
float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + 1.0), u.x),
               u.y);
}
float fbm(vec2 p) {
    float s = 0.0, a = 0.5;
    for (int i = 0; i < 6; i++) {
        s += a * noise(p);
        p = p * 2.03 + 17.1;
        a *= 0.5;
    }
    return s;
}
mat2 rot(float a) { return mat2(cos(a), sin(a), -sin(a), cos(a)); }
// Screen coordinates as the viewer sees them: y from -1 to 1, x to +-ASPECT.
vec2 screen(vec2 pixel) { return (pixel - 0.5 * size) / (0.5 * size) * vec2(ASPECT, 1.0); }
float vignette(vec2 p) { return 1.0 - 0.35 * dot(p / vec2(ASPECT, 1.0), p / vec2(ASPECT, 1.0)); }
vec3 tone(vec3 c) { return c / (1.0 + 0.25 * c) * 1.1; }
float grain(vec2 pixel) { return (hash(pixel) - 0.5) * 0.025; }
)";
}

} // namespace

// The tracing text goes last because its functions call map(), which GLSL needs declared earlier,
// in the globals.
std::string programPrelude(const Shader& shader) {
    if (!shader.marched)
        return commonPrelude() + shader.globals;
    // The lighting in the globals calls these before the tracing defines them.
    return commonPrelude() + "float shadow(vec3 p, vec3 l);\nfloat occlusion(vec3 p, vec3 n);\n" +
           shader.globals + marching;
}
