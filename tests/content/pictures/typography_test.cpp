// The show's type is there: each face the pictures name is found as itself, not replaced by
// whatever fontconfig has nearest.
#include "content/pictures/typography.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

namespace {

class Face : public testing::TestWithParam<const char*> {};

TEST_P(Face, IsInstalled) {
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(fonts);
    PangoFontDescription* wanted = pango_font_description_from_string(GetParam());
    PangoFont* font = pango_font_map_load_font(fonts, context, wanted);
    ASSERT_NE(font, nullptr);
    PangoFontDescription* found = pango_font_describe(font);
    EXPECT_STREQ(pango_font_description_get_family(found),
                 pango_font_description_get_family(wanted));
    EXPECT_EQ(pango_font_description_get_weight(found), pango_font_description_get_weight(wanted));
    // DejaVu's condensed faces call themselves semi-condensed.
    EXPECT_EQ(pango_font_description_get_stretch(found) < PANGO_STRETCH_NORMAL,
              pango_font_description_get_stretch(wanted) < PANGO_STRETCH_NORMAL);
    pango_font_description_free(found);
    g_object_unref(font);
    pango_font_description_free(wanted);
    g_object_unref(context);
}

INSTANTIATE_TEST_SUITE_P(ShowType, Face, testing::Values(type::heavy, type::light, type::book));

} // namespace
