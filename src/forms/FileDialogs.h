#pragma once
// The system's dialogs for choosing files and folders, modal over Owner (which may be null).
// Filters are written as "Profile|*.xml": pairs of a name and its patterns, all separated
// by "|" ("Profile|*.xml|All files|*.*"); several patterns of one pair are separated by ";".
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The full paths of the files chosen, in the dialog's order; empty when cancelled.
std::vector<std::u16string> OpenFilesDialog(HWND Owner, std::u16string_view Filter, bool MultiSelect);
// The full path to save to; the extension (without a dot) is added to a name typed without
// one. The user has confirmed replacing a file that exists.
std::optional<std::u16string> SaveFileDialog(HWND Owner, std::u16string_view Filter,
                                             std::u16string_view DefaultExtension);
std::optional<std::u16string> ChooseFolderDialog(HWND Owner);

// The filter in the system's form: each name and pattern ended by a NUL, and one more NUL
// at the end. A trailing "|" adds nothing.
std::u16string SystemFilter(std::u16string_view Filter);
// The open dialog's answer, up to its closing double NUL: one full path, or a folder
// followed by the names of the files chosen in it.
std::vector<std::u16string> ChosenFiles(std::u16string_view Answer);
