#pragma once
// A thread of its own that handles queued jobs one at a time, in the order they were
// given, so that whoever hands one over never waits for the work. The thread starts with
// the first job; destruction handles what is still queued, then ends the thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

template <typename TJob>
class TWorkerThread {
public:
  // Handle runs on the worker thread for each job; Begin and End, when given, run there
  // once, before the first job and after the last.
  explicit TWorkerThread(std::function<void(TJob&)> Handle, std::function<void()> Begin = {},
                         std::function<void()> End = {})
      : m_Handle(std::move(Handle)), m_Begin(std::move(Begin)), m_End(std::move(End)) {}
  ~TWorkerThread() {
    {
      const std::lock_guard<std::mutex> lock(m_Lock);
      m_Stopping = true;
    }
    m_Wake.notify_one();
    if (m_Thread.joinable()) m_Thread.join();
  }
  TWorkerThread(const TWorkerThread&) = delete;
  TWorkerThread& operator=(const TWorkerThread&) = delete;

  void Post(TJob Job) {
    {
      const std::lock_guard<std::mutex> lock(m_Lock);
      m_Jobs.push_back(std::move(Job));
      if (!m_Thread.joinable()) m_Thread = std::thread(&TWorkerThread::Run, this);
    }
    m_Wake.notify_one();
  }

private:
  void Run() {
    if (m_Begin) m_Begin();
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;) {
      m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
      if (m_Jobs.empty()) break;  // stopping, and everything is handled
      TJob job = std::move(m_Jobs.front());
      m_Jobs.pop_front();
      lock.unlock();
      m_Handle(job);
      lock.lock();
    }
    lock.unlock();
    if (m_End) m_End();
  }

  std::function<void(TJob&)> m_Handle;
  std::function<void()> m_Begin;
  std::function<void()> m_End;
  std::mutex m_Lock;
  std::condition_variable m_Wake;
  std::deque<TJob> m_Jobs;
  bool m_Stopping = false;
  std::thread m_Thread;
};
