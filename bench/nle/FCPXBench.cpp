// Subtitles as FCPX titles at scale: 10,000 of them exported into the largest project of the
// corpus (a 265 KB timeline), with `xmllint --noout` parsing the written file in the same run;
// and a project holding 10,000 subtitle titles loaded back into editor text. Targets: the export
// at most 150 ms and at most 10 times xmllint's parse; the load at most 100 ms.
#include "model/MQTimeUtility.h"
#include "nle/fcpx/FCPXStoryline.h"
#include "nle/fcpx/FCPXSubtitleExport.h"
#include "platform/AtomicFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// One subtitle per editor line: the load benchmark expects exactly this many newlines back.
constexpr int kSubtitles = 10000;
// A fixed export time, so the setup export and every timed export get the same input.
const QDateTime kNow(QDate(2024, 1, 2), QTime(3, 4, 5));

// The corpus timeline with its first title, which sits on the primary storyline, connected to
// the first gap as well, so that it can be the template.
QByteArray largestProject() {
    QFile file(QStringLiteral(MQ_SHARED_DIR
                              "/corpus/fcpxml/"
                              "openfcpxmlkit-timeline-clip-video-audio-titles-v1.13.fcpxml"));
    // A missing corpus file gives an empty array, which the template search then gets instead of a
    // document.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray original = file.readAll();
    pugi::xml_document document;
    document.load_buffer(original.constData(), size_t(original.size()));
    // The first spine under any sequence; its first gap and first title are the ones used below.
    const pugi::xml_node storyline = document.select_node("//sequence/spine").node();
    pugi::xml_node gap = storyline.child("gap");
    // The copy becomes the first child of the first gap; the original title stays on the
    // storyline.
    pugi::xml_node title = gap.prepend_copy(storyline.child("title"));
    // Lane 1 makes the copy a connected clip, and an offset equal to the gap's start places it at
    // the gap's first frame.
    setAttribute(title, "lane", QStringLiteral("1"));
    setAttribute(title, "offset", QString::fromUtf8(gap.attribute("start").value()));
    title.remove_attribute("enabled");
    return XMLElementUtility::serializeUtf8(document);
}

QString editorText(const FCPXProject& project) {
    QString text;
    const int32_t n = project.frameDurationNumerator;
    const int32_t d = project.frameDurationDenominator;
    // Frames per second from the frame duration n/d seconds: 100/2500 gives 25; integer division
    // turns 1001/30000 into 29.
    const int64_t second = d / n;
    for (int64_t i = 0; i < kSubtitles; ++i) {
        // Each subtitle starts two seconds plus 7 frames after the last one and lasts two seconds,
        // which leaves a 7-frame gap: at 25 fps the stride is 57 frames, so subtitle 3 runs from
        // frame 171 to 221.
        const int64_t start = i * (second * 2 + 7);
        text += MQTimeUtility::marqueeTimecodeFromFCPXFrame(start, n, d);
        // The ⏎ character sits between the two rows of each subtitle; each line is start code,
        // text, end code and one newline.
        text += QStringLiteral("Subtitle %1 with a few words⏎and a second row").arg(i);
        text += MQTimeUtility::marqueeTimecodeFromFCPXFrame(start + second * 2, n, d);
        text += u'\n';
    }
    return text;
}

// Built once and shared by both benchmarks: the loaded template project, its generated editor
// text, and the export of that text.
struct Fixture {
    FCPXProject project;
    QString text;
    QByteArray exported; // the project with the 10,000 subtitles
};

const Fixture* fixture() {
    // The lambda runs on the first call only; the fixture is allocated once and kept to the end of
    // the process, and nullptr means the corpus project gave no template.
    static const Fixture* loaded = []() -> const Fixture* {
        Result<FCPXProject> project = findSubtitleTemplateFromFCPXXML(largestProject());
        if (!project) {
            return nullptr;
        }
        auto* f = new Fixture{std::move(project).value(), QString(), QByteArray()};
        f->text = editorText(f->project);
        const auto lines = FCPXSubtitleExport::subtitleLines(f->project, f->text);
        // A failed export leaves `exported` empty, which both benchmarks treat as a reason to
        // skip.
        f->exported = FCPXSubtitleExport::genFCPXXml(f->project, lines, kNow).valueOr({});
        return f;
    }();
    return loaded;
}

