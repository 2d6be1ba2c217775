// The parts on the board seen from above under the lamp: tinned pads and leads, the gold
// fingers, moulded packages with their laser marking, chip passives, capacitors, headers with
// their shunts, the trimmer, the supply module, the bracket and the signal connector.
#include "Parts.h"

#include "Board.h"
#include "Silkscreen.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace photo {

namespace {

// Shared by pads, leads, joints and connector pins. The grain from seed 31, scaled by 18, roughens
// the brightness, and the slight drop in red and blue keeps tin from looking pure white.
Colour tinAt(float x, float y, float brightness) {
    const float grain = grainAt(x, y, 31) * 18;
    const float level = brightness + grain;
    return {level * 0.98f, level, level * 0.97f};
}

// towardsLight grows toward the upper-left corner and runs from about −2 to 2 across the pad. At
// the upper-left corner the brightness is about 168 + 28 = 196, and at the lower-right it is about
// 140. The 0.01 keeps a zero half-size from dividing by zero.
void paintPad(Canvas& canvas, float centreX, float centreY, float halfWidth, float halfHeight) {
    paint(canvas, boundsAround(centreX, centreY, halfWidth, halfHeight), 0.2f, 1,
          roundedBox(centreX, centreY, halfWidth, halfHeight, 0.4f), [=](float x, float y) {
              const float towardsLight =
                  (centreX - x) / (halfWidth + 0.01f) + (centreY - y) / (halfHeight + 0.01f);
              return tinAt(x, y, 168 + 14 * towardsLight);
          });
}

// The direction the lead leaves the body, in image coordinates where y grows downward.
enum class Side { left, right, top, bottom };

// A gull-wing lead seen from above: the shoulder near the body bends away and looks darker, the
// foot lies flat on its pad and reflects the lamp.
void paintLead(Canvas& canvas, float rootX, float rootY, Side side, float length, float halfWidth) {
    float directionX = 0;
    float directionY = 0;
    switch (side) {
    case Side::left:
        directionX = -1;
        break;
    case Side::right:
        directionX = 1;
        break;
    case Side::top:
        directionY = -1;
        break;
    case Side::bottom:
        directionY = 1;
        break;
    }
    // Only one axis of the direction is nonzero, so tip and pad centre move along a single axis
    // from the root.
    const float tipX = rootX + directionX * length;
    const float tipY = rootY + directionY * length;
    // The pad centre sits 62% of the way out and reaches half the length plus 0.4 either side. For
    // a 5.5 lead it spans 0.26 to 6.56 from the root, past the 5.5 tip, so copper shows around the
    // foot.
    const float padX = rootX + directionX * length * 0.62f;
    const float padY = rootY + directionY * length * 0.62f;
    const bool horizontal = directionX != 0;
    const float padAlong = length * 0.5f + 0.4f;
    const float padAcross = halfWidth + 0.45f;
    // Pad half-sizes are given as along/across, so they swap for vertical leads.
    paintPad(canvas, padX, padY, horizontal ? padAlong : padAcross, horizontal ? padAcross : padAlong);
    const float centreX = (rootX + tipX) / 2;
    const float centreY = (rootY + tipY) / 2;
    const float halfAlong = length / 2;
    const float boxHalfWidth = horizontal ? halfAlong : halfWidth;
    const float boxHalfHeight = horizontal ? halfWidth : halfAlong;
    // A dark copy offset down and right is laid first as the lead's shadow, then the lead is
    // painted over it. Reversing the two would hide the lead.
    paintFlat(canvas, boundsAround(centreX + 0.6f, centreY + 0.7f, boxHalfWidth, boxHalfHeight), 0.5f, 0.35f,
              roundedBox(centreX + 0.6f, centreY + 0.7f, boxHalfWidth, boxHalfHeight, 0.3f), grey(0));
    paint(canvas, boundsAround(centreX, centreY, boxHalfWidth, boxHalfHeight), 0.15f, 1,
          roundedBox(centreX, centreY, boxHalfWidth, boxHalfHeight, 0.25f), [=](float x, float y) {
              // along is 0 at the root and 1 at the tip, and across runs −1..1 over the width. The
              // shoulder (along < 0.35) is scaled by 0.55 + along. The foot highlight is a narrow
              // bump centred at along 0.45: at across 0 it gives 215 + 40, which is capped at 250.
              const float along = ((x - rootX) * directionX + (y - rootY) * directionY) / length;
              const float across = horizontal ? (y - centreY) / halfWidth : (x - centreX) / halfWidth;
              const float rounding = 1 - across * across;
              float level = 120 + 95 * rounding;
              if (along < 0.35f) {
                  level *= 0.55f + along;
              }
              level += 40 * std::exp(-std::pow((along - 0.45f) * 7, 2.0f)) * rounding;
              return tinAt(x, y, std::min(level, 250.0f));
          });
}

// Places count leads, each step further from first. A count of zero or less paints nothing.
void paintLeadRow(Canvas& canvas, Point first, Point step, int count, Side side, float length,
                  float halfWidth) {
    for (int lead = 0; lead < count; ++lead) {
        paintLead(canvas, first.x + step.x * static_cast<float>(lead),
                  first.y + step.y * static_cast<float>(lead), side, length, halfWidth);
    }
}

// A moulded epoxy body: matte with fine grain, a chamfered rim that catches the light on its upper
// and left faces, and a faint reflection of the lamp.
void paintChipBody(Canvas& canvas, float centreX, float centreY, float halfWidth, float halfHeight,
                   float height) {
    // The shadow is cast before the body so the body covers its own part of it.
    castShadow(canvas, centreX, centreY, halfWidth, halfHeight, 0.8f, height, 0.6f);
    paint(canvas, boundsAround(centreX, centreY, halfWidth, halfHeight), 0.2f, 1,
          roundedBox(centreX, centreY, halfWidth, halfHeight, 0.8f), [=](float x, float y) {
              const float u = (x - centreX) / halfWidth;
              const float v = (y - centreY) / halfHeight;
              // The base is dark (about 31), with a gentle gradient that brightens toward the
              // upper left plus fine grain and soft noise.
              float level = 31 - 5 * (u + v) * 0.5f + grainAt(x, y, 51) * 7 +
                            3 * (smoothNoise(x / 3, y / 3, 52) - 0.5f);
              const float insetX = halfWidth - std::fabs(x - centreX);
              const float insetY = halfHeight - std::fabs(y - centreY);
              // rim is the distance to the nearest edge. insetX < insetY means a left or right
              // edge is nearer, and litFace is true on the left or top face. Example: 0.3 inside
              // the left edge adds 26 × 1.0 = 26, while the same spot on the right edge subtracts
              // 10.
              const float rim = std::min(insetX, insetY);
              if (rim < 1.3f) {
                  const bool litFace = insetX < insetY ? x < centreX : y < centreY;
                  level += litFace ? 26 * (1.3f - rim) : -10 * (1.3f - rim);
              }
              // The lamp's reflection is a broad Gaussian centred a quarter-width left and a
              // third-height above the centre, adding at most 16.
              const float spanX = (x - (centreX - halfWidth * 0.25f)) / (halfWidth * 0.9f + 6);
              const float spanY = (y - (centreY - halfHeight * 0.35f)) / (halfHeight * 0.7f + 5);
              level += 16 * std::exp(-(spanX * spanX + spanY * spanY));
              return Colour{level, level, level * 1.05f};
          });
}

// The shape functions return a distance that is negative inside: the code negates roundedBox to
// get an inset and unions shapes with std::min. Adding 0.6 pushes half of the ring outside its
// shape, so the dark ring shows only on the upper-left wall and the grey one only on the
// lower-right, as in a dimple lit from the upper left.
void paintPinOneDimple(Canvas& canvas, float x, float y, float radius) {
    paintFlat(canvas, boundsAround(x, y, radius, radius), 0.2f, 1, disc(x, y, radius), grey(20));
    paintFlat(
        canvas, boundsAround(x, y, radius + 0.5f, radius + 0.5f), 0.2f, 0.6f,
        [=](float px, float py) {
            return ring(x, y, radius, 0.35f)(px, py) + ((px - x) + (py - y) < 0 ? 0.0f : 0.6f);
        },
        grey(12));
    paintFlat(
        canvas, boundsAround(x, y, radius + 0.5f, radius + 0.5f), 0.2f, 0.5f,
        [=](float px, float py) {
            return ring(x, y, radius, 0.35f)(px, py) + ((px - x) + (py - y) > 0 ? 0.0f : 0.6f);
        },
        grey(70));
}

// Laser marking is a slightly lighter, greyer engraving rather than printed ink.
void markChip(Canvas& canvas, const std::vector<std::string>& lines, float centreX, float top, float cell,
              std::uint32_t seed) {
    // Each line is centred on centreX and lines advance 9 cells. All lines are inked first, then
    // applyInk lays them in one colour, so inkText must not be followed by another applyInk in
    // between.
    float lineTop = top;
    for (const std::string& line : lines) {
        inkText(canvas, line, centreX - textWidth(line, cell) / 2, lineTop, cell);
        lineTop += 9 * cell;
    }
    applyInk(canvas, Colour{150, 152, 150}, 0.75f, 0.3f, seed);
}

// A through-hole solder joint: a shiny cone of solder around the clipped pin.
void paintSolderJoint(Canvas& canvas, float centreX, float centreY, float radius) {
    // A dull collar slightly wider than the joint is laid first. The dome-lit solder goes over it,
    // then a small grey dot offset down and right for the clipped pin end.
    paintFlat(canvas, boundsAround(centreX, centreY, radius + 1, radius + 1), 0.3f, 1,
              disc(centreX, centreY, radius + 0.8f), Colour{150, 150, 144});
    paint(canvas, boundsAround(centreX, centreY, radius, radius), 0.2f, 1, disc(centreX, centreY, radius),
          [=](float x, float y) {
              float specular = 0;
              const float diffuse = domeLight(x, y, centreX, centreY, radius, 25, &specular);
              return tinAt(x, y, 70 + 120 * diffuse) + grey(110 * specular);
          });
    paintFlat(canvas, boundsAround(centreX, centreY, 0.8f, 0.8f), 0.2f, 0.85f,
              disc(centreX + 0.2f, centreY + 0.2f, 0.6f), grey(105));
}

} // namespace

