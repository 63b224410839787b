#pragma once
// A behavioural fake of the system interface for the host tests.
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

class TFakePlatform : public TPlatform {
public:
  TFakePlatform() { BuildUsLayout(); }

  // Keyboard layout: a US keyboard, scan code set 1. Key parts above 0xFF are the keys
  // sent with the 0xE0 prefix (extended keys).
  uint32_t MapKeyEx(uint32_t code, uint32_t mapType) override { return MapLayout(code, mapType); }
  uint32_t MapKey(uint32_t code, uint32_t mapType) override { return MapLayout(code, mapType); }
  int16_t CharKeyScan(char16_t ch) override {
    static constexpr std::u16string_view ShiftedDigits = u")!@#$%^&*(";
    static constexpr struct { uint8_t vk; char16_t plain, shifted; } Oem[] = {
        {0xBA, u';', u':'}, {0xBB, u'=', u'+'}, {0xBC, u',', u'<'}, {0xBD, u'-', u'_'},
        {0xBE, u'.', u'>'}, {0xBF, u'/', u'?'}, {0xC0, u'`', u'~'}, {0xDB, u'[', u'{'},
        {0xDC, u'\\', u'|'}, {0xDD, u']', u'}'}, {0xDE, u'\'', u'"'}};
    constexpr int16_t Shift = 0x100, Ctrl = 0x200;
    if (ch >= u'a' && ch <= u'z') return static_cast<int16_t>(ch - u'a' + u'A');
    if (ch >= u'A' && ch <= u'Z') return static_cast<int16_t>(Shift | ch);
    if (ch >= u'0' && ch <= u'9') return static_cast<int16_t>(ch);
    if (const auto i = ShiftedDigits.find(ch); i != std::u16string_view::npos) return static_cast<int16_t>(Shift | (u'0' + i));
    for (const auto& key : Oem) {
      if (ch == key.plain) return key.vk;
      if (ch == key.shifted) return static_cast<int16_t>(Shift | key.vk);
    }
    switch (ch) {
      case u' ': case u'\b': case u'\t': case u'\r': case 0x1B: return static_cast<int16_t>(ch);
      case u'\n': return Ctrl | 0x0D;
      default: break;
    }
    if (ch >= 1 && ch <= 26) return static_cast<int16_t>(Ctrl | (u'A' + ch - 1));  // Ctrl+letter
    return -1;
  }
  // GetKeyNameText: scan code in bits 16-23, extended flag in bit 24. An extended key
  // without a name of its own gets its plain twin's name, as Windows does.
  std::u16string KeyNameText(int32_t lParam) override {
    const uint32_t scan = (static_cast<uint32_t>(lParam) >> 16) & 0xFF;
    const bool extended = (lParam & (1 << 24)) != 0;
    const std::u16string& name = m_Keys[scan | (extended ? 0x100 : 0)].name;
    return name.empty() && extended ? m_Keys[scan].name : name;
  }

  // Windows: each known window has a client origin in screen coordinates.
  void SetClientOrigin(TWindowHandle window, TPoint origin) { m_ClientOrigins[window] = origin; }
  TPoint ScreenToClient(TWindowHandle window, TPoint screen) override {
    const TPoint origin = m_ClientOrigins[window];
    return {screen.X - origin.X, screen.Y - origin.Y};
  }
  bool WindowExists(TWindowHandle window) override { return m_Windows.contains(window); }
  TScreenArea VirtualScreen() override { return m_VirtualScreen; }
  // The window comes to the front, and with it its process (the own one, for the tests).
  void BringToFront(TWindowHandle window) override {
    m_BroughtToFront.push_back(window);
    m_ForegroundProcessId = m_OwnProcessId;
  }
  std::vector<TWindowHandle> m_BroughtToFront;

