/*
 * Lets the user edit a profile's name and its list of programs. InitForm copies the profile into
 * the controls, and the add and remove buttons then change only the list box. Edits to the name,
 * additions and removals all end in UpdateOK, which looks at the list alone, so an empty name does
 * not keep OK disabled.
 */
#include "ui/ProfileEdit.h"

#include <shellapi.h>

#include "environment/win32/SystemEnvironment.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "ui/PortableEdits.h"
#include "forms/FileDialogs.h"

std::u16string FileDisplayName(const std::u16string& FileName) {
  SHFILEINFOW info{};
  if (SHGetFileInfoW(ToWide(FileName).c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) == 0) return {};
  return FromWide(info.szDisplayName);
}

TfrmProfileEdit::TfrmProfileEdit(HWND Owner)
    : TForm({.Owner = Owner, .Caption = std::u16string(ProductTitle), .ClientSize = {548, 352}}) {
  OpenDialog1 = [this] { return OpenFilesDialog(Handle(), u"Application|*.exe", true); };
  edName.OnChange = [this] { UpdateOK(); };
  KeepTextPortable(edName);
  btnAdd.OnClick = [this] { btnAddClick(); };
  btnRemove.OnClick = [this] { btnRemoveClick(); };
  FormCreate();
}

void TfrmProfileEdit::FormCreate() {
  SetClientSize(548, 352);
  SetCaption(ProductTitle);
  lblName.SetText(LookupText(u"Name"));
  lblApplications.SetText(LookupText(u"Applications"));
  btnOK.SetText(LookupText(u"OK"));
  btnCancel.SetText(LookupText(u"Cancel"));
  btnAdd.SetImage(&Images().Image(TImage::Add));
  btnRemove.SetImage(&Images().Image(TImage::Remove));
  btnOK.SetEnabled(false);
}

void TfrmProfileEdit::InitForm(const THookProfile& Profile) {
  // The name first, while the list is empty: its change leaves OK disabled until the user
  // changes something.
  edName.SetText(Profile.m_Name);
  // Filled directly rather than through AddApplication, so the stored list is shown as it is and
  // an empty name stays empty.
  for (const std::u16string& application : Profile.m_Applications) lstApplications.AddItem(application);
}

void TfrmProfileEdit::btnAddClick() {
  const std::vector<std::u16string> files = OpenDialog1();
  if (files.empty()) return;
  for (const std::u16string& file : files) AddApplication(file);
  UpdateOK();
}

void TfrmProfileEdit::AddApplication(const std::u16string& FileName) {
  if (HasApplication(FileName)) return;
  lstApplications.AddItem(FileName);
  // The item is already in the list, so a count of 1 means it is the first. Two files added to an
  // empty, unnamed profile give counts 1 and 2, and only the first can supply the name. A name
  // already typed is kept.
  if (edName.Text().empty() && lstApplications.Count() == 1) edName.SetText(FileDisplayName(FileName));
}

// Compares the paths as text: two spellings of one file that differ in more than case count as
// different programs.
bool TfrmProfileEdit::HasApplication(const std::u16string& FileName) const {
  const std::wstring wanted = ToWide(FileName);
  for (const std::u16string& entry : lstApplications.Items()) {
    const std::wstring listed = ToWide(entry);
    // File names on Windows ignore case; an ordinal comparison does not depend on the locale.
    if (CompareStringOrdinal(listed.c_str(), static_cast<int>(listed.size()), wanted.c_str(),
                             static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL) {
      return true;
    }
  }
  return false;
}

void TfrmProfileEdit::btnRemoveClick() {
  const int selected = lstApplications.ItemIndex();
  // The index is negative when no row is selected.
  if (selected < 0) return;
  lstApplications.DeleteItem(selected);
  // Removing the last program disables OK again.
  UpdateOK();
}

void TfrmProfileEdit::UpdateOK() { btnOK.SetEnabled(lstApplications.Count() > 0); }
