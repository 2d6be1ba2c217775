// Decoding the board photograph: the platform's JPEG graphic beside a plain libjpeg loop that
// decodes the same bytes into a reused buffer, the fastest the library itself can do. The
// graphic should stay within 1.2 times the plain loop.
#include "platform/JPEGImage.h"
#include "platform/Reader.h"
#include "support/ReferenceJpeg.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

const std::vector<uint8_t>& photo() {
    static const std::vector<uint8_t> bytes = [] {
        std::string text = DefinitionReader::ReadTextFile(":/TQ5210.jpg");
        return std::vector<uint8_t>(text.begin(), text.end());
    }();
    return bytes;
}

void PlainLibjpegIntoAReusedBuffer(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = photo();
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        DecodeWithLibjpeg(bytes, 4, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 600 * 495);
}
BENCHMARK(PlainLibjpegIntoAReusedBuffer)->Unit(benchmark::kMicrosecond);

void PlainLibjpegIntoAFreshBuffer(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = photo();
    for (auto _ : state) {
        std::vector<uint8_t> pixels;
        DecodeWithLibjpeg(bytes, 4, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 600 * 495);
}
BENCHMARK(PlainLibjpegIntoAFreshBuffer)->Unit(benchmark::kMicrosecond);

void TJPEGImageLoadFromBytes(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = photo();
    TJPEGImage image;
    for (auto _ : state) {
        image.LoadFromBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(image.Bitmap().ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * 600 * 495);
}
BENCHMARK(TJPEGImageLoadFromBytes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
