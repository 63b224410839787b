/*
 * Exercises the profile model in memory: event lists with time stamps, items whose payload depends
 * on their kind, and lists that number what they hold. Small helpers boil a list down to its
 * times, delays or joined names, so a whole state is compared in one line, and both Names helpers
 * also check that each stored index equals its position. Ownership is made visible by pictures
 * that count how often they are freed. The later tests build on these parts, up to looking up a
 * remembered profile and item after the list has changed.
 */
#include "model/ProfileDefines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "model/InternalError.h"

namespace {

// ---- Event lists ----

TInputData KeyEvent(uint32_t time, uint16_t scanCode) {
  TInputData data{};
  data.m_Time = time;
  data.m_ScanCode = scanCode;
  return data;
}

std::vector<uint32_t> Times(const TCommandInput& input) {
  std::vector<uint32_t> times;
  for (int32_t i = 0; i < input.FCount; ++i) times.push_back(input.Get(i)->m_Time);
  return times;
}

// A delay is the time since the event before, and event 0 counts from time 0: the stamps 100, 150,
// 400, 410 give 100, 50, 250, 10.
std::vector<int32_t> Delays(const TCommandInput& input) {
  std::vector<int32_t> delays;
  for (int32_t i = 0; i < input.FCount; ++i) delays.push_back(input.GetDelay(i));
  return delays;
}

class CommandInputTest : public testing::Test {
protected:
  void SetUp() override {
    for (const uint32_t time : {100u, 150u, 400u, 410u}) m_Input.Add(KeyEvent(time, 0x10));
  }
  TCommandInput m_Input;
};

TEST_F(CommandInputTest, AddAppendsCopiesAndNewItemAppendsZeroes) {
  TInputData event = KeyEvent(500, 0x1E);
  // Add returns the index of the new event: the fixture already holds four, so this one is number
  // 4.
  EXPECT_EQ(m_Input.Add(event), 4);
  event.m_Time = 0;  // the list holds its own copy
  EXPECT_EQ(m_Input.Get(4)->m_Time, 500u);

  // The pointer leads to the event in the list itself, not to a copy, so the caller can fill it in
  // place.
  PInputData fresh = m_Input.NewItem();
  EXPECT_EQ(m_Input.FCount, 6);
  EXPECT_EQ(fresh, m_Input.Get(5));
  const TInputData zero{};
  EXPECT_EQ(std::memcmp(fresh, &zero, sizeof zero), 0);
}

TEST_F(CommandInputTest, DeleteMovesLaterEventsDown) {
  struct Case {
    int32_t index;
    std::vector<uint32_t> times;
  };
  const Case cases[] = {
      {0, {150, 400, 410}},
      {1, {100, 400, 410}},
      {3, {100, 150, 400}},
  };
  for (const Case& c : cases) {
    TCommandInput input;
    // Delete changes the list, so each case starts from a fresh copy of the four events.
    m_Input.CopyTo(input);
    input.Delete(c.index);
    // The remaining time stamps are left as they are, so the gap's delay goes to the event that
    // follows: with event 1 gone, the one at 400 comes 300 after the one at 100.
    EXPECT_EQ(Times(input), c.times) << "delete " << c.index;
  }
}

TEST_F(CommandInputTest, DelaysAreDifferencesAndSettingOneKeepsTheOthers) {
  EXPECT_EQ(Delays(m_Input), (std::vector<int32_t>{100, 50, 250, 10}));

  // Event 2 moves from 400 to 150 + 30 = 180, and event 3 moves by the same -220, from 410 to 190.
  // Without that shift its delay of 10 would change.
  m_Input.SetDelay(2, 30);
  EXPECT_EQ(Delays(m_Input), (std::vector<int32_t>{100, 50, 30, 10}));
  EXPECT_EQ(Times(m_Input), (std::vector<uint32_t>{100, 150, 180, 190}));

  // Event 0's delay is its time stamp: zeroing it moves the whole sequence to time 0.
  m_Input.SetDelay(0, 0);
  EXPECT_EQ(Times(m_Input), (std::vector<uint32_t>{0, 50, 80, 90}));
}

TEST(CommandInputDelayTest, TimeStampsWrapAsUnsigned32Bit) {
  TCommandInput input;
  input.Add(KeyEvent(0xFFFFFFF0u, 1));
  input.Add(KeyEvent(0xFFFFFFFAu, 2));
  // 0xFFFFFFF0 + 20 passes the end of 32 bits and leaves 4; the unsigned difference 4 - 0xFFFFFFF0
  // is 20 again, so a delay survives the wrap.
  input.SetDelay(1, 20);
  EXPECT_EQ(input.Get(1)->m_Time, 0x4u);
  EXPECT_EQ(input.GetDelay(1), 20);

  input.SetDelay(1, -6);  // a negative delay is kept as such
  // 0xFFFFFFF0 - 6 is 0xFFFFFFEA, earlier than event 0. The difference reads as -6 only because it
  // is taken as a signed number.
  EXPECT_EQ(input.Get(1)->m_Time, 0xFFFFFFEAu);
  EXPECT_EQ(input.GetDelay(1), -6);
}

TEST_F(CommandInputTest, BytesRoundTripThroughAllocItems) {
  // Deleting first makes sure that the bytes cover just the three events left, close together and
  // in order.
  m_Input.Delete(1);
  const std::vector<uint8_t> bytes(m_Input.GetBytes(),
                                   m_Input.GetBytes() + m_Input.FCount * sizeof(TInputData));

  TCommandInput read;
  read.Add(KeyEvent(1, 1));  // whatever was there before is replaced
  // AllocItems sets the count at once and returns the storage for the caller to fill, so exactly
  // FCount * sizeof(TInputData) bytes have to be written before the list is read.
  uint8_t* target = read.AllocItems(m_Input.FCount);
  std::memcpy(target, bytes.data(), bytes.size());

  EXPECT_EQ(read.FCount, 3);
  EXPECT_EQ(Times(read), (std::vector<uint32_t>{100, 400, 410}));
  EXPECT_EQ(read.Get(2)->m_ScanCode, 0x10);
}

TEST_F(CommandInputTest, CopyToMakesAnIndependentExactCopy) {
  m_Input.Delete(3);
  TCommandInput copy;
  // The target starts with five events and the source has three, so the copy has to shrink the
  // target as well as overwrite it.
  copy.Add(KeyEvent(7, 7));
  copy.Add(KeyEvent(8, 8));
  copy.Add(KeyEvent(9, 9));
  copy.Add(KeyEvent(9, 9));
  copy.Add(KeyEvent(9, 9));
  m_Input.CopyTo(copy);

  EXPECT_EQ(copy.FCount, 3);
  // FCount is kept beside the vector, and the two have to agree after a copy.
  ASSERT_EQ(copy.FList.size(), 3u);
  EXPECT_EQ(std::memcmp(copy.GetBytes(), m_Input.GetBytes(), 3 * sizeof(TInputData)), 0);

  // Zeroing the first delay shifts every event of the copy; the source still starting at 100 shows
  // that they share no storage.
  copy.SetDelay(0, 0);
  EXPECT_EQ(m_Input.Get(0)->m_Time, 100u);
}

TEST_F(CommandInputTest, CleanEmptiesTheList) {
  m_Input.Clean();
  EXPECT_EQ(m_Input.FCount, 0);
  EXPECT_TRUE(m_Input.FList.empty());
  EXPECT_EQ(m_Input.Add(KeyEvent(5, 5)), 0);
}

// ---- Items ----

std::unique_ptr<THookItem> ItemOfKind(TCommandKind kind) {
  auto item = std::make_unique<THookItem>();
  item->m_Command.m_Type = kind;
  switch (kind) {
    case TCommandKind::KeySequence:
    case TCommandKind::Playback:
      item->m_Command.m_Input = std::make_unique<TCommandInput>();
      item->m_Command.m_Input->Add(KeyEvent(0, 0x1E));
      break;
    case TCommandKind::Text:
      item->m_Command.m_Text = std::make_unique<TCommandText>();
      item->m_Command.m_Text->m_Text = u"hello";
      break;
    case TCommandKind::Shortcut:
      item->m_Command.m_ShortCut = std::make_unique<TCommandShortcut>();
      item->m_Command.m_ShortCut->m_Application = u"notepad.exe";
      break;
    default:
      // The kinds without a payload object carry only this number. It is not zero, so a test can
      // tell whether it was released.
      item->m_Command.m_Data = 7;
  }
  return item;
}

// The kind is left out on purpose of this check: releasing an item empties the payload but keeps
// m_Type. An event list without events still counts as a payload, since only the pointer is looked
// at.
bool PayloadIsEmpty(const TCommand& command) {
  return command.m_Data == 0 && !command.m_Input && !command.m_Text && !command.m_ShortCut;
}

TEST(HookItemTest, StartsAsAnEnabledSingleKeyWithDefaults) {
  const THookItem item;
  EXPECT_TRUE(item.m_Enabled);
  EXPECT_EQ(item.m_Repeat, TRepeat::Once);
  EXPECT_EQ(item.m_Delay, 500);
  EXPECT_EQ(item.m_Mode, TSendMode::InputQueue);
  EXPECT_EQ(item.m_Hotkey.Value(), 0u);
  EXPECT_EQ(item.m_Command.m_Type, TCommandKind::SingleKey);
  EXPECT_TRUE(PayloadIsEmpty(item.m_Command));
  const TCommandText text;
  EXPECT_FALSE(text.m_DelayChar);
  EXPECT_EQ(text.m_Delay, 100u);
}

TEST(HookItemTest, ReleaseAllEmptiesEveryKindButBlock) {
  for (int32_t number = 0; number < CommandKindCount; ++number) {
    const auto kind = static_cast<TCommandKind>(number);
    // Block keeps its number when released, so it is checked on its own at the end of the test.
    if (kind == TCommandKind::Block) continue;
    auto item = ItemOfKind(kind);
    item->ReleaseAll();
    EXPECT_TRUE(PayloadIsEmpty(item->m_Command)) << "kind " << number;
    EXPECT_EQ(item->m_Command.m_Type, kind);
  }

  THookItem noList;  // a multi-key item whose event list was never made
  noList.m_Command.m_Type = TCommandKind::KeySequence;
  noList.ReleaseAll();
  EXPECT_TRUE(PayloadIsEmpty(noList.m_Command));

  auto block = ItemOfKind(TCommandKind::Block);
  block->ReleaseAll();
  EXPECT_EQ(block->m_Command.m_Data, 7u);
}

TEST(HookItemTest, HasAdvancedFollowsKindAndRepeat) {
  using enum TCommandKind;
  struct Case {
    TCommandKind kind;
    bool once;
    bool repeating;
  };
  const Case cases[] = {
      {SingleKey, false, true},     {KeySequence, true, true},     {MouseFunction, false, true},
      {Text, true, true},           {Playback, true, true},        {Shortcut, false, false},
      {HotkeyFunction, false, false}, {MediaFunction, false, false}, {Block, false, false},
  };
  for (const Case& c : cases) {
    THookItem item;
    item.m_Command.m_Type = c.kind;
    // A new item repeats once by default, so this reads the first column before the loop below
    // sets the two repeating modes. SingleKey, for example, gives false here and true there.
    EXPECT_EQ(item.HasAdvanced(), c.once) << "kind " << FileValue(c.kind);
    for (const TRepeat repeat : {TRepeat::WhileHeld, TRepeat::UntilPressedAgain}) {
      item.m_Repeat = repeat;
      EXPECT_EQ(item.HasAdvanced(), c.repeating) << "kind " << FileValue(c.kind) << " repeat " << FileValue(repeat);
    }
  }
}

TEST(HookItemTest, CloneCopiesThePayloadOfEveryKindAndTakesASerialOfItsOwn) {
  for (int32_t number = 0; number < CommandKindCount; ++number) {
    SCOPED_TRACE(number);
    const auto original = ItemOfKind(static_cast<TCommandKind>(number));
    original->m_Name = u"name";
    original->m_Hotkey = 0x3C;
    const auto copy = original->Clone();
    EXPECT_NE(copy->m_Serial.Value(), original->m_Serial.Value());
    EXPECT_EQ(copy->m_Name, u"name");
    EXPECT_EQ(copy->m_Hotkey, original->m_Hotkey);
    EXPECT_EQ(copy->m_Command.m_Type, original->m_Command.m_Type);
    EXPECT_EQ(copy->m_Command.m_Data, original->m_Command.m_Data);
    // Each payload is a copy: changing the copy's leaves the original's alone.
    if (copy->m_Command.m_Input) {
      // ItemOfKind put a single event in the list, so the copy's list is empty afterwards while
      // the original still counts 1.
      copy->m_Command.m_Input->Delete(0);
      EXPECT_EQ(original->m_Command.m_Input->FCount, 1);
    }
    if (copy->m_Command.m_Text) {
      copy->m_Command.m_Text->m_Text = u"changed";
      EXPECT_EQ(original->m_Command.m_Text->m_Text, u"hello");
    }
    if (copy->m_Command.m_ShortCut) {
      copy->m_Command.m_ShortCut->m_Application = u"changed";
      EXPECT_EQ(original->m_Command.m_ShortCut->m_Application, u"notepad.exe");
    }
    // Still comparable after the changes above, because those altered the contents of the payloads
    // and removed none of the objects.
    EXPECT_EQ(PayloadIsEmpty(copy->m_Command), PayloadIsEmpty(original->m_Command));
  }
}

TEST(HookItemTest, TakeActionFromKeepsTheItemsIdentityEnabledStateAndTrigger) {
  const auto item = ItemOfKind(TCommandKind::Text);
  item->m_Index = 3;
  item->m_Hotkey = 0x3C;
  // Taken as a plain number before the edit, so that the check at the end does not depend on the
  // item.
  const uint64_t serial = item->m_Serial.Value();
  const auto edited = item->Clone();
  edited->m_Name = u"edited";
  // The temporary item is gone at the end of this statement, so its command is moved out with the
  // event list it owns.
  edited->m_Command = std::move(ItemOfKind(TCommandKind::Playback)->m_Command);
  edited->m_Repeat = TRepeat::WhileHeld;
  edited->m_Delay = 900;
  edited->m_Mode = TSendMode::WindowMessages;
  // Meanwhile the main window disabled the item.
  item->m_Enabled = false;

  item->TakeActionFrom(*edited);
  EXPECT_EQ(item->m_Name, u"edited");
  EXPECT_EQ(item->m_Command.m_Type, TCommandKind::Playback);
  ASSERT_NE(item->m_Command.m_Input, nullptr);
  // The command is replaced as a whole: the old text must not stay behind next to the new event
  // list.
  EXPECT_EQ(item->m_Command.m_Text, nullptr);
  EXPECT_EQ(item->m_Repeat, TRepeat::WhileHeld);
  EXPECT_EQ(item->m_Delay, 900);
  EXPECT_EQ(item->m_Mode, TSendMode::WindowMessages);
  // From here on the values belong to the item and not to the edit. The clone has a serial of its
  // own and was still enabled, so copying either field over would show.
  EXPECT_EQ(item->m_Serial.Value(), serial);
  EXPECT_EQ(item->m_Index, 3);
  EXPECT_FALSE(item->m_Enabled);
  EXPECT_EQ(item->m_Hotkey.Value(), 0x3Cu);
}

class HookItemListTest : public testing::Test {
protected:
  void SetUp() override {
    for (const char16_t* name : {u"a", u"b", u"c", u"d"}) {
      auto item = std::make_unique<THookItem>();
      item->m_Name = name;
      m_List.Add(std::move(item));
    }
  }
  // Uses EXPECT and not ASSERT, because a fatal assertion returns without a value and GoogleTest
  // allows it only in void functions.
  std::u16string Names() const {
    std::u16string names;
    for (int32_t i = 0; i < m_List.FCount; ++i) {
      EXPECT_EQ(m_List.Get(i).m_Index, i);
      names += m_List.Get(i).m_Name;
    }
    return names;
  }
  THookItemList m_List;
};

TEST_F(HookItemListTest, AddNumbersTheNewItem) {
  auto item = std::make_unique<THookItem>();
  // A wrong number on purpose: Add has to overwrite it with the position.
  item->m_Index = 99;
  EXPECT_EQ(m_List.Add(std::move(item)), 4);
  EXPECT_EQ(m_List.FCount, 5);
  EXPECT_EQ(m_List.Get(4).m_Index, 4);
}

TEST_F(HookItemListTest, DeleteMovesAndRenumbersLaterItems) {
  m_List.Delete(3);
  EXPECT_EQ(Names(), u"abc");
  m_List.Delete(0);
  EXPECT_EQ(Names(), u"bc");
  // Only "b" and "c" are left, so this removes the last item and the next line the first, down to
  // an empty list.
  m_List.Delete(1);
  m_List.Delete(0);
  EXPECT_EQ(m_List.FCount, 0);
}

// ---- Profiles ----

TEST(HookProfileTest, FileNamesFollowTheLastDelimiterOrDriveColon) {
  THookProfile profile;
  profile.m_Applications = {u"C:\\Program Files\\App\\app.exe", u"D:tool.exe", u"/usr/bin/run",
                            u"C:\\mixed/dir\\x.exe", u"plain.exe", u"C:\\dir\\"};
  // A leftover entry shows that the names are rebuilt from scratch and not appended.
  profile.m_FileNames = {u"stale"};
  profile.RebuildFileNames();
  // One name for each path, in the same order. A path that ends in a delimiter gives an empty name
  // and is not skipped, so the positions of both lists still match.
  EXPECT_EQ(profile.m_FileNames, (std::vector<std::u16string>{u"app.exe", u"tool.exe", u"run",
                                                              u"x.exe", u"plain.exe", u""}));
  EXPECT_EQ(profile.GetSubString(), u"C:\\Program Files\\App\\app.exe");

  profile.m_Applications.clear();
  profile.RebuildFileNames();
  EXPECT_TRUE(profile.m_FileNames.empty());
  EXPECT_EQ(profile.GetSubString(), u"");
}

TEST(HookProfileTest, GetReachesTheProfilesItems) {
  THookProfile profile;
  profile.m_Items.Add(std::make_unique<THookItem>());
  profile.m_Items.Add(std::make_unique<THookItem>());
  profile.Get(1).m_Name = u"second";
  EXPECT_EQ(profile.m_Items.Get(1).m_Name, u"second");
}

// A picture as the Win32 layer would hand it over; counts how often it is freed.
std::shared_ptr<TGPBitmap> CountedPicture(int& freed) {
  // Only the address serves as a picture; nothing reads through it. The deleter counts instead of
  // deleting, since this storage was never allocated.
  static int storage;
  return std::shared_ptr<TGPBitmap>(reinterpret_cast<TGPBitmap*>(&storage),
                                    [&freed](TGPBitmap*) { ++freed; });
}

TEST(HookProfileTest, DestroyingAProfileFreesOnlyAPictureItOwnsAlone) {
  int sharedFreed = 0;
  int ownFreed = 0;
  std::shared_ptr<TGPBitmap> shared = CountedPicture(sharedFreed);  // held by the image set
  {
    THookProfile first;
    THookProfile second;
    first.m_Icon = shared;
    second.m_Icon = CountedPicture(ownFreed);
  }
  // Leaving the block destroys both profiles. The second held the last reference to its picture,
  // while the local pointer still holds the shared one.
  EXPECT_EQ(ownFreed, 1);
  EXPECT_EQ(sharedFreed, 0);

  THookProfile later;
  later.m_Icon = shared;  // still usable for other profiles
  EXPECT_EQ(later.m_Icon.get(), shared.get());
}

TGUID Guid(uint32_t n) { return TGUID{n, 0, 0, {}}; }

class HookProfileListTest : public testing::Test {
protected:
  static std::unique_ptr<THookProfile> Profile(uint32_t id, const char16_t* name) {
    auto profile = std::make_unique<THookProfile>();
    profile->m_ID = Guid(id);
    profile->m_Name = name;
    // An index no position can have, so a test sees whether the list numbered the profile or left
    // it alone.
    profile->m_Index = -1;
    return profile;
  }
  void Fill() {
    m_List.Append(Profile(1, u"a"));
    m_List.Append(Profile(2, u"b"));
    m_List.Append(Profile(3, u"c"));
  }
  // Checks the index invariant on the way.
  std::u16string Names() const {
    // Checked before the loop, which trusts FCount for its bounds.
    EXPECT_EQ(m_List.FList.size(), static_cast<std::size_t>(m_List.FCount));
    std::u16string names;
    for (int32_t i = 0; i < m_List.FCount; ++i) {
      EXPECT_EQ(m_List.Get(i).m_Index, i);
      names += m_List.Get(i).m_Name;
    }
    return names;
  }
  THookProfileList m_List;
};

TEST_F(HookProfileListTest, AppendAndInsertKeepIndexesEqualToPositions) {
  EXPECT_EQ(m_List.Insert(Profile(1, u"a")).m_Index, 0);  // into an empty list
  EXPECT_EQ(Names(), u"a");

  EXPECT_EQ(m_List.Append(Profile(2, u"b")).m_Index, 1);
  // Insert puts the profile at the front, so "a" and "b" move to 1 and 2, and the order "cab" is
  // checked together with the new indexes.
  m_List.Insert(Profile(3, u"c"));
  EXPECT_EQ(Names(), u"cab");
  EXPECT_EQ(m_List.FCount, 3);
}

TEST_F(HookProfileListTest, DeleteRenumbersFromTheGap) {
  Fill();
  m_List.Delete(2);
  EXPECT_EQ(Names(), u"ab");
  // Removing the first profile moves "b" from 1 to 0; removing the last one above left nothing to
  // renumber.
  m_List.Delete(0);
  EXPECT_EQ(Names(), u"b");
}

TEST_F(HookProfileListTest, ReplaceFreesTheProfileWithTheSameIdAndTakesItsPlace) {
  Fill();
  int oldFreed = 0;
  int newFreed = 0;
  m_List.Get(1).m_Icon = CountedPicture(oldFreed);

  // Matched by its identifier 2, not by its name: the capital letter shows which of the two
  // profiles is in the list afterwards.
  auto replacement = Profile(2, u"B");
  replacement->m_Icon = CountedPicture(newFreed);
  EXPECT_TRUE(m_List.Replace(replacement));

  // On success the list takes ownership and leaves the caller's pointer null; the count for the
  // old picture shows that the replaced profile was destroyed.
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(oldFreed, 1);
  EXPECT_EQ(newFreed, 0);
  EXPECT_EQ(Names(), u"aBc");
}

TEST_F(HookProfileListTest, ReplaceWithAnUnknownIdLeavesListAndProfileAlone) {
  Fill();
  auto stranger = Profile(9, u"z");
  // Remembered as an address, so that the check below can prove the caller still owns the same
  // object after the refusal.
  THookProfile* const kept = stranger.get();

  EXPECT_FALSE(m_List.Replace(stranger));

  EXPECT_EQ(stranger.get(), kept);
  EXPECT_EQ(stranger->m_Index, -1);
  EXPECT_EQ(Names(), u"abc");
}

TEST_F(HookProfileListTest, ClearFreesEveryProfile) {
  Fill();
  int freed = 0;
  m_List.Get(0).m_Icon = CountedPicture(freed);
  m_List.Clear();
  EXPECT_EQ(m_List.FCount, 0);
  EXPECT_EQ(freed, 1);
  // A cleared list can be filled again and numbers from 0.
  m_List.Append(Profile(4, u"d"));
  EXPECT_EQ(Names(), u"d");
}

// An item's place is found again only while the very profile and item are in the list:
// a profile read anew under the same identifier (an import) is another one.
TEST_F(HookProfileListTest, APlaceIsFoundOnlyWhileItsProfileAndItemAreInTheList) {
  const struct {
    const char* what;
    std::function<void(THookProfileList&)> change;
    bool profileFound, itemFound;
  } cases[] = {
      {"nothing changed", [](THookProfileList&) {}, true, true},
      {"another profile inserted before it", [](THookProfileList& l) { l.Insert(Profile(7, u"x")); }, true, true},
      {"the item deleted", [](THookProfileList& l) { l.Get(1).m_Items.Delete(0); }, true, false},
      {"the item deleted and a new one added",
       [](THookProfileList& l) {
         l.Get(1).m_Items.Delete(0);
         l.Get(1).m_Items.Add(std::make_unique<THookItem>());
       },
       true, false},
      {"the profile deleted", [](THookProfileList& l) { l.Delete(1); }, false, false},
      {"the profile replaced by one with its identifier",
       [](THookProfileList& l) {
         auto replacement = Profile(2, u"B");
         replacement->m_Items.Add(std::make_unique<THookItem>());
         l.Replace(replacement);
       },
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_List.Clear();
    Fill();
    THookProfile& profile = m_List.Get(1);
    // Add returns the index and Get turns it into the item in the list. The profile is new in each
    // case, so the item sits at index 0, where the changes above delete it.
    const THookItem& item = m_List.Get(1).m_Items.Get(m_List.Get(1).m_Items.Add(std::make_unique<THookItem>()));
    const TItemPlace itemPlace = PlaceOf(profile, &item);
    // Without an item the place stands for one yet to be added: it leads to the profile but to no
    // item.
    const TItemPlace newItemPlace = PlaceOf(profile);
    // Kept only to compare addresses. Some changes destroy the object, and in those cases a null
    // result is expected instead.
    const THookProfile* const before = &profile;
    const THookItem* const itemBefore = &item;
    c.change(m_List);
    // Inserting another profile moves this one from position 1 to 2, yet the same object must be
    // found, so the lookup cannot rest on the index.
    EXPECT_EQ(FindProfile(m_List, newItemPlace), c.profileFound ? before : nullptr);
    // In the case with a new item, that item takes index 0 in the same profile and must still not
    // pass for the old one.
    EXPECT_EQ(FindItem(m_List, itemPlace), c.itemFound ? itemBefore : nullptr);
    EXPECT_EQ(FindItem(m_List, newItemPlace), nullptr) << "a new item's place names no item";
  }
}

TEST(GuidTest, EqualityComparesEveryPart) {
  TGUID other = DefaultProfileID;
  EXPECT_EQ(other, DefaultProfileID);
  // Flips one bit in the last byte, which a comparison that stops early would miss; the two
  // identifiers below differ only in their first part.
  other.Data4[7] ^= 1;
  EXPECT_FALSE(other == DefaultProfileID);
  EXPECT_FALSE(Guid(1) == Guid(2));
}

}  // namespace