// 62 fingers at a 4.32 pitch from x = 203. Before finger 52 the position jumps by the notch width
// plus 3 (11). Finger 51 sits at 423.32, so finger 52 lands at 438.64, just right of the notch at
// 430..438. One random value per finger shifts its brightness by up to ±8/255.
void paintGoldFingers(Canvas& canvas, RandomSource& random) {
    constexpr float pitch = 4.32f;
    constexpr float fingerTop = 451;
    constexpr float fingerBottom = 483;
    float x = 203;
    for (int finger = 0; finger < 62; ++finger) {
        if (finger == 52) {
            x += keyNotchRight - keyNotchLeft + 3.0f;
        }
        const float centreX = x;
        const float centreY = (fingerTop + fingerBottom) / 2;
        // Every finger with index % 7 == 3 is 5 shorter. shiftY keeps its bottom at fingerBottom:
        // with a half-height of 13.5 instead of 16, the shift is 483 − 13.5 − 467 = 2.5, so the
        // finger spans 456..483.
        const float halfHeight = (fingerBottom - fingerTop) / 2 - (finger % 7 == 3 ? 2.5f : 0.0f);
        const float shiftY = fingerBottom - halfHeight - centreY;
        const float wear = random.between(-8, 8);
        paint(canvas, boundsAround(centreX, centreY + shiftY, 1.5f, halfHeight), 0.2f, 1,
              roundedBox(centreX, centreY + shiftY, 1.45f, halfHeight, 0.6f), [=](float px, float py) {
                  // along is measured from fingerTop, not from the shortened finger's own top, so
                  // the sheen band lines up across all fingers.
                  const float along = (py - fingerTop) / (fingerBottom - fingerTop);
                  const float across = (px - centreX) / 1.45f;
                  const float sheen = std::exp(-std::pow((along - 0.42f) * 3.2f, 2.0f));
                  const float level = 0.78f + 0.28f * sheen - 0.08f * across * across + wear / 255;
                  const float streak = grainAt(px * 0.3f, py * 3, 41) * 0.08f;
                  Colour gold{218, 168, 76};
                  gold = gold * (level + streak) + Colour{60, 55, 40} * (sheen * sheen);
                  return gold;
              });
        x += pitch;
    }
}

