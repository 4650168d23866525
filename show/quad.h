// The one quad shape every picture is drawn with, centred on the origin at z = 0.
#pragma once

// Vertices bottom-left, top-left, top-right, bottom-right; t = 0 at the top edge, so the
// image's first row is on top. Mirrored swaps left and right of the texture.
void drawQuad(float halfWidth, float halfHeight, bool mirrored);
