// What is drawn over the renders: the show's words, rules and marks, in the units drawOver gives.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

using Overlay = std::function<void(cairo_t*)>;

namespace overlays {

// The opening card and the main title, the show's name large over them.
void opening(cairo_t* c);
void title(cairo_t* c);
// The court of the opening title rises: the name small, the adjournment large.
void ending(cairo_t* c);

// A heading with the show's rule over it and one quiet line under it, left of centre.
Overlay credit(std::string heading, std::string line);
// One word of the vote at the end, and what it answers.
Overlay verdict(std::string word, std::string line);
// Small print in the lower left corner: the show's signature on its quieter pictures.
Overlay signature(std::string text);

// The flip pair, square: bold shapes in the middle that read while they turn and from behind.
void monogram(cairo_t* c);
void wordmark(cairo_t* c);
// The slide-in, square: a round badge, opaque inside, clear around, with a dark edge that holds
// it against white and a light one that holds it against the dark backdrops.
void badge(cairo_t* c);

// The name, small, on the dark half of the flicker.
void flickerName(cairo_t* c);

} // namespace overlays