// Packages.

void paintQuadFlatPackage(Canvas& canvas, float centreX, float centreY, float halfSize, int leadsPerSide,
                          float pitch, const ChipLabel& label, std::uint32_t seed) {
    // The rows are centred on each side: start is minus half the span. With 10 leads at pitch 2
    // the span is 18 and the leads sit at −9..9. The leads are painted before the body so the body
    // covers their roots.
    const float leadLength = 5.5f;
    const float leadHalfWidth = pitch * 0.24f;
    const float span = pitch * static_cast<float>(leadsPerSide - 1);
    const float start = -span / 2;
    paintLeadRow(canvas, {centreX - halfSize, centreY + start}, {0, pitch}, leadsPerSide, Side::left,
                 leadLength, leadHalfWidth);
    paintLeadRow(canvas, {centreX + halfSize, centreY + start}, {0, pitch}, leadsPerSide, Side::right,
                 leadLength, leadHalfWidth);
    paintLeadRow(canvas, {centreX + start, centreY - halfSize}, {pitch, 0}, leadsPerSide, Side::top,
                 leadLength, leadHalfWidth);
    paintLeadRow(canvas, {centreX + start, centreY + halfSize}, {pitch, 0}, leadsPerSide, Side::bottom,
                 leadLength, leadHalfWidth);
    paintChipBody(canvas, centreX, centreY, halfSize, halfSize, 2.2f);
    paintPinOneDimple(canvas, centreX - halfSize + 4.5f, centreY - halfSize + 4.5f, 1.8f);
    // The block of n lines is (9n − 2) cells tall, so starting it half that above the centre
    // centres it. Two lines at cell 1 are 16 tall and start 8 above the centre.
    const float markingHeight = (static_cast<float>(label.marking.size()) * 9 - 2) * label.markingCell;
    markChip(canvas, label.marking, centreX, centreY - markingHeight / 2, label.markingCell, seed);
    // The corner marks sit 2 beyond the lead tips on every side.
    const float courtyard = halfSize + leadLength + 2;
    inkCornerMarks(canvas, centreX, centreY, courtyard, courtyard, 5);
    inkText(canvas, label.reference, label.referenceAt.x, label.referenceAt.y, 1);
}

void paintSmallOutlinePackage(Canvas& canvas, float centreX, float centreY, int leadsPerSide, float bodyDepth,
                              bool vertical, const ChipLabel& label, std::uint32_t seed) {
    // The pitch is fixed at 4.32 whatever the count. The body is one pitch per lead plus 1.5 long:
    // for 8 leads, 36.06.
    const float pitch = 4.32f;
    const float leadLength = 4.2f;
    const float leadHalfWidth = 0.8f;
    const float bodyLength = pitch * static_cast<float>(leadsPerSide) + 1.5f;
    const float start = -pitch * static_cast<float>(leadsPerSide - 1) / 2;
    const float halfWidth = vertical ? bodyDepth / 2 : bodyLength / 2;
    const float halfHeight = vertical ? bodyLength / 2 : bodyDepth / 2;
    // Vertical parts put their leads on the left and right, horizontal ones on the top and bottom.
    // halfWidth is then the depth or the length accordingly.
    if (vertical) {
        paintLeadRow(canvas, {centreX - halfWidth, centreY + start}, {0, pitch}, leadsPerSide, Side::left,
                     leadLength, leadHalfWidth);
        paintLeadRow(canvas, {centreX + halfWidth, centreY + start}, {0, pitch}, leadsPerSide, Side::right,
                     leadLength, leadHalfWidth);
    } else {
        paintLeadRow(canvas, {centreX + start, centreY - halfHeight}, {pitch, 0}, leadsPerSide, Side::top,
                     leadLength, leadHalfWidth);
        paintLeadRow(canvas, {centreX + start, centreY + halfHeight}, {pitch, 0}, leadsPerSide, Side::bottom,
                     leadLength, leadHalfWidth);
    }
    paintChipBody(canvas, centreX, centreY, halfWidth, halfHeight, 1.7f);
    paintPinOneDimple(canvas, centreX - halfWidth + 2.6f, centreY - halfHeight + 2.6f, 1.1f);
    if (!label.marking.empty()) {
        const float markingHeight = (static_cast<float>(label.marking.size()) * 9 - 2) * label.markingCell;
        float longest = 0;
        for (const std::string& line : label.marking) {
            longest = std::max(longest, textWidth(line, label.markingCell));
        }
        // The marking is drawn only if its longest line is narrower than the body width less 2.
        // Otherwise it is skipped without notice, and so is an empty marking. For a vertical part
        // the limit comes from bodyDepth.
        if (longest < 2 * halfWidth - 2) {
            markChip(canvas, label.marking, centreX, centreY - markingHeight / 2, label.markingCell, seed);
        }
    }
    inkText(canvas, label.reference, label.referenceAt.x, label.referenceAt.y, 1);
}

