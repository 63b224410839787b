#include "model/InputData.h"

#include <cstdio>
#include <string>

#include "model/InternalError.h"
#include "platform/Platform.h"

namespace {

// Low-level mouse messages as the hooks and send mode 2 use them.
constexpr uint32_t MsgMouseMove = 0x200;
constexpr uint32_t MsgLButtonDown = 0x201;
constexpr uint32_t MsgLButtonUp = 0x202;
constexpr uint32_t MsgRButtonDown = 0x204;
constexpr uint32_t MsgRButtonUp = 0x205;
constexpr uint32_t MsgMButtonDown = 0x207;
constexpr uint32_t MsgMButtonUp = 0x208;
constexpr uint32_t MsgMouseWheel = 0x20A;
constexpr uint32_t MsgXButtonDown = 0x20B;
constexpr uint32_t MsgXButtonUp = 0x20C;
constexpr uint32_t MsgMouseHWheel = 0x20E;

// Button messages keep their own number as event code; the wheel and X button events,
// whose message alone is ambiguous, get the small codes 1-8.
struct TMouseEventRow {
  uint16_t Code;
  uint32_t Event;    // MOUSEEVENTF_* of the input record
  int32_t Data;      // mouseData of the input record
  uint32_t Message;  // window message
  uint32_t Param;    // its wParam: button state (MK_*), and wheel delta or X button in the high word
  int32_t Button;    // "MOUSE_BUTTONS" index
};

constexpr TMouseEventRow MouseEvents[] = {
    {0x200, 0x0001, 0, MsgMouseMove, 0, 0},
    {0x201, 0x0002, 0, MsgLButtonDown, 0x0001, 1},
    {0x202, 0x0004, 0, MsgLButtonUp, 0, 1},
    {0x204, 0x0008, 0, MsgRButtonDown, 0x0002, 2},
    {0x205, 0x0010, 0, MsgRButtonUp, 0, 2},
    {0x207, 0x0020, 0, MsgMButtonDown, 0x0010, 3},
    {0x208, 0x0040, 0, MsgMButtonUp, 0, 3},
    {1, 0x0800, 120, MsgMouseWheel, 0x00780000, 4},
    {2, 0x0800, -120, MsgMouseWheel, 0xFF880000, 5},
    {3, 0x1000, 120, MsgMouseHWheel, 0x00780000, 6},
    {4, 0x1000, -120, MsgMouseHWheel, 0xFF880000, 7},
    {5, 0x0080, 1, MsgXButtonDown, 0x00010020, 8},
    {6, 0x0100, 1, MsgXButtonUp, 0x00010000, 8},
    {7, 0x0080, 2, MsgXButtonDown, 0x00020040, 9},
    {8, 0x0100, 2, MsgXButtonUp, 0x00020000, 9},
};

const TMouseEventRow* FindMouseEvent(uint16_t code) {
  for (const TMouseEventRow& row : MouseEvents) {
    if (row.Code == code) return &row;
  }
  return nullptr;
}

const TMouseEventRow& MouseEvent(uint16_t code) {
  const TMouseEventRow* row = FindMouseEvent(code);
  if (row == nullptr) throw EInternalError();
  return *row;
}

}  // namespace

bool IsKnownMouseEvent(uint16_t Code) { return FindMouseEvent(Code) != nullptr; }

void TInputData::SetMouseEvent(uint32_t Msg, int32_t mouseData) {
  const uint32_t xButton = static_cast<uint32_t>(mouseData) >> 16;
  switch (Msg) {
    case MsgLButtonDown:
    case MsgLButtonUp:
    case MsgRButtonDown:
    case MsgRButtonUp:
    case MsgMButtonDown:
    case MsgMButtonUp:
      m_Message = static_cast<uint16_t>(Msg);
      return;
    // A delta of 0 counts as backward / negative, as the recorder has always stored it.
    case MsgMouseWheel:
      m_Message = mouseData < 1 ? 2 : 1;
      return;
    case MsgMouseHWheel:
      m_Message = mouseData < 1 ? 4 : 3;
      return;
    case MsgXButtonDown:
      m_Message = xButton == 1 ? 5 : 7;
      return;
    case MsgXButtonUp:
      m_Message = xButton == 1 ? 6 : 8;
      return;
    default:
      throw EInternalError();
  }
}

uint32_t TInputData::GetMouseEvent() const { return MouseEvent(m_Message).Event; }

int32_t TInputData::GetMouseData() const {
  const TMouseEventRow* row = FindMouseEvent(m_Message);
  return row != nullptr ? row->Data : 0;
}

uint32_t TInputData::GetMouseMessage() const { return MouseEvent(m_Message).Message; }

uint32_t TInputData::GetMouseParam() const { return MouseEvent(m_Message).Param; }

int32_t TInputData::GetButton() const { return MouseEvent(m_Message).Button; }

uint32_t TInputData::GetMousePoint(TPlatform& platform, TWindowHandle hwndProcess) const {
  const TPoint client = platform.ScreenToClient(hwndProcess, m_Point);
  return TMousePoint(client).lParam;
}

uint32_t TInputData::GetKeyParam() const {
  uint32_t param = 1 | (static_cast<uint32_t>(m_ScanCode & 0xFF) << 16);
  if (m_KeyboardFlags & 1) param |= 1u << 24;
  if (m_KeyboardFlags & 2) param += 0xC0000000u;
  return param;
}
