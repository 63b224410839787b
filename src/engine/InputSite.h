#pragma once
// Where the dispatcher lives, as the windows see it. In the program it runs on the thread of
// the input hooks, so a window that attaches a recorder, or asks what is attached, does it
// through here and never touches the dispatcher from its own thread.
#include <functional>

class THookDispatcher;

class TInputSite {
public:
  // Runs Work with the dispatcher on its thread and returns once it has run. The thread of
  // the hooks never waits for the windows, so this returns promptly.
  virtual void Run(const std::function<void(THookDispatcher&)>& Work) = 0;

protected:
  ~TInputSite() = default;
};

// A dispatcher on the caller's own thread (tools and tests that feed it by hand).
class TSameThreadInputSite final : public TInputSite {
public:
  explicit TSameThreadInputSite(THookDispatcher& Dispatcher) : m_Dispatcher(Dispatcher) {}
  void Run(const std::function<void(THookDispatcher&)>& Work) override { Work(m_Dispatcher); }

private:
  THookDispatcher& m_Dispatcher;
};