void paintPassive(Canvas& canvas, float centreX, float centreY, bool vertical, Passive kind,
                  RandomSource& random) {
    const float halfLength = 4.6f;
    const float halfWidth = 2.5f;
    const float halfWidthX = vertical ? halfWidth : halfLength;
    const float halfWidthY = vertical ? halfLength : halfWidth;
    // The pads sit 4 either side of centre along the part. Across the part they are 0.5 wider than
    // the body.
    const float padOffset = halfLength - 0.6f;
    for (float sign : {-1.0f, 1.0f}) {
        const float padX = centreX + (vertical ? 0 : sign * padOffset);
        const float padY = centreY + (vertical ? sign * padOffset : 0);
        paintPad(canvas, padX, padY, vertical ? halfWidth + 0.5f : 1.6f, vertical ? 1.6f : halfWidth + 0.5f);
    }
    castShadow(canvas, centreX, centreY, halfWidthX - 0.3f, halfWidthY - 0.3f, 0.4f, 1.0f, 0.5f);
    // One draw always happens here, and a second only for horizontal resistors. The number of
    // draws therefore depends on kind and orientation, and it shifts every later random value.
    const float tone = random.between(-6, 6);
    paint(canvas, boundsAround(centreX, centreY, halfWidthX - 0.3f, halfWidthY - 0.3f), 0.15f, 1,
          roundedBox(centreX, centreY, halfWidthX - 0.3f, halfWidthY - 0.3f, 0.4f), [=](float x, float y) {
              const float along = vertical ? (y - centreY) / halfLength : (x - centreX) / halfLength;
              const float across = vertical ? (x - centreX) / halfWidth : (y - centreY) / halfWidth;
              // Beyond 62% of the half-length lie the tinned end caps: lighter, rounded across,
              // and brighter on the left or upper end because of the −25 × along term.
              if (std::fabs(along) > 0.62f) {
                  const float level = 185 - 45 * across * across - 25 * along + grainAt(x, y, 61) * 20;
                  return Colour{level, level, level * 0.97f};
              }
              const float shade = 1.0f - 0.12f * (across + along * 0.5f);
              switch (kind) {
              case Passive::resistor:
                  return grey((34 + tone) * shade + grainAt(x, y, 62) * 6);
              case Passive::capacitor:
                  return Colour{158 + tone, 122 + tone, 82 + tone} * shade;
              case Passive::ferrite:
                  return Colour{58 + tone, 58 + tone, 62 + tone} * shade;
              }
              // Reached only if kind holds a value that none of the cases name.
              return grey(0);
          });
    if (kind == Passive::resistor && !vertical) {
        // Codes are printed only on horizontal resistors, in small light ink with a fixed seed.
        static constexpr std::array<std::string_view, 6> codes{"103", "472", "101", "220", "473", "100"};
        const std::string_view code = codes[static_cast<std::size_t>(random.below(6))];
        inkText(canvas, code, centreX - textWidth(code, 0.42f) / 2, centreY - 1.5f, 0.42f);
        applyInk(canvas, grey(185), 0.8f, 0.2f, 63);
    }
}

void paintTantalum(Canvas& canvas, float centreX, float centreY, bool vertical) {
    const float halfLength = 6.0f;
    const float halfWidth = 4.4f;
    const float halfX = vertical ? halfWidth : halfLength;
    const float halfY = vertical ? halfLength : halfWidth;
    for (float sign : {-1.0f, 1.0f}) {
        const float padX = centreX + (vertical ? 0 : sign * (halfLength - 0.8f));
        const float padY = centreY + (vertical ? sign * (halfLength - 0.8f) : 0);
        paintPad(canvas, padX, padY, vertical ? 3 : 2.2f, vertical ? 2.2f : 3);
    }
    // The body is drawn 1 inside the nominal size so the pads show at both ends.
    castShadow(canvas, centreX, centreY, halfX - 1, halfY - 1, 0.8f, 2.0f, 0.55f);
    paint(canvas, boundsAround(centreX, centreY, halfX - 1, halfY - 1), 0.2f, 1,
          roundedBox(centreX, centreY, halfX - 1, halfY - 1, 0.9f), [=](float x, float y) {
              const float along = vertical ? (y - centreY) / halfLength : (x - centreX) / halfLength;
              const float across = vertical ? (x - centreX) / halfWidth : (y - centreY) / halfWidth;
              float shade = 1.0f - 0.15f * across - 0.05f * along + grainAt(x, y, 71) * 0.05f;
              const float sheenX = (x - centreX + 1.5f) / 3;
              const float sheenY = (y - centreY + 1.5f) / 3;
              shade += 0.25f * std::exp(-(sheenX * sheenX + sheenY * sheenY));
              // The darker band between along −0.78 and −0.55 lies near the left or upper end.
              if (along < -0.55f && along > -0.78f) {
                  return Colour{130, 82, 22} * shade;
              }
              return Colour{214, 160, 40} * shade;
          });
}

