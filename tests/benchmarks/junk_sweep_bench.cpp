// Benchmark of the junk sweep (not a test: it asserts nothing, it prints).
//
// 1. Speed: the sweep of a large generated tree, with its deletions recorded
//    instead of performed, against a bare FindFirstFileW/FindNextFileW walk of
//    the same directories.  A third walk, the bare one that also reads each
//    directory's identity, shows what that check costs per directory: the
//    sweep reads identities only once it has met a link to a directory (the
//    generated trees hold none), so that a linked tree is walked once.  The
//    sweep runs twice: as it runs here, and as it runs on Windows from Vista
//    on, where the shell's delete removes a link itself and the sweep checks
//    no junk item for links (the same code with that platform fact set).
//    Once on a tree without junk, once on a tree of the same shape in which
//    1% of the entries are junk.  The walks and sweeps take turns, and the
//    medians of several runs are compared.
// 2. Memory: the working set and heap that the sweep needs, on the tree and,
//    with --large, on a tree of ten times the entries with the same depth
//    (under Wine its generation and removal take about five minutes).  Each
//    of these sweeps runs in a child process of its own (this program started
//    again with --sweep-memory), so that the peak working set that the child
//    reports holds the sweep and nothing of the tree's generation.
//
// Usage: junk_sweep_bench [--runs N] [--large] [--keep]
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "junk/directory_identity.h"
#include "junk/junk_settings.h"
#include "junk/junk_preview.h"
#include "junk/junk_sweep.h"
#include "junk/pattern_list.h"

// ---------------------------------------------------------------------------
// Heap accounting: every operator new of the program (the sweep's strings and
// pattern copies included, libstdc++ being linked statically) goes through
// here, so that the high-water mark of live bytes during a sweep can be read.
// The program is single-threaded.
#include "benchmarks/bench_timing.h"

namespace {

const size_t kHeader = 16;  // keeps malloc's alignment
size_t g_liveBytes = 0;
size_t g_peakBytes = 0;
unsigned long g_allocations = 0;

void* CountedAllocate(size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        return nullptr;
    }
    *static_cast<size_t*>(block) = size;
    g_liveBytes += size;
    g_peakBytes = std::max(g_peakBytes, g_liveBytes);
    ++g_allocations;
    return static_cast<char*>(block) + kHeader;
}

void CountedFree(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    char* block = static_cast<char*>(pointer) - kHeader;
    g_liveBytes -= *reinterpret_cast<size_t*>(block);
    std::free(block);
}

