// The parts of the board, each painted at its centre in photo pixels with its shadow, its
// solder and its printing. Seeds pick the grain of a part's marking, so that two parts of the
// same kind do not look stamped from one mould.
#pragma once

#include "Raster.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace photo {

struct ChipLabel {
    std::vector<std::string> marking;
    float markingCell = 1;
    std::string reference;
    Point referenceAt;
};

enum class Passive { resistor, capacitor, ferrite };

// The gold fingers of the bus connector, with the gap of the key notch.
void paintGoldFingers(Canvas& canvas, RandomSource& random);

// Quad flat package, leads on all four sides.
void paintQuadFlatPackage(Canvas& canvas, float centreX, float centreY, float halfSize, int leadsPerSide,
                          float pitch, const ChipLabel& label, std::uint32_t seed);

// Small-outline package; a vertical one has its leads on the left and right edges, a horizontal one
// on the top and bottom.
void paintSmallOutlinePackage(Canvas& canvas, float centreX, float centreY, int leadsPerSide, float bodyDepth,
                              bool vertical, const ChipLabel& label, std::uint32_t seed);

// A 1206 chip part: tinned end caps on tinned pads, a black printed top on resistors, the tan
// ceramic of capacitors.
void paintPassive(Canvas& canvas, float centreX, float centreY, bool vertical, Passive kind,
                  RandomSource& random);

// A moulded tantalum chip capacitor, its dark band marking the positive end.
void paintTantalum(Canvas& canvas, float centreX, float centreY, bool vertical);

// A radial electrolytic seen from above: aluminium top with the stamped vent, the plastic sleeve
// around it and the stripe marking the negative lead.
void paintElectrolytic(Canvas& canvas, float centreX, float centreY, float radius, std::string_view value,
                       std::uint32_t seed);

// A plated mounting hole: a printed ring, the plated annulus, and the mat seen through the hole.
void paintMountingHole(Canvas& canvas, float centreX, float centreY);

// A fiducial mark for the placement machine: a round clearing in the mask around a domed spot.
void paintFiducial(Canvas& canvas, float centreX, float centreY);

// Oscillator in a four-pin metal can: a drawn, slightly brushed lid with one square corner marking
// pin 1.
void paintOscillator(Canvas& canvas, float centreX, float centreY);

// SOT-223 regulator: black body with its wide tab soldered to a copper pad.
void paintRegulator(Canvas& canvas, float centreX, float centreY);

// A two-pin header with square gold posts in a black base, optionally closed by a shunt.
void paintJumper(Canvas& canvas, float centreX, float centreY, bool capped);

// A single-turn calibration trimmer: blue plastic frame with a white rotor and its screwdriver slot.
void paintTrimmer(Canvas& canvas, float centreX, float centreY);

// The isolated supply converter: a moulded block with its rating printed on top.
void paintModule(Canvas& canvas, float centreX, float centreY);

// The mounting bracket along the left edge.
void paintBracket(Canvas& canvas);

// The 37-pin signal connector on the bracket.
void paintSubDConnector(Canvas& canvas, std::uint32_t seed);

} // namespace photo
