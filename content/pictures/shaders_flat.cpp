// Programs drawn straight from the screen position: no sphere tracing.
#include "content/pictures/shaders.h"

namespace shaders {

// Each pixel becomes a point on a tube wall. Its depth z is 0.45 / r + TRAVEL, so r = 0.45 gives 1
// + TRAVEL and r = 0.09 gives 5 + TRAVEL, with the centre deepest; max(r, 0.001) keeps the centre
// pixel finite. The angle cuts 18 panels round the wall, which TWIST shears into a spiral, and
// depth makes 2.2 rows per unit. Fog darkens towards the centre before the glows are added back.
const Shader tunnel{"", R"(
    vec2 p = screen(pixel) * rot(ROLL) - vec2(SHIFT_X, SHIFT_Y);
    float r = length(p);
    float a = atan(p.y, p.x);
    float z = 0.45 / max(r, 0.001) + TRAVEL;
    vec2 cell = vec2(a / (2.0 * PI) * 18.0 + z * TWIST, z * 2.2);
    vec2 id = floor(cell);
    vec2 f = abs(fract(cell) - 0.5);
    float edge = max(f.x, f.y);
    float w = fwidth(edge) * 1.5 + 0.004;
    float panel = smoothstep(0.5, 0.42, edge);
    float seam = smoothstep(0.5 - w - 0.03, 0.5 - 0.01, edge);
    float lit = hash(id);
    vec3 c = ramp(0.12 + 0.5 * lit) * panel * (0.6 + 0.4 * f.y);
    float stripe = step(0.72, hash(id + 7.0));
    c = mix(c, mix(MAGENTA, ORANGE, hash(id + 3.0)) * 1.6, stripe * panel * 0.7);
    c += seam * mix(CYAN, MAGENTA, step(0.5, fract(id.y * 0.125))) * 1.5;
    float fog = smoothstep(0.0, 0.9, r);
    c *= fog;
    c += CREAM * 1.4 * exp(-r * 9.0) + ORANGE * 0.8 * exp(-r * 3.5) + MAGENTA * 0.3 * exp(-r * 1.2);
    colour = vec4(tone(c) * vignette(p) + grain(pixel), 1.0);
)",
                    false};

// The sines and 2.5 fbm make a field v, and t maps it at 0.12 per unit about 0.45 at v = 1.25. So
// t is 0 at v = -2.5 and 1 near v = 5.83. fract(v * 2) bands it every 0.5 of v, and the magenta
// line sits just before each band wraps. vignette gets p / SCALE so that SCALE leaves it
// unchanged.
const Shader plasma{"", R"(
    vec2 p = screen(pixel) * SCALE * rot(ROLL);
    float v = sin(p.x * 3.1 + sin(p.y * 2.3 + 1.7)) + sin(length(p - vec2(0.6, 0.4)) * 6.0) +
              sin(p.y * 4.2 + p.x * 1.3) + 2.5 * fbm(p * 1.2 + 4.0);
    float t = clamp(0.45 + 0.12 * (v - 1.25), 0.0, 1.0);
    float bands = fract(v * 2.0);
    vec3 c = ramp(t) * (0.7 + 0.3 * smoothstep(0.0, 0.9, bands));
    c += MAGENTA * 0.6 * smoothstep(0.03, 0.0, abs(bands - 0.97)) * smoothstep(0.3, 0.6, t);
    colour = vec4(tone(c) * vignette(p / SCALE) + grain(pixel), 1.0);
)",
                    false};

// JULIA picks the set: the pixel is either the start z with SEED as c, or c with z starting at 0.
// n counts the steps taken before |z|^2 passes 1e4, so n = 400 means the point never escaped; that
// interior is lit only by the trap, the closest z came to a ring of radius 0.25 round TRAP.
// Outside, subtracting log2(log2(|z|^2)) smooths n between whole counts so the colour does not
// band.
const Shader julia{"", R"(
    vec2 p = screen(pixel) * rot(ROLL) * ZOOM + CENTER;
    vec2 z = JULIA ? p : vec2(0.0);
    vec2 c = JULIA ? SEED : p;
    float trap = 1e9;
    float n = 0.0;
    for (int i = 0; i < 400; i++) {
        z = vec2(z.x * z.x - z.y * z.y, 2.0 * z.x * z.y) + c;
        trap = min(trap, abs(length(z - TRAP) - 0.25));
        if (dot(z, z) > 1e4) break;
        n += 1.0;
    }
    vec3 col;
    if (n >= 400.0) {
        col = INK + INDIGO * 0.6 * exp(-trap * 6.0);
    } else {
        float s = n - log2(log2(dot(z, z))) + 4.0;
        float t = 0.5 + 0.5 * sin(s * 0.09 + PHASE);
        col = ramp(0.08 + 0.9 * t * t) * (0.6 + 0.6 * exp(-trap * 8.0));
        col += CYAN * 0.5 * exp(-trap * 40.0);
    }
    colour = vec4(tone(col) * vignette(screen(pixel)) + grain(pixel), 1.0);
)",
                   false};

