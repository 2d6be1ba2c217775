/*
 * Checks the program's reader of icon files by building icon files byte by byte. IconFile lays out
 * a file header, one directory entry and a bitmap from an IconParts. The tests pass its output to
 * ReadIconFile and compare the pixels returned, or the message of the Exception thrown. The last
 * two tests read the program's own icon with ReadIconFile, with Qt, and as the window icon
 * Application->SetIcon installs, then put the previous window icon back.
 */
#include "platform/IconFile.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::IconImage;
using platform::ReadIconFile;

namespace {

// Writes value in size bytes, least significant first, as icon and bitmap headers store numbers.
// For example, little(0x0102, 2) gives the bytes 0x02, 0x01. Bits beyond size bytes are dropped.
std::string little(uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// Holds everything that varies between the test icons. Body follows the 40-byte bitmap header
// directly, so it must already hold the palette (four bytes per entry), the colour rows and the
// one-bit mask rows, each row padded to four bytes.
struct IconParts {
    int Width = 1, Height = 1, BitsPerPixel = 32;
    std::string Body; // palette, colour rows and mask rows, each row padded, bottom row first
    // Written as the header's count of palette colours. With 0 the palette size follows from the
    // bits per pixel, which the 8-bit case relies on to reach entry 255 of 256.
    uint32_t ColoursUsed = 0;
    uint32_t Compression = 0;
    int DirectoryWidth = -1, DirectoryHeight = -1; // -1: the bitmap's own
};

// An icon file holding one bitmap image.
std::string IconFile(const IconParts& p) {
    // The 40-byte bitmap header. Its height is doubled because an icon bitmap's height counts the
    // colour rows and the mask rows together. The image size and resolution fields are left zero.
    std::string image = little(40, 4) + little(p.Width, 4) + little(2 * p.Height, 4) + little(1, 2) +
                        little(p.BitsPerPixel, 2) + little(p.Compression, 4) + little(0, 4) + little(0, 4) +
                        little(0, 4) + little(p.ColoursUsed, 4) + little(0, 4) + p.Body;
    // Setting these lets a case make the directory disagree with the bitmap, as in the 3 x 3
    // refusal.
    int width = p.DirectoryWidth >= 0 ? p.DirectoryWidth : p.Width;
    int height = p.DirectoryHeight >= 0 ? p.DirectoryHeight : p.Height;
    // The 16-byte directory entry: width and height as single bytes, no colour count, one plane,
    // the bit depth, the image's size, and offset 22 (the 6-byte file header plus this one entry).
    // Bytes 14 to 17 of the file hold the size and bytes 18 to 21 the offset, which the refusal
    // cases overwrite.
    std::string entry = std::string{static_cast<char>(width & 0xFF), static_cast<char>(height & 0xFF), 0, 0} +
                        little(1, 2) + little(p.BitsPerPixel, 2) + little(image.size(), 4) + little(22, 4);
    // The file header: a reserved zero, type 1 for an icon, and an image count of one.
    return little(0, 2) + little(1, 2) + little(1, 2) + entry + image;
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// One mask row with no pixel masked: one bit per pixel, padded to four bytes, which is enough for
// any width up to 32.
const std::string noMask = bytes({0, 0, 0, 0});

TEST(IconFile, ReadsEachBitmapDepthWithItsMask) {
    struct Case {
        const char* what;
        IconParts parts;
        // Top row first, although the file stores the bottom row first. So in the 24-bit case the
        // second stored row, bytes 10 20 30, is the first expected pixel, 0xFF302010.
        std::vector<uint32_t> pixels; // top row first, 0xAARRGGBB
    };
    // In the 1-bit case the top colour row "01" gives black then white, and its mask "10" makes
    // the black pixel transparent, so the top row reads 0x00000000, 0xFFFFFFFF. In the 4-bit case
    // 0x21 holds pixels 2 and 1 in its high and low nibbles and 0x00 holds pixel 0, giving blue,
    // green, red. Palette entries written as little(0xRRGGBB, 4) come back with alpha 0xFF.
    const Case cases[] = {
        {"1 bit, 2 x 2, top-left masked",
         {2, 2, 1,
          little(0x000000, 4) + little(0xFFFFFF, 4) + // palette: black, white
              bytes({0x80, 0, 0, 0, 0x40, 0, 0, 0}) + // colours: bottom "10", top "01"
              bytes({0x00, 0, 0, 0, 0x80, 0, 0, 0})}, // mask: bottom none, top "10"
         {0x00000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}},
        {"4 bits, 3 x 1, a palette of 3",
         {3, 1, 4,
          little(0xFF0000, 4) + little(0x00FF00, 4) + little(0x0000FF, 4) + bytes({0x21, 0x00, 0, 0}) +
              noMask,
          3},
         {0xFF0000FF, 0xFF00FF00, 0xFFFF0000}},
        {"8 bits, the full palette",
         {1, 1, 8, std::string(255 * 4, '\0') + little(0x123456, 4) + bytes({255, 0, 0, 0}) + noMask},
         {0xFF123456}},
        {"24 bits, rows bottom first",
         {1, 2, 24, bytes({0x01, 0x02, 0x03, 0, 0x10, 0x20, 0x30, 0}) + noMask + noMask},
         {0xFF302010, 0xFF030201}},
        {"32 bits with alpha: the mask is ignored",
         {2, 1, 32, bytes({0x10, 0x20, 0x30, 0x80, 0, 0, 0, 0}) + bytes({0x80, 0, 0, 0})},
         {0x80302010, 0x00000000}},
        {"32 bits without alpha: the mask decides",
         {2, 1, 32, bytes({0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0}) + bytes({0x80, 0, 0, 0})},
         {0x00302010, 0xFF605040}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's description, since every case runs through the same
        // assertions.
        SCOPED_TRACE(c.what);
        std::vector<IconImage> images = ReadIconFile(IconFile(c.parts));
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].Width, c.parts.Width);
        EXPECT_EQ(images[0].Height, c.parts.Height);
        EXPECT_EQ(images[0].Pixels, c.pixels);
    }
}

TEST(IconFile, RefusesWhatItCannotReadSayingWhy) {
    // A valid 1 x 1, 32-bit icon. Each case below changes one thing about it, mostly a single byte
    // at a known offset, and expects exactly that message.
    const std::string good = IconFile({1, 1, 32, bytes({1, 2, 3, 4}) + noMask});
    // Takes the file by value, so good stays unchanged for the next case.
    auto withByte = [](std::string file, size_t at, char value) {
        return file.replace(at, 1, 1, value);
    };
    struct Case {
        std::string file;
        std::string message;
    };
    // Offsets follow IconFile's layout: byte 2 is the type, byte 4 the image count, 14 to 17 the
    // image size, 18 to 21 its offset, and the bitmap starts at 22. Setting byte 20 to 1 moves the
    // offset to 0x10016, and byte 16 to 1 adds 0x10000 to the 48-byte size; both lie far past the
    // 70-byte file. A size of 39 is one byte short of the bitmap header. The 1-bit case's 12
    // palette bytes hold the 3 colours it names. The last case has no mask, so its pixels end
    // short.
    const Case cases[] = {
        {"", "Not an icon file"},
        {withByte(good, 2, 2), "Not an icon file"}, // a cursor file
        {little(0, 2) + little(1, 2) + little(0, 2), "The icon file holds no image"},
        {withByte(good.substr(0, 22), 4, 2), "The icon file ends inside its directory"},
        {withByte(good, 20, 1), "Icon image 1 lies outside the file"},
        {withByte(good, 16, 1), "Icon image 1 lies outside the file"},
        {withByte(good, 14, 39), "Icon image 1 ends inside its bitmap header"},
        {withByte(withByte(withByte(withByte(good, 22, '\x89'), 23, 'P'), 24, 'N'), 25, 'G'),
         "Icon image 1 is stored as a PNG image"},
        {IconFile({2, 2, 32, std::string(16, '\0') + noMask + noMask, 0, 0, 3, 3}),
         "Icon image 1 is 2 x 2 pixels where the directory says 3 x 3"},
        {IconFile({1, 1, 32, bytes({1, 2, 3, 4}) + noMask, 0, 1}), "Icon image 1 is a compressed bitmap"},
        {IconFile({1, 1, 16, bytes({1, 2, 0, 0}) + noMask}), "Icon image 1 has 16 bits per pixel"},
        {IconFile({1, 1, 1, std::string(12, '\0') + noMask + noMask, 3}),
         "Icon image 1 names 3 palette colours where 1-bit pixels can use 2"},
        {IconFile({1, 1, 4, std::string(8, '\0') + bytes({0x30, 0, 0, 0}) + noMask, 2}),
         "Icon image 1 uses colour 3 of a palette of 2"},
        {IconFile({1, 1, 32, bytes({1, 2, 3, 4})}), "Icon image 1 ends inside its pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ReadIconFile(c.file);
            ADD_FAILURE() << "read without complaint";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

// Pixels that differ between two 32 x 32 icons; colours count only where a pixel is not transparent.
int differingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel counts as differing when the alphas differ, or when it is visible in a and
            // its red, green or blue differ. The colour kept under alpha 0 is not compared.
            differing += qAlpha(p) != qAlpha(q) || (qAlpha(p) != 0 && (p & 0xFFFFFF) != (q & 0xFFFFFF));
        }
    return differing;
}

// The program's own icon file is read by the program's reader itself, exactly as Qt's reader of
// icon files sees it, and becomes the window icon of every window. The reader is asked directly:
// the window would fall back on Qt's readers for a file the program's reader refused.
TEST(IconFile, TheProgramsIconIsReadByTheProgramAndIsTheWindowIconPixelForPixel) {
    // Qt's own reading, converted to the same 0xAARRGGBB layout that IconImage pixels use, is the
    // reference for both comparisons below.
    QImage byQt = QImage(PRODUCT_ICON_PATH).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(byQt.size(), QSize(32, 32));

    QFile file(PRODUCT_ICON_PATH);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    std::vector<IconImage> images;
    try {
        // The bytes are passed as pointer and length, so zero bytes inside the file are kept.
        images = ReadIconFile({data.constData(), static_cast<size_t>(data.size())});
    } catch (const Exception& error) {
        FAIL() << "the program's reader refuses the program's icon: " << error.Message();
    }
    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(images[0].Width, 32);
    ASSERT_EQ(images[0].Height, 32);
    // QImage wraps the pixel vector without copying, so images must outlive read. Each uint32
    // 0xAARRGGBB value is one ARGB32 pixel.
    QImage read(reinterpret_cast<const uchar*>(images[0].Pixels.data()), 32, 32, QImage::Format_ARGB32);
    EXPECT_EQ(differingPixels(read, byQt), 0);

    // The window icon is application-wide state, so the previous one is restored afterwards for
    // the other tests.
    QIcon before = QApplication::windowIcon();
    Application->SetIcon(PRODUCT_ICON_PATH);
    // The icon as the window shows it, requested at 32 x 32 pixels.
    QImage shown = QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QApplication::setWindowIcon(before);
    ASSERT_EQ(shown.size(), byQt.size());
    EXPECT_EQ(differingPixels(shown, byQt), 0);
}

// Pictures of other kinds still become the window icon, through Qt's own readers.
TEST(IconFile, AnotherKindOfPictureIsLeftToQt) {
    QIcon before = QApplication::windowIcon();
    // A PNG gives an icon with a single 32 x 32 size. An unreadable path leaves an icon with no
    // sizes rather than raising an error.
    Application->SetIcon(PRODUCT_ICON_PNG_PATH);
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    Application->SetIcon("/nonexistent/icon.ico");
    EXPECT_TRUE(QApplication::windowIcon().availableSizes().isEmpty());
    QApplication::setWindowIcon(before);
}

} // namespace
