#pragma once
// Reading a file that another program holds for a moment (a backup tool, a virus scanner,
// an editor): such a file is not damaged, so it is tried again briefly before the caller
// treats it as locked (TFileContents::Locked) and leaves it alone.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/FileSystem.h"

struct TLockRetry {
  int Attempts = 5;                           // reads in all, the first included
  std::chrono::milliseconds Pause{200};       // between two reads
};

// What the user is told about a file still locked after the retries.
inline std::u16string LockedFileReason(const std::u16string& SystemText) {
  return SystemText + u"\n" +
         Utf8ToUtf16("Another program holds the file: it is left as it is and read at the next start.");
}

inline TFileContents ReadUnlessLocked(TFileSystem& FileSystem, const std::filesystem::path& Path,
                                      const TLockRetry& Retry) {
  TFileContents contents = FileSystem.ReadWholeFile(Path);
  for (int attempt = 1; attempt < Retry.Attempts && !contents.Ok && contents.Locked; ++attempt) {
    std::this_thread::sleep_for(Retry.Pause);
    contents = FileSystem.ReadWholeFile(Path);
  }
  return contents;
}