  // Processes and the foreground, set by the test.
  struct TFakeProcess {
    uint32_t processId = 0;
    uint32_t sessionId = 1;
    std::u16string imageName;
  };
  uint32_t CurrentProcessId() override { return m_OwnProcessId; }
  uint32_t ForegroundProcessId() override { return m_ForegroundProcessId; }
  // The secure desktop, or a process of higher rights in front.
  bool ForegroundOutranksUs() override { return m_ForegroundOutranks || ProcessOutranksUs(m_ForegroundProcessId); }
  bool ProcessOutranksUs(uint32_t processId) override { return m_OutrankingProcesses.contains(processId); }
  bool m_ForegroundOutranks = false;
  std::set<uint32_t> m_OutrankingProcesses;
  // Each process has one window, whose handle is its id; the one in front has the title.
  TWindowHandle ForegroundWindow() override { return m_ForegroundProcessId; }
  uint32_t WindowProcessId(TWindowHandle window) override {
    ++m_WindowProcessQueries;
    return static_cast<uint32_t>(window);
  }
  std::size_t WindowTitle(TWindowHandle window, std::span<char16_t> title) override {
    ++m_WindowTitleQueries;
    if (window != m_ForegroundProcessId) return 0;
    const std::size_t count = std::min(m_ForegroundTitle.size(), title.size());
    std::copy_n(m_ForegroundTitle.begin(), count, title.begin());
    return count;
  }
  int m_WindowProcessQueries = 0;
  int m_WindowTitleQueries = 0;
  TWindowHandle ForegroundFocusWindow() override { return m_FocusWindow; }
  uint32_t CurrentSessionId() override { return m_SessionId; }
  std::size_t ProcessImageName(uint32_t processId, std::span<char16_t> name) override {
    ++m_ImageNameQueries;
    if (m_ProcessQueryFails) return 0;
    for (const TFakeProcess& process : m_Processes) {
      if (process.processId != processId || process.sessionId == 0) continue;
      if (m_SessionId != 0 && process.sessionId != m_SessionId) continue;
      const std::size_t count = std::min(process.imageName.size(), name.size());
      std::copy_n(process.imageName.begin(), count, name.begin());
      return count;
    }
    return 0;
  }
  bool QueryProcesses(TProcessVisitor& visitor) override {
    ++m_ProcessQueries;
    if (m_ProcessQueryFails) return false;
    for (const TFakeProcess& process : m_Processes) {
      visitor.VisitProcess(process.processId, process.sessionId, process.imageName);
    }
    return true;
  }

