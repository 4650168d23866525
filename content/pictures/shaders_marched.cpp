// Programs that trace rays through distance fields.
#include "content/pictures/shaders.h"

namespace shaders {

// Sky and light shared by the lit scenes: a sunset ramp with one warm key light.
#define LIGHTING                                                                                   \
    "vec3 sky(vec3 rd) {\n"                                                                        \
    "    float h = rd.y;\n"                                                                        \
    "    vec3 c = mix(mix(ORANGE, MAGENTA, 0.55), INDIGO * 0.7, smoothstep(-0.05, 0.45, h));\n"    \
    "    c = mix(c, INK, smoothstep(0.4, 1.0, h));\n"                                              \
    "    c = mix(c, INK * 2.0, smoothstep(0.0, -0.4, h));\n"                                       \
    "    return c + CREAM * 1.5 * pow(max(dot(rd, normalize(vec3(0.5, 0.2, 0.8))), 0.0), 60.0);\n" \
    "}\n"                                                                                          \
    "vec3 light(vec3 p, vec3 n, vec3 rd, vec3 albedo, float gloss) {\n"                            \
    "    vec3 l = normalize(vec3(0.6, 0.7, -0.4));\n"                                              \
    "    float dif = max(dot(n, l), 0.0) * shadow(p + n * 0.01, l);\n"                             \
    "    float rim = pow(1.0 - max(dot(n, -rd), 0.0), 3.0);\n"                                     \
    "    float ao = occlusion(p, n);\n"                                                            \
    "    vec3 c = albedo * (dif * mix(ORANGE, CREAM, 0.6) * 1.6 + 0.25 * ao * INDIGO * 2.0);\n"    \
    "    c += rim * CYAN * 0.8 * ao;\n"                                                            \
    "    c += gloss * sky(reflect(rd, n)) * (0.3 + 0.7 * rim) * ao;\n"                             \
    "    return c;\n"                                                                              \
    "}\n"

// The body of a scene seen from EYE. Its globals say where it looks (TARGET, through a lens of
// LENS), how far it reaches (FAR), what lies beyond (backdrop) and what a ray meets (surface).
constexpr const char* seenFromEye = R"(
    vec2 p = screen(pixel);
    vec3 eye = EYE;
    mat3 cam = camera(eye, TARGET, ROLL);
    vec3 rd = cam * normalize(vec3(p, LENS));
    float t = march(eye, rd, FAR);
    vec3 c = backdrop(rd);
    if (t > 0.0) {
        vec3 h = eye + rd * t;
        c = surface(h, normalAt(h), rd, t);
    }
    colour = vec4(tone(c) * vignette(p) + grain(pixel), 1.0);
)";