void paintElectrolytic(Canvas& canvas, float centreX, float centreY, float radius, std::string_view value,
                       std::uint32_t seed) {
    // Two inked strokes crossing at (centreX − radius − 3.5, centreY − radius/2 − 2) form a plus
    // sign left of the can, and a ring 2.2 outside the can outlines it.
    inkLine(canvas, {centreX - radius - 3.5f, centreY - radius * 0.5f},
            {centreX - radius - 3.5f, centreY - radius * 0.5f - 4});
    inkLine(canvas, {centreX - radius - 5.5f, centreY - radius * 0.5f - 2},
            {centreX - radius - 1.5f, centreY - radius * 0.5f - 2});
    addInk(canvas, boundsAround(centreX, centreY, radius + 2.5f, radius + 2.5f), 0.2f,
           ring(centreX, centreY, radius + 2.2f, 0.45f));
    // Silkscreen is printed before the can is painted, so the can hides the outline beneath it.
    printSilkscreen(canvas, seed);
    castRoundShadow(canvas, centreX, centreY, radius, 7, 0.65f);
    paint(canvas, boundsAround(centreX, centreY, radius, radius), 0.2f, 1, disc(centreX, centreY, radius),
          [=](float x, float y) {
              float specular = 0;
              // The dome radius is 1.6 times the can's radius so the shading stays soft up to the
              // edge.
              const float diffuse = domeLight(x, y, centreX, centreY, radius * 1.6f, 40, &specular);
              const float angle = std::atan2(y - centreY, x - centreX);
              // atan2 with y growing downward puts 0.35..1.25 rad below and right of the centre.
              const bool stripe = angle > 0.35f && angle < 1.25f;
              Colour sleeve = stripe ? Colour{150, 155, 170} : Colour{28, 34, 70};
              return sleeve * (0.5f + 0.7f * diffuse) + grey(90 * specular);
          });
    const float top = radius * 0.8f;
    paint(canvas, boundsAround(centreX, centreY, top, top), 0.25f, 1, disc(centreX, centreY, top),
          [=](float x, float y) {
              const float distance = std::hypot(x - centreX, y - centreY) / top;
              // sin(distance × 46) gives concentric rings on the top disc. The distance-weighted
              // term darkens it toward the lower right.
              const float turned = 0.5f + 0.5f * std::sin(distance * 46);
              float level = 168 + 14 * turned - 40 * distance * (x - centreX + y - centreY) / (2 * top);
              const float sheenX = (x - centreX + top * 0.35f) / (top * 0.5f);
              const float sheenY = (y - centreY + top * 0.35f) / (top * 0.5f);
              level += 60 * std::exp(-(sheenX * sheenX + sheenY * sheenY));
              return Colour{level * 0.98f, level, level * 1.02f};
          });
    // The vent is a cross of two strokes each 1.24 × top long. Each has a dark groove and a thin
    // light edge shifted up and left.
    const float vent = top * 0.62f;
    for (const auto& [fromX, fromY, toX, toY] :
         {std::array<float, 4>{-vent, 0, vent, 0}, std::array<float, 4>{0, -vent, 0, vent}}) {
        const Point from{centreX + fromX, centreY + fromY};
        const Point to{centreX + toX, centreY + toY};
        paintFlat(canvas, strokeBounds(from, to, 1), 0.3f, 0.6f, stroke(from, to, 0.55f), grey(95));
        paintFlat(canvas, strokeBounds({from.x - 0.5f, from.y - 0.5f}, {to.x - 0.5f, to.y - 0.5f}, 1), 0.3f,
                  0.5f, stroke({from.x - 0.6f, from.y - 0.6f}, {to.x - 0.6f, to.y - 0.6f}, 0.3f), grey(235));
    }
    inkText(canvas, value, centreX + radius + 4, centreY - 3.5f, 1);
}

void paintMountingHole(Canvas& canvas, float centreX, float centreY) {
    // The ring is inked with a fixed seed of 81, so every mounting hole gets the same silkscreen
    // texture.
    addInk(canvas, boundsAround(centreX, centreY, 10, 10), 0.2f, ring(centreX, centreY, 9.5f, 0.45f));
    printSilkscreen(canvas, 81);
    paint(canvas, boundsAround(centreX, centreY, 7, 7), 0.2f, 1, disc(centreX, centreY, 6.8f),
          [=](float x, float y) {
              // The plated annulus is brighter toward the upper left, by up to 12%.
              const float towardsLight = ((centreX - x) + (centreY - y)) / 6.8f;
              return Colour{214, 172, 88} * (0.85f + 0.12f * towardsLight + grainAt(x, y, 82) * 0.08f);
          });
    paint(canvas, boundsAround(centreX, centreY, 4.5f, 4.5f), 0.2f, 1, disc(centreX, centreY, 4.3f),
          [=](float x, float y) {
              // Through the hole one sees the mat, mostly in the shadow of the board.
              const float lit = clampUnit(((x - centreX) + (y - centreY)) / 6 + 0.2f);
              // clampUnit limits lit to 0..1, so the mat seen through the hole is scaled between
              // 0.25 and 0.6 of its colour.
              return backgroundAt(x, y) * (0.25f + 0.35f * lit);
          });
    paintFlat(
        canvas, boundsAround(centreX, centreY, 4.8f, 4.8f), 0.2f, 0.5f,
        [=](float x, float y) {
            // The added 0.8 moves the upper-left half of the rim outside the shape, so the pale
            // highlight shows only on the lower-right wall of the hole.
            return ring(centreX, centreY, 4.3f, 0.4f)(x, y) +
                   ((x - centreX) + (y - centreY) > 0 ? 0.0f : 0.8f);
        },
        Colour{250, 220, 150});
}

void paintFiducial(Canvas& canvas, float centreX, float centreY) {
    // A dull bare-copper disc first, then a smaller bright dome on top of it.
    paintFlat(canvas, boundsAround(centreX, centreY, 4, 4), 0.3f, 1, disc(centreX, centreY, 3.6f),
              Colour{118, 124, 86});
    paint(canvas, boundsAround(centreX, centreY, 2, 2), 0.2f, 1, disc(centreX, centreY, 1.8f),
          [=](float x, float y) {
              float specular = 0;
              const float diffuse = domeLight(x, y, centreX, centreY, 2.6f, 20, &specular);
              return Colour{200, 196, 186} * (0.6f + 0.4f * diffuse) + grey(60 * specular);
          });
}

void paintOscillator(Canvas& canvas, float centreX, float centreY) {
    const float halfWidth = 13;
    const float halfHeight = 8;
    castShadow(canvas, centreX, centreY, halfWidth, halfHeight, 2, 4.5f, 0.6f);
    paint(
        canvas, boundsAround(centreX, centreY, halfWidth, halfHeight), 0.2f, 1,
        [=](float x, float y) {
            // All corners are rounded except the lower-left one: within 3 of that corner the mask
            // uses a zero radius.
            const float rounded = roundedBox(centreX, centreY, halfWidth, halfHeight, 2.2f)(x, y);
            const bool squareCorner = x < centreX - halfWidth + 3 && y > centreY + halfHeight - 3;
            return squareCorner ? roundedBox(centreX, centreY, halfWidth, halfHeight, 0)(x, y) : rounded;
        },
        [=](float x, float y) {
            const float inset = -roundedBox(centreX, centreY, halfWidth, halfHeight, 2.2f)(x, y);
            // Grain sampled at x × 0.2 and y × 4 stretches into horizontal streaks. The top half
            // is up to 30 brighter.
            float level = 175 + 20 * grainAt(x * 0.2f, y * 4, 91) + 30 * (centreY - y) / halfHeight;
            if (inset < 1.5f) {
                // Within 1.5 of the edge the upper-left half gains 45 and the lower-right half
                // loses 45, which bevels the can.
                level += (x - centreX) + (y - centreY) < 0 ? 45 : -45;
            }
            const float sheenX = (x - centreX + 3) / 7;
            const float sheenY = (y - centreY + 2) / 3;
            level += 50 * std::exp(-(sheenX * sheenX + sheenY * sheenY));
            return Colour{level * 0.97f, level, level * 1.03f};
        });
    inkText(canvas, "20.000", centreX - textWidth("20.000", 0.7f) / 2, centreY - 2.5f, 0.7f);
    applyInk(canvas, grey(60), 0.7f, 0.2f, 92);
}

