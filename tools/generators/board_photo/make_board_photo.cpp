// Renders the product photograph of the TQ-5210 card and stores it as a baseline JPEG.
//
// The picture is drawn at three times the output resolution and averaged down, which gives the
// soft, anti-aliased edges of a real lens. Everything random comes from one fixed seed so that
// every build produces the same bytes. This file lays the card out (where each trace and part
// goes) and develops and encodes the picture; the primitives, the lettering, the board and the
// parts live beside it.

#include "Board.h"
#include "Develop.h"
#include "Parts.h"
#include "Raster.h"
#include "Silkscreen.h"

#include <cstdio>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace photo;

namespace {

constexpr long targetFileSize = 98270;
constexpr double allowedSizeDeviation = 0.03;

// The filter jumpers. The block must stay under the circle that the board definition puts on it
// (BaseHighlight in resources/TMainForm.board: 240,152 and 33 x 73 in the 400 x 330 board
// image, so x 360 to 410 and y 228 to 338 in this 600 x 495 photograph); moving one without
// the other leaves the circle ringing bare board.
constexpr float jumperCentreX = 388;
constexpr float jumperTopRowY = 235;
constexpr float jumperRowPitch = 13.7f;
constexpr std::array<bool, 8> jumperCapped{false, true, false, false, true, false, true, false};

float jumperRowY(int filter) {
    return jumperTopRowY + jumperRowPitch * static_cast<float>(7 - filter);
}

void routeCopper(Canvas& canvas, RandomSource& random, std::vector<Point>& vias) {
    // A ground ring around the edge and wide supply traces.
    addTrace(canvas,
             {{boardArea.left + 30, boardArea.top + 5},
              {boardArea.right - 5, boardArea.top + 5},
              {boardArea.right - 5, boardArea.bottom - 5},
              {edgeConnectorTab.right + 3, boardArea.bottom - 5}},
             4.0f);
    addTrace(canvas, {{170, 110}, {300, 110}, {320, 90}, {560, 90}}, 3.0f);
    addTrace(canvas, {{520, 300}, {520, 380}, {470, 430}, {300, 430}}, 3.4f);

    // Each gold finger runs up to the bus interface chip or off to the side through a via.
    float fingerX = 203;
    for (int finger = 0; finger < 62; ++finger) {
        if (finger == 52) {
            fingerX += keyNotchRight - keyNotchLeft + 3.0f;
        }
        const Point start{fingerX, 452};
        if (fingerX < 298) {
            const float target = 209 + (fingerX - 203) * 0.85f;
            addTrace(canvas,
                     {start,
                      {fingerX, 443 - std::fabs(fingerX - target) * 0.1f},
                      {target, 443 - std::fabs(fingerX - target)},
                      {target, 412}},
                     1.1f);
        } else {
            const float lift = 445 - (fingerX - 298) * 0.35f;
            const Point bend{fingerX, lift};
            const Point via{fingerX + (finger % 2 == 0 ? -1.5f : 1.5f), lift - 6};
            addTrace(canvas, {start, bend, via}, 1.1f);
            addVia(canvas, via);
            vias.push_back(via);
        }
        fingerX += 4.32f;
    }

    // Connector pins fan in to the input protection and the multiplexers.
    const float pinPitch = 9.4f;
    const float firstPinY = 240 - pinPitch * 9;
    for (int pin = 0; pin < 37; ++pin) {
        const bool firstRow = pin < 19;
        const float y = firstRow ? firstPinY + pinPitch * static_cast<float>(pin)
                                 : firstPinY + pinPitch * (static_cast<float>(pin - 19) + 0.5f);
        const float x = firstRow ? 66.0f : 75.0f;
        const float muxY = y < 240 ? 135 + (y - firstPinY) * 0.37f : 285 + (y - 240) * 0.37f;
        const float muxX = 127;
        const float run = std::fabs(y - muxY);
        if (run < 40) {
            addTrace(canvas, {{x, y}, {std::min(muxX - run - 3, 100.0f), y}, {muxX - 3, muxY}, {muxX, muxY}},
                     1.0f);
        } else {
            const Point via{100, y};
            addTrace(canvas, {{x, y}, via}, 1.0f);
            addVia(canvas, via);
        }
        addCopper(canvas, boundsAround(x, y, 3.6f, 3.6f), disc(x, y, 3.4f));
    }

    // Jumpers: each output runs right to its RC stage, then on to the converter.
    for (int filter = 0; filter < 8; ++filter) {
        const float y = jumperRowY(filter);
        addTrace(canvas, {{jumperCentreX + 4.5f, y}, {440, y}}, 1.1f);
        addTrace(canvas,
                 {{jumperCentreX - 4.5f, y},
                  {372, y},
                  {360 - static_cast<float>(filter) * 3.2f, y - 12},
                  {360 - static_cast<float>(filter) * 3.2f, 190}},
                 1.0f);
    }
    addBus(canvas, {{455, 330}, {455, 260}, {480, 235}, {480, 210}}, 8, 3.2f, 1.0f, false, random);
    addBus(canvas, {{270, 220}, {270, 260}, {255, 275}, {255, 305}}, 10, 3.2f, 1.0f, false, random);
    addBus(canvas, {{305, 345}, {330, 345}, {345, 360}, {440, 360}, {455, 345}, {455, 140}, {470, 125}}, 12,
           3.2f, 1.0f, false, random);
    addBus(canvas, {{170, 215}, {200, 215}, {215, 200}, {222, 200}}, 6, 3.2f, 1.0f, false, random);
    addBus(canvas, {{150, 150}, {175, 150}, {190, 165}, {200, 165}}, 6, 3.2f, 1.0f, false, random);
    addRandomBuses(canvas, random, 34);

    for (int via = 0; via < 70; ++via) {
        const Point where{random.between(95, 585), random.between(18, 438)};
        addVia(canvas, where);
        vias.push_back(where);
    }
}

void paintLabels(Canvas& canvas) {
    inkText(canvas, "TQ-5210", 446, 20, 2.0f);
    inkText(canvas, "REV B", 447, 40, 1.4f);
    inkText(canvas, "94V-0", 540, 437, 1);
    inkText(canvas, "0398", 560, 40, 1);
    for (int filter = 0; filter < 8; ++filter) {
        std::string label = "FILTER ";
        label += std::to_string(filter);
        const float y = jumperRowY(filter);
        inkText(canvas, label, jumperCentreX - 11 - textWidth(label, 1), y - 3.5f, 1);
        addInk(canvas, boundsAround(jumperCentreX, y, 10.4f, 5.6f), 0.2f,
               boxOutline(jumperCentreX, y, 10.2f, 5.5f, 0.4f));
    }
    inkText(canvas, "ANALOG IN", 58, 402, 1);
    inkText(canvas, "CAL", 124, 431, 1);
    inkText(canvas, "+5V", 560, 412, 1);
    inkText(canvas, "GND", 560, 370, 1);
    printSilkscreen(canvas, 131);
}

void paintComponents(Canvas& canvas, RandomSource& random, const std::vector<Point>& vias) {
    paintViaDimples(canvas, vias);
    paintLabels(canvas);
    paintFiducial(canvas, 585, 440);
    paintFiducial(canvas, 105, 18);
    paintMountingHole(canvas, 574, 30);
    paintMountingHole(canvas, 106, 424);

    // Input protection and anti-aliasing: a double column of chip parts beside the connector.
    for (int row = 0; row < 17; ++row) {
        const float y = 104 + static_cast<float>(row) * 16.5f;
        paintPassive(canvas, 92, y, false, Passive::resistor, random);
        paintPassive(canvas, 108, y + 8, false, row % 2 == 0 ? Passive::capacitor : Passive::resistor,
                     random);
        std::string reference = "R";
        reference += std::to_string(20 + row);
        inkText(canvas, reference, 84, y + 3.5f, 0.7f);
    }
    printSilkscreen(canvas, 141);

    // Filter stages to the right of the jumpers.
    for (int filter = 0; filter < 8; ++filter) {
        const float y = jumperRowY(filter);
        paintPassive(canvas, 418, y, false, Passive::resistor, random);
        paintPassive(canvas, 434, y, false, Passive::capacitor, random);
        paintPassive(canvas, 450, y, false, filter % 2 == 0 ? Passive::capacitor : Passive::resistor, random);
    }
    inkText(canvas, "R40", 412, 222, 0.8f);
    inkText(canvas, "C40", 428, 222, 0.8f);
    inkText(canvas, "C48", 444, 222, 0.8f);
    printSilkscreen(canvas, 142);

    // Decoupling capacitors and pull-ups sprinkled near their chips.
    const std::array<Point, 44> scattered{
        {{198, 298}, {300, 302}, {312, 418}, {196, 424}, {172, 250}, {262, 165}, {490, 160}, {556, 198},
         {556, 252}, {470, 282}, {318, 120}, {380, 112}, {470, 58},  {530, 62},  {180, 92},  {150, 340},
         {350, 215}, {412, 370}, {530, 350}, {555, 352}, {165, 270}, {232, 250}, {270, 250}, {218, 150},
         {275, 150}, {210, 62},  {250, 95},  {300, 88},  {330, 95},  {395, 60},  {420, 80},  {420, 95},
         {560, 160}, {570, 260}, {455, 395}, {380, 430}, {400, 410}, {160, 130}, {160, 180}, {320, 330},
         {325, 360}, {580, 330}, {538, 420}, {430, 130}}};
    for (std::size_t index = 0; index < scattered.size(); ++index) {
        const Point where = scattered[index];
        const Passive kind =
            index % 3 == 1 ? Passive::resistor : (index % 7 == 5 ? Passive::ferrite : Passive::capacitor);
        const bool vertical = index % 4 == 2;
        paintPassive(canvas, where.x, where.y, vertical, kind, random);
        std::string reference = kind == Passive::resistor ? "R" : (kind == Passive::ferrite ? "L" : "C");
        reference += std::to_string(50 + index);
        if (vertical) {
            inkText(canvas, reference, where.x + 4, where.y - 3, 0.7f);
        } else {
            inkText(canvas, reference, where.x - 6, where.y + 4.0f, 0.7f);
        }
    }
    printSilkscreen(canvas, 143);

    paintSmallOutlinePackage(canvas, 140, 150, 8, 16, true, {{"TQM", "16A"}, 0.9f, "U5", {132, 112}}, 151);
    paintSmallOutlinePackage(canvas, 140, 300, 8, 16, true, {{"TQM", "16A"}, 0.9f, "U6", {132, 262}}, 152);
    paintSmallOutlinePackage(canvas, 187, 220, 4, 15, true, {{"IA", "21"}, 0.8f, "U7", {180, 200}}, 153);
    paintSmallOutlinePackage(canvas, 176, 378, 10, 16, true, {{"TQ", "245"}, 0.9f, "U11", {166, 348}}, 158);
    paintSmallOutlinePackage(canvas, 348, 150, 7, 14, false, {{"TQ 44"}, 0.9f, "U8", {326, 132}}, 154);
    paintSmallOutlinePackage(canvas, 348, 190, 7, 14, false, {{"TQ 44"}, 0.9f, "U9", {326, 172}}, 155);
    paintSmallOutlinePackage(canvas, 517, 110, 14, 22, false, {{"TQF 512 -25", "9745"}, 1, "U4", {462, 90}},
                             156);
    paintSmallOutlinePackage(canvas, 355, 412, 4, 14, false, {{"TQE1"}, 0.8f, "U10", {338, 396}}, 157);
    paintSmallOutlinePackage(canvas, 240, 62, 4, 14, false, {{"REF"}, 0.8f, "U12", {224, 45}}, 159);
    paintSmallOutlinePackage(canvas, 285, 62, 4, 14, false, {{"TQ 27"}, 0.8f, "U13", {270, 45}}, 160);
    paintSmallOutlinePackage(canvas, 365, 70, 7, 14, false, {{"TQ 74"}, 0.9f, "U14", {345, 52}}, 165);
    printSilkscreen(canvas, 166);

    paintQuadFlatPackage(canvas, 245, 200, 19, 11, 3.0f, {{"TQ1612", "ADC", "9741"}, 0.9f, "U3", {216, 167}},
                         161);
    paintQuadFlatPackage(canvas, 250, 362, 44, 40, 2.15f, {{"TQ-BUS32", "9812"}, 1.2f, "U1", {194, 308}},
                         162);
    paintQuadFlatPackage(canvas, 520, 225, 21, 12, 3.0f, {{"TQ-CTR", "9744"}, 0.9f, "U2", {490, 190}}, 163);
    printSilkscreen(canvas, 164);

    paintModule(canvas, 497, 320);
    paintTrimmer(canvas, 140, 420);
    paintTantalum(canvas, 545, 395, false);
    paintTantalum(canvas, 196, 40, true);
    paintRegulator(canvas, 560, 300);
    inkText(canvas, "VR1", 545, 318, 0.9f);
    printSilkscreen(canvas, 171);
    paintOscillator(canvas, 306, 272);
    inkText(canvas, "Y1", 290, 256, 0.9f);
    printSilkscreen(canvas, 172);

    for (int filter = 0; filter < 8; ++filter) {
        paintJumper(canvas, jumperCentreX, jumperRowY(filter),
                    jumperCapped[static_cast<std::size_t>(filter)]);
    }

    paintElectrolytic(canvas, 486, 396, 13, "47U", 181);
    paintElectrolytic(canvas, 150, 45, 10, "10U", 182);
    printSilkscreen(canvas, 183);
    paintGoldFingers(canvas, random);
    paintSubDConnector(canvas, 191);
    paintBracket(canvas);
}

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.jpg\n", arguments[0]);
        return 2;
    }
    RandomSource random(0x5210);
    std::vector<unsigned char> pixels = photographCard(random, routeCopper, paintComponents);

    // The file size is part of the product data, so pick the quality that lands closest to it.
    std::vector<unsigned char> best;
    int bestQuality = 0;
    for (int quality = 40; quality <= 100; ++quality) {
        std::vector<unsigned char> encoded = encodeJpeg(pixels, quality);
        const long distance = std::labs(static_cast<long>(encoded.size()) - targetFileSize);
        if (best.empty() || distance < std::labs(static_cast<long>(best.size()) - targetFileSize)) {
            best = std::move(encoded);
            bestQuality = quality;
        }
    }

    if (!writeFile(arguments[1], best))
        return 1;
    std::printf("%s: %zu bytes at quality %d\n", arguments[1], best.size(), bestQuality);
    const double deviation = std::fabs(static_cast<double>(best.size()) - targetFileSize) / targetFileSize;
    if (deviation > allowedSizeDeviation) {
        std::fprintf(stderr, "size is %.1f %% away from %ld bytes\n", deviation * 100, targetFileSize);
        return 1;
    }
    return 0;
}