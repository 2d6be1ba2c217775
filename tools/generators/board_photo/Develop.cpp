// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "Board.h"
#include "Develop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace photo {

// Each pixel averages a supersampling-square block of canvas samples, so the index assumes rows of
// canvas.width samples and at least photoHeight × supersampling rows. The random source is drawn
// three times per pixel in row-major order, so the same seed always gives the same grain.
std::vector<unsigned char> developPhoto(const Canvas& canvas, RandomSource& random) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(photoWidth) * photoHeight * 3);
    const float blockArea = supersampling * supersampling;
    for (int row = 0; row < photoHeight; ++row) {
        for (int column = 0; column < photoWidth; ++column) {
            Colour sum;
            for (int subRow = 0; subRow < supersampling; ++subRow) {
                for (int subColumn = 0; subColumn < supersampling; ++subColumn) {
                    const std::size_t index = static_cast<std::size_t>(row * supersampling + subRow) *
                                                  static_cast<std::size_t>(canvas.width) +
                                              static_cast<std::size_t>(column * supersampling + subColumn);
                    sum = sum + canvas.colours[index];
                }
            }
            Colour colour = sum * (1 / blockArea);
            // The falloff centres at 45% of width and height, up and left of the middle. At that
            // point it is 1. At the corner (599, 494) both offsets are about 0.548, their squares
            // sum to about 0.6, and the falloff is 1 − 0.45 × 0.6 ≈ 0.73.
            const float fromCentreX = (static_cast<float>(column) - photoWidth * 0.45f) / photoWidth;
            const float fromCentreY = (static_cast<float>(row) - photoHeight * 0.45f) / photoHeight;
            const float falloff = 1.0f - 0.45f * (fromCentreX * fromCentreX + fromCentreY * fromCentreY);
            colour = colour * falloff;
            // One draw is shared by all channels as luminance grain. Red and blue each add their
            // own draw, so the noise carries a little colour while green stays pure luminance. A
            // braced list evaluates its elements left to right, which keeps the draw order fixed.
            const float luminanceNoise = random.bell() * 2.6f;
            colour = colour + Colour{luminanceNoise + random.bell() * 1.2f, luminanceNoise,
                                     luminanceNoise + random.bell() * 1.5f};
            colour = Colour{colour.red * 1.03f + 2, colour.green, colour.blue * 0.96f};
            const std::size_t out =
                (static_cast<std::size_t>(row) * photoWidth + static_cast<std::size_t>(column)) * 3;
            // Rounding first and then clamping to 0..255 stops negative noise or bright highlights
            // from wrapping when they are narrowed to a byte.
            pixels[out] = static_cast<unsigned char>(std::clamp(std::lround(colour.red), 0L, 255L));
            pixels[out + 1] = static_cast<unsigned char>(std::clamp(std::lround(colour.green), 0L, 255L));
            pixels[out + 2] = static_cast<unsigned char>(std::clamp(std::lround(colour.blue), 0L, 255L));
        }
    }
    return pixels;
}

// pixels must hold photoWidth × photoHeight row-major RGB triples, as developPhoto returns them.
// jpeg_mem_dest lets libjpeg allocate the output buffer. It is copied into the vector and released
// with std::free after the compressor is destroyed. The standard error manager ends the process on
// a fatal error rather than returning.
std::vector<unsigned char> encodeJpeg(std::vector<unsigned char>& pixels, int quality) {
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = photoWidth;
    compressor.image_height = photoHeight;
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // The defaults give baseline Huffman coding with standard tables and 2x2 luma sampling.
    jpeg_set_defaults(&compressor);
    // Density unit 1 means dots per inch, so the JFIF header records 72 dpi. These fields are set
    // after jpeg_set_defaults because that call resets them.
    compressor.density_unit = 1;
    compressor.X_density = 72;
    compressor.Y_density = 72;
    compressor.JFIF_major_version = 1;
    compressor.JFIF_minor_version = 1;
    // TRUE for force_baseline keeps quantisation entries within 8 bits, so low quality values
    // still give a baseline file.
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(compressor.next_scanline) * photoWidth * 3;
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    std::vector<unsigned char> encoded(buffer, buffer + size);
    jpeg_destroy_compress(&compressor);
    std::free(buffer);
    return encoded;
}

// The order is the layering. The mat and shadow go first. Copper is collected only after the board
// surface is marked, and it becomes visible when shadeSolderMask runs. Parts come last so they
// cover the mask. One random source threads through routing, parts and development, so one seed
// reproduces the whole photograph.
std::vector<unsigned char> photographCard(RandomSource& random, const RouteCopper& routeCopper,
                                          const PaintParts& paintParts) {
    Canvas canvas(photoWidth, photoHeight);
    paintBackground(canvas);
    paintBoardShadow(canvas);
    markBoardSurface(canvas);
    std::vector<Point> vias;
    routeCopper(canvas, random, vias);
    shadeSolderMask(canvas);
    paintBoardEdges(canvas);
    paintParts(canvas, random, vias);
    return developPhoto(canvas, random);
}

// fclose is checked as well as fwrite, because buffered bytes may only fail to reach the file when
// it is closed.
bool writeFile(const char* path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::perror(path);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: write failed\n", path);
        return false;
    }
    return true;
}

} // namespace photo
