#pragma once
// Profiles for the tests, the fuzz targets and the kill test, and the one comparison of
// two profiles they all use. No test framework here: the fuzz targets include it too.
#include <cstring>
#include <memory>
#include <string>

#include "model/ProfileDefines.h"

inline constexpr TGUID ProfileA{0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};

inline TInputData Event(uint32_t time, uint16_t message, uint8_t type, uint16_t scanCode, uint8_t virtualKey,
                        uint8_t flags) {
  TInputData event{};
  event.m_Time = time;
  event.m_Message = message;
  event.m_Type = type;
  event.m_ScanCode = scanCode;
  event.m_VirtualKey = virtualKey;
  event.m_KeyboardFlags = flags;
  return event;
}

inline THookItem& AddItem(THookProfile& profile, TCommandKind kind) {
  auto item = std::make_unique<THookItem>();
  item->m_Command.m_Type = kind;
  THookItem& added = *item;
  profile.m_Items.Add(std::move(item));
  return added;
}

// One item of every command kind, each field away from its default, and the awkward
// values of every form: top-bit codes, markup and line breaks in text, characters
// outside the basic plane, a text of blanks only.
inline std::unique_ptr<THookProfile> EveryKindProfile(const TGUID& id = ProfileA) {
  auto profile = std::make_unique<THookProfile>();
  profile->m_ID = id;
  profile->m_Name = u"Spiele & <Tests> \u00FC \U0001F3AE";
  profile->m_Applications = {u"C:\\Games\\game.exe", u"D:\\Tools\\ed it.exe"};
  profile->RebuildFileNames();

  THookItem& single = AddItem(*profile, TCommandKind::SingleKey);
  single.m_Name = u"  padded  ";
  single.m_Enabled = false;
  single.m_Repeat = TRepeat::UntilPressedAgain;
  single.m_Delay = -5;
  single.m_Mode = TSendMode::WindowMessages;
  single.m_Hotkey = 0x80000002;
  single.m_Command.m_Data = 0x80F001FF;

  THookItem& multi = AddItem(*profile, TCommandKind::KeySequence);
  multi.m_Hotkey = 0x0021E021;
  multi.m_Command.m_Input = std::make_unique<TCommandInput>();
  multi.m_Command.m_Input->Add(Event(0xFFFFFFFF, 0xFFFF, 0, 0xFFFF, 0xFF, KnownKeyboardFlags));
  multi.m_Command.m_Input->Add(Event(120, 0x0201, 1, 0x3C10, 0xA5, 0x02));
  multi.m_Command.m_Input->Add(Event(0x80000000, 8, 1, 0xFFFF, 0xFF, 0xFF));  // X button 2 up at (-1, -1)

  AddItem(*profile, TCommandKind::MouseFunction).m_Command.m_Data = 9;

  THookItem& text = AddItem(*profile, TCommandKind::Text);
  text.m_Command.m_Text = std::make_unique<TCommandText>();
  text.m_Command.m_Text->m_DelayChar = true;
  text.m_Command.m_Text->m_Delay = 0xFFFFFFF0;
  text.m_Command.m_Text->m_Text = u"  line one\r\nline two <&> \"'\t\U0001F600  ";

  THookItem& blanks = AddItem(*profile, TCommandKind::Text);
  blanks.m_Command.m_Text = std::make_unique<TCommandText>();
  blanks.m_Command.m_Text->m_Text = u"   ";

  THookItem& track = AddItem(*profile, TCommandKind::Playback);
  track.m_Command.m_Input = std::make_unique<TCommandInput>();

  THookItem& shortcut = AddItem(*profile, TCommandKind::Shortcut);
  shortcut.m_Command.m_ShortCut = std::make_unique<TCommandShortcut>();
  shortcut.m_Command.m_ShortCut->m_Application = u"\"C:\\Program Files\\x.exe\" /a <b>";
  shortcut.m_Command.m_ShortCut->m_Directory = u"C:\\Work & Play";

  AddItem(*profile, TCommandKind::HotkeyFunction).m_Command.m_Data = 13;
  AddItem(*profile, TCommandKind::MediaFunction).m_Command.m_Data = 11;
  AddItem(*profile, TCommandKind::Block);
  return profile;
}

// Where two profiles first differ, as "item 3: Text"; empty when they are the same in
// everything a profile document holds (the icon is never stored).
inline std::string ProfileDifference(const THookProfile& a, const THookProfile& b) {
  if (!(a.m_ID == b.m_ID)) return "ID";
  if (a.m_Name != b.m_Name) return "Name";
  if (a.m_Applications != b.m_Applications) return "Applications";
  if (a.m_FileNames != b.m_FileNames) return "file names";
  if (a.m_Items.FCount != b.m_Items.FCount) return "item count";
  for (int32_t i = 0; i < a.m_Items.FCount; ++i) {
    const THookItem& x = a.Get(i);
    const THookItem& y = b.Get(i);
    const std::string where = "item " + std::to_string(i) + ": ";
    if (x.m_Index != i || y.m_Index != i) return where + "m_Index";
    if (x.m_Name != y.m_Name) return where + "Name";
    if (x.m_Enabled != y.m_Enabled) return where + "Enable";
    if (x.m_Repeat != y.m_Repeat) return where + "RepeatType";
    if (x.m_Delay != y.m_Delay) return where + "RepeatDelay";
    if (x.m_Hotkey.Value() != y.m_Hotkey.Value()) return where + "Hotkey";
    if (x.m_Mode != y.m_Mode) return where + "Mode";
    const TCommand& c = x.m_Command;
    const TCommand& d = y.m_Command;
    if (c.m_Type != d.m_Type) return where + "CommandType";
    if (c.m_Data != d.m_Data) return where + "CommandData";
    if (!c.m_Input != !d.m_Input) return where + "Inputs present";
    if (c.m_Input) {
      if (c.m_Input->FCount != d.m_Input->FCount || c.m_Input->FList.size() != d.m_Input->FList.size()) {
        return where + "Count";
      }
      // No bytes to compare in an empty list, and memcmp must not see null.
      if (!c.m_Input->FList.empty() &&
          std::memcmp(c.m_Input->GetBytes(), d.m_Input->GetBytes(), c.m_Input->FList.size() * sizeof(TInputData)) != 0) {
        return where + "Data";
      }
    }
    if (!c.m_Text != !d.m_Text) return where + "Text present";
    if (c.m_Text && (c.m_Text->m_DelayChar != d.m_Text->m_DelayChar || c.m_Text->m_Delay != d.m_Text->m_Delay ||
                     c.m_Text->m_Text != d.m_Text->m_Text)) {
      return where + "Text";
    }
    if (!c.m_ShortCut != !d.m_ShortCut) return where + "ShortCut present";
    if (c.m_ShortCut && (c.m_ShortCut->m_Application != d.m_ShortCut->m_Application ||
                         c.m_ShortCut->m_Directory != d.m_ShortCut->m_Directory)) {
      return where + "ShortCut";
    }
  }
  return {};
}
