// The show's one palette: ink, indigo, magenta, orange and cream, with cyan as the one cold accent.
#pragma once

struct Colour {
    double r, g, b;
};

namespace palette {
constexpr Colour ink{0.027, 0.024, 0.059};
constexpr Colour indigo{0.114, 0.082, 0.275};
constexpr Colour magenta{0.878, 0.188, 0.427};
constexpr Colour orange{1.0, 0.541, 0.239};
constexpr Colour cream{1.0, 0.945, 0.839};
constexpr Colour cyan{0.22, 0.882, 0.91};
} // namespace palette