void paintRegulator(Canvas& canvas, float centreX, float centreY) {
    // The tab's pad goes first. The wide tab lead starts at y − 4, inside the body (whose top is
    // at y − 6), so the body painted last hides its root.
    paintPad(canvas, centreX, centreY - 9, 7.5f, 3.5f);
    paintLead(canvas, centreX, centreY - 4, Side::top, 6, 5.5f);
    for (int lead = -1; lead <= 1; ++lead) {
        // Three leads at −7.8, 0 and 7.8 point down from y + 5, just inside the body's lower edge.
        paintLead(canvas, centreX + static_cast<float>(lead) * 7.8f, centreY + 5, Side::bottom, 5, 1.2f);
    }
    paintChipBody(canvas, centreX, centreY, 11, 6, 2.2f);
}

void paintJumper(Canvas& canvas, float centreX, float centreY, bool capped) {
    const float pitch = 9.0f;
    const float baseHalfWidth = 8.8f;
    const float baseHalfHeight = 4.3f;
    // A capped jumper paints only the shunt and returns, since the shunt covers the base and both
    // posts.
    if (capped) {
        // The shunt stands taller than the header, so it throws the longest shadow in the row.
        const float capHalfWidth = 9.8f;
        const float capHalfHeight = 5.0f;
        castShadow(canvas, centreX, centreY, capHalfWidth, capHalfHeight, 1, 5.0f, 0.7f);
        paint(canvas, boundsAround(centreX, centreY, capHalfWidth, capHalfHeight), 0.2f, 1,
              roundedBox(centreX, centreY, capHalfWidth, capHalfHeight, 1.4f), [=](float x, float y) {
                  const float inset = -roundedBox(centreX, centreY, capHalfWidth, capHalfHeight, 1.4f)(x, y);
                  const float u = (x - centreX) / capHalfWidth;
                  const float v = (y - centreY) / capHalfHeight;
                  float level = 40 - 10 * v - 6 * u + grainAt(x, y, 101) * 6;
                  if (inset < 1.6f) {
                      level += u + v < 0 ? 38 * (1.6f - inset) : -12;
                  }
                  // Moulded grip ribs across the top.
                  const float rib = std::fmod(std::fabs(x - centreX) + 0.75f, 3.0f);
                  if (std::fabs(x - centreX) < 5.5f && inset > 1.6f) {
                      level += rib < 0.8f ? 16 : (rib < 1.6f ? -6 : 0);
                  }
                  const float sheenX = (x - centreX + 3) / 6;
                  const float sheenY = (y - centreY + 2) / 2.5f;
                  level += 26 * std::exp(-(sheenX * sheenX + sheenY * sheenY));
                  return Colour{level, level, level * 1.06f};
              });
        return;
    }
    castShadow(canvas, centreX, centreY, baseHalfWidth, baseHalfHeight, 0.6f, 2.5f, 0.6f);
    paint(canvas, boundsAround(centreX, centreY, baseHalfWidth, baseHalfHeight), 0.2f, 1,
          roundedBox(centreX, centreY, baseHalfWidth, baseHalfHeight, 0.6f), [=](float x, float y) {
              const float inset = -roundedBox(centreX, centreY, baseHalfWidth, baseHalfHeight, 0.6f)(x, y);
              float level = 27 + grainAt(x, y, 102) * 6;
              if (inset < 1.0f) {
                  level += (x - centreX) / baseHalfWidth + (y - centreY) / baseHalfHeight < 0 ? 24 : -8;
              }
              // A thin darker groove down the centre divides the base between the two posts.
              if (std::fabs(x - centreX) < 0.5f) {
                  level -= 10;
              }
              return grey(level);
          });
    for (float sign : {-1.0f, 1.0f}) {
        // The posts sit at ±4.5, half the pitch either side.
        const float pinX = centreX + sign * pitch / 2;
        castShadow(canvas, pinX, centreY, 1.2f, 1.2f, 0.2f, 3.0f, 0.5f);
        paint(canvas, boundsAround(pinX, centreY, 1.3f, 1.3f), 0.15f, 1,
              roundedBox(pinX, centreY, 1.25f, 1.25f, 0.2f), [=](float x, float y) {
                  // A square post with a pyramidal tip: each face takes its own share of light.
                  const float u = x - pinX;
                  const float v = y - centreY;
                  float level;
                  // The flat centre is slightly bright. Otherwise the larger of |u| and |v|
                  // decides the face: left 1.15, right 0.62, top 1.0, bottom 0.55.
                  if (std::fabs(u) < 0.45f && std::fabs(v) < 0.45f) {
                      level = 1.05f;
                  } else if (std::fabs(u) > std::fabs(v)) {
                      level = u < 0 ? 1.15f : 0.62f;
                  } else {
                      level = v < 0 ? 1.0f : 0.55f;
                  }
                  return Colour{226, 178, 80} * level;
              });
    }
}