// CPU time of this thread: on a busy machine the wall time also counts other programs' turns.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // For example, 2 s and 500,000,000 ns give 2.5.
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double xmllintSeconds(const QString& path) {
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // Returns -1 when xmllint is not on the PATH; the benchmark then reports no xmllint figures.
    if (xmllint.isEmpty()) {
        return -1;
    }
    QElapsedTimer timer;
    timer.start();
    QProcess lint;
    // The measured time includes starting the process, not just the parse; the wait has no
    // timeout.
    lint.start(xmllint, {QStringLiteral("--noout"), path});
    lint.waitForFinished(-1);
    return lint.exitCode() == 0 ? double(timer.nsecsElapsed()) / 1e9 : -1;
}

void BM_FCPXExportTenThousandSubtitles(benchmark::State& state) {
    const Fixture* f = fixture();
    if (!f || f->exported.isEmpty()) {
        state.SkipWithError("the corpus project is not there or does not load");
        return;
    }
    // The directory and the written file are removed when the benchmark returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.fcpxml"));
    double ours = 0;
    double oursCpu = 0;
    double xmllint = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        // Only line splitting and XML generation are timed; writing the file and running xmllint
        // come after the reading and stay out of the reported time.
        timer.start();
        const double cpu = threadCpuSeconds();
        const auto lines = FCPXSubtitleExport::subtitleLines(f->project, f->text);
        const Result<QByteArray> xml = FCPXSubtitleExport::genFCPXXml(f->project, lines, kNow);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        oursCpu += threadCpuSeconds() - cpu;
        // With UseManualTime, this value and not the loop's wall time is what the benchmark
        // reports.
        state.SetIterationTime(seconds);
        if (!xml || !AtomicFile::write(path, *xml)) {
            state.SkipWithError("the export failed");
            return;
        }
        ours += seconds;
        // Each run with no xmllint adds -1, so five such runs give -5 and the xmllint counters
        // below are left out.
        xmllint += xmllintSeconds(path);
        ++runs;
    }
    // Averages in milliseconds: 0.6 s over 5 runs gives 120.
    state.counters["export_ms"] = ours / runs * 1000;
    state.counters["export_cpu_ms"] = oursCpu / runs * 1000;
    // Size of the setup export; each timed run exports the same input.
    state.counters["file_MB"] = double(f->exported.size()) / 1e6;
    if (xmllint > 0) {
        state.counters["xmllint_ms"] = xmllint / runs * 1000;
        // Both sums cover the same runs, so 0.6 s against 0.1 s gives 6.
        state.counters["ratio"] = ours / xmllint; // target: at most 10
    }
}

void BM_FCPXLoadTenThousandSubtitles(benchmark::State& state) {
    const Fixture* f = fixture();
    if (!f || f->exported.isEmpty()) {
        state.SkipWithError("the corpus project is not there or does not load");
        return;
    }
    qsizetype length = 0;
    double cpu = 0;
    int runs = 0;
    // Only thread CPU time is collected here; the reported time is the default wall time.
    for (auto _ : state) {
        const double started = threadCpuSeconds();
        const Result<FCPXProject> loaded = findSubtitleTemplateFromFCPXXML(f->exported);
        cpu += threadCpuSeconds() - started;
        ++runs;
        // A load counts only if it gives back one editor line, and so one newline, per subtitle.
        if (!loaded || loaded->editorText.count(u'\n') != kSubtitles) {
            state.SkipWithError("the export does not load back");
            return;
        }
        length = loaded->editorText.size();
    }
    state.counters["editor_chars"] = double(length);
    state.counters["load_cpu_ms"] = cpu / runs * 1000;
}

} // namespace

// Five runs each; the export benchmark reports the manual times set inside its loop.
BENCHMARK(BM_FCPXExportTenThousandSubtitles)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FCPXLoadTenThousandSubtitles)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
