/*
 * Tests the JPEG picture support. TJPEGImage decodes the bundled board photograph and small
 * pictures from libjpeg's own encoder, and raises EInvalidGraphic with readable messages for data
 * it refuses. TPicture's format registry, loading by class name and Assign are covered too. Bad or
 * unusually written pictures come from helpers that patch bytes of the photo, or of an encoded 8 x
 * 8 grey picture, at marker offsets. A failing load must leave the previous picture and its pixels
 * in place and fire no OnChange.
 */
#include "platform/JPEGImage.h"
#include "platform/Reader.h"
#include "support/ReferenceJpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <jpeglib.h>

namespace {

// Reads the resource ':/TQ5210.jpg' as text and copies it byte for byte.
std::vector<uint8_t> photoBytes() {
    std::string text = DefinitionReader::ReadTextFile(":/TQ5210.jpg");
    return {text.begin(), text.end()};
}

// The photo with the frame header's height and width replaced.
std::vector<uint8_t> photoClaimingSize(uint16_t width, uint16_t height) {
    std::vector<uint8_t> bytes = photoBytes();
    // Finds the baseline start-of-frame marker 0xFF 0xC0. After it come two length bytes and one
    // precision byte, then height and width, each big-endian. The bound keeps i + 8 in range, and
    // starting at 2 skips the start-of-image marker. For width 65000 (0xFDE8), bytes i + 7 and i +
    // 8 become 0xFD and 0xE8.
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = static_cast<uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<uint8_t>(height & 0xFF);
            bytes[i + 7] = static_cast<uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<uint8_t>(width & 0xFF);
            return bytes;
        }
    }
    // Returns the photo unchanged, so the calling test still runs with the failure recorded.
    ADD_FAILURE() << "the photo has no baseline frame header";
    return bytes;
}

// An 8 x 8 picture from libjpeg's encoder of components channels in the given colour space, with
// the coding configure chooses.
std::vector<uint8_t> encodeSmall(J_COLOR_SPACE colourSpace, int components,
                                 const std::function<void(jpeg_compress_struct&)>& configure) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates buffer and sets size when compression finishes; the buffer is
    // released with free once it has been copied.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = components;
    info.in_color_space = colourSpace;
    // Defaults come first, since jpeg_set_defaults derives them from the colour space and
    // component count. configure then overrides them, for example with a scan script or arithmetic
    // coding.
    jpeg_set_defaults(&info);
    configure(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(8 * components);
    for (int y = 0; y < 8; ++y) {
        // Each sample is column × 30 + row × 3 + channel × 10, so values rise to the right. In a
        // grey picture row 4 holds 12 at column 0 and 222 at column 7, which the progressive test
        // relies on.
        for (int i = 0; i < 8 * components; ++i)
            row[i] = static_cast<uint8_t>((i / components) * 30 + y * 3 + (i % components) * 10);
        // jpeg_write_scanlines takes an array of row pointers; here one row is written per call.
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

std::vector<uint8_t> encodeSmallGrey(const std::function<void(jpeg_compress_struct&)>& configure) {
    return encodeSmall(JCS_GRAYSCALE, 1, configure);
}

std::vector<uint8_t> smallGrey() {
    return encodeSmallGrey([](jpeg_compress_struct&) {});
}

// The offset of the first marker of the given code, after the start-of-image marker.
size_t markerOffset(const std::vector<uint8_t>& bytes, uint8_t code) {
    // Starting at 2 skips the start-of-image marker. Returns 0 after recording a failure when the
    // marker is absent.
    for (size_t i = 2; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == code)
            return i;
    }
    ADD_FAILURE() << "no marker 0xFF " << int(code);
    return 0;
}

std::vector<uint8_t> withBytesBefore(std::vector<uint8_t> bytes, size_t offset, std::vector<uint8_t> extra) {
    // Inserts extra at offset, pushing whatever was there, typically a marker, further back.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offset), extra.begin(), extra.end());
    return bytes;
}

// A progressive picture of the given number of scans (64 to 127): the DC scan, a first scan of
// each AC coefficient, then refinements.
std::vector<uint8_t> progressiveWithScans(int count) {
    // Each entry is {components in the scan, component indexes, Ss, Se, Ah, Al}: the spectral
    // range and the successive-approximation bits. The DC scan codes coefficient 0. Each of the 63
    // AC coefficients then gets a first scan at Al = 1, making 64 scans. Each further scan refines
    // one coefficient by its last bit (Ah = 1, Al = 0), so 100 scans refine coefficients 1 to 36,
    // and 127 refines all 63.
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k <= 63; ++k)
        scans.push_back({1, {0}, k, k, 0, 1});
    for (int k = 1; static_cast<int>(scans.size()) < count; ++k)
        scans.push_back({1, {0}, k, k, 1, 0});
    // The lambda holds scans by reference. encodeSmallGrey runs it and finishes compressing before
    // returning, while scans still exists.
    return encodeSmallGrey([&](jpeg_compress_struct& info) {
        info.scan_info = scans.data();
        info.num_scans = count;
    });
}