// smin blends two distances that lie within k of each other. Equal distances come out 0.25 k
// lower, about 0.14 with k = 0.55, and a gap of k or more gives the plain minimum. Sines of i +
// SEED set the seven centres and radii, so SEED alone rearranges them. surface takes h.y below
// -1.09, 0.01 above the plane at -1.1, as the floor. The chrome takes a dark constant instead of
// the sky where its reflection points below -0.05.
const Shader blobs{R"(
float smin(float a, float b, float k) {
    float h = clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return mix(b, a, h) - k * h * (1.0 - h);
}
float blobField(vec3 p) {
    float d = 1e9;
    for (int i = 0; i < 7; i++) {
        float fi = float(i) + SEED;
        vec3 c = vec3(sin(fi * 1.7) * 1.3, sin(fi * 2.3 + 1.0) * 0.8 + 0.3, cos(fi * 1.3) * 1.0);
        d = smin(d, length(p - c) - (0.45 + 0.25 * sin(fi * 3.1)), 0.55);
    }
    return d;
}
float map(vec3 p) { return min(blobField(p), p.y + 1.1); }
#define TARGET vec3(0.0, 0.2, 0.0)
#define LENS 2.2
#define FAR 30.0
)" LIGHTING R"(
vec3 backdrop(vec3 rd) { return sky(rd); }
vec3 surface(vec3 h, vec3 n, vec3 rd, float t) {
    vec3 c;
    vec3 l = normalize(vec3(0.6, 0.7, -0.4));
    if (h.y < -1.09) {
        vec2 g = abs(fract(h.xz * 1.0) - 0.5);
        vec2 w = fwidth(h.xz) * 1.5;
        float grid = max(smoothstep(w.x, 0.0, 0.5 - g.x), smoothstep(w.y, 0.0, 0.5 - g.y));
        float lit = 0.3 + 0.7 * shadow(h + n * 0.01, l);
        c = INK * 2.0 * lit + MAGENTA * grid * 0.9 * lit;
        c = mix(c, mix(MAGENTA, ORANGE, 0.5) * 0.8, 1.0 - exp(-t * 0.09));
    } else {
        // Chrome: the sunset mirrored, darkened where the blobs see each other.
        vec3 r = reflect(rd, n);
        float ao = occlusion(h, n);
        float fresnel = 0.55 + 0.45 * pow(1.0 - max(dot(n, -rd), 0.0), 4.0);
        vec3 mirrored = r.y < -0.05 ? INK * 3.0 + MAGENTA * 0.25 : sky(r);
        c = mirrored * fresnel * ao * mix(CREAM, MAGENTA, 0.25);
        c += CREAM * 2.0 * pow(max(dot(r, l), 0.0), 80.0);
        c += CYAN * 0.35 * pow(1.0 - max(dot(n, -rd), 0.0), 3.0) * ao;
        c = mix(c, sky(rd) * 0.6, 1.0 - exp(-t * 0.03));
    }
    return c;
}
)",
                   seenFromEye, true};

// Towers stand in cells 1.2 wide, each with a height cubed from a hash so that most stay low. The
// columns with id.x of -1, 0 and 1 lose 9 from their height. Their boxes, with half-height clamped
// to 0, sit below the ground and leave an open avenue. The body aims its own camera ahead and
// slightly down and calls sky and light directly. Windows tile the faces at 4 by 5 per unit and
// light where the hash is at least 0.55, but only on upright faces above 0.02.
const Shader city{R"(
float box(vec3 p, vec3 b) {
    vec3 q = abs(p) - b;
    return length(max(q, 0.0)) + min(max(q.x, max(q.y, q.z)), 0.0);
}
float towerHeight(vec2 id) { return 0.3 + 2.2 * pow(hash(id), 3.0) + (abs(id.x) < 1.5 ? -9.0 : 0.0); }
float map(vec3 p) {
    vec2 id = floor(p.xz / 1.2);
    vec3 q = vec3(mod(p.x, 1.2) - 0.6, p.y, mod(p.z, 1.2) - 0.6);
    float h = towerHeight(id);
    float d = box(q - vec3(0.0, h * 0.5, 0.0), vec3(0.4, max(h * 0.5, 0.0), 0.4));
    // Never step past the cell's edge: the next tower may be taller.
    return min(d, max(min(0.6 - abs(q.x), 0.6 - abs(q.z)), 0.0) + 0.1);
}
)" LIGHTING,
                  R"(
    vec2 p = screen(pixel);
    vec3 eye = EYE;
    mat3 cam = camera(eye, eye + vec3(0.0, -0.25, 1.0), ROLL);
    vec3 rd = cam * normalize(vec3(p, 1.7));
    // The ground is met exactly: traced, it would bend up towards the horizon.
    float ground = rd.y < 0.0 ? -eye.y / rd.y : 1e9;
    float t = march(eye, rd, min(40.0, ground));
    if (t < 0.0 && ground < 40.0) t = ground;
    vec3 c = sky(rd);
    if (t > 0.0) {
        vec3 h = eye + rd * t;
        vec3 n = t == ground ? vec3(0.0, 1.0, 0.0) : normalAt(h);
        vec2 id = floor(h.xz / 1.2);
        vec2 win = abs(fract(vec2(h.x + h.z, h.y) * vec2(4.0, 5.0)) - 0.5);
        float lit = step(0.55, hash(floor(vec2(h.x + h.z, h.y) * vec2(4.0, 5.0)) + id)) *
                    step(win.x, 0.3) * step(win.y, 0.3) * step(0.02, h.y) * (1.0 - abs(n.y));
        c = light(h, n, rd, mix(INDIGO, INK, 0.5) * 1.5, 0.35);
        c += lit * mix(CYAN, ORANGE, hash(id + 2.0)) * 1.3;
        float street = step(h.y, 0.01) * smoothstep(0.1, 0.0, abs(fract(h.x / 1.2 + 0.5) - 0.5) - 0.08);
        c += street * MAGENTA * 0.8;
        c = mix(c, mix(MAGENTA, ORANGE, 0.4) * 0.9, 1.0 - exp(-t * 0.045));
    }
    colour = vec4(tone(c) * vignette(p) + grain(pixel), 1.0);
)",
                  true};

