// RepeatedRecords: folds records that repeat into counts, so that a failure
// that happens every frame is one record and then "(repeated N times)" once a
// second, not 60 records a second.
//
// Only errors and warnings fold; info and debug records pass untouched (and
// report only the counts of runs that ended). Two records are the same when
// level, caption and message are equal. Every fault passed in starts or joins
// a run of its key; up to RUNS keys are
// followed at once, so records that alternate (two failing triggers) fold too.
//   - The first record of a run is output as it is.
//   - A repeat is counted, not output. When a second or more has passed since
//     the run's last output, the count is reported at once and starts again.
//   - A run ends when a second passes without a repeat: its count is reported
//     (before the record that noticed it) and the key is forgotten, so the next
//     record of it is output in full.
//   - A record that is not a repeat reports every pending count first, oldest
//     repeat first, so each count comes after the records it stands for and
//     before every later one; the runs go on.
// Counts are never lost: flush reports them all. A count covers at least one
// record that was not output, so folding never outputs more than it was given.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "log/Log.h"

class RepeatedRecords {
public:
    static constexpr size_t RUNS = 8;
    static constexpr uint64_t WINDOW_MS = 1000;

    // Outputs the count of records of a key that were not output.
    using Report = void (*)(int level, const std::string& caption, const std::string& message, uint64_t count);

    // Reports the counts that are due at nowMs, then says whether the record
    // itself is to be output (false: it was counted).
    bool admit(const LogEntry& entry, uint64_t nowMs, Report report);

    // Reports every pending count and forgets every run.
    void flush(Report report);

    // Forgets every run and its count.
    void forget();

private:
    struct Run {
        bool live = false;
        int level = 0;
        std::string caption;
        std::string message;
        uint64_t lastSeenMs = 0;
        uint64_t lastSeenSerial = 0;  // orders runs whose last records share a millisecond
        uint64_t lastOutputMs = 0;  // the first record's or the last count's time
        uint64_t pending = 0;       // repeats since then
    };

    enum class Which { Ended, All };

    Run* find(const LogEntry& entry);
    Run& freeRun();
    // Reports the pending counts of the chosen live runs in the order of their
    // last repeats; ended runs are then forgotten.
    void reportPending(Report report, uint64_t nowMs, Which which);

    std::array<Run, RUNS> runs;
    uint64_t serial = 0;  // counts admitted records
};
