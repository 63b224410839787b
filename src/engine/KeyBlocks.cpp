/*
 * Decides which later events of a key or button are swallowed once its press was handled. AddKey
 * and AddMessage store a block; IsPrevent answers from it and may clear it, so a second call for
 * one event can answer differently.
 */
#include "engine/KeyBlocks.h"

#include <algorithm>
#include <iterator>

void TPreventKeyList::Set(TKeyBlock& slot, TKeyBlock Block) {
  // Each comparison counts as 0 or 1: None to All adds 1, All to WhileHeld adds 0, All to None
  // takes 1 away. A slot written elsewhere would put Any() out of step.
  m_Blocked += (Block != TKeyBlock::None) - (slot != TKeyBlock::None);
  slot = Block;
}

void TPreventKeyList::AddKey(uint32_t ScanCode, TKeyBlock Block) {
  if (ScanCode < 255) Set(m_Keys[ScanCode], Block);
}

bool TPreventKeyList::IsPrevent(uint32_t ScanCode, bool Keyup) {
  if (ScanCode >= 255) return false;
  TKeyBlock& slot = m_Keys[ScanCode];
  switch (slot) {
    // The next event ends this block either way: a release is swallowed, a press passes and so
    // does its release.
    case TKeyBlock::Release:
      Set(slot, TKeyBlock::None);
      return Keyup;
    case TKeyBlock::WhileHeld:
      if (!Keyup) return true;
      Set(slot, TKeyBlock::None);
      return false;
    case TKeyBlock::All:
      if (Keyup) Set(slot, TKeyBlock::None);
      return true;
    case TKeyBlock::None:
      return false;
  }
  return false;
}

void TPreventKeyList::Clear() {
  std::fill(std::begin(m_Keys), std::end(m_Keys), TKeyBlock::None);
  m_Blocked = 0;
}

namespace {

// The flag of a button's press message and of its release message; -1 for the wheels and
// anything else.
int PressFlag(uint32_t message) {
  switch (message) {
    case 0x201: return 0;
    case 0x204: return 1;
    case 0x207: return 2;
    case 0x20B: return 3;
    default: return -1;
  }
}
int ReleaseFlag(uint32_t message) {
  switch (message) {
    case 0x202: return 0;
    case 0x205: return 1;
    case 0x208: return 2;
    case 0x20C: return 3;
    default: return -1;
  }
}

}  // namespace

void TPreventMouseList::AddMessage(uint32_t MouseMessage) {
  const int flag = PressFlag(MouseMessage);
  if (flag >= 0) m_Mouses[flag] = 1;
}

bool TPreventMouseList::IsPrevent(uint32_t MouseMessage) {
  // After press 0x204 set flag 1, the first 0x205 is swallowed and the second passes.
  const int flag = ReleaseFlag(MouseMessage);
  if (flag < 0 || m_Mouses[flag] == 0) return false;
  m_Mouses[flag] = 0;
  return true;
}

void TPreventMouseList::Clear() { std::fill(std::begin(m_Mouses), std::end(m_Mouses), uint8_t{0}); }
