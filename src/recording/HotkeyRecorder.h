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
  // Enter or Esc went down with no modifier held: held for about a second it stands for the
  // dialog's OK or Cancel and is no trigger, so nothing is stored yet. The target times the
  // hold; Code is what a tap of the key stores.
  virtual void BeginHold(TKeyUtil Code) = 0;
  // The held key went up, or another key went down first. True when it was a tap (the hold
  // was not taken as OK or Cancel): the recorder then stores its code as any key's.
  virtual bool EndHold() = 0;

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
  // Ends a hold of Enter or Esc; stores its code when it was a tap.
  void EndHold();

  TPlatform& m_Platform;
  THotkeyTarget& m_Control;
  uint32_t m_LastInput = 0;  // virtual key of the last key-down handled; 0 after any key-up
  uint32_t m_Holding = 0;    // Enter or Esc while held alone; 0 otherwise
  TKeyUtil m_HeldCode;       // what a tap of it stores
  TRecorderAttachment m_Attachment;  // last, so it detaches before the rest goes
};
