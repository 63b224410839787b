#include "engine/Dispatcher.h"

#include <utility>

#include "engine/ModifierLedger.h"
#include "engine/ProfileManager.h"
#include "model/HotkeyCode.h"
#include "model/InternalError.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "platform/Platform.h"

namespace {

constexpr uint32_t KeyInjected = 0x10;
constexpr uint32_t KeyReleased = 0x80;
constexpr uint32_t MouseInjected = 0x01;

enum class TMouseEventKind { Move, Press, Release, Unknown };

TMouseEventKind MouseEventKind(std::uintptr_t message) {
  switch (message) {
    case 0x200:
      return TMouseEventKind::Move;
    case 0x201: case 0x204: case 0x207: case 0x20A: case 0x20B: case 0x20E:
      return TMouseEventKind::Press;
    case 0x202: case 0x205: case 0x208: case 0x20C:
      return TMouseEventKind::Release;
    default:
      return TMouseEventKind::Unknown;
  }
}

TMouseEventKind ClassifyMouseMessage(std::uintptr_t message) {
  const TMouseEventKind kind = MouseEventKind(message);
  if (kind == TMouseEventKind::Unknown) throw EInternalError();
  return kind;
}

// What the rest of a fired keyboard trigger meets, by the item's repeat option.
TKeyBlock KeyBlockAfter(TRepeat repeat) {
  switch (repeat) {
    case TRepeat::Once: return TKeyBlock::Release;
    case TRepeat::WhileHeld: return TKeyBlock::WhileHeld;
    case TRepeat::UntilPressedAgain: return TKeyBlock::All;
  }
  return TKeyBlock::None;
}

}  // namespace

struct THookDispatcher::TNote {
  TEventRecord Record;
  bool Noted = false;

  TNote(uint32_t time, uint32_t trigger) {
    Record.Time = time;
    Record.Trigger = trigger;
  }
  void Set(TEventOutcome outcome) {
    Record.Outcome = outcome;
    Noted = true;
  }
};

TRecorderAttachment::TRecorderAttachment(TRecorderAttachment&& other) noexcept
    : m_Dispatcher(std::exchange(other.m_Dispatcher, nullptr)), m_Recorder(std::exchange(other.m_Recorder, nullptr)) {}

TRecorderAttachment& TRecorderAttachment::operator=(TRecorderAttachment&& other) noexcept {
  if (this != &other) {
    Detach();
    m_Dispatcher = std::exchange(other.m_Dispatcher, nullptr);
    m_Recorder = std::exchange(other.m_Recorder, nullptr);
  }
  return *this;
}

void TRecorderAttachment::Detach() {
  if (m_Dispatcher != nullptr) m_Dispatcher->Detach(m_Recorder);
  m_Dispatcher = nullptr;
  m_Recorder = nullptr;
}

THookDispatcher::THookDispatcher(TPlatform& platform, TProfileResolver& resolver, THookTaskList& tasks,
                                 TEventRing* Events)
    : m_Platform(platform),
      m_Resolver(resolver),
      m_Tasks(tasks),
      m_OwnProcessId(platform.CurrentProcessId()),
      m_Events(Events) {}

TRecorderAttachment THookDispatcher::AttachKeyRecorder(TKeyRecorderHook& recorder) {
  m_KeyRecorder = &recorder;
  return TRecorderAttachment(*this, static_cast<const void*>(m_KeyRecorder));
}

TRecorderAttachment THookDispatcher::AttachEventRecorder(TEventRecorderHook& recorder) {
  m_EventRecorder = &recorder;
  return TRecorderAttachment(*this, static_cast<const void*>(m_EventRecorder));
}

void THookDispatcher::Detach(const void* recorder) {
  if (static_cast<const void*>(m_KeyRecorder) == recorder) m_KeyRecorder = nullptr;
  if (static_cast<const void*>(m_EventRecorder) == recorder) m_EventRecorder = nullptr;
}

void THookDispatcher::ClearBlocks() {
  m_PreventKeys.Clear();
  m_PreventMouses.Clear();
}

void THookDispatcher::ClearAll() {
  m_Tasks.Clear();
  ClearBlocks();
}

bool THookDispatcher::CannotFire(bool pressOfTrigger, TKeyUtil code) {
  // With nothing running or blocked, clearing everything and ending tasks change nothing,
  // so only an item could make a difference, and a code no profile has names none.
  return !m_AlwaysAskTheSystem && Idle() && (!pressOfTrigger || !m_Resolver.IsTrigger(code));
}

void THookDispatcher::OnHooksReinstalled() {
  // Read first, so that what the tasks let go of is measured against the keys held now.
  ReadKeyStates(m_Platform);
  ClearAll();
  m_Tasks.Modifiers().Forget();
}

void THookDispatcher::NoteUnseenInput(TEventOutcome Why) {
  TNote note(m_Platform.TickCount(), 0);
  if (Why == TEventOutcome::Elevated) {
    NoteInFront(note, Why);
  } else {
    note.Set(Why);
  }
  Keep(note);
}