void paintTrimmer(Canvas& canvas, float centreX, float centreY) {
    const float half = 7.5f;
    // Two pads below the body at ±4.5 and one wider pad above it.
    for (float offset : {-4.5f, 4.5f}) {
        paintPad(canvas, centreX + offset, centreY + half + 1.5f, 1.6f, 1.8f);
    }
    paintPad(canvas, centreX, centreY - half - 1.5f, 2.4f, 1.8f);
    castShadow(canvas, centreX, centreY, half, half, 1, 4.5f, 0.6f);
    paint(canvas, boundsAround(centreX, centreY, half, half), 0.2f, 1,
          roundedBox(centreX, centreY, half, half, 1.2f), [=](float x, float y) {
              const float inset = -roundedBox(centreX, centreY, half, half, 1.2f)(x, y);
              float shade = 1.0f + grainAt(x, y, 201) * 0.06f;
              if (inset < 1.2f) {
                  shade += (x - centreX) + (y - centreY) < 0 ? 0.3f : -0.2f;
              }
              return Colour{40, 80, 170} * shade;
          });
    paint(canvas, boundsAround(centreX, centreY, 5, 5), 0.2f, 1, disc(centreX, centreY, 4.8f),
          [=](float x, float y) {
              float specular = 0;
              const float diffuse = domeLight(x, y, centreX, centreY, 7, 20, &specular);
              return grey(150 + 80 * diffuse) + grey(40 * specular);
          });
    const float slant = 0.5f;
    const Point from{centreX - 3.6f, centreY - 3.6f * slant};
    const Point to{centreX + 3.6f, centreY + 3.6f * slant};
    paintFlat(canvas, strokeBounds(from, to, 1), 0.2f, 1, stroke(from, to, 0.6f), grey(70));
    paintFlat(canvas, strokeBounds(from, to, 1), 0.2f, 0.6f,
              stroke({from.x, from.y + 0.7f}, {to.x, to.y + 0.7f}, 0.25f), grey(230));
}

void paintModule(Canvas& canvas, float centreX, float centreY) {
    const float halfWidth = 21;
    const float halfHeight = 12;
    // Four leads point down at −15, −5, 5 and 15, and two point up at −15 and 15, all before the
    // body so it covers their roots.
    paintLeadRow(canvas, {centreX - 15, centreY + halfHeight}, {10, 0}, 4, Side::bottom, 3.5f, 1.1f);
    paintLeadRow(canvas, {centreX - 15, centreY - halfHeight}, {30, 0}, 2, Side::top, 3.5f, 1.1f);
    castShadow(canvas, centreX, centreY, halfWidth, halfHeight, 1, 6, 0.65f);
    paint(canvas, boundsAround(centreX, centreY, halfWidth, halfHeight), 0.2f, 1,
          roundedBox(centreX, centreY, halfWidth, halfHeight, 1.2f), [=](float x, float y) {
              const float inset = -roundedBox(centreX, centreY, halfWidth, halfHeight, 1.2f)(x, y);
              float level =
                  36 + grainAt(x, y, 211) * 8 - 6 * (x - centreX + y - centreY) / (halfWidth + halfHeight);
              if (inset < 1.5f) {
                  level += (x - centreX) / halfWidth + (y - centreY) / halfHeight < 0 ? 24 : -10;
              }
              return Colour{level, level, level * 1.05f};
          });
    // Both lines are inked first and laid together in one near-white ink.
    inkText(canvas, "DC/DC", centreX - textWidth("DC/DC", 1) / 2, centreY - 8, 1);
    inkText(canvas, "5V 1W", centreX - textWidth("5V 1W", 1) / 2, centreY + 1, 1);
    applyInk(canvas, grey(215), 0.85f, 0.15f, 212);
}

// The mounting bracket and the 37-pin signal connector on it.

void paintBracket(Canvas& canvas) {
    const float right = 12;
    // The strip is centred at y 247 with a half-height of 252, so it runs from −5 to 499, past
    // both the top and the 495 bottom.
    castShadow(canvas, right / 2, 247, right / 2, 250, 0.5f, 6, 0.6f);
    paint(
        canvas, {0, 0, right + 12, photoHeight}, 0.2f, 1,
        [=](float x, float y) {
            // The min of the two distances is their union: the long strip plus a rounded tab at
            // the top corner.
            const float strip = roundedBox(right / 2 - 0.5f, 247, right / 2 + 0.5f, 252, 0.5f)(x, y);
            const float tab = roundedBox(10, 9, 10, 9, 1.5f)(x, y);
            return std::min(strip, tab);
        },
        [=](float x, float y) {
            // Zinc-plated steel: brushed along its length, rolled over at its edges.
            const float across = (x - right / 2) / (right / 2);
            // Brightest slightly left of the middle and falling off toward both rolled edges.
            // Noise stretched 25 times along y makes the brushing. The whole strip darkens by up
            // to 18% toward the bottom.
            float level = 168 - 55 * across * across + 25 * (1 - across) * 0.5f;
            level += 22 * (smoothNoise(x * 1.5f, y / 25, 111) - 0.5f) + grainAt(x, y, 112) * 10;
            level *= 1.0f - 0.18f * y / photoHeight;
            return Colour{level * 0.97f, level, level * 1.04f};
        });
    // The slot the retaining screw passes through.
    paintFlat(canvas, boundsAround(12, 8, 5, 3), 0.3f, 1, roundedBox(12, 8, 4.5f, 2.2f, 2.2f), grey(35));
}

