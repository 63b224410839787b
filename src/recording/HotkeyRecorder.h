#pragma once
// Captures a hotkey code from the keyboard hook while a shortcut input control has the
// focus. Running in the hook, it also captures combinations that Windows or other programs
// would act on (Alt+Tab, the Windows key, media keys); the dispatcher swallows them.
#include <cstdint>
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
  // Takes every keyboard event of the dispatcher from here until it is destroyed. All
  // three must outlive the recorder.
  TKeyUtilRecorder(THookDispatcher& Dispatcher, TPlatform& Platform, THotkeyTarget& Control);
  TKeyUtilRecorder(const TKeyUtilRecorder&) = delete;
  TKeyUtilRecorder& operator=(const TKeyUtilRecorder&) = delete;

  // One keyboard event; KeyStates already includes it.
  void OnKeyEvent(const TKeyboardHookEvent& l) override;

private:
  void Store(TKeyUtil Code);

  TPlatform& m_Platform;
  THotkeyTarget& m_Control;
  uint32_t m_LastInput = 0;  // virtual key of the last key-down handled; 0 after any key-up
  TRecorderAttachment m_Attachment;  // last, so it detaches before the rest goes
};