void* AllocateOrThrow(size_t size) {
    void* pointer = CountedAllocate(size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

}  // namespace

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void operator delete(void* pointer) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer) noexcept { CountedFree(pointer); }
void operator delete(void* pointer, size_t) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer, size_t) noexcept { CountedFree(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { CountedFree(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { CountedFree(pointer); }

namespace {

// ---------------------------------------------------------------------------
// Patterns, recorded deletions, clock.

const char kDefaultDirectories[] = "obj;bin";
const char kDefaultFiles[] = "dlldata.c;*.ncb;*.plg;*.suo;*_i.c;*_p.c";

JunkPatterns DefaultPatterns() {
    JunkPatterns patterns;
    SplitPatternList(kDefaultDirectories, patterns.directories);
    SplitPatternList(kDefaultFiles, patterns.files);
    return patterns;
}

std::vector<std::string> g_deletions;

// Stands in for SHFileOperationW: records the path, deletes nothing.
int WINAPI RecordDeletion(SHFILEOPSTRUCTW* operation) {
    g_deletions.emplace_back(Utf8(operation->pFrom));
    return 0;
}


// ---------------------------------------------------------------------------
// The generated trees.

const int kMaxDepth = 8;
const int kFilesPerDirectory = 10;

// A deterministic random number generator, so that every run builds the same tree.
class Lcg {
public:
    unsigned Next(unsigned bound) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) % bound;
    }

private:
    unsigned state_ = 20240601u;
};

// The shape of a tree: directories (parents before children), each holding
// kFilesPerDirectory files.  Directory i holds the files numbered
// i * kFilesPerDirectory and on.
struct TreeShape {
    std::vector<int> parent;  // -1: the tree's top folder
    std::vector<int> depth;   // 1 for a directory in the top folder
    std::vector<int> children;
    size_t Directories() const { return parent.size(); }
    size_t Files() const { return parent.size() * kFilesPerDirectory; }
    size_t Entries() const { return Directories() + Files(); }
};

// The first kMaxDepth directories form a chain, so that the tree is exactly
// kMaxDepth deep; every further one gets a parent drawn at random among the
// top folder and the directories that are less than kMaxDepth deep.
TreeShape MakeShape(size_t directories) {
    TreeShape shape;
    Lcg random;
    std::vector<int> open = {-1};  // possible parents
    for (size_t i = 0; i < directories; ++i) {
        const int parent = i < static_cast<size_t>(kMaxDepth)
                               ? static_cast<int>(i) - 1
                               : open[random.Next(static_cast<unsigned>(open.size()))];
        const int depth = parent < 0 ? 1 : shape.depth[parent] + 1;
        shape.parent.push_back(parent);
        shape.depth.push_back(depth);
        shape.children.push_back(0);
        if (parent >= 0) {
            ++shape.children[parent];
        }
        if (depth < kMaxDepth) {
            open.push_back(static_cast<int>(i));
        }
    }
    return shape;
}

// Which entries of a copy are junk: 1% of all entries.  One in eleven junk
// entries is a leaf directory renamed obj (its own files come along and are
// not junk by name), the others are files renamed to *.ncb or *_i.c, taken
// outside the obj directories.
struct JunkChoice {
    std::vector<bool> objDirectory;  // by directory
    size_t objDirectories = 0;
    size_t junkFiles = 0;
    size_t fileStride = 0;  // file k is junk when k % fileStride == fileStride / 2
    bool IsJunkFile(size_t file) const {
        return fileStride != 0 && file % fileStride == fileStride / 2;
    }
};

JunkChoice NoJunk(const TreeShape& shape) {
    JunkChoice choice;
    choice.objDirectory.assign(shape.Directories(), false);
    return choice;
}

JunkChoice OnePercentJunk(const TreeShape& shape) {
    JunkChoice choice = NoJunk(shape);
    const size_t junk = shape.Entries() / 100;
    const size_t wantedObj = junk / 11;
    const size_t wantedFiles = junk - wantedObj;
    choice.fileStride = shape.Files() / wantedFiles;
    // Leaves whose files hold none of the junk files, at most one obj per parent.
    std::vector<int> candidates;
    for (size_t i = 0; i < shape.Directories(); ++i) {
        bool holdsJunkFile = false;
        for (int f = 0; f < kFilesPerDirectory; ++f) {
            holdsJunkFile = holdsJunkFile || choice.IsJunkFile(i * kFilesPerDirectory + f);
        }
        if (shape.children[i] == 0 && !holdsJunkFile) {
            candidates.push_back(static_cast<int>(i));
        }
    }
    std::vector<bool> parentTaken(shape.Directories() + 1, false);
    // Spread evenly over the candidates; a candidate whose parent has its obj
    // already passes the turn to the next one.
    const size_t stride = std::max<size_t>(1, candidates.size() / (wantedObj + 1));
    size_t nextTurn = stride / 2;
    for (size_t c = 0; c < candidates.size() && choice.objDirectories < wantedObj; ++c) {
        const int directory = candidates[c];
        const size_t parentSlot = static_cast<size_t>(shape.parent[directory] + 1);
        if (c < nextTurn || parentTaken[parentSlot]) {
            continue;
        }
        parentTaken[parentSlot] = true;
        choice.objDirectory[directory] = true;
        ++choice.objDirectories;
        nextTurn += stride;
    }
    for (size_t file = 0; file < shape.Files(); ++file) {
        choice.junkFiles += choice.IsJunkFile(file) ? 1 : 0;
    }
    return choice;
}

std::string DirectoryName(const JunkChoice& choice, size_t directory) {
    return choice.objDirectory[directory] ? std::string("obj") : "src" + std::to_string(directory);
}

std::string FileName(const JunkChoice& choice, size_t file) {
    const std::string stem = "file" + std::to_string(file);
    if (choice.IsJunkFile(file)) {
        return stem + ((file / choice.fileStride) % 2 ? "_i.c" : ".ncb");
    }
    static const char* const kExtensions[] = {".cpp", ".h", ".txt", ".rc"};
    return stem + kExtensions[file % 4];
}

bool CreateEmptyFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

bool BuildTree(const std::string& top, const TreeShape& shape, const JunkChoice& choice) {
    if (!CreateDirectoryA(top.c_str(), nullptr)) {
        std::printf("cannot create %s (error %lu)\n", top.c_str(), GetLastError());
        return false;
    }
    std::vector<std::string> paths(shape.Directories());
    for (size_t i = 0; i < shape.Directories(); ++i) {
        const std::string& parentPath = shape.parent[i] < 0 ? top : paths[shape.parent[i]];
        paths[i] = parentPath + "\\" + DirectoryName(choice, i);
        if (!CreateDirectoryA(paths[i].c_str(), nullptr)) {
            std::printf("cannot create %s (error %lu)\n", paths[i].c_str(), GetLastError());
            return false;
        }
        for (int f = 0; f < kFilesPerDirectory; ++f) {
            const std::string path = paths[i] + "\\" + FileName(choice, i * kFilesPerDirectory + f);
            if (!CreateEmptyFile(path)) {
                std::printf("cannot create %s (error %lu)\n", path.c_str(), GetLastError());
                return false;
            }
        }
    }
    return true;
}

void RemoveTree(const std::string& directory) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((directory + "\\*.*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string path = directory + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryA(directory.c_str());
}

// ---------------------------------------------------------------------------
// The bare walk: the same search pattern, "." and ".." skipped, depth
// first into every directory but those whose names are in skip (compared as
// the sweep compares directory names: the whole name, A to Z without case).

struct WalkCounts {
    size_t directoriesEntered = 0;
    size_t directoriesSkipped = 0;
    size_t files = 0;
};

bool SameNameIgnoringAsciiCase(const wchar_t* a, const std::wstring& b) {
    size_t i = 0;
    for (; a[i] != L'\0' && i < b.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        x = (x >= L'A' && x <= L'Z') ? static_cast<wchar_t>(x - L'A' + L'a') : x;
        y = (y >= L'A' && y <= L'Z') ? static_cast<wchar_t>(y - L'A' + L'a') : y;
        if (x != y) {
            return false;
        }
    }
    return a[i] == L'\0' && i == b.size();
}

// With visited, each directory's identity is read first, as the sweep does.
void BareWalk(const std::wstring& directory, const std::vector<std::wstring>& skip,
              WalkCounts& counts, VisitedDirectories* visited) {
    if (visited != nullptr && !visited->Enter(directory)) {
        return;
    }
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((directory + L"\\*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    ++counts.directoriesEntered;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ++counts.files;
            continue;
        }
        const wchar_t* name = entry.cFileName;
        if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) {
            continue;
        }
        bool skipped = false;
        for (const std::wstring& s : skip) {
            skipped = skipped || SameNameIgnoringAsciiCase(name, s);
        }
        if (skipped) {
            ++counts.directoriesSkipped;
            continue;
        }
        BareWalk(directory + L"\\" + name, skip, counts, visited);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

void BareWalk(const std::string& directory, const std::vector<std::string>& skip,
              WalkCounts& counts, bool readIdentities) {
    std::vector<std::wstring> wideSkip;
    for (const std::string& name : skip) {
        wideSkip.push_back(Wide(name));
    }
    VisitedDirectories visited;
    BareWalk(Wide(directory), wideSkip, counts, readIdentities ? &visited : nullptr);
}

// ---------------------------------------------------------------------------
// Speed.

// The sweep as it runs here (where the shell's delete acts on what links
// lead to, Wine's, it checks every junk item for links before it hands it
// over) and as it runs on Windows from Vista on, whose delete removes a link
// itself, so that the sweep makes no such checks: the same code, with that
// platform fact set, on the same tree.
struct SweepRun {
    const char* what;
    SweepPlatform platform;
};

std::vector<SweepRun> SweepRuns() {
    SweepPlatform windows = SweepPlatform::Current(&RecordDeletion);
    windows.deleteFollowsLinks = false;
    return {{"the sweep here (Wine: links checked)", SweepPlatform::Current(&RecordDeletion)},
            {"the sweep as on Windows from Vista on (no link checks)", windows}};
}

struct SweepTimes {
    const char* what = "";
    double median = 0;
    std::vector<double> roundRatios;  // against the bare walk of each round, sorted
    size_t deletions = 0;
};

struct SpeedResult {
    double baseline = 0;
    double identities = 0;  // the bare walk that also reads each directory's identity
    std::vector<SweepTimes> sweeps;  // as SweepRuns() lists them
    WalkCounts counts;
};

SpeedResult MeasureSpeed(const std::string& top, const JunkPatterns& patterns, int runs) {
    const std::vector<SweepRun> sweepRuns = SweepRuns();
    const int walks = 2;  // the bare walk, and the one with identities
    const int turns = walks + static_cast<int>(sweepRuns.size());
    SpeedResult result;
    result.sweeps.resize(sweepRuns.size());
    std::vector<double> baseline;
    std::vector<double> identities;
    std::vector<std::vector<double>> sweeps(sweepRuns.size());
    // One round of each first, untimed: fills the caches for all of them.
    for (int run = -1; run < runs; ++run) {
        for (int turn = 0; turn < turns; ++turn) {
            // Rotate which goes first from one round to the next.
            const int which = (turn + run + turns) % turns;
            if (which >= walks) {
                const size_t sweep = static_cast<size_t>(which - walks);
                g_deletions.clear();
                g_deletions.reserve(1024);
                const double start = Seconds();
                JunkSweep(patterns, sweepRuns[sweep].platform).SweepDirectory(top);
                const double elapsed = Seconds() - start;
                if (run >= 0) {
                    sweeps[sweep].push_back(elapsed);
                }
                result.sweeps[sweep].deletions = g_deletions.size();
            } else {
                WalkCounts counts;
                const double start = Seconds();
                BareWalk(top, patterns.directories, counts, which == 1);
                const double elapsed = Seconds() - start;
                if (run >= 0) {
                    (which == 0 ? baseline : identities).push_back(elapsed);
                }
                result.counts = counts;
            }
        }
    }
    result.baseline = Median(baseline);
    result.identities = Median(identities);
    for (size_t sweep = 0; sweep < sweepRuns.size(); ++sweep) {
        SweepTimes& times = result.sweeps[sweep];
        times.what = sweepRuns[sweep].what;
        times.median = Median(sweeps[sweep]);
        for (size_t i = 0; i < sweeps[sweep].size(); ++i) {
            times.roundRatios.push_back(sweeps[sweep][i] / baseline[i]);
        }
        std::sort(times.roundRatios.begin(), times.roundRatios.end());
    }
    return result;
}

void PrintSpeed(const char* title, const SpeedResult& r, size_t expectedDeletions, int runs) {
    std::printf("%s\n", title);
    std::printf("  enumerated by both: %zu directories, %zu files; %zu directories matched and"
                " not entered\n",
                r.counts.directoriesEntered - 1, r.counts.files, r.counts.directoriesSkipped);
    std::printf("  median of %d runs: bare walk %.1f ms, bare walk with identities %.1f ms\n", runs,
                r.baseline * 1000, r.identities * 1000);
    for (const SweepTimes& sweep : r.sweeps) {
        const double ratio = sweep.median / r.baseline;
        std::printf("  %s: %.1f ms, %zu deletions recorded (expected %zu)%s\n", sweep.what, sweep.median * 1000,
                    sweep.deletions, expectedDeletions, sweep.deletions == expectedDeletions ? "" : "  MISMATCH");
        std::printf("    ratio sweep/bare walk: %.3f  (goal: at most 1.10) %s\n", ratio,
                    ratio <= 1.10 ? "met" : "NOT MET");
        std::printf("    ratios of the single rounds: %.3f to %.3f, median %.3f\n", sweep.roundRatios.front(),
                    sweep.roundRatios.back(), Median(sweep.roundRatios));
    }
    std::printf("  reading a directory's identity (the sweep does it for each directory once it"
                " has met a link):\n    %.1f us per directory entered (%.3f of the bare walk)\n",
                (r.identities - r.baseline) * 1e6 / r.counts.directoriesEntered,
                r.identities / r.baseline - 1);
}

// ---------------------------------------------------------------------------
// Memory, measured in a child process that does nothing but one sweep.

struct MemoryResult {
    bool ok = false;
    unsigned long workingSetBefore = 0;
    unsigned long peakBefore = 0;
    unsigned long peakAfter = 0;
    unsigned long peakPagefileBefore = 0;  // private bytes: what the process allocated
    unsigned long peakPagefileAfter = 0;
    unsigned long heapPeak = 0;       // live bytes above those before the sweep
    unsigned long allocations = 0;    // operator new calls during the sweep
    double seconds = 0;
};

PROCESS_MEMORY_COUNTERS MemoryCounters() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

// The child's part: sweeps directory with deletions counted, and prints one
// line of figures for the parent.
int SweepForMemory(const std::string& directory) {
    const JunkPatterns patterns = DefaultPatterns();
    g_deletions.reserve(16);
    const PROCESS_MEMORY_COUNTERS before = MemoryCounters();
    const size_t liveBefore = g_liveBytes;
    const unsigned long allocationsBefore = g_allocations;
    g_peakBytes = g_liveBytes;
    const double start = Seconds();
    JunkSweep(patterns, &RecordDeletion).SweepDirectory(directory);
    const double elapsed = Seconds() - start;
    const size_t heapPeak = g_peakBytes - liveBefore;
    const unsigned long allocations = g_allocations - allocationsBefore;
    const PROCESS_MEMORY_COUNTERS after = MemoryCounters();
    std::printf("memory %lu %lu %lu %lu %lu %lu %lu %.6f\n",
                static_cast<unsigned long>(before.WorkingSetSize),
                static_cast<unsigned long>(before.PeakWorkingSetSize),
                static_cast<unsigned long>(after.PeakWorkingSetSize),
                static_cast<unsigned long>(before.PeakPagefileUsage),
                static_cast<unsigned long>(after.PeakPagefileUsage),
                static_cast<unsigned long>(heapPeak), allocations, elapsed);
    return 0;
}

MemoryResult MeasureMemoryInChild(const std::string& directory) {
    MemoryResult result;
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string command = std::string("\"") + program + "\" --sweep-memory \"" + directory + "\"";

    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return result;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    std::vector<char> commandLine(command.begin(), command.end());
    commandLine.push_back('\0');
    const BOOL started = CreateProcessA(program, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return result;
    }
    std::string output;
    char buffer[512];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        output.append(buffer, read);
    }
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);

    const size_t at = output.find("memory ");
    if (at != std::string::npos &&
        std::sscanf(output.c_str() + at, "memory %lu %lu %lu %lu %lu %lu %lu %lf",
                    &result.workingSetBefore, &result.peakBefore, &result.peakAfter,
                    &result.peakPagefileBefore, &result.peakPagefileAfter, &result.heapPeak,
                    &result.allocations, &result.seconds) == 8) {
        result.ok = true;
    }
    return result;
}

double KiB(unsigned long bytes) { return bytes / 1024.0; }

unsigned long Growth(unsigned long before, unsigned long after) {
    return after > before ? after - before : 0;
}

void PrintMemory(const char* title, const TreeShape& shape, const MemoryResult& m) {
    std::printf("%s: %zu directories, %zu files, %d deep\n", title, shape.Directories(),
                shape.Files(), kMaxDepth);
    if (!m.ok) {
        std::printf("  the child process gave no figures\n");
        return;
    }
    std::printf("  peak working set: %.0f KiB before the sweep (working set %.0f KiB),"
                " %.0f KiB after it: +%.0f KiB during the sweep\n",
                KiB(m.peakBefore), KiB(m.workingSetBefore), KiB(m.peakAfter),
                KiB(Growth(m.peakBefore, m.peakAfter)));
    std::printf("  peak private bytes (PeakPagefileUsage): %.0f KiB before, %.0f KiB after:"
                " +%.0f KiB\n",
                KiB(m.peakPagefileBefore), KiB(m.peakPagefileAfter),
                KiB(Growth(m.peakPagefileBefore, m.peakPagefileAfter)));
    std::printf("  heap high-water mark of the sweep: %lu bytes (%lu allocations in all);"
                " the sweep took %.2f s\n",
                m.heapPeak, m.allocations, m.seconds);
}

// ---------------------------------------------------------------------------

std::string TempFolderPath() {
    char temp[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    std::string path(temp, length);
    if (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    return path + "\\wyx-junk-bench-" + std::to_string(GetCurrentProcessId());
}

}  // namespace

// The preview of "Remove Junk!" (the sweep with its requests taken, and the
// size of every junk directory summed) against a bare walk of the whole tree
// that sums every file's size from the find data.
void SumSizes(const std::wstring& directory, unsigned long long* bytes) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((directory + L"\\*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const wchar_t* name = entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            *bytes += (static_cast<unsigned long long>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        } else if (!(name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0')))) {
            SumSizes(directory + L"\\" + name, bytes);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

void MeasurePreview(const std::string& top, const JunkPatterns& patterns, int runs) {
    std::vector<double> preview, bare, ratios;
    size_t items = 0;
    for (int run = -1; run < runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool previewFirst = (run + turn) % 2 == 0;
            const double start = Seconds();
            if (previewFirst) {
                std::vector<PreviewItem> found;
                PreviewJunk(top, patterns, &found);
                items = found.size();
            } else {
                unsigned long long bytes = 0;
                SumSizes(Wide(top), &bytes);
            }
            const double elapsed = Seconds() - start;
            if (run >= 0) {
                (previewFirst ? preview : bare).push_back(elapsed);
            }
        }
    }
    for (size_t i = 0; i < preview.size(); ++i) {
        ratios.push_back(preview[i] / bare[i]);
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = Median(preview) / Median(bare);
    std::printf("preview of the tree with 1%% junk: %zu items\n", items);
    std::printf("  median of %d runs: bare walk of the whole tree summing sizes %.1f ms, preview %.1f ms\n", runs,
                Median(bare) * 1000, Median(preview) * 1000);
    std::printf("  ratio preview/bare walk: %.3f  (goal: at most 1.20) %s\n", ratio, ratio <= 1.20 ? "met" : "NOT MET");
    std::printf("  ratios of the single rounds: %.3f to %.3f\n", ratios.front(), ratios.back());
}

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    int runs = 7;
    bool large = false;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sweep-memory" && i + 1 < argc) {
            return SweepForMemory(argv[i + 1]);
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--large") {
            large = true;
        } else if (arg == "--keep") {
            keep = true;
        } else {
            std::printf("usage: junk_sweep_bench [--runs N] [--large] [--keep]\n"
                        "  --runs N   timed runs of each walk per tree (default 7)\n"
                        "  --large    also the memory figures on a tree of 10x the entries\n"
                        "             (minutes under Wine to make and remove)\n"
                        "  --keep     leave the generated trees in place\n");
            return 2;
        }
    }

    const double begin = Seconds();
    const std::string folder = TempFolderPath();
    const std::string cleanTop = folder + "\\clean";
    const std::string junkTop = folder + "\\junk";
    const std::string largeTop = folder + "\\large";
    const JunkPatterns patterns = DefaultPatterns();

    const TreeShape shape = MakeShape(5000);
    const JunkChoice clean = NoJunk(shape);
    const JunkChoice junk = OnePercentJunk(shape);
    std::printf("junk sweep benchmark in %s\n", folder.c_str());
    std::printf("patterns: directories \"%s\", files \"%s\"; deletions recorded, nothing deleted\n",
                kDefaultDirectories, kDefaultFiles);
    std::printf("trees: %zu directories up to %d deep, %zu files, %zu entries each;"
                " the junk tree has %zu obj directories and %zu junk files (%.2f%% of entries)\n",
                shape.Directories(), kMaxDepth, shape.Files(), shape.Entries(),
                junk.objDirectories, junk.junkFiles,
                100.0 * (junk.objDirectories + junk.junkFiles) / shape.Entries());

    int status = 0;
    if (!CreateDirectoryA(folder.c_str(), nullptr)) {
        std::printf("cannot create %s (error %lu)\n", folder.c_str(), GetLastError());
        return 1;
    }
    double start = Seconds();
    if (!BuildTree(cleanTop, shape, clean) || !BuildTree(junkTop, shape, junk)) {
        status = 1;
    }
    std::printf("generated both trees in %.1f s\n\n", Seconds() - start);

    if (status == 0) {
        std::printf("Speed: the sweep against a bare FindFirstFileW/FindNextFileW walk of the same"
                    " directories\n(the bare walk skips directories named as the directory"
                    " patterns, as the sweep does not enter them)\n");
        const SpeedResult cleanSpeed = MeasureSpeed(cleanTop, patterns, runs);
        PrintSpeed("tree without junk:", cleanSpeed, 0, runs);
        const SpeedResult junkSpeed = MeasureSpeed(junkTop, patterns, runs);
        PrintSpeed("tree with 1% junk:", junkSpeed, junk.objDirectories + junk.junkFiles, runs);
        std::printf("\nSpeed of the settings program's preview\n");
        MeasurePreview(junkTop, patterns, runs);

        std::printf(
            "\nMemory of the sweep (it should follow the depth of the tree, not its entries).\n"
            "Each sweep runs alone in a child process, so that its peak working set holds\n"
            "nothing of the trees' generation (Wine keeps a working set as it is when asked to\n"
            "trim it).  The growth is the peak after the sweep less the peak before it: it\n"
            "includes the first use of the enumeration code and the system's buffers of the\n"
            "open searches.  The heap high-water mark counts the bytes that the sweep holds\n"
            "from operator new at once: the paths, names and pattern copies of the levels open.\n");
        PrintMemory("tree without junk", shape, MeasureMemoryInChild(cleanTop));
    }
    if (!keep) {
        start = Seconds();
        RemoveTree(junkTop);
        RemoveTree(cleanTop);
        std::printf("removed the trees in %.1f s\n", Seconds() - start);
    }

    if (status == 0 && large) {
        const TreeShape largeShape = MakeShape(shape.Directories() * 10);
        start = Seconds();
        if (BuildTree(largeTop, largeShape, NoJunk(largeShape))) {
            std::printf("generated the tree of 10x the entries in %.1f s\n", Seconds() - start);
            PrintMemory("tree of 10x the entries, without junk", largeShape,
                        MeasureMemoryInChild(largeTop));
        } else {
            status = 1;
        }
        if (!keep) {
            start = Seconds();
            RemoveTree(largeTop);
            std::printf("removed it in %.1f s\n", Seconds() - start);
        }
    } else if (status == 0) {
        std::printf("(the tree of 10x the entries is made with --large)\n");
    }
    if (!keep) {
        RemoveDirectoryA(folder.c_str());
    }
    std::printf("\ntotal %.1f s\n", Seconds() - begin);
    return status;
}
