/*
 * Queues batches under a lock and sends them from one worker thread. The first Send starts that
 * thread, and later ones only wake it. The destructor sets the stop flag and waits until Run has
 * emptied the queue.
 */
#include "platform/win32/Win32InputSender.h"

#include "platform/win32/Win32InputApi.h"

TInputSender::~TInputSender() {
  {
    const std::lock_guard<std::mutex> lock(m_Lock);
    m_Stopping = true;
  }
  m_Wake.notify_one();
  if (m_Thread.joinable()) m_Thread.join();
}

void TInputSender::Send(std::vector<INPUT> batch) {
  {
    const std::lock_guard<std::mutex> lock(m_Lock);
    m_Batches.push_back(std::move(batch));
    if (!m_Thread.joinable()) m_Thread = std::thread(&TInputSender::Run, this);
  }
  m_Wake.notify_one();
}

void TInputSender::Run() {
  std::unique_lock<std::mutex> lock(m_Lock);
  for (;;) {
    m_Wake.wait(lock, [this] { return m_Stopping || !m_Batches.empty(); });
    if (m_Batches.empty()) return;  // stopping, and everything is sent
    std::vector<INPUT> batch = std::move(m_Batches.front());
    m_Batches.pop_front();
    // Unlocked during the system call, so Send can queue more meanwhile.
    lock.unlock();
    InputApi().SendInput(static_cast<UINT>(batch.size()), batch.data(), sizeof(INPUT));
    lock.lock();
  }
}