// Rays fill out to 0.55 and rings take over beyond, switching between 0.55 and 0.56. Each pattern
// inks where its sine exceeds WEIGHT, so a larger WEIGHT thins the strokes, and fwidth keeps each
// edge about a pixel soft. The colours go out as mixed, with no tone, vignette or grain.
const Shader sunburst{"", R"(
    vec2 p = screen(pixel) - vec2(SHIFT_X, SHIFT_Y);
    float r = length(p);
    float a = atan(p.y, p.x) + ROLL;
    float rays = sin(a * RAYS + r * SWIRL);
    float ring = sin(r * RINGS - 1.0);
    float wr = fwidth(rays) + 0.001, wg = fwidth(ring) + 0.001;
    float ink = smoothstep(-wr, wr, rays - WEIGHT) * (1.0 - smoothstep(0.55, 0.56, r))
              + smoothstep(-wg, wg, ring - WEIGHT) * smoothstep(0.55, 0.56, r);
    ink = clamp(ink, 0.0, 1.0);
    float disc = smoothstep(0.26 + 0.004, 0.26 - 0.004, r);
    vec3 c = mix(BACK, FORE, ink);
    c = mix(c, DISC, disc);
    colour = vec4(c, 1.0);
)",
                      false};

// Each grid square holds one seed placed by hash. The 3 by 3 search keeps the nearest distance
// (d1) and the second nearest (d2). d2 - d1 falls to 0 on the line between two crystals, so it
// darkens the seam within 0.12 and lights an edge within 0.05. nearest keeps the winning square,
// so a whole crystal shares one shade.
const Shader crystals{"", R"(
    vec2 p = screen(pixel) * SCALE * rot(ROLL);
    vec2 g = floor(p), f = fract(p);
    float d1 = 8.0, d2 = 8.0;
    vec2 nearest = vec2(0.0);
    for (int y = -1; y <= 1; y++)
        for (int x = -1; x <= 1; x++) {
            vec2 o = vec2(x, y);
            vec2 seed = o + vec2(hash(g + o), hash(g + o + 19.7));
            float d = length(seed - f);
            if (d < d1) { d2 = d1; d1 = d; nearest = g + o; }
            else if (d < d2) d2 = d;
        }
    float edge = d2 - d1;
    float shade = hash(nearest + 4.1);
    float facet = 0.55 + 0.45 * sin(shade * 6.28 + (f.x - f.y) * 2.0);
    vec3 c = ramp(0.15 + 0.7 * shade * facet) * smoothstep(0.0, 0.12, edge);
    c += mix(CYAN, CREAM, shade) * 1.2 * smoothstep(0.05, 0.0, edge);
    c *= 0.55 + 0.6 * fbm(p * 0.35);
    colour = vec4(tone(c) * vignette(screen(pixel)) + grain(pixel), 1.0);
)",
                      false};

// Folding the angle into one sector and taking abs about its middle mirrors each sector into the
// next: FOLDS = 6 leaves a between 0 and about 0.52. Each of the seven folds adds at most 1 to v,
// and t saturates once v passes about 3.6.
const Shader kaleidoscope{"", R"(
    vec2 p = screen(pixel);
    float r = length(p);
    float a = atan(p.y, p.x) + ROLL;
    float sector = 2.0 * PI / FOLDS;
    a = abs(mod(a, sector) - 0.5 * sector);
    vec2 q = vec2(cos(a), sin(a)) * r * 2.2;
    float v = 0.0;
    vec2 z = q;
    for (int i = 0; i < 7; i++) {
        z = abs(z) / dot(z, z) - FOLD;
        v += exp(-length(z) * 2.2);
    }
    float t = clamp(v * 0.28, 0.0, 1.0);
    vec3 c = ramp(t) * (1.0 - 0.25 * r);
    c += CYAN * 0.5 * exp(-abs(t - 0.5) * 30.0);
    c += CREAM * exp(-r * 10.0) * 0.8;
    colour = vec4(tone(c) * vignette(p) + grain(pixel), 1.0);
)",
                          false};