void paintSubDConnector(Canvas& canvas, std::uint32_t seed) {
    const float flangeLeft = 12;
    const float flangeRight = 19;
    const float top = 88;
    const float bottom = 392;
    const float housingRight = 52;
    const float centreY = (top + bottom) / 2;
    const float pinPitch = 9.4f;
    const float firstRowX = 66;
    const float secondRowX = 75;
    // Nine pitches above the centre centres the 19-pin row. The centre is 240, so the first row
    // runs from 155.4 to 324.6. The second row's 18 pins sit half a pitch lower, from 160.1 to
    // 319.9.
    const float firstPinY = centreY - pinPitch * 9;

    for (int pin = 0; pin < 37; ++pin) {
        // Pins 0..18 form the first row at x 66, and 19..36 the second at x 75.
        const bool firstRow = pin < 19;
        const float y = firstRow ? firstPinY + pinPitch * static_cast<float>(pin)
                                 : firstPinY + pinPitch * (static_cast<float>(pin - 19) + 0.5f);
        const float x = firstRow ? firstRowX : secondRowX;
        paintSolderJoint(canvas, x, y, 2.6f);
        // The bent pin runs from the housing down into its hole.
        const Point from{housingRight - 1, y};
        const Point to{x - 1.5f, y};
        // Each pin runs from just inside the housing to 1.5 short of its joint, with its own
        // shadow. The joint is drawn first, so the pin end overlaps it.
        castShadow(canvas, (from.x + to.x) / 2, y, (to.x - from.x) / 2, 0.55f, 0.5f, 2.5f, 0.45f);
        paint(canvas, strokeBounds(from, to, 0.7f), 0.15f, 1, stroke(from, to, 0.6f),
              [=](float px, float py) {
                  const float across = (py - y) / 0.6f;
                  return tinAt(px, py, 150 + 80 * (1 - across * across) - 30 * across);
              });
    }
    // The dot and the numbers match the pin positions: 1 and 19 at the ends of the first row, 20
    // and 37 at 0.5 and 17.5 pitches in the second.
    addInk(canvas, {firstRowX - 8, firstPinY - 8, firstRowX - 3, firstPinY - 1}, 0.2f,
           disc(firstRowX - 6, firstPinY - 6, 1.2f));
    inkText(canvas, "1", firstRowX + 5, firstPinY - 3.5f, 1);
    inkText(canvas, "19", firstRowX - 13, firstPinY + pinPitch * 18 + 2, 1);
    inkText(canvas, "20", secondRowX + 5, firstPinY + pinPitch * 0.5f - 3.5f, 1);
    inkText(canvas, "37", secondRowX + 5, firstPinY + pinPitch * 17.5f - 3.5f, 1);
    inkText(canvas, "J1", 58, top - 12, 1.2f);
    inkLine(canvas, {flangeRight, top - 3}, {secondRowX + 6, top - 3});
    inkLine(canvas, {flangeRight, bottom + 3}, {secondRowX + 6, bottom + 3});
    inkLine(canvas, {secondRowX + 6, top - 3}, {secondRowX + 6, bottom + 3});
    // The silkscreen is printed before the housing, brackets and flange so those cover the ink
    // under them.
    printSilkscreen(canvas, seed);

    // Moulded housing behind the shell.
    castShadow(canvas, (flangeRight + housingRight) / 2, centreY, (housingRight - flangeRight) / 2,
               (bottom - top) / 2 - 14, 1, 8, 0.65f);
    // The housing stops 14 short of each end, where the board-lock brackets overlap it.
    paint(canvas, {flangeRight, top + 14, housingRight, bottom - 14}, 0.2f, 1,
          roundedBox((flangeRight + housingRight) / 2, centreY, (housingRight - flangeRight) / 2,
                     (bottom - top) / 2 - 14, 1.2f),
          [=](float x, float y) {
              float level =
                  34 + 8 * (1 - (x - flangeRight) / (housingRight - flangeRight)) + grainAt(x, y, 121) * 6;
              // Every 24 units down from the top, a 1.2-wide bright rib is followed by a 1.2-wide
              // dark one.
              const float rib = std::fmod(y - top, 24.0f);
              if (rib < 1.2f) {
                  level += 18;
              } else if (rib < 2.4f) {
                  level -= 8;
              }
              if (x > housingRight - 1.5f) {
                  level -= 10;
              }
              if (x < flangeRight + 1.5f) {
                  level += 6;
              }
              return Colour{level, level, level * 1.05f};
          });
    // Stamped steel board-lock brackets at each end, with the jackscrew nut.
    for (float end : {top + 7.5f, bottom - 7.5f}) {
        castShadow(canvas, (flangeRight + housingRight) / 2, end, (housingRight - flangeRight) / 2, 7.5f,
                   0.8f, 7, 0.6f);
        paint(canvas,
              boundsAround((flangeRight + housingRight) / 2, end, (housingRight - flangeRight) / 2, 7.5f),
              0.2f, 1,
              roundedBox((flangeRight + housingRight) / 2, end, (housingRight - flangeRight) / 2, 7.5f, 1),
              [=](float x, float y) {
                  // Each bracket is brighter toward its upper edge and darkens by up to 35 toward
                  // the housing's right side. Grain stretched along y gives the stamped texture.
                  float level = 172 + 30 * (end - y) / 7.5f + grainAt(x * 0.3f, y * 3, 122) * 14 -
                                35 * (x - flangeRight) / (housingRight - flangeRight);
                  return Colour{level * 0.97f, level, level * 1.03f};
              });
        paint(canvas, boundsAround(flangeRight + 10, end, 5, 5), 0.2f, 1, disc(flangeRight + 10, end, 4.6f),
              [=](float x, float y) {
                  float specular = 0;
                  const float diffuse = domeLight(x, y, flangeRight + 10, end, 5.5f, 30, &specular);
                  return grey(70 + 110 * diffuse) + grey(80 * specular);
              });
        paintFlat(canvas, boundsAround(flangeRight + 10, end, 2.2f, 2.2f), 0.2f, 1,
                  disc(flangeRight + 10, end, 2), grey(25));
    }
    // The plated shell flange stands upright against the bracket, seen edge-on.
    castShadow(canvas, (flangeLeft + flangeRight) / 2, centreY, (flangeRight - flangeLeft) / 2,
               (bottom - top) / 2, 0.5f, 9, 0.6f);
    paint(canvas, {flangeLeft, top, flangeRight, bottom}, 0.2f, 1,
          roundedBox((flangeLeft + flangeRight) / 2, centreY, (flangeRight - flangeLeft) / 2,
                     (bottom - top) / 2, 0.8f),
          [=](float x, float y) {
              // The flange darkens by 70 from its left to its right edge, with a sheen band
              // centred at y 170.
              const float across = (x - flangeLeft) / (flangeRight - flangeLeft);
              float level = 205 - 70 * across + grainAt(x, y * 0.2f, 123) * 12;
              const float sheen = (y - 170) / 60;
              level += 35 * std::exp(-sheen * sheen);
              return Colour{level * 0.98f, level, level * 1.02f};
          });
}

} // namespace photo
