// The pictures' PNG writer, read back by the show's own decoder.
#include "content/pictures/png_file.h"
#include "pictures/read_png.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Whether writePng is asked to keep alpha, and the depth readPng must then report: 24 bits for
// RGB, 32 for RGBA.
struct Kind {
    bool withAlpha;
    int32_t bitsPerPixel;
};

class PngFile : public testing::TestWithParam<Kind> {};

TEST_P(PngFile, DecodesToTheSamePixels) {
    Image image{8, std::vector<uint8_t>(8 * 8 * 4)};
    // Bytes vary from pixel to pixel and channel to channel; i = 7 gives 259 % 251 = 8, so a
    // dropped or shifted channel shows up as a mismatch.
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = uint8_t(i * 37 % 251);
    const ScratchFolder folder;
    const std::string file = folder.file("picture.png");
    ASSERT_TRUE(writePng(file, image, GetParam().withAlpha));
    const Picture picture = readPng(file.c_str());
    ASSERT_NE(picture.pixels, nullptr);
    EXPECT_EQ(picture.width, 8u);
    EXPECT_EQ(picture.height, 8u);
    ASSERT_EQ(picture.bitsPerPixel, GetParam().bitsPerPixel);
    // 3 or 4. Only the first that many bytes of each 4-byte source pixel are compared, so in RGB
    // the source alpha is ignored.
    const size_t channels = size_t(picture.bitsPerPixel / 8);
    for (size_t pixel = 0; pixel < 64; ++pixel)
        for (size_t c = 0; c < channels; ++c)
            EXPECT_EQ(picture.pixels[pixel * channels + c], image.rgba[pixel * 4 + c])
                << "pixel " << pixel << " channel " << c;
    // readPng hands over the pixel buffer, which the caller frees with delete[].
    delete[] picture.pixels;
}

// Names the two cases Rgb and Rgba in the test output.
INSTANTIATE_TEST_SUITE_P(Kinds, PngFile, testing::Values(Kind{false, 24}, Kind{true, 32}),
                         [](const testing::TestParamInfo<Kind>& kind) {
                             return kind.param.withAlpha ? "Rgba" : "Rgb";
                         });

TEST(PngFile, CannotBeWrittenIntoAMissingFolder) {
    EXPECT_FALSE(
        writePng("/nonexistent/folder/picture.png", Image{2, std::vector<uint8_t>(16)}, false));
}

} // namespace
