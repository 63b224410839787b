/*
 * Keeps the profiles, their items and each item's command payload in owning lists, and holds the
 * counter that tells derived data it is out of date. The list methods keep the vector, FCount and
 * every m_Index in step and then call NoteModelChange; editing a public FList directly skips all
 * of that. Event edits and TakeActionFrom leave the counter alone, since they touch no trigger. A
 * caller that must wait stores serials through PlaceOf and later resolves them with FindProfile or
 * FindItem, which return null once the object has gone.
 */
#include "model/ProfileDefines.h"

#include <algorithm>
#include <atomic>

#include "model/InternalError.h"

namespace {

// Keeps m_Index equal to the position from First on, after an insertion or deletion.
template <typename T>
void Renumber(std::vector<std::unique_ptr<T>>& list, int32_t First) {
  for (std::size_t i = static_cast<std::size_t>(First); i < list.size(); ++i) {
    list[i]->m_Index = static_cast<int32_t>(i);
  }
}

// A copy of the payload, or null for none.
template <typename T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& Payload) {
  return Payload ? std::make_unique<T>(*Payload) : nullptr;
}

}  // namespace

// ---- TSerial ----

TSerial::TSerial() {
  // The model lives on the main thread; counting atomically costs nothing and keeps the
  // numbers apart should anything make items elsewhere.
  static std::atomic<uint64_t> last{0};
  // Adding 1 makes the first serial 1, so 0 stays free to mean "no item" in a TItemPlace.
  m_Value = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// ---- TCommandInput ----

int32_t TCommandInput::Add(const TInputData& Item) {
  FList.push_back(Item);
  return FCount++;
}

PInputData TCommandInput::NewItem() {
  FList.push_back(TInputData{});
  ++FCount;
  // Points into the vector's own storage, so a later Add, NewItem or Delete may leave it dangling.
  return &FList.back();
}

void TCommandInput::Delete(int32_t Index) {
  FList.erase(FList.begin() + Index);
  --FCount;
}

void TCommandInput::Clean() {
  // Swapping with an empty temporary gives the buffer back; clear() would keep the capacity.
  std::vector<TInputData>().swap(FList);
  FCount = 0;
}

uint8_t* TCommandInput::AllocItems(int32_t Count) {
  FList.assign(static_cast<std::size_t>(Count), TInputData{});
  FList.shrink_to_fit();
  FCount = Count;
  return GetBytes();
}

uint8_t* TCommandInput::GetBytes() { return reinterpret_cast<uint8_t*>(FList.data()); }

const uint8_t* TCommandInput::GetBytes() const {
  return reinterpret_cast<const uint8_t*>(FList.data());
}

PInputData TCommandInput::Get(int32_t Index) { return &FList[static_cast<std::size_t>(Index)]; }

const TInputData* TCommandInput::Get(int32_t Index) const {
  return &FList[static_cast<std::size_t>(Index)];
}

int32_t TCommandInput::GetDelay(int32_t Index) const {
  const uint32_t time = Get(Index)->m_Time;
  if (Index == 0) return static_cast<int32_t>(time);
  // Unsigned subtraction stays right when the time stamps wrap: 0x00000005 after 0xFFFFFFFB gives
  // 10.
  return static_cast<int32_t>(time - Get(Index - 1)->m_Time);
}

void TCommandInput::SetDelay(int32_t Index, int32_t Value) {
  // With time stamps 100, 250, 400, setting delay 1 to 50 replaces a delay of 150: the shift is
  // -100, held as a wrapped unsigned number, and the stamps become 100, 150, 300. Delay 2 is still
  // 150.
  const uint32_t shift = static_cast<uint32_t>(Value) - static_cast<uint32_t>(GetDelay(Index));
  for (int32_t i = Index; i < FCount; ++i) Get(i)->m_Time += shift;
}

void TCommandInput::CopyTo(TCommandInput& Dest) const {
  // assign() must not read from the vector it is rewriting, so a copy onto itself ends here.
  if (&Dest == this) return;
  Dest.FList.assign(FList.begin(), FList.begin() + FCount);
  Dest.FCount = FCount;
}

// ---- TCommand ----

TCommand::TCommand(const TCommand& Other)
    : m_Type(Other.m_Type),
      m_Data(Other.m_Data),
      m_Input(CopyOf(Other.m_Input)),
      m_Text(CopyOf(Other.m_Text)),
      m_ShortCut(CopyOf(Other.m_ShortCut)) {}

// ---- THookItem ----

void THookItem::ReleaseAll() {
  if (m_Command.m_Type == TCommandKind::Block) return;
  m_Command.m_Data = 0;
  m_Command.m_Input.reset();
  m_Command.m_Text.reset();
  m_Command.m_ShortCut.reset();
}

bool THookItem::HasAdvanced() const {
  switch (m_Command.m_Type) {
    case TCommandKind::SingleKey:
    case TCommandKind::MouseFunction:
      // These two kinds offer the send mode only when they repeat; the kinds below have a fixed
      // answer.
      return m_Repeat != TRepeat::Once;
    case TCommandKind::KeySequence:
    case TCommandKind::Text:
    case TCommandKind::Playback:
      return true;
    case TCommandKind::Shortcut:
    case TCommandKind::HotkeyFunction:
    case TCommandKind::MediaFunction:
    case TCommandKind::Block:
      return false;
  }
  // Reached only when m_Type holds a value that none of the cases names.
  throw EInternalError();
}

// The copy constructor is private, so std::make_unique could not call it; a member using new can.
std::unique_ptr<THookItem> THookItem::Clone() const { return std::unique_ptr<THookItem>(new THookItem(*this)); }

void THookItem::TakeActionFrom(THookItem& Edited) {
  m_Name = std::move(Edited.m_Name);
  // The payload pointers move over, freeing this item's old payload and leaving Edited without
  // one, so Edited is no longer a complete item afterwards.
  m_Command = std::move(Edited.m_Command);
  m_Repeat = Edited.m_Repeat;
  m_Delay = Edited.m_Delay;
  m_Mode = Edited.m_Mode;
}

// ---- Generation ----

namespace {
uint64_t Generation = 1;
}  // namespace

uint64_t ModelGeneration() { return Generation; }

void NoteModelChange() { ++Generation; }

// ---- THookItemList ----

int32_t THookItemList::Add(std::unique_ptr<THookItem> Item) {
  Item->m_Index = FCount;
  FList.push_back(std::move(Item));
  NoteModelChange();
  return FCount++;
}

void THookItemList::Delete(int32_t Index) {
  FList.erase(FList.begin() + Index);
  --FCount;
  // The erased slot now holds the next item, so renumbering starts at Index itself; after deleting
  // the last item the loop has nothing to do.
  Renumber(FList, Index);
  NoteModelChange();
}

THookItem& THookItemList::Get(int32_t Index) { return *FList[static_cast<std::size_t>(Index)]; }

const THookItem& THookItemList::Get(int32_t Index) const {
  return *FList[static_cast<std::size_t>(Index)];
}

// ---- THookProfile ----

THookItem& THookProfile::Get(int32_t Index) { return m_Items.Get(Index); }

const THookItem& THookProfile::Get(int32_t Index) const { return m_Items.Get(Index); }

std::u16string THookProfile::GetSubString() const {
  return m_Applications.empty() ? std::u16string() : m_Applications.front();
}

void THookProfile::RebuildFileNames() {
  m_FileNames.clear();
  m_FileNames.reserve(m_Applications.size());
  for (const std::u16string& path : m_Applications) {
    // The name follows the last folder delimiter, or the colon of a bare drive ("C:app.exe").
    const std::size_t delimiter = path.find_last_of(u"\\/:");
    // "C:\Tools\app.exe" gives "app.exe", and a path without a delimiter is taken whole. One name
    // is pushed per path, so both vectors share their indexes.
    m_FileNames.push_back(delimiter == std::u16string::npos ? path : path.substr(delimiter + 1));
  }
  NoteModelChange();
}

// ---- THookProfileList ----

THookProfile& THookProfileList::Append(std::unique_ptr<THookProfile> Item) {
  Item->m_Index = FCount;
  FList.push_back(std::move(Item));
  ++FCount;
  NoteModelChange();
  return *FList.back();
}

THookProfile& THookProfileList::Insert(std::unique_ptr<THookProfile> Item) {
  FList.insert(FList.begin(), std::move(Item));
  ++FCount;
  // Everything moved up by one, so the numbering starts again from 0, which also sets the new
  // profile's index.
  Renumber(FList, 0);
  NoteModelChange();
  return *FList.front();
}

bool THookProfileList::Replace(std::unique_ptr<THookProfile>& Item) {
  const auto found = std::find_if(FList.begin(), FList.end(), [&](const auto& profile) {
    return profile->m_ID == Item->m_ID;
  });
  if (found == FList.end()) return false;
  // Must come before the move below, which empties Item. The other profiles keep their positions
  // and need no renumbering.
  Item->m_Index = static_cast<int32_t>(found - FList.begin());
  *found = std::move(Item);
  NoteModelChange();
  return true;
}

void THookProfileList::Delete(int32_t Index) {
  FList.erase(FList.begin() + Index);
  --FCount;
  Renumber(FList, Index);
  NoteModelChange();
}

void THookProfileList::Clear() {
  FList.clear();
  FCount = 0;
  NoteModelChange();
}

THookProfile& THookProfileList::Get(int32_t Index) {
  return *FList[static_cast<std::size_t>(Index)];
}

const THookProfile& THookProfileList::Get(int32_t Index) const {
  return *FList[static_cast<std::size_t>(Index)];
}

// ---- TItemPlace ----

TItemPlace PlaceOf(const THookProfile& Profile, const THookItem* Item) {
  return {Profile.m_Serial.Value(), Item != nullptr ? Item->m_Serial.Value() : 0};
}

THookProfile* FindProfile(THookProfileList& List, const TItemPlace& Place) {
  for (const std::unique_ptr<THookProfile>& profile : List.FList) {
    if (profile->m_Serial.Value() == Place.Profile) return profile.get();
  }
  return nullptr;
}

THookItem* FindItem(THookProfileList& List, const TItemPlace& Place) {
  THookProfile* profile = FindProfile(List, Place);
  if (profile == nullptr) return nullptr;
  // Only the place's own profile is searched. A place made without an item holds 0, which matches
  // no serial, so the result is null.
  for (const std::unique_ptr<THookItem>& item : profile->m_Items.FList) {
    if (item->m_Serial.Value() == Place.Item) return item.get();
  }
  return nullptr;
}
