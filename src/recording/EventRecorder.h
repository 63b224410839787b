#pragma once
// Records a macro from the low-level hooks: the keyboard and mouse events the user makes
// while the item editor records, turned into event records with their times. Two kinds:
// a multi-key recording (keys only, from the first event until the recording window
// closes) and a track recording (started and stopped by the record hotkey, and the input
// still reaches the program the user works in).
//
// Only events made by a person reach it: the dispatcher hands it nothing injected, so
// the program's own playback is never recorded.
#include <cstdint>

#include "engine/Dispatcher.h"
#include "model/HotkeyCode.h"
#include "model/InputData.h"

// What the recorder fills: the item editor's recording.
class TEventRecorderSink {
public:
  // A record is ready; it is copied. The sink may end the recording from inside this
  // call (destroy the recorder), for instance when its buffer is full.
  virtual void OnInputEvent(const TInputData& Input) = 0;
  // The record hotkey started a track recording.
  virtual void OnInputEventStart() = 0;
  // The record hotkey ended a track recording: the recording is accepted. The sink may
  // destroy the recorder from inside this call; otherwise it takes no more events.
  virtual void OnInputEventStop() = 0;
  // A key was swallowed under RecordFlagHookWindow: the recording window wants the front back.
  virtual void PreventInputWindow() = 0;

protected:
  ~TEventRecorderSink() = default;
};

// Bits of the recorder's flag (not the configuration's option bits, which differ).
inline constexpr uint32_t RecordFlagKeys = 0x01;
inline constexpr uint32_t RecordFlagMouse = 0x02;       // buttons and wheels
inline constexpr uint32_t RecordFlagTimes = 0x04;       // times relative to the first timed record
inline constexpr uint32_t RecordFlagHookWindow = 0x08;  // swallow every key, keep the window in front
inline constexpr uint32_t RecordFlagMouseMove = 0x20;   // thinned pointer movement

// The recorder's status.
inline constexpr int32_t RecordingNow = 0;          // multi-key: recording from the first event
inline constexpr int32_t WaitingForHotkey = 1;      // track: nothing recorded yet
inline constexpr int32_t RecordingUntilHotkey = 2;  // track: recording until the record hotkey

// The flags of a multi-key recording from its options (bit 0 "Record Delays", bit 2
// "Hook Window"), and of a track recording from its options (bit 0 keys, bit 2 mouse,
// bit 3 mouse movement).
uint32_t MultiKeyRecordFlags(uint32_t Options);
uint32_t TrackRecordFlags(uint32_t Options);

class TEventRecorder final : public TEventRecorderHook {
public:
  // Attached to the dispatcher (and so recording) from here until it is destroyed or the
  // record hotkey ends a track. Sink and Dispatcher must outlive the recorder.
  TEventRecorder(TEventRecorderSink& frm, uint32_t Flag, int32_t Status, TKeyUtil RecordHotkey,
                 THookDispatcher& Dispatcher);
  TEventRecorder(const TEventRecorder&) = delete;
  TEventRecorder& operator=(const TEventRecorder&) = delete;
  ~TEventRecorder();

  // KeyStates already includes the event. The record hotkey is swallowed with its repeats
  // and its release.
  TRecorderVerdict OnKeyEvent(const TKeyboardHookEvent& l) override;
  // Mouse input is never swallowed. Throws EInternalError for a message without an event
  // code.
  void OnMouseEvent(std::uintptr_t w, const TMouseHookEvent& l) override;

  uint32_t Flag() const { return m_Flag; }
  int32_t Status() const { return m_Status; }

private:
  // m_Time of a record made at hook time Time.
  uint32_t TimeOf(uint32_t Time);
  // Calls the sink; false when the sink destroyed this recorder meanwhile, which the
  // caller must not touch any more then.
  template <typename TCall>
  bool CallSink(TCall&& Call);
  // Hands a record to the sink. False when the sink ended the recording meanwhile: this
  // recorder is destroyed then, and the caller must not touch it any more.
  bool Send(const TInputData& Input);
  // Records a move to Point when it lies more than sqrt(Threshold) pixels from the last one.
  // False as Send.
  bool PositionStep(const TPoint& Point, uint32_t Time, int32_t Threshold);

  TEventRecorderSink& m_frmItem;
  TKeyUtil m_RecordHotkey;
  uint32_t m_Flag;
  uint32_t m_StartTime = 0;
  int32_t m_Status;
  int32_t m_xMouseLast = -1;
  int32_t m_yMouseLast = -1;
  uint32_t m_LastScanKey = 0;
  uint32_t m_LastVirtualKey = 0;
  // While a record is with the sink, a flag of that call; the destructor sets it, so Send
  // learns that the sink destroyed this recorder.
  bool* m_Destroyed = nullptr;
  TRecorderAttachment m_Attachment;  // last, so it detaches before the rest goes
};
