// The saver the Windows kill test ends at random moments: saves 200 profiles and the
// index again and again through the program's own Windows file code, as the program
// does at exit.
//   tapwell_e2e_save_forever.exe FOLDER EVENT
//     Loads FOLDER, sets the named event EVENT, then saves a new generation after another
//     until it is ended.
#include <windows.h>

#include <cstdio>
#include <filesystem>

#include "SaveGenerations.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: tapwell_e2e_save_forever FOLDER EVENT\n", stderr);
    return 2;
  }
  const HANDLE saving = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
  if (saving == nullptr) return 3;
  std::unique_ptr<TFileSystem> files = CreateFileSystem();
  SaveGenerationsForever(*files, std::filesystem::path(argv[1]), [saving] { SetEvent(saving); });
}
