#pragma once
// The recording window: a small tool window shown modally right over the item editor's
// record button while a recording runs. It tells the user what to do, counts the recorded
// events and ends the recording: its stop button (multi-key) or the record hotkey (track)
// keeps the events, its cancel button or a full buffer discards them.
//
// The window is the event recorder's sink. Its callbacks arrive inside the low-level hook
// procedures, so they only append and post: the count is shown, and the editor's list
// told, once per turn of the message loop, and the "Buffer Full" message, which waits for the user, once the window's
// modal loop has ended.
#include <windows.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "controls/GraphicsSpeedButtonEx.h"
#include "engine/ModifierLedger.h"
#include "engine/InputSite.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/HotkeyCode.h"
#include "model/ProfileDefines.h"
#include "model/Settings.h"
#include "recording/EventRecorder.h"
#include "forms/MessageBox.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/UiThread.h"

// The two kinds of recording: keys only until the stop button, or a track between two
// presses of the record hotkey.
enum class TRecordMode { MultiKey, Track };

class TfrmActionRecorder : public TForm {
public:
  // RecordButton: the record button's rectangle on the screen; the window's top-left corner
  // goes 1 pixel above and left of the button's. The recorder runs at the dispatcher of
  // Input; Settings hold the recording options. Both must outlive the window. The message
  // box is the program's own unless a test gives another.
  TfrmActionRecorder(HWND Owner, const RECT& RecordButton, TInputSite& Input, const TConfigures& Settings,
                     TMessageBox MessageBox = AppMessageBox);
  ~TfrmActionRecorder() override;

  // The whole recording: empties Events, sets the layout of Mode, starts the event
  // recorder with the flags and status of Mode (options from the settings' Mutikey or
  // Record, the hotkey their RecordHotkey), shows the window modally,
  // then stops the recorder. Events holds what was recorded after OK and is empty after
  // any other result (cancelled, or the buffer was full). Call once.
  TModalResult Record(TRecordMode Mode, TCommandInput& Events);

  // The layouts, also used by Record: multi-key (250 wide, stop disabled, count 0) and
  // track (start hint, the hotkey's text blinking under it).
  void InitForKey();
  void InitForMouse(TKeyUtil RecordHotkey);
  // Shows the number of recorded events: a track's count is followed by the stop hint and
  // the window fits its width to the text; a multi-key count enables the stop button.
  void HintCount(int32_t count);

  // The list Record fills has Count records now (the editor sets its list's row count and
  // selects the last row): once per turn of the message loop while records come in, never
  // inside the hook, and once more when the recording is kept.
  std::function<void(int32_t Count)> OnRecorded;

  // What the event recorder on the input thread reports, handled here, on the window's
  // own thread, in the order it happened: a record, the start and the end of a track, a
  // swallowed key that wants the window back in front.
  void OnInputEvent(const TInputData& Input);
  void OnInputEventStart();
  void OnInputEventStop();
  void PreventInputWindow();

  TLabel lblInfo{*this, {.Bounds = {8, 8, 234, 14}, .NoPrefix = true}};
  TLabel lblHotkey{*this, {.Bounds = {64, 27, 120, 14}, .NoPrefix = true}};
  TGraphicsSpeedButtonEx btnOK{*this, {.Bounds = {8, 66, 120, 28}, .Flat = false}};
  TGraphicsSpeedButtonEx btnCancel{*this, {.Bounds = {142, 66, 100, 28}, .Flat = false}};
  // Key sequences only: how to end one by keyboard, when every key tapped is recorded.
  TLabel lblHoldHint{*this, {.Bounds = {8, 70, 234, 28}, .NoPrefix = true}};
  TTimer tmrBlinkHotkey{500, false};
  // A key sequence's Enter or Esc held down alone: a second of it stops or cancels.
  TTimer tmrHold{1000, false};

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

private:
  void FormCreate();
  void FormPaint(HDC DC) const;
  void BlinkHotkey();
  // The track layout's width from lblInfo's text; lblHotkey centred, cancel at the right.
  void FitTrackWidth(int CancelMargin);
  class TRelay;
  void ShowCountLater();
  void BufferFull();
  // Notes a key record of a key sequence for the hold rule, before it is added.
  void FollowHold(const TInputData& Input);
  // The hold lasted: its records go, and Enter stops (keeping what came before), Esc cancels.
  void HoldElapsed();
  // Hands the records the relay published since the last call to OnInputEvent.
  void TakeRecords();
  // Detaches the recorder on the input thread, then takes its last records; repeatable.
  void StopRecorder();

  TInputSite& FInput;
  const TConfigures& FSettings;
  std::unique_ptr<TRelay> FRelay;  // while recording; may end early (buffer full)
  TMessageBox FMessageBox;
  TCommandInput* FEvents = nullptr;  // the list being recorded, during Record
  std::u16string FHinTKeyUtilStart;
  std::u16string FHinTKeyUtilStop;
  bool FMouse = false;
  int FTimerTick = 0;
  bool FFull = false;
  bool FCountPending = false;
  // Follows a key sequence's records for a held Enter or Esc: the keys down now, the key
  // held (0: none) and where its records begin; once the hold has answered, nothing more
  // is recorded.
  std::bitset<256> FKeysDown;
  TModifierKeys FModifiersDown = 0;
  uint8_t FHeldKey = 0;
  int32_t FHeldFrom = 0;
  bool FAnswered = false;
  // Work posted from a hook callback checks that the window is still there.
  std::shared_ptr<int> FAlive = std::make_shared<int>();
};
