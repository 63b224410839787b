// The option dialogs with the keyboard alone: where the focus is when each opens, and where
// Tab and Shift+Tab take it from there (disabled controls are passed over).
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "WindowDriving.h"
#include "model/ProfileDefines.h"
#include "model/Settings.h"
#include "resources/Language.h"
#include "resources/win32/ImageResource.h"
#include "ui/AdvancedOptions.h"
#include "ui/ItemTimer.h"
#include "ui/KeySequenceOptions.h"
#include "ui/Options.h"
#include "ui/ProfileEdit.h"

namespace {

class DialogKeyboard : public testing::Test {
protected:
  void SetUp() override {
    const std::vector<std::u16string> args;
    LoadLanguage(RepositoryLanguageFile(), args, u"en");
  }

  const TGdiplusSession m_Gdiplus;
  const TImageResources m_Images{PictureFolder(), [](auto, auto, auto) { return IDOK; }};
  TConfigures m_Settings;
};

// A dialog shown as its caller shows it, with the controls the focus visits: the first
// gets it at once, Tab takes it to each of the others and back to the first.
struct TDialogUnderTest {
  std::unique_ptr<TForm> Form;
  std::vector<const TControl*> Order;
};

TEST_F(DialogKeyboard, EachDialogOpensWithTheFocusOnItsFirstControlAndTabGoesRound) {
  const struct {
    const char* dialog;
    std::function<TDialogUnderTest()> make;
  } cases[] = {
      {"options",
       [this] {
         auto dialog = std::make_unique<TfrmOptions>(nullptr, m_Settings);
         std::vector<const TControl*> order{&dialog->cbxStartUp, &dialog->cbxTray, &dialog->btnOK, &dialog->btnCancel};
         return TDialogUnderTest{std::move(dialog), order};
       }},
      {"key sequence options",
       [this] {
         auto dialog = std::make_unique<TfrmKeySequenceOptions>(nullptr, m_Settings);
         std::vector<const TControl*> order{&dialog->cbxTime, &dialog->cbxHookWindow, &dialog->btnOK, &dialog->btnCancel};
         return TDialogUnderTest{std::move(dialog), order};
       }},
      {"profile editor, its OK waiting for a change",
       [] {
         auto dialog = std::make_unique<TfrmProfileEdit>(nullptr);
         THookProfile profile;
         profile.m_Name = u"Notes";
         profile.m_Applications = {u"C:\\windows\\notepad.exe"};
         dialog->InitForm(profile);
         std::vector<const TControl*> order{&dialog->edName, &dialog->lstApplications, &dialog->btnAdd,
                                            &dialog->btnRemove, &dialog->btnCancel};
         return TDialogUnderTest{std::move(dialog), order};
       }},
      {"send mode",
       [] {
         auto dialog = std::make_unique<TfrmAdvanced>(nullptr);
         dialog->SetMode(TSendMode::InputQueue);
         std::vector<const TControl*> order{&dialog->rbInputQueue, &dialog->btnOK};
         return TDialogUnderTest{std::move(dialog), order};
       }},
      {"delay popup",
       [] {
         auto dialog = std::make_unique<TfrmItemTimer>(nullptr);
         dialog->InitForm(1, 100, 200);
         std::vector<const TControl*> order{&dialog->edDelay, &dialog->btnOK};
         return TDialogUnderTest{std::move(dialog), order};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    const TDialogUnderTest dialog = c.make();
    dialog.Form->Show();
    ASSERT_EQ(GetFocus(), dialog.Order.front()->Handle()) << "the focus at open";
    for (std::size_t step = 1; step <= dialog.Order.size(); ++step) {
      TypeKey(VK_TAB);
      EXPECT_EQ(GetFocus(), dialog.Order[step % dialog.Order.size()]->Handle()) << "Tab " << step;
    }
    // Back, from the first control to the last.
    TypeKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(GetFocus(), dialog.Order.back()->Handle()) << "Shift+Tab";
  }
}

}  // namespace