// Lists each registered format of the given graphic class as "extension description", in registry
// order.
std::vector<std::string> formatsOf(const std::string& graphicClassName) {
    std::vector<std::string> result;
    for (const TPicture::FileFormat& format : TPicture::FileFormats()) {
        if (format.GraphicClassName == graphicClassName)
            result.push_back(format.Extension + " " + format.Description);
    }
    return result;
}

TEST(JPEGSupport, RegistersJpegAndJpgWhileItLivesAndNoLongerAfterwards) {
    // Start from the registry as it is before the program's units initialise.
    const std::vector<TPicture::FileFormat> saved = TPicture::FileFormats();
    // Removes any TJPEGImage formats registered at start-up, so the test sees only what
    // JPEGSupport registers.
    TPicture::UnregisterGraphicClass("TJPEGImage");
    EXPECT_TRUE(formatsOf("TJPEGImage").empty());
    {
        JPEGSupport support;
        const std::vector<std::string> expected = {"jpeg JPEG Image File", "jpg JPEG Image File"};
        EXPECT_EQ(formatsOf("TJPEGImage"), expected);
        {
            // A nested second instance. Its destruction must not remove the registration the outer
            // instance still holds.
            JPEGSupport second;
            EXPECT_EQ(formatsOf("TJPEGImage"), expected);
        }
        EXPECT_EQ(formatsOf("TJPEGImage"), expected) << "a second instance took the registration away";
        TPicture picture;
        // Loading by class name works only while the format is registered.
        picture.LoadFromData("TJPEGImage", photoBytes());
        EXPECT_EQ(picture.Width(), 600);
    }
    EXPECT_TRUE(formatsOf("TJPEGImage").empty());
    TPicture picture;
    // Once the last instance has ended, TPicture no longer knows the class name.
    EXPECT_THROW(picture.LoadFromData("TJPEGImage", photoBytes()), EInvalidGraphic);

    // Restores the start-up registration of TJPEGImage, so later tests can load JPEGs through
    // TPicture.
    for (const TPicture::FileFormat& format : saved) {
        if (format.GraphicClassName == "TJPEGImage")
            TPicture::RegisterFileFormat(format.Extension, format.Description, format.GraphicClassName,
                                         format.Factory);
    }
}

TEST(JPEGImage, DecodesTheBoardPhotographAndReportsItsHeader) {
    std::vector<uint8_t> bytes = photoBytes();
    TJPEGImage image;
    image.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(image.Width(), 600);
    EXPECT_EQ(image.Height(), 495);
    const TJPEGImage::Header& info = image.Info();
    EXPECT_EQ(info.Width, 600);
    EXPECT_EQ(info.Height, 495);
    EXPECT_EQ(info.Components, 3);
    EXPECT_EQ(info.LumaHorizontalSampling, 2);
    EXPECT_EQ(info.LumaVerticalSampling, 2);
    EXPECT_FALSE(info.Progressive);
    EXPECT_TRUE(info.HasJFIF);
    EXPECT_EQ(info.JFIFMajor, 1);
    EXPECT_EQ(info.JFIFMinor, 1);
    EXPECT_EQ(info.DensityUnit, 1); // dots per inch
    EXPECT_EQ(info.XDensity, 72);
    EXPECT_EQ(info.YDensity, 72);
}