  // Delivery: everything sent is recorded, one entry per call.
  uint32_t TimeGetTime() override { return m_Now; }
  uint32_t SendInputRecords(const TInputRecord* records, uint32_t count) override {
    m_SentInputs.emplace_back(records, records + count);
    // Our input reaches the system at once, on the same clock.
    m_LastOwnInput = m_LastInput = m_Now;
    return count;
  }
  uint32_t TickCount() override { return m_Now; }
  uint32_t LastInputTime() override { return m_LastInput; }
  uint32_t LastOwnInputTime() override { return m_LastOwnInput; }
  bool KeyHeld(uint32_t vk) override { return m_HeldKeys.contains(vk); }
  struct TPostedMessage {
    TWindowHandle window = 0;
    uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    friend bool operator==(const TPostedMessage&, const TPostedMessage&) = default;
  };
  bool PostWindowMessage(TWindowHandle window, uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override {
    m_PostedMessages.push_back({window, message, wParam, lParam});
    return true;
  }
  struct TOpenedShortcut {
    std::u16string application;
    std::u16string directory;
    friend bool operator==(const TOpenedShortcut&, const TOpenedShortcut&) = default;
  };
  void OpenShortcut(const std::u16string& application, const std::u16string& directory) override {
    m_OpenedShortcuts.push_back({application, directory});
    if (m_WhileOpening) m_WhileOpening();
  }
  // Runs inside OpenShortcut: what a shell call that pumps messages lets in meanwhile.
  std::function<void()> m_WhileOpening;

  // The task timer: the test fires ticks by hand with FireTaskTimer.
  void StartTaskTimer(TTaskTimerSink& sink) override { m_TimerSink = &sink; }
  void StopTaskTimer() override { m_TimerSink = nullptr; }
  bool TaskTimerRunning() const { return m_TimerSink != nullptr; }
  void FireTaskTimer() {
    if (m_TimerSink != nullptr) m_TimerSink->OnTaskTimer();
  }

  // State a test sets or inspects directly.
  uint32_t m_Now = 0;
  uint32_t m_OwnProcessId = 1000;
  uint32_t m_ForegroundProcessId = 0;
  std::u16string m_ForegroundTitle;
  TWindowHandle m_FocusWindow = 0;
  std::set<TWindowHandle> m_Windows;
  TScreenArea m_VirtualScreen{0, 0, 1920, 1080};
  std::vector<TFakeProcess> m_Processes;
  bool m_ProcessQueryFails = false;
  int m_ProcessQueries = 0;
  int m_ImageNameQueries = 0;
  uint32_t m_SessionId = 1;
  std::vector<std::vector<TInputRecord>> m_SentInputs;
  std::vector<TPostedMessage> m_PostedMessages;
  std::vector<TOpenedShortcut> m_OpenedShortcuts;
  uint32_t m_LastInput = 0;
  uint32_t m_LastOwnInput = 0;
  std::set<uint32_t> m_HeldKeys;  // what the keyboard holds now, by virtual key

private:
  struct TFakeKey {
    uint8_t vk = 0;
    std::u16string name;
  };

  void BuildUsLayout() {
    const auto row = [this](uint16_t firstKey, std::u16string_view keys) {
      for (const char16_t key : keys) m_Keys[firstKey++] = {static_cast<uint8_t>(key), std::u16string(1, key)};
    };
    row(0x02, u"1234567890");
    row(0x10, u"QWERTYUIOP");
    row(0x1E, u"ASDFGHJKL");
    row(0x2C, u"ZXCVBNM");
    static const struct { uint16_t key; uint8_t vk; const char16_t* name; } Others[] = {
        {0x01, 0x1B, u"Esc"}, {0x0C, 0xBD, u"-"}, {0x0D, 0xBB, u"="}, {0x0E, 0x08, u"Backspace"},
        {0x0F, 0x09, u"Tab"}, {0x1A, 0xDB, u"["}, {0x1B, 0xDD, u"]"}, {0x1C, 0x0D, u"Enter"},
        {0x1D, 0xA2, u"Ctrl"}, {0x27, 0xBA, u";"}, {0x28, 0xDE, u"'"}, {0x29, 0xC0, u"`"},
        {0x2A, 0xA0, u"Shift"}, {0x2B, 0xDC, u"\\"}, {0x33, 0xBC, u","}, {0x34, 0xBE, u"."},
        {0x35, 0xBF, u"/"}, {0x36, 0xA1, u"Right Shift"}, {0x37, 0x6A, u"Num *"}, {0x38, 0xA4, u"Alt"},
        {0x39, 0x20, u"Space"}, {0x3A, 0x14, u"Caps Lock"}, {0x3B, 0x70, u"F1"}, {0x3C, 0x71, u"F2"},
        {0x3D, 0x72, u"F3"}, {0x3E, 0x73, u"F4"}, {0x3F, 0x74, u"F5"}, {0x40, 0x75, u"F6"},
        {0x41, 0x76, u"F7"}, {0x42, 0x77, u"F8"}, {0x43, 0x78, u"F9"}, {0x44, 0x79, u"F10"},
        {0x57, 0x7A, u"F11"}, {0x58, 0x7B, u"F12"},
        // Extended keys. Volume Mute and Browser Back have no names of their own.
        {0x11C, 0x0D, u"Num Enter"}, {0x11D, 0xA3, u"Right Ctrl"}, {0x120, 0xAD, u""},
        {0x135, 0x6F, u"Num /"}, {0x138, 0xA5, u"Right Alt"}, {0x147, 0x24, u"Home"},
        {0x148, 0x26, u"Up"}, {0x149, 0x21, u"Page Up"}, {0x14B, 0x25, u"Left"},
        {0x14D, 0x27, u"Right"}, {0x14F, 0x23, u"End"}, {0x150, 0x28, u"Down"},
        {0x151, 0x22, u"Page Down"}, {0x152, 0x2D, u"Insert"}, {0x153, 0x2E, u"Delete"},
        {0x15B, 0x5B, u"Left Windows"}, {0x15C, 0x5C, u"Right Windows"}, {0x15D, 0x5D, u"Application"},
        {0x16A, 0xA6, u""}};
    for (const auto& key : Others) m_Keys[key.key] = {key.vk, key.name};
  }

  uint32_t MapLayout(uint32_t code, uint32_t mapType) const {
    switch (mapType) {
      case 0:    // virtual key to scan code, extended keys without their prefix
      case 4: {  // ... and with it
        // The generic Shift, Ctrl and Alt are the left keys.
        const uint32_t vk = code >= 0x10 && code <= 0x12 ? 0xA0 + 2 * (code - 0x10) : code;
        for (uint32_t key = 1; key < m_Keys.size(); ++key) {
          if (m_Keys[key].vk != vk) continue;
          return mapType == 4 && key > 0xFF ? 0xE000 | (key & 0xFF) : key & 0xFF;
        }
        return 0;
      }
      case 1:    // scan code (0xE0 prefix for extended) to virtual key, left and right alike
      case 3: {  // ... telling left from right
        uint32_t key = code;
        if ((code & 0xFF00) == 0xE000) key = 0x100 | (code & 0xFF);
        else if (code > 0xFF) return 0;
        const uint32_t vk = m_Keys[key].vk;
        if (mapType == 1 && vk >= 0xA0 && vk <= 0xA5) return 0x10 + (vk - 0xA0) / 2;
        return vk;
      }
      default:
        return 0;
    }
  }

  std::array<TFakeKey, 512> m_Keys;  // by key part
  std::map<TWindowHandle, TPoint> m_ClientOrigins;
  TTaskTimerSink* m_TimerSink = nullptr;
};
