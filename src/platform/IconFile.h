// Reads Windows icon files (.ico) whose images are stored as device-independent bitmaps of 1, 4,
// 8, 24 or 32 bits per pixel, with their transparency mask. The program's window icon is one of
// these; reading it here spares start-up the search for and loading of an image-format plugin.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// One image of an icon file: Width x Height pixels, top row first, each 0xAARRGGBB with straight
// (not premultiplied) alpha.
struct IconImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
};

// The icon's images in the order of the file's directory. Raises Exception, saying what is wrong,
// for data that is not an icon file, that ends early, whose images disagree with the directory,
// or that holds an image stored in another form (a PNG image, a compressed bitmap).
std::vector<IconImage> ReadIconFile(std::string_view bytes);

} // namespace platform
