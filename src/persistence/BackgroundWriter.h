#pragma once
// Runs save jobs on a thread of its own, so that neither the windows nor the input ever
// wait for a disk, a network share or a virus scanner. Jobs are gathered for a short while
// (a burst of edits becomes one write per file) and run at most Longest after the first of
// them was handed in: a killed process loses at most that much.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "persistence/ProfileStore.h"

class TBackgroundWriter {
public:
  using TRun = std::function<TProfileSaveReport(const TSaveJob&)>;
  // Called on the writer's thread with what a run did.
  using TDone = std::function<void(TProfileSaveReport)>;

  TBackgroundWriter(TRun Run, TDone Done, std::chrono::milliseconds Quiet = std::chrono::milliseconds(400),
                    std::chrono::milliseconds Longest = std::chrono::milliseconds(1500));
  // Runs what is pending, then ends the thread.
  ~TBackgroundWriter();
  TBackgroundWriter(const TBackgroundWriter&) = delete;
  TBackgroundWriter& operator=(const TBackgroundWriter&) = delete;

  // Adds the job's steps to what is pending. A step that writes a file replaces any
  // pending step on that file; a step that keeps a file aside runs after the writes.
  void Submit(TSaveJob Job);
  // Runs what is pending now and returns once it has run (its outcome reported).
  void Flush();

private:
  void Loop();

  TRun FRun;
  TDone FDone;
  std::chrono::milliseconds FQuiet;
  std::chrono::milliseconds FLongest;
  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  TSaveJob FPending;
  std::chrono::steady_clock::time_point FFirst;
  std::chrono::steady_clock::time_point FLast;
  bool FFlush = false;
  bool FRunning = false;
  bool FStop = false;
  std::thread FThread;  // last: starts once everything above is ready
};
