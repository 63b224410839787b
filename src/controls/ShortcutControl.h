#pragma once
// The edit box in which the user enters a hotkey. It does not read keys itself: while it
// has the focus, the hotkey recorder (fed by the low-level keyboard hook on the input
// thread) hands each new code to it, which stores it and shows the code's text. The control runs that capture itself and only
// stores, notifies and displays: read-only, no input method, and focusing it selects
// nothing, so the caret stays after the text the recorder wrote.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/InputSite.h"
#include "model/HotkeyCode.h"
#include "recording/HotkeyRecorder.h"
#include "forms/Controls.h"

struct TShortcutInputArgs {
  TBounds Bounds{};  // Height 0: as high as one line of the form's font needs
  bool TabStop = true;
  TControl* Parent = nullptr;
};

class TShortcutInput final : public TControl {
public:
  TShortcutInput(TForm& Form, const TShortcutInputArgs& Args);
  // Detaches a running capture first.
  ~TShortcutInput() override;

  // From now on the hotkey recorder fills the control from its entry to its exit. Input
  // and Platform must outlive the control.
  void CaptureHotkeys(TInputSite& Input, TPlatform& Platform);

  TKeyUtil HotKey() const { return FHotKey; }
  // Sets the code, then calls OnHotkey, also for a code equal to the one held. The text
  // stays as it was: a handler reading it sees the previous one. A running capture goes on
  // from this code.
  void StoreHotKey(TKeyUtil Value);
  // Shows the text with the caret after its last character.
  void SetDescText(const std::u16string& Desc);
  // The form: the recorder brings it back to the front.
  TWindowHandle TargetWindow() const;

  std::function<void(TShortcutInput& Sender, TKeyUtil HotKey)> OnHotkey;
  // As for the active control of a form: entered when the control gets the focus, left
  // when another control of its form takes it, or when the form is hidden or disabled (its
  // modal loop ended, or a dialog of its own is in front). Another program or window
  // coming to the front is no exit; the control is still the one its form goes back to.
  std::function<void()> OnEnter;
  std::function<void()> OnExit;

  // The window getting the focus from the control (null: outside this thread), noted
  // before the control hears of the loss.
  void NoteFocusGoesTo(HWND Window) { FFocusGoesTo = Window; }

private:
  struct TCapture {
    TInputSite& Input;
    TPlatform& Platform;
  };
  class TRelay;

  void Command(WORD Code) override;
  void Enter();
  void Exit();
  // Detaches the recorder on the input thread and forgets it; repeatable.
  void StopCapture();
  // A code the recorder stored: kept and told, without going back to the recorder.
  void Stored(TKeyUtil Value);
  // Enter or Esc was held: the form's OK (Confirm) or Cancel.
  void AnswerForm(bool Confirm);
  // Whether losing the focus to FFocusGoesTo leaves the control.
  bool FocusLeavesControl() const;

  TKeyUtil FHotKey;
  std::optional<TCapture> FCapture;
  // Between OnEnter and OnExit.
  bool FEntered = false;
  HWND FFocusGoesTo = nullptr;
  // Between entry and exit, when capturing: the recorder on the input thread and what it
  // fills there. Going away with the control, it detaches from the dispatcher first. OnExit
  // does not run then: its owner is going away too.
  std::unique_ptr<TRelay> FRelay;
  // Work posted to the control from the input thread checks that it is still there.
  std::shared_ptr<int> FAlive = std::make_shared<int>();
};