// 100 scans is accepted, while the 101-scan picture in badData is refused.
TEST(JPEGImage, DecodesAProgressivePictureOfAHundredScans) {
    std::vector<uint8_t> bytes = progressiveWithScans(100);
    TJPEGImage image;
    image.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_TRUE(image.Info().Progressive);
    EXPECT_EQ(image.Width(), 8);
    EXPECT_EQ(image.Height(), 8);
    // A grey picture: the left column is darker than the right one.
    EXPECT_LT(image.Bitmap().ScanLine(4)[0], image.Bitmap().ScanLine(4)[4 * 7]);
}

TEST(JPEGImage, PixelsLandInTheBitmapAsBlueGreenRed) {
    std::vector<uint8_t> bytes = photoBytes();
    TJPEGImage image;
    image.LoadFromBytes(bytes.data(), bytes.size());
    std::vector<uint8_t> rgb;
    // The reference decode returns three bytes per pixel, red first, indexed (y × width + x) × 3.
    // The bitmap holds four bytes per pixel, blue first.
    const int width = DecodeWithLibjpeg(bytes, 3, rgb).Width;
    int differentChannels = 0;
    // The four corners and the centre of the 600 x 495 photo, plus two arbitrary points.
    for (auto [x, y] : {std::pair{0, 0}, {599, 0}, {0, 494}, {599, 494}, {300, 247}, {123, 456}, {457, 89}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const uint8_t* expected = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        const uint8_t* actual = image.Bitmap().ScanLine(y) + x * 4;
        EXPECT_EQ(actual[0], expected[2]); // blue
        EXPECT_EQ(actual[1], expected[1]); // green
        EXPECT_EQ(actual[2], expected[0]); // red
        // Counts points where red and blue differ. If there were none, a bitmap with red and blue
        // swapped would pass unnoticed.
        differentChannels += expected[0] != expected[2];
    }
    EXPECT_GT(differentChannels, 0) << "the sample points cannot tell red from blue";
}

// A load that must fail, with a phrase the raised message must contain.
struct BadData {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* libjpegMessage;
};

std::vector<BadData> badData() {
    std::vector<uint8_t> photo = photoBytes();
    std::vector<uint8_t> scanOverwritten = photo;
    // Overwrites 400 bytes from offset 40000, within the scan data, with 0xFF, which libjpeg
    // reports as corrupt data.
    std::fill(scanOverwritten.begin() + 40000, scanOverwritten.begin() + 40400, 0xFF);
    return {
        {"truncated in the scan",
         {photo.begin(), photo.begin() + photo.size() / 2},
         "Premature end of JPEG file"},
        {"truncated in the header", {photo.begin(), photo.begin() + 300}, "Premature end of JPEG file"},
        {"scan data overwritten", scanOverwritten, "Corrupt JPEG data"},
        {"not a JPEG at all",
         {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0},
         "Not a JPEG file: starts with 0x47 0x49"},
        {"a frame of billions of pixels", photoClaimingSize(65000, 65000),
         "too large (65000 x 65000 pixels)"},
        {"no bytes at all", {}, "it is empty"},
        // A scan may cost a few bytes yet be a pass over the whole picture.
        {"more scans than any encoder writes", progressiveWithScans(101), "more than 100 scans"},
        {"arithmetic coding", encodeSmallGrey([](jpeg_compress_struct& info) { info.arith_code = TRUE; }),
         "arithmetic-coded pictures are not supported"},
    };
}

TEST(JPEGImage, BadDataRaisesInvalidGraphicWithLibjpegsMessageAndKeepsThePreviousPicture) {
    std::vector<uint8_t> photo = photoBytes();
    for (const BadData& bad : badData()) {
        SCOPED_TRACE(bad.what);
        TJPEGImage image;
        // Each case starts from a fresh image holding the photo. Its pixel at (300, 200) is
        // checked again after the failed load.
        image.LoadFromBytes(photo.data(), photo.size());
        uint32_t pixelBefore = *reinterpret_cast<const uint32_t*>(image.Bitmap().ScanLine(200) + 4 * 300);
        int changes = 0;
        // Set after the good load, so only the bad load could count as a change.
        image.OnChange = [&](TObject*) {
            ++changes;
        };
        try {
            image.LoadFromBytes(bad.bytes.data(), bad.bytes.size());
            ADD_FAILURE() << "no error raised";
        } catch (const EInvalidGraphic& error) {
            std::string message = error.what();
            // rfind at position 0 can match only at the start, so this checks that the message
            // begins with the prefix.
            EXPECT_EQ(message.rfind("The picture data is not a valid JPEG image: ", 0), 0u) << message;
            EXPECT_NE(message.find(bad.libjpegMessage), std::string::npos) << message;
        }
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(image.Width(), 600);
        EXPECT_EQ(image.Height(), 495);
        EXPECT_EQ(image.Info().Width, 600);
        EXPECT_EQ(*reinterpret_cast<const uint32_t*>(image.Bitmap().ScanLine(200) + 4 * 300), pixelBefore);
    }
}

// Pictures as cameras, editors and print software write them. A picture is accepted when libjpeg
// decodes every pixel of it, whatever it noted about the stream's form on the way; one with
// missing or corrupt scan data, or in colours the bitmap cannot show, is refused.
struct WrittenPicture {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* refusal; // the whole message, or nullptr when the picture is accepted
};

// Variations of one clean 8 x 8 grey picture. Accepted ones must decode to exactly the clean
// picture's pixels.
std::vector<WrittenPicture> writtenPictures() {
    const std::vector<uint8_t> grey = smallGrey();
    const size_t firstTable = markerOffset(grey, 0xDB);
    const size_t scanStart = markerOffset(grey, 0xDA);
    // The last two bytes are the end-of-image marker, so end is its offset.
    const size_t end = grey.size() - 2;
    std::vector<uint8_t> jfif2 = grey;
    jfif2[11] = 2; // the major version in the JFIF segment right after the start of image
    std::vector<uint8_t> zeroScanParameters = grey;
    // In a one-component scan header, bytes 7 to 9 after the marker hold the spectral start,
    // spectral end and approximation bits, where a sequential picture has 0, 63 and 0. Only these
    // are zeroed; the scan data is untouched.
    std::fill(zeroScanParameters.begin() + static_cast<std::ptrdiff_t>(scanStart + 7),
              zeroScanParameters.begin() + static_cast<std::ptrdiff_t>(scanStart + 10), 0);
    const std::string refused = "The picture data is not a valid JPEG image: ";
    // These strings are static because each case keeps only the c_str() pointer, which must stay
    // valid after this function returns. refused is read only when they are first built.
    static const std::string cmyk =
        refused + "CMYK pictures (four colour components, as print software saves them) are not "
                  "supported; save the photograph as an RGB JPEG";
    static const std::string ycck =
        refused + "YCCK pictures (CMYK with four colour components, as print software saves "
                  "them) are not supported; save the photograph as an RGB JPEG";
    static const std::string truncated = refused + "Premature end of JPEG file";
    // Extra bytes go before the first quantisation table (marker 0xDB) or before the end-of-image
    // marker. Cutting 3 bytes before the end marker truncates the scan. Cutting at end drops only
    // the end marker, and that too is refused as premature.
    return {
        {"extraneous bytes between header segments", withBytesBefore(grey, firstTable, {0x00, 0x12, 0x34}),
         nullptr},
        {"extraneous bytes after the last scan", withBytesBefore(grey, end, std::vector<uint8_t>(32, 0x55)),
         nullptr},
        {"unknown JFIF revision 2.01", jfif2, nullptr},
        {"scan parameters all zero in a sequential picture", zeroScanParameters, nullptr},
        {"CMYK", encodeSmall(JCS_CMYK, 4, [](jpeg_compress_struct&) {}), cmyk.c_str()},
        {"YCCK",
         encodeSmall(JCS_CMYK, 4, [](jpeg_compress_struct& info) { jpeg_set_colorspace(&info, JCS_YCCK); }),
         ycck.c_str()},
        {"truncated in the scan",
         {grey.begin(), grey.begin() + static_cast<std::ptrdiff_t>(end - 3)},
         truncated.c_str()},
        {"truncated before the end-of-image marker",
         {grey.begin(), grey.begin() + static_cast<std::ptrdiff_t>(end)},
         truncated.c_str()},
    };
}

TEST(JPEGImage, PicturesWhoseEveryPixelIsDecodedAreAcceptedOthersRefusedWithAPlainMessage) {
    // The reference: the same picture, unaltered.
    const std::vector<uint8_t> clean = smallGrey();
    TJPEGImage expected;
    expected.LoadFromBytes(clean.data(), clean.size());
    for (const WrittenPicture& picture : writtenPictures()) {
        SCOPED_TRACE(picture.what);
        TJPEGImage image;
        try {
            // A picture that should have been refused but loaded is reported and skipped.
            image.LoadFromBytes(picture.bytes.data(), picture.bytes.size());
            if (picture.refusal != nullptr) {
                ADD_FAILURE() << "accepted";
                continue;
            }
        } catch (const EInvalidGraphic& error) {
            if (picture.refusal == nullptr)
                ADD_FAILURE() << "refused: " << error.what();
            else
                EXPECT_STREQ(error.what(), picture.refusal);
            continue;
        }
        ASSERT_EQ(image.Width(), 8);
        ASSERT_EQ(image.Height(), 8);
        // Compares whole rows, 8 pixels at 4 bytes each, against the clean picture.
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(std::memcmp(image.Bitmap().ScanLine(y), expected.Bitmap().ScanLine(y), 8 * 4), 0)
                << "row " << y;
    }
}

TEST(Picture, AFailedLoadLeavesThePreviousPictureInPlace) {
    TPicture picture;
    picture.LoadFromData("TJPEGImage", photoBytes());
    // The same graphic object, not merely one of equal size, must remain after every failed load.
    TGraphic* before = picture.Graphic();
    int changes = 0;
    picture.OnChange = [&](TObject*) {
        ++changes;
    };
    for (const BadData& bad : badData()) {
        SCOPED_TRACE(bad.what);
        EXPECT_THROW(picture.LoadFromData("TJPEGImage", bad.bytes), EInvalidGraphic);
        EXPECT_EQ(picture.Graphic(), before);
        EXPECT_EQ(picture.Width(), 600);
    }
    // No failed load may have fired OnChange.
    EXPECT_EQ(changes, 0);
}

TEST(Picture, AnUnregisteredGraphicKindIsAClearError) {
    TPicture picture;
    picture.LoadFromData("TJPEGImage", photoBytes());
    try {
        // The photo bytes are valid JPEG, so only the unregistered kind 'TGIFImage' can cause the
        // failure.
        picture.LoadFromData("TGIFImage", photoBytes());
        FAIL() << "no error raised";
    } catch (const EInvalidGraphic& error) {
        EXPECT_STREQ(error.what(),
                     "Unknown picture kind 'TGIFImage': no picture format of that kind is registered");
    }
    EXPECT_EQ(picture.Width(), 600);
}

TEST(Picture, AssignCopiesTheGraphicAndTellsOnChange) {
    TPicture source;
    source.LoadFromData("TJPEGImage", photoBytes());
    TPicture copy;
    int changes = 0;
    copy.OnChange = [&](TObject*) {
        ++changes;
    };
    // Assign gives the copy its own TJPEGImage, distinct from the source's. OnChange may fire more
    // than once, hence the check for at least one.
    copy.Assign(source);
    ASSERT_NE(copy.Graphic(), nullptr);
    EXPECT_NE(copy.Graphic(), source.Graphic());
    EXPECT_STREQ(copy.Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(copy.Width(), 600);
    EXPECT_EQ(copy.Height(), 495);
    EXPECT_GE(changes, 1);
}

} // namespace
