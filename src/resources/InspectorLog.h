#pragma once
// What the inspector shows: the events it has read from the dispatcher's ring, at most as
// many as the ring holds, those of them that pass its filter, and the text of each cell in
// the user's language.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/EventRing.h"

class TInspectorLog {
public:
  enum class TColumn { Time, Trigger, Source, Program, Window, Profile, Outcome, Item };
  static constexpr int ColumnCount = 8;
  using TTimeText = std::function<std::u16string(uint32_t Time)>;

  // Appends what a read of the ring brought; beyond the ring's capacity the oldest go.
  void Append(const std::vector<TEventRecord>& Records);
  void Clear();
  // Only the events whose key or button is the trigger of an item in some profile, or all.
  void SetOnlyTriggers(bool Only);
  bool OnlyTriggers() const { return m_OnlyTriggers; }

  // The rows that pass the filter, oldest first.
  int Count() const { return static_cast<int>(m_Shown.size()); }
  const TEventRecord& Row(int Index) const { return m_Events[m_Shown[static_cast<std::size_t>(Index)]]; }
  // A cell's text. Item: the item's name with its kind and repeat, when one is named.
  std::u16string Cell(int Row, TColumn Column, const TTimeText& TimeText) const;

private:
  void Refilter();

  std::deque<TEventRecord> m_Events;
  std::vector<std::size_t> m_Shown;  // into m_Events
  bool m_OnlyTriggers = false;
};