void THookDispatcher::Describe(TNote& note, uint32_t processId, const TProfileResolver::TResolution& found,
                               const TForegroundGlance::TSeen& seen) {
  TEventRecord& record = note.Record;
  record.ProcessId = processId;
  record.Process.Assign(found.ImageName);
  if (seen.ProcessId == processId) record.Title = seen.Title;
  record.IsTrigger = m_Resolver.IsTrigger(record.Trigger);
  if (found.Profile != nullptr) {
    record.Profile.Assign(found.Profile->m_Name);
    record.Reason = found.Bound ? TProfileReason::Bound : TProfileReason::Default;
  }
  if (found.Item != nullptr) {
    record.Item.Assign(found.Item->m_Name);
    record.Kind = found.Item->m_Command.m_Type;
    record.Repeat = found.Item->m_Repeat;
  }
}

void THookDispatcher::NoteInFront(TNote& note, TEventOutcome outcome) {
  if (m_Events == nullptr) return;
  const TForegroundGlance::TSeen& seen = m_Glance.Look(m_Platform, note.Record.Time);
  note.Record.ProcessId = seen.ProcessId;
  if (outcome == TEventOutcome::NoItem && seen.ProcessId == m_OwnProcessId) {
    outcome = TEventOutcome::OwnWindow;
  } else if (seen.ProcessId != 0) {
    Describe(note, seen.ProcessId, m_Resolver.Resolve(seen.ProcessId, note.Record.Trigger), seen);
  }
  // Another program's input fires nothing here, so it names no item.
  if (outcome == TEventOutcome::Injected) note.Record.Item = {};
  note.Set(outcome);
}

void THookDispatcher::KeepInjected(uint32_t time, TKeyUtil code) {
  TNote note(time, code);
  NoteInFront(note, TEventOutcome::Injected);
  note.Record.Injected = true;
  Keep(note);
}

void THookDispatcher::Keep(const TNote& note) {
  if (m_Events != nullptr && note.Noted) m_Events->Write(note.Record);
}

void THookDispatcher::RunItem(uint32_t processId, const THookItem& item) { m_Tasks.StartTask(processId, item); }

void THookDispatcher::OpenAfterBlock(const TTriggerOutcome& outcome) {
  if (outcome.Open != nullptr) RunShortcut(m_Platform, *outcome.Open);
}

THookDispatcher::TTriggerOutcome THookDispatcher::DispatchTrigger(const TTriggerEvent& event, TNote& note) {
  if (CannotFire(event.Press, event.Code)) {
    // Nothing can happen, so a kept press learns what it met at a glance.
    if (event.Press) NoteInFront(note, TEventOutcome::NoItem);
    return {};
  }

  const uint32_t pid = m_Resolver.GetForegroundProcessId();
  if (pid == 0) {
    if (event.Press) note.Set(TEventOutcome::NoItem);
    return {};
  }
  if (pid == m_OwnProcessId) {
    ClearAll();
    if (event.Press) {
      note.Record.ProcessId = pid;
      note.Set(TEventOutcome::OwnWindow);
    }
    return {};
  }
  if (!event.Press) {
    m_Tasks.OnKeyUp(pid);
    return {};
  }

  const TProfileResolver::TResolution found = m_Resolver.Resolve(pid, event.Code);
  if (m_Events != nullptr) Describe(note, pid, found, m_Glance.Look(m_Platform, note.Record.Time));
  const THookItem* item = found.Item;
  if (item == nullptr || !item->m_Enabled) {
    note.Set(item == nullptr ? TEventOutcome::NoItem : TEventOutcome::Disabled);
    // A key press that fires nothing ends what repeats while held; a button press does not.
    if (event.Key) m_Tasks.OnKeyUp(pid);
    return {};
  }
  note.Set(TEventOutcome::Fired);
  // From here on the trigger is swallowed, whatever the item does.
  m_Tasks.Modifiers().MaskAltAndWindowsTap(m_Platform);
  m_Tasks.Wake();
  if (const TKeyBlock refused = m_Tasks.OnKeyDown(pid, *item); refused != TKeyBlock::None) {
    return {THookDecision::Swallow, refused};
  }
  if (item->m_Command.m_Type == TCommandKind::Block) return {THookDecision::Swallow, TKeyBlock::WhileHeld};
  // A held trigger's repeats open nothing more: one press, one program or page.
  if (item->m_Command.m_Type == TCommandKind::Shortcut) {
    return {THookDecision::Swallow, TKeyBlock::All, item->m_Command.m_ShortCut.get()};
  }
  RunItem(pid, *item);
  return {THookDecision::Swallow, KeyBlockAfter(item->m_Repeat)};
}

