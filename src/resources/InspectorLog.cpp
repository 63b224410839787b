/*
 * Keeps a bounded history of hook events and turns their fields into cell text in the user's
 * language. Append, Clear and SetOnlyTriggers change the history or the filter and then call
 * Refilter, which rebuilds the index list that Row reads through. Cell builds its text from the
 * event at each call and stores none of it.
 */
#include "resources/InspectorLog.h"

#include "model/Kinds.h"
#include "resources/Language.h"

namespace {

std::u16string Entry(std::u16string_view Id, std::size_t Index) {
  const std::vector<std::u16string>& list = LookupList(Id);
  return Index < list.size() ? list[Index] : std::u16string();
}

std::u16string ItemText(const TEventRecord& Event) {
  if (Event.Item.Length == 0) return {};
  return std::u16string(Event.Item.View()) + u" (" + Entry(u"ACTION_NAMES", static_cast<std::size_t>(Event.Kind)) +
         u", " + Entry(u"ACTION_REPEAT_DESC", static_cast<std::size_t>(Event.Repeat)) + u")";
}

std::u16string ProfileText(const TEventRecord& Event) {
  if (Event.Reason == TProfileReason::None) return {};
  // Bound reads entry 0 of the list; any other reason that got past the check above reads entry 1.
  const std::size_t reason = Event.Reason == TProfileReason::Bound ? 0 : 1;
  return std::u16string(Event.Profile.View()) + u" (" + Entry(u"INSPECTOR_REASONS", reason) + u")";
}

}  // namespace

void TInspectorLog::Append(const std::vector<TEventRecord>& Records) {
  m_Events.insert(m_Events.end(), Records.begin(), Records.end());
  while (m_Events.size() > TEventRing::Capacity) m_Events.pop_front();
  // Dropping from the front shifts the indices: with two events gone, the one at 5 is now at 3, so
  // m_Shown must be rebuilt before Row is used again.
  Refilter();
}

void TInspectorLog::Clear() {
  m_Events.clear();
  Refilter();
}

void TInspectorLog::SetOnlyTriggers(bool Only) {
  m_OnlyTriggers = Only;
  Refilter();
}

void TInspectorLog::Refilter() {
  m_Shown.clear();
  for (std::size_t i = 0; i < m_Events.size(); ++i) {
    if (!m_OnlyTriggers || m_Events[i].IsTrigger) m_Shown.push_back(i);
  }
}

std::u16string TInspectorLog::Cell(int Index, TColumn Column, const TTimeText& TimeText) const {
  // Row checks no bounds, so Index must lie in 0..Count()-1.
  const TEventRecord& event = Row(Index);
  switch (Column) {
    case TColumn::Time: return TimeText(event.Time);
    case TColumn::Trigger: return event.Trigger != 0 ? TKeyUtil(event.Trigger).ToString() : std::u16string();
    case TColumn::Source: return Entry(u"INSPECTOR_SOURCES", event.Injected ? 1 : 0);
    case TColumn::Program: return std::u16string(event.Process.View());
    case TColumn::Window: return std::u16string(event.Title.View());
    case TColumn::Profile: return ProfileText(event);
    case TColumn::Outcome: return Entry(u"INSPECTOR_OUTCOMES", static_cast<std::size_t>(event.Outcome));
    case TColumn::Item: return ItemText(event);
  }
  return {};
}
