// Reading a 100,000-line text of bars as the import does (the pre-flight, then each line read
// and split into its fields), against two plain peers in the same run: the whole file read at
// once and every field parsed with std::from_chars, and the whole file read at once and each
// line split at its commas with memchr into the same fields the import's split gives.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_app.h"
#include "database/textimport.h"
#include "platform/files.h"

namespace {
constexpr int kLines = 100000;

struct TextFile {
    std::string folder, path;
    FSSpec spec{};
    TextFile() {
        BenchApp();
        char tmpl[] = "/tmp/orravel-import-XXXXXX";
        folder = mkdtemp(tmpl) ? tmpl : "/tmp";
        path = folder + "/bars.txt";
        std::ofstream out(path, std::ios::binary);
        char line[128];
        for (int i = 0; i < kLines; ++i) {
            const double close = 40.0 + (i % 997) * 0.03;
            const int n =
                std::snprintf(line, sizeof line, "%d/%d/%d,%.2f,%.2f,%.2f,%.2f,%d\r\n", 1 + i % 12, 1 + i % 28,
                              1990 + i / 4000, close - 0.25, close + 0.5, close - 0.75, close, 100000 + i * 7);
            out.write(line, n);
        }
        out.close();
        KWFSSpecFromPath(path, &spec);
    }
    ~TextFile() {
        std::remove(path.c_str());
        std::remove(folder.c_str());
    }
};
TextFile& File() {
    static TextFile f;
    return f;
}

// The program's way, as the import reads a file: PreFlightText, then each line read and split
// at once by one ImportLineReader to the end.
int64_t ImportLines(const TextFile& f) {
    int16_t ref = 0;
    if (FSpOpenDF(&f.spec, fsRdPerm, &ref) != noErr) return -1;
    ImportRec rec{};
    int64_t fields = 0;
    if (PreFlightText(ref) == noErr) {
        ImportLineReader reader(ref, 0);
        Str255 line;
        for (;;) {
            int16_t n = 0;
            const OSErr err = reader.Next(line, &rec, &n);
            if (line[0]) fields += n;
            if (err != noErr) break;
        }
    }
    FSClose(ref);
    return fields;
}

// The peers' one read of the whole file.
bool WholeFile(const TextFile& f, std::vector<char>* bytes) {
    std::FILE* in = std::fopen(f.path.c_str(), "rb");
    if (!in) return false;
    std::fseek(in, 0, SEEK_END);
    bytes->resize(size_t(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    bytes->resize(std::fread(bytes->data(), 1, bytes->size(), in));
    std::fclose(in);
    return true;
}

// The peer: one read of the whole file, each field of each line through std::from_chars.
int64_t PlainLines(const TextFile& f) {
    std::vector<char> bytes;
    if (!WholeFile(f, &bytes)) return -1;
    const size_t got = bytes.size();
    int64_t fields = 0;
    const char* p = bytes.data();
    const char* end = p + got;
    double sum = 0;
    while (p < end) {
        const char* eol = p;
        while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
        for (const char* q = p; q < eol;) {
            const char* comma = q;
            while (comma < eol && *comma != ',') ++comma;
            double v = 0;
            std::from_chars(q, comma, v);
            sum += v;
            ++fields;
            q = comma + 1;
        }
        p = eol;
        while (p < end && (*p == '\r' || *p == '\n')) ++p;
    }
    benchmark::DoNotOptimize(sum);
    return fields;
}

// The split peer: one read of the whole file, each line found and split at its commas with
// memchr, each field's first 32 characters copied as the import's split keeps them.
int64_t SplitLines(const TextFile& f) {
    std::vector<char> bytes;
    if (!WholeFile(f, &bytes)) return -1;
    const size_t got = bytes.size();
    ImportRec rec{};
    int64_t fields = 0;
    const char* p = bytes.data();
    const char* const end = p + got;
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t((cr ? cr : end) - p)));
        const char* eol = lf ? lf : cr ? cr : end;
        int n = 0;
        for (const char* q = p;; ++n) {
            const char* comma = static_cast<const char*>(std::memchr(q, ',', size_t(eol - q)));
            const char* stop = comma ? comma : eol;
            if (n < kImportColumns) {
                uint8_t* sample = rec.importSamples[n + 1];
                const size_t len = std::min<size_t>(size_t(stop - q), sizeof(Str32) - 1);
                std::memcpy(sample + 1, q, len);
                sample[0] = uint8_t(len);
            }
            if (!comma) break;
            q = comma + 1;
        }
        fields += std::min(n + 1, int(kImportColumns));
        p = eol + (eol < end && *eol == '\r' && eol + 1 < end && eol[1] == '\n' ? 2 : 1);
    }
    benchmark::DoNotOptimize(rec);
    return fields;
}

// The import and a peer in turns, each timed on its own; the ratio is the import's figure.
void Against(benchmark::State& state, int64_t (*peerLines)(const TextFile&)) {
    TextFile& f = File();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, peer{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        const int64_t a = ImportLines(f);
        auto t1 = Clock::now();
        const int64_t b = peerLines(f);
        peer += Clock::now() - t1;
        ours += t1 - t0;
        if (a != b) state.SkipWithError("the two reads found different fields");
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
    state.counters["peer_ms"] = std::chrono::duration<double, std::milli>(peer).count() / n;
    state.counters["ratio"] = double(ours.count()) / double(std::max<Clock::rep>(peer.count(), 1));
}
void BM_ImportAgainstSplit(benchmark::State& state) { Against(state, SplitLines); }
void BM_ImportAgainstFromChars(benchmark::State& state) { Against(state, PlainLines); }
BENCHMARK(BM_ImportAgainstSplit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImportAgainstFromChars)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
