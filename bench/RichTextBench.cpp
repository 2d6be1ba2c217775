// What reading rich text costs: the help document as the program builds it, and a large document
// of many formatted paragraphs, so a change to the reader that turns it quadratic shows.
#include "platform/RichText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Parsed unchanged on every iteration, so its length is the exact byte count reported as
// throughput below.
const std::string helpDocument =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
    "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;"
    "\\red255\\green64"
    "\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n{\\b Norvane TQ-5210 Series Settings "
    "Program}\\par\\par"
    "\\fs24\r\nThis program will help you configure the option jumpers and settings associated with this "
    "product. You should have the product in-hand when first using this program.\\par\\par\r\n"
    "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par\r\n"
    "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and optional "
    "features of the product family.\\par\\par\r\n{\\cf3\\fs24\\b Red circles} handle calibration and types "
    "of "
    "configuration that require actually controlling the hardware device. Run this settings program again "
    "once "
    "the card is installed. Repeat the {\\cf1 setup circles} (using the same settings) to configure this "
    "program, then perform the {\\cf3 calibration circles}.\\par\\par\r\n}";

// Only ParseRichText is timed. DoNotOptimize keeps each result alive so the parse cannot be
// dropped as unused.
void ReadHelpDocument(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRichText(helpDocument));
    // Bytes per run times the number of runs, so the report shows a rate rather than only a time
    // per call.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * helpDocument.size()));
}
BENCHMARK(ReadHelpDocument);

void ReadLargeDocument(benchmark::State& state) {
    // The document is built once, before the timed loop, so only parsing is measured.
    std::string document = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}";
    // Whole paragraphs are appended until the size reaches at least range(0), so the document can
    // overshoot by up to one paragraph.
    while (document.size() < static_cast<size_t>(state.range(0)))
        document += "{\\b\\cf1 Heading} plain text caf\\'e9 \\u8212? more {\\fs32 big} text\\par\r\n";
    // Closes the group opened by "{\\rtf1".
    document += "}";
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRichText(document));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
// 65536 and 1048576 bytes are 16 times apart. A linear reader takes about 16 times as long per run
// and keeps a flat byte rate. A quadratic one takes about 256 times as long.
BENCHMARK(ReadLargeDocument)->Arg(64 << 10)->Arg(1 << 20);

} // namespace

BENCHMARK_MAIN();
