#pragma once
// Sends input records from a thread of its own, one SendInput call per batch, in the order
// the batches were given.
//
// Under Wine a SendInput call waits until the low-level hooks have taken each record, and
// while it waits it runs the hook calls due to the calling thread. Called on the hook's
// own thread, our delivery would run our hook inside itself, in the middle of the engine's
// work: a task ended by a key the user let go while the task itself was being delivered.
// On this thread nobody waits for the hooks but the sender.
#include <windows.h>

#include <vector>

#include "platform/WorkerThread.h"

class TInputSender {
public:
  TInputSender();

  void Send(std::vector<INPUT> batch) { m_Worker.Post(std::move(batch)); }

private:
  TWorkerThread<std::vector<INPUT>> m_Worker;
};
