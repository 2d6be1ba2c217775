// Renders the photograph of the example board in examples/ (the imaginary TQ-8044 digital I/O card)
// and stores it as a baseline JPEG. It is drawn with the same primitives, board and parts as the
// product's photograph, laid out as another card: a base-address jumper row, two output drivers
// with their pull-up jumpers, a calibration trimmer and the card's own controller.
//
// The circles of examples/TQ8044/TQ8044.board stand on these parts: the board image shows this
// 600 x 495 photograph at 400 x 330, so a circle's place there is two thirds of the place here.
// Moving a part without its circle leaves the circle ringing bare board.

#include "Board.h"
#include "Develop.h"
#include "Parts.h"
#include "Raster.h"
#include "Silkscreen.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

using namespace photo;

namespace {

// The base-address jumpers, one per address, exactly one closed: a column at x 300 (circle
// AddressCircle at 186, 86, 28 x 50 in the board image).
constexpr float addressJumperX = 300;
constexpr float addressTopY = 145;
constexpr float addressPitch = 14;
constexpr int addressJumpers = 4;
constexpr int closedAddress = 1;

// The two output drivers, each with two pull-up jumpers beside it (linked circles DriverCircleA
// at 92, 52 and DriverCircleB at 92, 200, each 66 x 40).
constexpr std::array<Point, 2> drivers{{{170, 110}, {170, 332}}};

// The calibration trimmer (CalibrationCircle at 317, 240, 26 x 26).
constexpr Point trimmer{495, 380};

// The card's controller, which no circle marks.
constexpr Point controller{383, 302};

void routeCopper(Canvas& canvas, RandomSource& random, std::vector<Point>& vias) {
    addTrace(canvas,
             {{boardArea.left + 30, boardArea.top + 5},
              {boardArea.right - 5, boardArea.top + 5},
              {boardArea.right - 5, boardArea.bottom - 5},
              {edgeConnectorTab.right + 3, boardArea.bottom - 5}},
             4.0f);
    addTrace(canvas, {{120, 250}, {560, 250}}, 3.0f);
    for (int jumper = 0; jumper < addressJumpers; ++jumper) {
        const float y = addressTopY + addressPitch * static_cast<float>(jumper);
        addTrace(canvas, {{addressJumperX + 4.5f, y}, {340, y}, {355, y + 15}, {355, 260}}, 1.1f);
    }
    for (const Point& driver : drivers) {
        addBus(canvas,
               {{driver.x + 20, driver.y}, {260, driver.y}, {280, driver.y + 20}, {330, driver.y + 20}}, 8,
               3.2f, 1.0f, false, random);
        addBus(canvas, {{80, driver.y - 20}, {driver.x - 20, driver.y - 20}}, 6, 3.2f, 1.0f, true, random);
    }
    addBus(canvas, {{controller.x, controller.y + 40}, {controller.x, 430}}, 14, 3.2f, 1.0f, false, random);
    addRandomBuses(canvas, random, 22);
    for (int via = 0; via < 50; ++via) {
        const Point where{random.between(95, 585), random.between(18, 438)};
        addVia(canvas, where);
        vias.push_back(where);
    }
}

void paintParts(Canvas& canvas, RandomSource& random, const std::vector<Point>& vias) {
    paintViaDimples(canvas, vias);
    inkText(canvas, "TQ-8044", 440, 20, 2.0f);
    inkText(canvas, "DIGITAL I/O", 442, 40, 1.2f);
    inkText(canvas, "REV A", 540, 437, 1);
    static const std::array<const char*, addressJumpers> addresses{"300", "310", "320", "330"};
    for (int jumper = 0; jumper < addressJumpers; ++jumper) {
        const float y = addressTopY + addressPitch * static_cast<float>(jumper);
        inkText(canvas, addresses[static_cast<std::size_t>(jumper)], addressJumperX - 30, y - 3.5f, 1);
    }
    inkText(canvas, "BASE", addressJumperX - 12, addressTopY - 18, 1);
    inkText(canvas, "CAL", trimmer.x - 8, trimmer.y + 14, 1);
    for (std::size_t index = 0; index < drivers.size(); ++index) {
        const Point driver = drivers[index];
        std::string name = "PORT ";
        name += static_cast<char>('A' + index);
        inkText(canvas, name, driver.x - 30, driver.y - 40, 1.2f);
    }
    printSilkscreen(canvas, 231);

    paintFiducial(canvas, 585, 440);
    paintFiducial(canvas, 105, 18);
    paintMountingHole(canvas, 574, 30);
    paintMountingHole(canvas, 106, 424);
    for (std::size_t index = 0; index < drivers.size(); ++index) {
        const Point driver = drivers[index];
        const std::string reference = index == 0 ? "U2" : "U3";
        paintSmallOutlinePackage(canvas, driver.x, driver.y, 10, 16, false,
                                 {{"TQD", "244"}, 0.9f, reference, {driver.x - 22, driver.y - 24}},
                                 static_cast<std::uint32_t>(240 + index));
        for (int pullUp = 0; pullUp < 2; ++pullUp)
            paintJumper(canvas, driver.x + 45, driver.y - 8 + 16 * static_cast<float>(pullUp), pullUp == 0);
    }
    paintQuadFlatPackage(canvas, controller.x, controller.y, 36, 30, 2.15f,
                         {{"TQ-DIO44", "9907"}, 1.1f, "U1", {controller.x - 48, controller.y - 48}}, 250);
    printSilkscreen(canvas, 251);
    for (int jumper = 0; jumper < addressJumpers; ++jumper)
        paintJumper(canvas, addressJumperX, addressTopY + addressPitch * static_cast<float>(jumper),
                    jumper == closedAddress);
    paintTrimmer(canvas, trimmer.x, trimmer.y);
    for (int row = 0; row < 10; ++row)
        paintPassive(canvas, 96, 120 + static_cast<float>(row) * 22, false,
                     row % 2 == 0 ? Passive::resistor : Passive::capacitor, random);
    paintOscillator(canvas, 470, 200);
    paintRegulator(canvas, 560, 300);
    paintElectrolytic(canvas, 540, 385, 12, "47U", 252);
    printSilkscreen(canvas, 253);
    paintGoldFingers(canvas, random);
    paintSubDConnector(canvas, 254);
    paintBracket(canvas);
}

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.jpg\n", arguments[0]);
        return 2;
    }
    RandomSource random(0x8044);
    std::vector<unsigned char> pixels = photographCard(random, routeCopper, paintParts);
    std::vector<unsigned char> encoded = encodeJpeg(pixels, 85);

    if (!writeFile(arguments[1], encoded))
        return 1;
    std::printf("%s: %zu bytes\n", arguments[1], encoded.size());
    return 0;
}
