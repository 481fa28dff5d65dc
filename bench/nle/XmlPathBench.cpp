// Reading a generator clip's fields the three ways XMLElementUtility offers: a plain element path,
// an XPath compiled for every call, and a compiled query kept and reused.
#include "nle/XMLElementUtility.h"

#include <benchmark/benchmark.h>

using namespace XMLElementUtility;

namespace {

// The number of generator clips in the document; items per second are counted per clip.
constexpr int kGenerators = 1000;

Document sequenceWithGenerators() {
    QString xml = QStringLiteral("<xmeml><sequence><rate><timebase>25</timebase></rate><media>"
                                 "<video><track>");
    for (int i = 0; i < kGenerators; ++i) {
        xml += QStringLiteral("<generatoritem id=\"g%1\"><start>%1</start><end>%2</end><effect>"
                              "<parameter><parameterid>str</parameterid><value>Line %1</value>"
                              "</parameter></effect></generatoritem>")
                   .arg(i)
                   .arg(i + 10);
    }
    xml += QStringLiteral("</track></video></media></sequence></xmeml>");
    // The document is built from fixed text, so the parse result is unwrapped without a check.
    return std::move(parseDocument(xml)).value();
}

template <typename Read> void readEveryGenerator(benchmark::State& state, Read read) {
    // Parsing and finding the track happen once, outside the timed loop.
    const Document doc = sequenceWithGenerators();
    const pugi::xml_node track = element(doc->document_element(), "sequence/media/video/track");
    for (auto _ : state) {
        int64_t sum = 0;
        // Each iteration walks every generator through sibling links and sums what `read` returns.
        for (pugi::xml_node g = track.child("generatoritem"); g;
             g = g.next_sibling("generatoritem")) {
            sum += read(g);
        }
        // Keeps the sum alive so the reads are not dropped as unused.
        benchmark::DoNotOptimize(sum);
    }
    // Items are counted as generators read: iterations times 1000.
    state.SetItemsProcessed(state.iterations() * kGenerators);
}

void BM_ElementPath(benchmark::State& state) {
    readEveryGenerator(state, [](const pugi::xml_node& g) {
        return element(g, "effect/parameter/value").text().as_llong();
    });
}
BENCHMARK(BM_ElementPath);

void BM_XPathCompiledPerCall(benchmark::State& state) {
    readEveryGenerator(state, [](const pugi::xml_node& g) {
        return firstNode(g, "effect/parameter/value").text().as_llong();
    });
}
BENCHMARK(BM_XPathCompiledPerCall);

void BM_CompiledQuery(benchmark::State& state) {
    // Built once outside the timed loop and captured by reference, so only `first` runs per
    // generator.
    const Query value("effect/parameter/value");
    readEveryGenerator(state,
                       [&](const pugi::xml_node& g) { return value.first(g).text().as_llong(); });
}
BENCHMARK(BM_CompiledQuery);

} // namespace

BENCHMARK_MAIN();
