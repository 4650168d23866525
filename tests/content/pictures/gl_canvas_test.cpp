// Fragment programs rendered offscreen: top row first, the same bytes every time, and nothing
// for a program that does not compile.
#include "content/pictures/gl_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

class Canvas : public testing::Test {
protected:
    void SetUp() override {
        if (!openCanvas())
            GTEST_SKIP() << "no EGL context on this machine";
    }
};

TEST_F(Canvas, GivesTheTopRowFirst) {
    const auto pixels = renderFragment("", "colour = vec4(pixel.y / size, 0.0, 0.0, 1.0);", 16);
    ASSERT_EQ(pixels.size(), 16u * 16 * 4);
    EXPECT_GT(pixels[0], pixels[15 * 16 * 4]);
    EXPECT_EQ(pixels[3], 255);
}

TEST_F(Canvas, RendersTheSameBytesTwice) {
    const std::string noisy = "float h(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) "
                              "* 43758.5453); }";
    const std::string body = "vec2 q = pixel / size; float v = 0.0;"
                             "for (int i = 0; i < 40; i++) { q = abs(q) / dot(q, q) - 0.7; "
                             "v += h(q); } colour = vec4(fract(v), fract(v * 3.1), q.x, 1.0);";
    const std::vector<uint8_t> first = renderFragment(noisy, body, 64);
    ASSERT_EQ(first.size(), 64u * 64 * 4) << "the program did not compile";
    // Noise in every channel: a render that lost the program would be one colour.
    EXPECT_GT(std::set<uint8_t>(first.begin(), first.end()).size(), 64u);
    EXPECT_EQ(first, renderFragment(noisy, body, 64));
}

TEST_F(Canvas, GivesNothingForAProgramThatDoesNotCompile) {
    EXPECT_TRUE(renderFragment("", "colour = not_a_colour;", 8).empty());
}

} // namespace
