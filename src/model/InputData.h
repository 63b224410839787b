#pragma once
// The recorded input event as profiles keep it, and the window message of send mode 2.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/InputRecords.h"

class TPlatform;

// A number at any byte address. The packed record's fields are misaligned, and binding a
// plain misaligned field to a reference (as push_back, std::max or a test assertion do) is
// undefined behaviour; this reads and writes the bytes instead and converts implicitly, so
// the fields still read like numbers.
template <typename T>
struct TUnaligned {
  uint8_t m_Bytes[sizeof(T)];

  operator T() const {
    T value;
    std::memcpy(&value, m_Bytes, sizeof value);
    return value;
  }
  TUnaligned& operator=(T value) {
    std::memcpy(m_Bytes, &value, sizeof value);
    return *this;
  }
  TUnaligned& operator+=(T value) { return *this = static_cast<T>(T(*this) + value); }
};

#pragma pack(push, 1)

// A cursor position packed the way a mouse message carries it in its lParam.
struct TMousePoint {
  union {
    TUnaligned<uint32_t> lParam;
    struct {
      TUnaligned<int16_t> x;
      TUnaligned<int16_t> y;
    };
  };

  TMousePoint() = default;
  // Keeps the low 16 bits of each coordinate, as the lParam of a mouse message does.
  TMousePoint(const TPoint& point) {
    x = static_cast<int16_t>(point.X);
    y = static_cast<int16_t>(point.Y);
  }
  operator TPoint() const { return {x, y}; }
};

// One recorded or edited input event. The profile file stores these 11 bytes verbatim, so
// the layout is fixed: no padding, and the mouse position shares bytes 7-10 with the three
// keyboard fields. A plain record: `TInputData{}` is all zero.
struct TInputData {
  TUnaligned<uint32_t> m_Time;     // ms since the start of the recording; 0 when recorded without timing
  TUnaligned<uint16_t> m_Message;  // mouse: event code (table in CommonDefine.cpp); keyboard: message for send mode 2, or 0
  uint8_t m_Type;                  // 0 keyboard, 1 mouse
  union {
    struct {
      TUnaligned<uint16_t> m_ScanCode;  // as the keyboard hook reports it, without the extended flag
      uint8_t m_VirtualKey;
      uint8_t m_KeyboardFlags;          // bit 0 extended, bit 1 released (as in a keyboard input record)
    };
    TMousePoint m_Point;                // mouse: screen coordinates
  };

  // Stores the event code of a low-level mouse message. Moves are not accepted: the
  // recorder stores them itself. Throws EInternalError for any message it does not know.
  void SetMouseEvent(uint32_t Msg, int32_t mouseData);

  // Conversions of a mouse event code. All but GetMouseData throw EInternalError for a
  // code outside the table; GetMouseData gives 0 then.
  uint32_t GetMouseEvent() const;    // dwFlags of a mouse input record
  int32_t GetMouseData() const;      // mouseData of a mouse input record
  uint32_t GetMouseMessage() const;  // window message for send mode 2
  uint32_t GetMouseParam() const;    // that message's wParam
  int32_t GetButton() const;         // index into the "MOUSE_BUTTONS" names

  // lParam of a mouse message: m_Point in client coordinates of hwndProcess, x in the low
  // and y in the high 16 bits.
  uint32_t GetMousePoint(TPlatform& platform, TWindowHandle hwndProcess) const;

  // lParam of a key message for send mode 2: repeat count 1, the scan code in bits 16-23,
  // bit 24 for an extended key, and for a release the previous-state and transition bits
  // (0xC0000000), as the single-key message builder does it.
  uint32_t GetKeyParam() const;
};

#pragma pack(pop)

static_assert(sizeof(TMousePoint) == 4);
static_assert(sizeof(TInputData) == 11);
static_assert(offsetof(TInputData, m_Time) == 0);
static_assert(offsetof(TInputData, m_Message) == 4);
static_assert(offsetof(TInputData, m_Type) == 6);
static_assert(offsetof(TInputData, m_ScanCode) == 7);
static_assert(offsetof(TInputData, m_VirtualKey) == 9);
static_assert(offsetof(TInputData, m_KeyboardFlags) == 10);
static_assert(offsetof(TInputData, m_Point) == 7);
// Event lists are read and written as raw bytes.
static_assert(std::is_trivially_copyable_v<TInputData>);

using PInputData = TInputData*;

// Whether Code is a mouse event code of the table: a move, or a button, wheel or X button event.
bool IsKnownMouseEvent(uint16_t Code);

// One recording holds at most this many events; the next one discards it, and a file's
// event list holding more is refused.
inline constexpr int32_t MaxRecordedEvents = 8192;

// The keyboard flags an event may hold: extended (bit 0) and released (bit 1).
constexpr uint8_t KnownKeyboardFlags = 0x03;

// One window message of send mode 2.
struct TInputMessage {
  uint32_t Msg = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

