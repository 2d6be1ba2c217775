/*
 * Turns the bytes of an icon file into a list of images. ReadIconFile checks the 6-byte directory
 * header (reserved 0, type 1, image count) and reads each 16-byte entry for its width, height,
 * size and offset. It then hands readImage only that entry's slice of the file. readImage checks
 * the bitmap header against the entry, finds the palette, colour rows and mask rows laid one after
 * another, and turns each pixel into 0xAARRGGBB, top row first. It then applies the mask, unless a
 * 32-bit image carried nonzero alpha. Every failure throws Exception naming the image by its place
 * in the directory.
 */
#include "IconFile.h"

#include "Types.h"

#include <string>

namespace platform {

namespace {

// The file's numbers are little-endian; every read is inside bounds checked before.
uint32_t little(std::string_view bytes, size_t at, int size) {
    // Builds the number from the last byte down, so the first byte ends lowest: bytes 0x34 then
    // 0x12 with size 2 give 0x12, then 0x1234.
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}
uint16_t read16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(little(bytes, at, 2));
}
uint32_t read32(std::string_view bytes, size_t at) {
    return little(bytes, at, 4);
}

constexpr size_t directorySize = 6;
constexpr size_t entrySize = 16;
constexpr size_t bitmapHeaderSize = 40;

// The bytes of a row of pixels, padded to whole 32-bit words.
size_t rowBytes(int width, int bitsPerPixel) {
    // Width 5 at 24 bits is 120 bits; (120 + 31) / 32 = 4 words, so 16 bytes. At 1 bit it is (5 +
    // 31) / 32 = 1 word, so 4 bytes.
    return (static_cast<size_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

// The index of pixel x in a row of 1, 4 or 8 bits per pixel; the leftmost pixel is in the high bits.
unsigned paletteIndex(std::string_view row, int x, int bitsPerPixel) {
    size_t bit = static_cast<size_t>(x) * bitsPerPixel;
    unsigned byte = static_cast<uint8_t>(row[bit / 8]);
    // At 4 bits, x = 3 is bit 12: byte 1, shift 8 - 4 - 4 = 0, mask 0xF, so the low nibble. At 1
    // bit, x = 0 shifts by 7 to take the top bit.
    return byte >> (8 - bitsPerPixel - bit % 8) & ((1u << bitsPerPixel) - 1);
}

IconImage readImage(std::string_view bitmap, int entryWidth, int entryHeight, const std::string& name) {
    auto fault = [&name](const std::string& what) {
        return Exception(name + " " + what);
    };
    if (bitmap.starts_with("\x89PNG"))
        throw fault("is stored as a PNG image");
    if (bitmap.size() < bitmapHeaderSize)
        throw fault("ends inside its bitmap header");
    // A header longer than 40 bytes is accepted; the palette starts right after however long it
    // is.
    uint32_t headerSize = read32(bitmap, 0);
    if (headerSize < bitmapHeaderSize || headerSize > bitmap.size())
        throw fault("has a bitmap header of unknown size " + std::to_string(headerSize));
    auto width = static_cast<int32_t>(read32(bitmap, 4));
    auto doubleHeight = static_cast<int32_t>(read32(bitmap, 8));
    int bitsPerPixel = read16(bitmap, 14);
    uint32_t compression = read32(bitmap, 16);
    uint32_t coloursUsed = read32(bitmap, 32);
    // The bitmap's height counts its colour rows and its mask rows.
    if (width != entryWidth || doubleHeight != 2 * entryHeight)
        throw fault("is " + std::to_string(width) + " x " + std::to_string(doubleHeight / 2) +
                    " pixels where the directory says " + std::to_string(entryWidth) + " x " +
                    std::to_string(entryHeight));
    if (compression != 0)
        throw fault("is a compressed bitmap");
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        throw fault("has " + std::to_string(bitsPerPixel) + " bits per pixel");

    size_t paletteSize = 0;
    if (bitsPerPixel <= 8) {
        // The palette can hold at most 2 to the power of the bit depth entries, for example 16 at
        // 4 bits.
        size_t most = size_t{1} << bitsPerPixel;
        if (coloursUsed > most)
            throw fault("names " + std::to_string(coloursUsed) + " palette colours where " +
                        std::to_string(bitsPerPixel) + "-bit pixels can use " + std::to_string(most));
        // A count of 0 means the full palette for the depth.
        paletteSize = coloursUsed != 0 ? coloursUsed : most;
    }
    const int height = entryHeight;
    size_t colourRow = rowBytes(width, bitsPerPixel);
    size_t maskRow = rowBytes(width, 1);
    size_t paletteAt = headerSize;
    size_t colourAt = paletteAt + 4 * paletteSize;
    // For 16 x 16 at 4 bits with a 40-byte header, colour rows are 8 bytes and mask rows 4. The
    // palette is at 40, colours at 104, the mask at 232, and 296 bytes are needed.
    size_t maskAt = colourAt + colourRow * height;
    // The palette and colour rows lie before maskAt, so this one check also covers every later
    // palette and pixel read.
    if (maskAt + maskRow * height > bitmap.size())
        throw fault("ends inside its pixels");

    IconImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<size_t>(width) * height);
    bool anyAlpha = false;
    // Rows are stored bottom first.
    for (int y = 0; y < height; ++y) {
        // Output row y comes from stored row height - 1 - y.
        std::string_view colours = bitmap.substr(colourAt + colourRow * (height - 1 - y), colourRow);
        uint32_t* out = &image.Pixels[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            if (bitsPerPixel <= 8) {
                unsigned index = paletteIndex(colours, x, bitsPerPixel);
                // An index past the declared palette is refused rather than read from the colour
                // rows. The palette entry's fourth byte is dropped and alpha is forced to opaque.
                if (index >= paletteSize)
                    throw fault("uses colour " + std::to_string(index) + " of a palette of " +
                                std::to_string(paletteSize));
                pixel = 0xFF000000u | (read32(bitmap, paletteAt + 4 * index) & 0x00FFFFFFu);
            } else if (bitsPerPixel == 24) {
                // The three stored bytes, read with the first lowest, fill the low 24 bits, and
                // alpha is forced to opaque.
                pixel = 0xFF000000u | little(colours, static_cast<size_t>(x) * 3, 3);
            } else {
                pixel = read32(colours, static_cast<size_t>(x) * 4);
                // Records whether any pixel has nonzero alpha. If none does, the mask decides
                // transparency below.
                anyAlpha = anyAlpha || (pixel >> 24) != 0;
            }
            out[x] = pixel;
        }
    }
    // The mask makes a pixel transparent, unless a 32-bit image brings its own alpha.
    if (bitsPerPixel == 32 && anyAlpha)
        return image;
    // A mask bit of 1 clears alpha to transparent and keeps the colour; 0 makes the pixel fully
    // opaque.
    for (int y = 0; y < height; ++y) {
        std::string_view mask = bitmap.substr(maskAt + maskRow * (height - 1 - y), maskRow);
        uint32_t* out = &image.Pixels[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x)
            out[x] = paletteIndex(mask, x, 1) != 0 ? out[x] & 0x00FFFFFFu : out[x] | 0xFF000000u;
    }
    return image;
}

} // namespace

std::vector<IconImage> ReadIconFile(std::string_view bytes) {
    if (bytes.size() < directorySize || read16(bytes, 0) != 0 || read16(bytes, 2) != 1)
        throw Exception("Not an icon file");
    int count = read16(bytes, 4);
    if (count == 0)
        throw Exception("The icon file holds no image");
    // The count is at most 65535, so this product stays small, and every entry read below is
    // inside the file.
    if (bytes.size() < directorySize + entrySize * count)
        throw Exception("The icon file ends inside its directory");
    std::vector<IconImage> images;
    for (int i = 0; i < count; ++i) {
        size_t entry = directorySize + entrySize * i;
        std::string name = "Icon image " + std::to_string(i + 1);
        // A width or height of 0 in the directory stands for 256.
        int width = static_cast<uint8_t>(bytes[entry]) == 0 ? 256 : static_cast<uint8_t>(bytes[entry]);
        int height = static_cast<uint8_t>(bytes[entry + 1]) == 0 ? 256 : static_cast<uint8_t>(bytes[entry + 1]);
        uint32_t size = read32(bytes, entry + 8);
        uint32_t offset = read32(bytes, entry + 12);
        // Comparing size with the bytes left after offset keeps offset + size from overflowing.
        if (offset > bytes.size() || size > bytes.size() - offset)
            throw Exception(name + " lies outside the file");
        // readImage gets only the entry's own slice, so its bounds checks are against that slice.
        images.push_back(readImage(bytes.substr(offset, size), width, height, name));
    }
    return images;
}

} // namespace platform