const Shader sponge{R"(
float map(vec3 p) {
    p.xz *= rot(TURN);
    p.xy *= rot(TILT);
    float s = 1.0;
    for (int i = 0; i < 5; i++) {
        p = abs(p);
        if (p.x < p.y) p.xy = p.yx;
        if (p.x < p.z) p.xz = p.zx;
        if (p.y < p.z) p.yz = p.zy;
        p = p * 3.0 - vec3(2.0, 2.0, 2.0) * FOLD;
        if (p.z < -1.0 * FOLD) p.z += 2.0 * FOLD;
        s *= 3.0;
    }
    vec3 q = abs(p) - 1.0;
    return (length(max(q, 0.0)) + min(max(q.x, max(q.y, q.z)), 0.0)) / s;
}
#define TARGET vec3(0.0)
#define LENS 1.9
#define FAR 20.0
)" LIGHTING R"(
vec3 backdrop(vec3 rd) { return sky(rd) * 0.7; }
vec3 surface(vec3 h, vec3 n, vec3 rd, float t) {
    // The deeper a hole, the hotter it glows.
    float depth = 1.0 - occlusion(h, n);
    vec3 c = light(h, n, rd, mix(INDIGO * 1.5, MAGENTA, 0.25), 0.5);
    c += mix(MAGENTA, ORANGE, depth) * 2.2 * depth * depth;
    return mix(c, sky(rd) * 0.5, 1.0 - exp(-t * 0.05));
}
)",
                    seenFromEye, true};

// The ground is taken before TILT, so the floor stays level while the ribbon tilts. The ribbon is
// a rectangle with half sizes 0.32 by 0.12, rounded by 0.04, swept round a ring of radius 1.2.
// Once round the ring it turns LOBES half-turns, and since a rectangle looks the same after a
// half-turn, a whole LOBES closes without a seam. The twist keeps the value from being an exact
// distance, so it is scaled by 0.6. surface takes h.y below -1.28 as the floor.
const Shader knot{R"(
float map(vec3 p) {
    float ground = p.y + 1.3;
    p.yz *= rot(TILT);
    float a = atan(p.z, p.x);
    vec2 q = vec2(length(p.xz) - 1.2, p.y);
    q *= rot(a * LOBES * 0.5 + TWIST);
    q = abs(q) - vec2(0.32, 0.12);
    float tube = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - 0.04;
    return min(tube * 0.6, ground);
}
#define TARGET vec3(0.0, -0.1, 0.0)
#define LENS 2.0
#define FAR 30.0
)" LIGHTING R"(
vec3 backdrop(vec3 rd) { return sky(rd); }
vec3 surface(vec3 h, vec3 n, vec3 rd, float t) {
    vec3 c;
    if (h.y < -1.28) {
        float rings = sin(length(h.xz) * 6.0);
        c = light(h, n, rd, INK * 2.5, 0.4) + CYAN * 0.4 * smoothstep(0.9, 1.0, rings) * exp(-t * 0.1);
    } else {
        vec3 q = h;
        q.yz *= rot(TILT);
        float a = atan(q.z, q.x);
        float bands = step(0.0, sin(a * 24.0));
        c = light(h, n, rd, mix(MAGENTA, ORANGE, bands) * 0.9, 0.7);
    }
    return mix(c, sky(rd) * 0.6, 1.0 - exp(-t * 0.03));
}
)",
                  seenFromEye, true};

} // namespace shaders
