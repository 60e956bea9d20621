// RepeatedRecords: the runs of repeated records and when their counts are due.
#include "log/RepeatedRecords.h"

#include <algorithm>

bool RepeatedRecords::admit(const LogEntry& entry, uint64_t nowMs, Report report)
{
    reportPending(report, nowMs, Which::Ended);
    // Info and debug records are the engine's and the author's own reports (a
    // word that logs every frame means to): they pass untouched and leave the
    // runs of the faults as they are.
    if (entry.level != LOG_ERROR && entry.level != LOG_WARNING) return true;
    ++serial;
    if (Run* run = find(entry)) {
        run->lastSeenMs = nowMs;
        run->lastSeenSerial = serial;
        ++run->pending;
        if (nowMs - run->lastOutputMs >= WINDOW_MS) {
            report(run->level, run->caption, run->message, run->pending);
            run->pending = 0;
            run->lastOutputMs = nowMs;
        }
        return false;
    }
    reportPending(report, nowMs, Which::All);
    Run& run = freeRun();
    run.live = true;
    run.level = entry.level;
    // assign reuses the strings' storage once the table has warmed up.
    run.caption.assign(entry.caption);
    run.message.assign(entry.message);
    run.lastSeenMs = nowMs;
    run.lastSeenSerial = serial;
    run.lastOutputMs = nowMs;
    run.pending = 0;
    return true;
}

void RepeatedRecords::flush(Report report)
{
    reportPending(report, 0, Which::All);
    forget();
}

void RepeatedRecords::forget()
{
    for (Run& run : runs) {
        run.live = false;
        run.pending = 0;
    }
}

RepeatedRecords::Run* RepeatedRecords::find(const LogEntry& entry)
{
    for (Run& run : runs)
        if (run.live && run.level == entry.level && run.caption == entry.caption && run.message == entry.message)
            return &run;
    return nullptr;
}

RepeatedRecords::Run& RepeatedRecords::freeRun()
{
    // Every count was just reported: the run repeated least recently can go.
    Run* chosen = &runs[0];
    for (Run& run : runs) {
        if (!run.live) return run;
        if (run.lastSeenSerial < chosen->lastSeenSerial) chosen = &run;
    }
    return *chosen;
}

void RepeatedRecords::reportPending(Report report, uint64_t nowMs, Which which)
{
    std::array<Run*, RUNS> due;
    size_t dueCount = 0;
    for (Run& run : runs) {
        if (!run.live) continue;
        if (which == Which::Ended) {
            if (nowMs - run.lastSeenMs < WINDOW_MS) continue;
            run.live = false;  // its strings stay valid until the next record takes the run
        }
        if (run.pending > 0) due[dueCount++] = &run;
    }
    // Oldest repeat first; at most RUNS entries, so an insertion sort does.
    for (size_t i = 1; i < dueCount; ++i)
        for (size_t j = i; j > 0 && due[j]->lastSeenSerial < due[j - 1]->lastSeenSerial; --j)
            std::swap(due[j], due[j - 1]);
    for (size_t i = 0; i < dueCount; ++i) {
        Run& run = *due[i];
        report(run.level, run.caption, run.message, run.pending);
        run.pending = 0;
        run.lastOutputMs = nowMs;
    }
}
