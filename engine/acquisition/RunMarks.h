#pragma once
// The marks that the location-image cutting, the surface references, the
// camera source and the inspector threads exchange during a run besides the
// containers. One set belongs to each ready queue (ReadyQueue::Marks), the
// hand-over of a run between acquisition and inspection, so every party
// reaches the marks of its own run and no thread reads a process-wide flag.
// Set and cleared without a lock: each mark is atomic, so that every read
// sees a whole value.

#include <atomic>

struct RunMarks
{
    // Set by the inspector at the start of a run that is not a
    // single-location run; cleared by the first location it handles. While
    // set, the cutting does not compare an acquisition point's start with
    // the previous point's.
    std::atomic<bool> newRun{false};
    // Set by the cutting at the first block of an acquisition point, cleared
    // at the other blocks; the surface references restart their sample
    // offset while it is set.
    std::atomic<bool> referenceRestart{false};
    // Set by each surface-reference computation, cleared by the cutting at
    // the start of every block; read by the inspector.
    std::atomic<bool> referencesTaken{false};
    // Set by the camera source from a started 3-D scan until its end is
    // waited for; the inspectors pace themselves while it is set.
    std::atomic<bool> scanActive{false};
};
