#pragma once
// Where the Windows tests find what the build made: the test program is in build/win64/bin/.
#include <windows.h>

#include <string>

#include "environment/win32/SystemEnvironment.h"

inline std::u16string ExeFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string folder = FromWide(path);
  return folder.substr(0, folder.find_last_of(u'\\') + 1);
}

// The build renders the pictures beside bin/, before copying them into dist/Tapwell/Resource
// (which every build of the tree shares, so the tests leave it alone).
inline std::u16string PictureFolder() { return ExeFolder() + u"..\\src\\generated\\pictures\\"; }

// build/screenshots/, where the tests leave pictures of windows to be looked at.
inline std::u16string ScreenshotFolder() { return ExeFolder() + u"..\\..\\screenshots\\"; }

// The language file as the repository holds it (resources/Lang.xml).
inline std::u16string RepositoryLanguageFile() { return ExeFolder() + u"..\\..\\..\\resources\\Lang.xml"; }
