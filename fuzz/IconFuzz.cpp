// Feeds arbitrary bytes to the icon-file reader. Bad data must end in Exception; every image read
// must have the size its directory allows and exactly one pixel per place. Anything else (a crash,
// a read outside the data, a sanitizer report) is a finding.
#include "platform/IconFile.h"
#include "platform/Types.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        for (const platform::IconImage& image :
             platform::ReadIconFile({reinterpret_cast<const char*>(data), size})) {
            if (image.Width < 1 || image.Width > 256 || image.Height < 1 || image.Height > 256 ||
                image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height)
                std::abort();
        }
    } catch (const Exception&) {
    }
    return 0;
}
