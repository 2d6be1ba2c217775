// The ring a highlight circle blends into the photograph beneath it, one look at a time.
#pragma once

#include "platform/Graphics.h"

// Blends an elliptical ring of the given colour, inscribed in the bitmap's bounds, into the bitmap
// in place: a faint tint over the inner disc, a ring peaking at 0.875 of the half-axes and fading
// out at the bounds, and with whiteCore a white line along the ring's middle. A bitmap narrower or
// lower than 2 pixels has no ellipse to blend and is left unchanged.
void BlendRing(TBitmap& bitmap, TColor color, float opacity, bool whiteCore);
