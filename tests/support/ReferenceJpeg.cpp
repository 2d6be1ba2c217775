/*
 * Decodes in-memory JPEG bytes with libjpeg, one scanline at a time, straight into the caller's
 * buffer, and returns the decoded width and height.
 */
#include "ReferenceJpeg.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

ReferenceImage DecodeWithLibjpeg(const std::vector<uint8_t>& bytes, int bytesPerPixel,
                                 std::vector<uint8_t>& pixels) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Set after the header is read and before decompression starts; JCS_EXT_BGRX is
    // libjpeg-turbo's four-byte blue, green, red, filler order.
    info.out_color_space = bytesPerPixel == 4 ? JCS_EXT_BGRX : JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(info.output_width) * static_cast<size_t>(bytesPerPixel);
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        // Row n starts at n times stride, so rows follow each other without padding.
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Read out before the decompressor is destroyed.
    const ReferenceImage image{static_cast<int>(info.output_width), static_cast<int>(info.output_height)};
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}
