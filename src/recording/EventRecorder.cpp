#include "recording/EventRecorder.h"

#include <memory>

#include "model/Settings.h"

namespace {

constexpr uint32_t KeyExtended = 0x01;
constexpr uint32_t KeyReleased = 0x80;
// m_KeyboardFlags of a key record, as in a keyboard input record.
constexpr uint8_t RecordExtended = 0x01;
constexpr uint8_t RecordReleased = 0x02;

constexpr std::uintptr_t MsgMouseMove = 0x200;
constexpr uint8_t MouseRecordType = 1;

// Squared distances from the last recorded position beyond which the pointer counts as
// moved: sparse for plain movement, close for the position of a click.
constexpr int32_t MoveThreshold = 10;
constexpr int32_t ButtonThreshold = 2;

TInputData MouseRecord(const TPoint& Point) {
  TInputData input{};
  input.m_Type = MouseRecordType;
  input.m_Point = Point;
  return input;
}

}  // namespace

uint32_t MultiKeyRecordFlags(uint32_t Options) {
  uint32_t flag = RecordFlagKeys;
  if ((Options & MutikeyRecordDelays) != 0) flag |= RecordFlagTimes;
  if ((Options & MutikeyHookWindow) != 0) flag |= RecordFlagHookWindow;
  return flag;
}

uint32_t TrackRecordFlags(uint32_t Options) {
  uint32_t flag = RecordFlagTimes;
  if ((Options & RecordKeys) != 0) flag |= RecordFlagKeys;
  if ((Options & RecordMouse) != 0) flag |= RecordFlagMouse;
  if ((Options & RecordMouseMove) != 0) flag |= RecordFlagMouseMove;
  return flag;
}

TEventRecorder::TEventRecorder(TEventRecorderSink& frm, uint32_t Flag, int32_t Status, TKeyUtil RecordHotkey,
                               THookDispatcher& Dispatcher)
    : m_frmItem(frm),
      m_RecordHotkey(RecordHotkey),
      m_Flag(Flag),
      m_Status(Status),
      m_Attachment(Dispatcher.AttachEventRecorder(*this)) {}

TEventRecorder::~TEventRecorder() {
  if (m_Destroyed != nullptr) *m_Destroyed = true;
}

uint32_t TEventRecorder::TimeOf(uint32_t Time) {
  if ((m_Flag & RecordFlagTimes) == 0) return 0;
  if (m_StartTime == 0) m_StartTime = Time;
  return Time - m_StartTime;
}

template <typename TCall>
bool TEventRecorder::CallSink(TCall&& Call) {
  // Watches the sink's call. Watches nest: a sink that pumps messages (a message box when
  // its buffer is full) lets the hooks, and so this recorder, run again inside the call;
  // a destruction seen inside is passed on to the call around it.
  struct TWatch {
    TEventRecorder* recorder;
    bool* outer;
    bool destroyed = false;
    ~TWatch() {
      if (!destroyed) {
        recorder->m_Destroyed = outer;
      } else if (outer != nullptr) {
        *outer = true;
      }
    }
  } watch{this, m_Destroyed};
  m_Destroyed = &watch.destroyed;
  Call();
  return !watch.destroyed;
}

bool TEventRecorder::Send(const TInputData& Input) {
  return CallSink([&] { m_frmItem.OnInputEvent(Input); });
}

bool TEventRecorder::PositionStep(const TPoint& Point, uint32_t Time, int32_t Threshold) {
  const int64_t dx = int64_t{m_xMouseLast} - Point.X;
  const int64_t dy = int64_t{m_yMouseLast} - Point.Y;
  if (dx * dx + dy * dy <= Threshold) return true;
  m_xMouseLast = Point.X;
  m_yMouseLast = Point.Y;
  TInputData input = MouseRecord(Point);
  input.m_Time = TimeOf(Time);
  input.m_Message = static_cast<uint16_t>(MsgMouseMove);
  return Send(input);
}

TRecorderVerdict TEventRecorder::OnKeyEvent(const TKeyboardHookEvent& l) {
  const bool released = (l.flags & KeyReleased) != 0;
  if (released) {
    m_LastScanKey = 0;
    m_LastVirtualKey = 0;
  } else {
    // A held modifier repeats its press: only the first one counts. Other keys' repeats
    // are typed, so they are recorded like presses.
    if (l.scanCode == m_LastScanKey && IsModifierKey(m_LastVirtualKey)) return TRecorderVerdict::PassOn;
    m_LastScanKey = l.scanCode;
    m_LastVirtualKey = l.vkCode;
  }

  if (m_Status != RecordingNow && !released && TriggerCode(l) == m_RecordHotkey) {
    // The press belongs to the recording, and so do its repeats and its release.
    if (m_Status == WaitingForHotkey) {
      m_Status = RecordingUntilHotkey;
      m_frmItem.OnInputEventStart();
    } else if (CallSink([this] { m_frmItem.OnInputEventStop(); })) {
      // The sink may destroy this recorder when told; if it did not, the recording is
      // over all the same.
      m_Attachment.Detach();
    }
    return TRecorderVerdict::SwallowKey;
  }
  if (m_Status == WaitingForHotkey) return TRecorderVerdict::PassOn;

  const bool swallow = (m_Flag & RecordFlagHookWindow) != 0;
  if ((m_Flag & RecordFlagKeys) != 0) {
    TInputData input{};
    input.m_Time = TimeOf(l.time);
    input.m_ScanCode = static_cast<uint16_t>(l.scanCode);
    input.m_VirtualKey = static_cast<uint8_t>(l.vkCode);
    input.m_KeyboardFlags = static_cast<uint8_t>(((l.flags & KeyExtended) != 0 ? RecordExtended : 0) |
                                                 (released ? RecordReleased : 0));
    // A sink whose buffer is full ends the recording with this key. It is the last key of
    // the recording, so it is swallowed as the ones before it were; there is no window
    // left to bring back.
    if (!Send(input)) return swallow ? TRecorderVerdict::Swallow : TRecorderVerdict::PassOn;
  }
  if (!swallow) return TRecorderVerdict::PassOn;
  m_frmItem.PreventInputWindow();
  return TRecorderVerdict::Swallow;
}

void TEventRecorder::OnMouseEvent(std::uintptr_t w, const TMouseHookEvent& l) {
  if ((m_Flag & RecordFlagMouse) == 0 || m_Status == WaitingForHotkey) return;
  if (w == MsgMouseMove) {
    if ((m_Flag & RecordFlagMouseMove) != 0) PositionStep(l.pt, l.time, MoveThreshold);
    return;
  }
  // Built first, so that a message without an event code throws before anything is recorded.
  TInputData input = MouseRecord(l.pt);
  input.SetMouseEvent(static_cast<uint32_t>(w), static_cast<int32_t>(l.mouseData));
  // A button or wheel acts where the pointer is: a move there goes first unless the
  // pointer is (nearly) at the last recorded position.
  if (!PositionStep(l.pt, l.time, ButtonThreshold)) return;
  input.m_Time = TimeOf(l.time);
  Send(input);
}
