#pragma once
// The row text and picture of a hotkey item (main window) and of one recorded event
// (item editor's event lists). The functions stand for the methods THookItem.GetName,
// GetImage and TCommandInput.GetName, GetImage, GetTimeString.
//
// Texts come from the language tables; pictures are the image resources' bitmaps, which
// start-up hands over once (SetItemPictures). The core only keeps and returns the
// pointers; it never needs the picture type itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/ProfileDefines.h"

// An event of a kind that has no picture: "Unknown Type:0x<hex>", with the event's
// m_Type, or its m_Message for a mouse event with a code outside the table.
class EUnknownType : public std::runtime_error {
public:
  explicit EUnknownType(uint32_t Value);
};

// The pictures of the event rows, in the order of EventPictureFiles.
enum class TEventPicture : std::size_t {
  KeyDown, KeyUp, MouseMove,
  LeftMouseDown, LeftMouseUp, RightMouseDown, RightMouseUp, MiddleMouseDown, MiddleMouseUp,
  ScrollUp, ScrollDown, ScrollLeft, ScrollRight,
  GoBackDown, GoBackUp, ForwardDown, ForwardUp,
  Count
};

inline constexpr std::size_t KindCount = CommandKindCount;
// The resource files of the kind pictures (by command kind) and of the event pictures (by
// TEventPicture), for start-up to look the bitmaps up by name.
inline constexpr std::array<std::u16string_view, KindCount> KindPictureFiles = {
    u"SingleKey.png", u"MultiKey.png", u"Mouse.png", u"Text.png", u"Track.png",
    u"ShortCut.png",  u"Hotkey.png",   u"Function.png", u"Invalid.png"};
inline constexpr std::array<std::u16string_view, static_cast<std::size_t>(TEventPicture::Count)> EventPictureFiles = {
    u"KeyDown.png",       u"KeyUp.png",          u"MouseMove.png",       u"LeftMouseDown.png", u"LeftMouseUp.png",
    u"RightMouseDown.png", u"RightMouseUp.png",  u"MiddleMouseDown.png", u"MiddleMouseUp.png", u"ScrollUp.png",
    u"ScrollDown.png",    u"ScrollLeft.png",     u"ScrollRight.png",     u"GoBackDown.png",    u"GoBackUp.png",
    u"ForwardDown.png",   u"ForwardUp.png"};

// The bitmaps, owned by the image resources for the whole run.
struct TItemPictures {
  // 0-8 the kind pictures by m_Type, 9-17 their grey copies for disabled items.
  std::array<const TGPBitmap*, 2 * KindCount> Kinds{};
  std::array<const TGPBitmap*, static_cast<std::size_t>(TEventPicture::Count)> Events{};
};

// Start-up, once the language is loaded: builds the disabled mark (" *" + "Disabled") and
// the time format ("%f " + "Seconds"). Throws ETextNotFound.
void InitItemTexts();
// Start-up, once the images are loaded.
void SetItemPictures(const TItemPictures& Pictures);

// The item's name, or without one, what its command derives: the key, the text's first
// characters, the program's file name, the function's name. Throws EInternalError for a
// kind outside 0-8.
std::u16string GetItemBaseName(const THookItem& Item);
// "<base name> (<trigger>)", followed by the disabled mark for a disabled item. A function
// number beyond its language list names nothing. Throws EInternalError for a kind outside 0-8.
std::u16string GetItemName(const THookItem& Item);
// What a screen reader says of the item's row: its name with the trigger (and the disabled
// mark), then the name of its kind of command.
std::u16string GetItemSpokenText(const THookItem& Item);
// The kind picture, grey for a disabled item; not the caller's to free.
const TGPBitmap* GetItemImage(const THookItem& Item);

// A key press or release: its character (scan codes of 255 and above carry a character)
// or the layout's name of its key; a mouse event: its button's name, a move followed by
// "(x,y)". Throws EInternalError for a mouse event code outside the table.
std::u16string GetEventName(const TCommandInput& Input, int32_t Index);
// Throws EUnknownType.
const TGPBitmap* GetEventImage(const TCommandInput& Input, int32_t Index);
// The event's time stamp since the start of the recording: "1.50 s".
std::u16string GetEventTimeString(const TCommandInput& Input, int32_t Index);
// What a screen reader says of the event's row: its time, then its name.
std::u16string GetEventSpokenText(const TCommandInput& Input, int32_t Index);
