/*
 * Collects save steps under FMutex and runs them as one job on the writer's thread. Submit and
 * Flush wake Loop through FWake; Loop reports back through FIdle once a job is done.
 */
#include "persistence/BackgroundWriter.h"

#include <algorithm>
#include <utility>

TBackgroundWriter::TBackgroundWriter(TRun Run, TDone Done, std::chrono::milliseconds Quiet,
                                     std::chrono::milliseconds Longest)
    : FRun(std::move(Run)), FDone(std::move(Done)), FQuiet(Quiet), FLongest(Longest), FThread([this] { Loop(); }) {}

TBackgroundWriter::~TBackgroundWriter() {
  {
    std::lock_guard lock(FMutex);
    FStop = true;
  }
  FWake.notify_all();
  FThread.join();
}

void TBackgroundWriter::Submit(TSaveJob Job) {
  if (Job.empty()) return;
  {
    std::lock_guard lock(FMutex);
    const auto now = std::chrono::steady_clock::now();
    if (FPending.empty()) FFirst = now;
    FLast = now;
    for (TSaveStep& step : Job) {
      // Only the latest content of a file matters; keeping a deleted profile's file aside
      // must still come after its last write.
      if (step.Kind != TSaveStep::KeepAside) {
        // Also drops a pending KeepAside for the same path, since the file is being written anew.
        std::erase_if(FPending, [&](const TSaveStep& pending) { return pending.Path == step.Path; });
      }
      FPending.push_back(std::move(step));
    }
  }
  FWake.notify_all();
}

void TBackgroundWriter::Flush() {
  std::unique_lock lock(FMutex);
  FFlush = true;
  FWake.notify_all();
  // FPending is emptied before the job runs, so FRunning is needed to wait for the job itself.
  FIdle.wait(lock, [this] { return FPending.empty() && !FRunning; });
  FFlush = false;
}

void TBackgroundWriter::Loop() {
  std::unique_lock lock(FMutex);
  for (;;) {
    if (FPending.empty()) {
      if (FStop) return;
      FWake.wait(lock);
      continue;
    }
    // Gathered until the edits pause, but never longer than Longest.
    const auto due = std::min(FLast + FQuiet, FFirst + FLongest);
    // With the default times and a submit every 300 ms from 0, the one at 1200 would allow waiting
    // until 1600, but FFirst caps it at 1500.
    if (!FFlush && !FStop && std::chrono::steady_clock::now() < due) {
      FWake.wait_until(lock, due);
      continue;
    }
    TSaveJob job = std::exchange(FPending, {});
    FRunning = true;
    // Submit can add steps while the disk is busy; they wait for the next round.
    lock.unlock();
    TProfileSaveReport report = FRun(job);
    if (FDone) FDone(std::move(report));
    lock.lock();
    FRunning = false;
    FIdle.notify_all();
  }
}
