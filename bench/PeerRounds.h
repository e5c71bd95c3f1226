// Timing of peers side by side in one run. The machine may be shared, so every round runs each
// peer once, one after another: a burst of load elsewhere cannot favour one of them. Times are
// the thread's processor time (its own and the kernel's on its behalf), so that the time the
// machine gives to other work while a peer runs is not counted against it.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct PeerTime {
    double best;
    double median;
};

// run(peer) does one peer's whole workload once; the times are in seconds.
template <typename Run>
std::vector<PeerTime> TimeRounds(int peers, int rounds, Run run) {
    std::vector<std::vector<double>> times(peers);
    for (int round = 0; round < rounds; ++round) {
        for (int peer = 0; peer < peers; ++peer) {
            const double start = ThreadSeconds();
            run(peer);
            times[peer].push_back(ThreadSeconds() - start);
        }
    }
    std::vector<PeerTime> result;
    for (std::vector<double>& t : times) {
        std::sort(t.begin(), t.end());
        result.push_back({t.front(), t[t.size() / 2]});
    }
    return result;
}

// Each peer's rate over bytes, names[i] for times[i].
inline void PrintRates(const char* const* names, double bytes, const std::vector<PeerTime>& times) {
    for (size_t peer = 0; peer < times.size(); ++peer) {
        std::printf("  %-12s best %8.1f MB/s  median %8.1f MB/s\n", names[peer], bytes / times[peer].best / 1e6,
                    bytes / times[peer].median / 1e6);
    }
}

// How many times faster ours is than peer (above 1: faster), best against best and median
// against median.
inline void PrintSpeedRatio(const char* ours, const char* peer, PeerTime oursTime, PeerTime peerTime) {
    std::printf("  %s/%s best %.2fx median %.2fx\n", ours, peer, peerTime.best / oursTime.best,
                peerTime.median / oursTime.median);
}

// How many times as long ours takes as peer, best against best and median against median.
inline void PrintTimeRatio(const char* ours, const char* peer, PeerTime oursTime, PeerTime peerTime) {
    std::printf("  %s/%s time best %.3fx median %.3fx\n", ours, peer, oursTime.best / peerTime.best,
                oursTime.median / peerTime.median);
}