// The sun's stripes never cut at its centre height. Gaps open below about 0.033 under the centre
// as s.y * 18 pulls the sum under 0, and everything below about 0.144 is cut. Below HORIZON, depth
// = 0.35 / -y projects the pixel onto a grid that recedes and fades with depth.
const Shader horizon{"", R"(
    vec2 p = screen(pixel);
    float y = p.y - HORIZON;
    vec3 c;
    if (y > 0.0) {
        c = mix(mix(MAGENTA, ORANGE, 0.4) * 0.9, INDIGO * 0.6, smoothstep(0.0, 0.7, y));
        c = mix(c, INK, smoothstep(0.5, 1.6, y));
        float stars = step(0.995, hash(floor(pixel / 3.0))) * smoothstep(0.2, 0.8, y);
        c += CREAM * stars * 0.8;
        vec2 s = p - vec2(SUN_X, HORIZON + 0.28);
        float sun = length(s);
        float cut = step(0.0, sin((s.y + 0.03) * 90.0) + 1.6 + s.y * 18.0) ;
        float disc = smoothstep(0.42, 0.415, sun) * cut;
        vec3 sunColour = mix(MAGENTA, mix(ORANGE, CREAM, 0.5), smoothstep(-0.4, 0.35, s.y));
        c = mix(c, sunColour * 1.3, disc);
        c += ORANGE * 0.35 * exp(-sun * 3.0);
        float ridge = 0.1 + 0.22 * fbm(vec2(p.x * 1.4 + 3.0, 1.0)) - 0.06;
        float far = 0.05 + 0.12 * fbm(vec2(p.x * 3.0 + 11.0, 5.0));
        float wf = fwidth(y) * 1.5;
        c = mix(c, mix(INDIGO, MAGENTA, 0.25) * 0.7, smoothstep(far + wf, far - wf, y));
        c = mix(c, INK * 1.5, smoothstep(ridge - 0.05 + wf, ridge - 0.05 - wf, y));
    } else {
        float depth = 0.35 / max(-y, 0.001);
        vec2 ground = vec2(p.x * depth, depth + TRAVEL);
        vec2 g = abs(fract(ground * 1.2) - 0.5);
        vec2 w = fwidth(ground * 1.2) * 1.2;
        float grid = max(smoothstep(w.x * 1.5, 0.0, 0.5 - g.x), smoothstep(w.y * 1.5, 0.0, 0.5 - g.y));
        float fade = exp(-depth * 0.12);
        c = INK * 1.2 + mix(CYAN, MAGENTA, smoothstep(0.0, 0.5, -y)) * grid * fade * 1.4;
        c += mix(MAGENTA, ORANGE, 0.4) * 0.5 * exp(y * 14.0);
    }
    colour = vec4(tone(c) * vignette(p) + grain(pixel), 1.0);
)",
                     false};

// Rays are traced exactly against a sphere of radius 1.2 resting on the plane y = 0. A sphere hit
// that is nearer than the floor reflects the ray and moves its start 0.001 out along the normal,
// so the next test starts clear of the surface. It also tints weight, for up to three bounces. The
// chequer darkens within 1.6 of the sphere's foot.
const Shader chequerFloor{"", R"(
    vec2 p = screen(pixel);
    vec3 ro = vec3(0.0, 1.0, -4.0);
    vec3 rd = normalize(vec3(p, 1.8));
    rd.yz *= rot(-0.12);
    rd.xz *= rot(ROLL);
    vec3 sphere = vec3(0.0, 1.2, 1.5);
    vec3 c = vec3(0.0);
    vec3 weight = vec3(1.0);
    for (int bounce = 0; bounce < 3; bounce++) {
        vec3 oc = ro - sphere;
        float b = dot(oc, rd);
        float h = b * b - dot(oc, oc) + 1.2 * 1.2;
        float ts = h > 0.0 ? -b - sqrt(h) : -1.0;
        float tp = rd.y < 0.0 ? -(ro.y + 0.0) / rd.y : -1.0;
        if (ts > 0.0 && (tp < 0.0 || ts < tp)) {
            vec3 hit = ro + rd * ts;
            vec3 n = normalize(hit - sphere);
            rd = reflect(rd, n);
            ro = hit + n * 0.001;
            weight *= mix(CREAM, MAGENTA, 0.15) * (0.85 - 0.3 * pow(1.0 - abs(dot(rd, n)), 3.0));
            continue;
        }
        if (tp > 0.0) {
            vec3 hit = ro + rd * tp;
            vec2 q = hit.xz * 0.5 * rot(CHECK_ROLL);
            vec2 fw = fwidth(q) + 0.002;
            vec2 s = smoothstep(-fw, fw, sin(q * PI)) * 2.0 - 1.0;
            float check = 0.5 + 0.5 * s.x * s.y;
            float fade = exp(-tp * 0.05);
            vec3 tile = mix(INK * 1.5, mix(MAGENTA, ORANGE, 0.3), check);
            float shade = smoothstep(0.0, 1.6, length(hit.xz - sphere.xz));
            c += weight * mix(INDIGO * 0.5, tile * (0.35 + 0.65 * shade), fade);
            break;
        }
        float sky = max(rd.y, 0.0);
        c += weight * (mix(mix(ORANGE, MAGENTA, 0.5), INDIGO * 0.5, smoothstep(0.0, 0.5, sky)) +
                       CREAM * 2.0 * pow(max(dot(rd, normalize(vec3(0.4, 0.25, 1.0))), 0.0), 200.0));
        break;
    }
    colour = vec4(tone(c) * vignette(p) + grain(pixel), 1.0);
)",
                          false};

} // namespace shaders