THookDecision THookDispatcher::KeyboardHookProc(int code, const TKeyboardHookEvent& event) {
  if (code < 0) return THookDecision::PassOn;
  // Our own synthesized keys (and any other program's) are never triggers and never
  // change the user's key states; the ledger follows what they do to the modifiers.
  if ((event.flags & KeyInjected) != 0) {
    m_Tasks.Modifiers().OnInjectedKey(event);
    m_Tasks.Wake();
    const bool press = (event.flags & KeyReleased) == 0;
    if (m_Events != nullptr && press && event.dwExtraInfo != OwnInputTag) KeepInjected(event.time, TriggerCode(event));
    return THookDecision::PassOn;
  }
  if (event.scanCode > 255) return THookDecision::PassOn;
  UpdateKeyState(event);
  TNote note(event.time, TriggerCode(event));
  const THookDecision decision = DispatchKey(event, note);
  UpdateSystemKeyState(event, decision == THookDecision::PassOn);
  m_Tasks.Modifiers().OnUserKey(event.vkCode, decision == THookDecision::PassOn);
  Keep(note);
  return decision;
}

THookDecision THookDispatcher::DispatchKey(const TKeyboardHookEvent& event, TNote& note) {
  const bool release = (event.flags & KeyReleased) != 0;
  // Shift, Ctrl and Alt are never triggers on their own, but pressing one ends what
  // repeats while held.
  const bool modifier = IsModifierKey(event.vkCode) && !IsLoneWindowsKeyPress(event);
  const bool press = !release && !modifier;

  if (m_PreventKeys.IsPrevent(event.scanCode, release)) {
    if (release) NoteInFront(note, TEventOutcome::Released);
    return THookDecision::Swallow;
  }
  if (press && (m_KeyRecorder != nullptr || m_EventRecorder != nullptr)) note.Set(TEventOutcome::Recording);
  if (m_KeyRecorder != nullptr) {
    m_KeyRecorder->OnKeyEvent(event);
    return THookDecision::Swallow;
  }
  if (m_EventRecorder != nullptr) {
    switch (m_EventRecorder->OnKeyEvent(event)) {
      case TRecorderVerdict::PassOn:
        return THookDecision::PassOn;
      case TRecorderVerdict::SwallowKey:
        m_PreventKeys.AddKey(event.scanCode, TKeyBlock::All);
        return THookDecision::Swallow;
      case TRecorderVerdict::Swallow:
        return THookDecision::Swallow;
    }
  }

  const TTriggerOutcome outcome = DispatchTrigger({press, press ? TKeyUtil(note.Record.Trigger) : TKeyUtil(), true}, note);
  if (outcome.Block != TKeyBlock::None) m_PreventKeys.AddKey(event.scanCode, outcome.Block);
  OpenAfterBlock(outcome);
  return outcome.Decision;
}

THookDecision THookDispatcher::MouseHookProc(int code, std::uintptr_t message, const TMouseHookEvent& event) {
  if (code < 0) return THookDecision::PassOn;
  if ((event.flags & MouseInjected) != 0) {
    if (m_Events != nullptr && event.dwExtraInfo != OwnInputTag && MouseEventKind(message) == TMouseEventKind::Press) {
      KeepInjected(event.time, TKeyUtil::Create(message, event));
    }
    return THookDecision::PassOn;
  }
  if (m_KeyRecorder != nullptr) return THookDecision::PassOn;
  if (m_EventRecorder != nullptr) {
    m_EventRecorder->OnMouseEvent(message, event);
    return THookDecision::PassOn;
  }
  const TMouseEventKind kind = ClassifyMouseMessage(message);
  if (kind == TMouseEventKind::Move) return THookDecision::PassOn;
  const auto msg = static_cast<uint32_t>(message);

  const bool press = kind == TMouseEventKind::Press;
  // A release has the code of its button's press: the message before it.
  TNote note(event.time, TKeyUtil::Create(press ? message : message - 1, event));
  if (kind == TMouseEventKind::Release && m_PreventMouses.IsPrevent(msg)) {
    // The release of a fired button trigger is swallowed (the program never saw the
    // press), yet it still ends a task that repeats while the button is held: otherwise
    // such a task would go on after the button is let go, until some other key or button
    // happened to be released.
    const uint32_t pid = m_Resolver.GetForegroundProcessId();
    if (pid != 0 && pid != m_OwnProcessId) m_Tasks.OnKeyUp(pid);
    NoteInFront(note, TEventOutcome::Released);
    Keep(note);
    return THookDecision::Swallow;
  }

  const TTriggerOutcome outcome = DispatchTrigger({press, press ? TKeyUtil(note.Record.Trigger) : TKeyUtil(), false}, note);
  // A fired or refused button trigger swallows that button's release, whatever the item's
  // repeat option.
  if (outcome.Decision == THookDecision::Swallow) m_PreventMouses.AddMessage(msg);
  OpenAfterBlock(outcome);
  Keep(note);
  return outcome.Decision;
}

void RunShortcut(TPlatform& platform, const TCommandShortcut& Shortcut) {
  platform.OpenShortcut(Shortcut.m_Application, Shortcut.m_Directory);
}
