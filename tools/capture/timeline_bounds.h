// Where the show's timeline windows and steps meet, in milliseconds of show time. The timeline
// itself is a chain of clock tests with no table to read at run time; the storyboard and the
// progress bar need these figures, so they are written down here once more.
#pragma once

#include <cstdint>

inline constexpr int64_t timelineBoundsMs[] = {
    0,      1288,   3915,   6915,   9915,   10415,  10915,  11415,  11915,  12415,  14915,  19570,
    23396,  27396,  31000,  36000,  39085,  42943,  45000,  48000,  50000,  53000,  53400,  53800,
    54200,  54600,  55000,  55500,  56000,  58593,  62460,  67000,  70000,  74000,  78129,  81970,
    85000,  89000,  92000,  92500,  93000,  93500,  94000,  94500,  95000,  101966, 103500, 105871,
    107400, 109831, 111350, 113681, 115000, 117593, 119000, 121495, 123000, 126863, 129296, 132000};

// The show posts its quit message on its first frame after this.
inline constexpr int64_t showEndMs = 132000;
