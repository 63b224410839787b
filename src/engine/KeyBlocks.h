#pragma once
// What the dispatcher remembers about the triggers it has fired or refused, so that the
// rest of a key's press-repeat-release sequence, or a button's release, is handled as one
// gesture with the press.
#include <cstdint>

#include "model/Kinds.h"

// One slot per scan code (the extended flag left out, so left and right Ctrl share one),
// each holding the block of that key. Scan codes 255 and above are never blocked.
class TPreventKeyList {
public:
  void AddKey(uint32_t ScanCode, TKeyBlock Block);
  // Keyup: the event is a release. True when the event must be swallowed.
  bool IsPrevent(uint32_t ScanCode, bool Keyup);
  void Clear();

  TKeyBlock Get(uint32_t ScanCode) const { return ScanCode < 256 ? m_Keys[ScanCode] : TKeyBlock::None; }
  // Whether any key is blocked.
  bool Any() const { return m_Blocked != 0; }

private:
  void Set(TKeyBlock& slot, TKeyBlock Block);

  TKeyBlock m_Keys[256] = {};
  int32_t m_Blocked = 0;  // slots that are not None
};

// The mouse counterpart: a fired or refused button trigger swallows that button's next
// release, whatever the item's repeat option. Flags: left, right, middle, either X button.
class TPreventMouseList {
public:
  // The press message of the trigger (0x201, 0x204, 0x207, 0x20B); the wheels set nothing.
  void AddMessage(uint32_t MouseMessage);
  // A release message whose flag is set: clears it and answers true.
  bool IsPrevent(uint32_t MouseMessage);
  void Clear();
  // Whether any button's release is blocked.
  bool Any() const { return (m_Mouses[0] | m_Mouses[1] | m_Mouses[2] | m_Mouses[3]) != 0; }

private:
  uint8_t m_Mouses[4] = {};
};
