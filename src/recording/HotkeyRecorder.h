#pragma once
// Captures a hotkey code from the keyboard hook while a shortcut input control has the
// focus. Running in the hook, it also captures combinations that Windows or other programs
// would act on (Alt+Tab, the Windows key, media keys); the dispatcher swallows them.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Dispatcher.h"
#include "model/HotkeyCode.h"
#include "platform/Platform.h"

// The control the recorder fills.
class THotkeyTarget {
public:
  virtual TKeyUtil HotKey() const = 0;
  // Stores the code and tells the control's owner.
  virtual void StoreHotKey(TKeyUtil Code) = 0;
  virtual void SetDescText(const std::u16string& Text) = 0;
  virtual TWindowHandle TargetWindow() const = 0;

protected:
  ~THotkeyTarget() = default;
};

class TKeyUtilRecorder final : public TKeyRecorderHook {
public:
  // Both must outlive the recorder.
  TKeyUtilRecorder(TPlatform& Platform, THotkeyTarget& Control);

  // One keyboard event; KeyStates already includes it.
  void OnKeyEvent(const TKeyboardHookEvent& l) override;
  bool Fills(const THotkeyTarget& Control) const { return &m_Control == &Control; }

private:
  void Store(TKeyUtil Code);

  TPlatform& m_Platform;
  THotkeyTarget& m_Control;
  uint32_t m_LastInput = 0;  // virtual key of the last key-down handled; 0 after any key-up
};

// The one recorder, published to the dispatcher while a shortcut input has the focus.
void StartHotkeyRecorder(THookDispatcher& Dispatcher, TPlatform& Platform, THotkeyTarget& Control);
void StopHotkeyRecorder(THookDispatcher& Dispatcher);
// Stops the recorder only when it fills Control: when the focus moves from one shortcut
// input to another, the second may have started its own recorder before the first hears
// that it lost the focus.
void StopHotkeyRecorderOf(THookDispatcher& Dispatcher, const THotkeyTarget& Control);
