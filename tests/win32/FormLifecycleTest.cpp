// The forms layer's plumbing, with real windows: notifications reaching controls in any
// container, the one close path with its query, forms that free themselves, the exception
// barrier, work run later, timers, tips, form kinds and the wheel hook.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/Barrier.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/UiThread.h"

namespace {

// Handles the messages already queued, and those they post in turn.
void PumpMessages() {
  // The queue is drained in ten rounds with a short sleep between them, because a handler may post
  // more work, or a timer may come due, just after the queue has run empty.
  MSG message;
  for (int round = 0; round < 10; ++round) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // The form gets the first look at a message. One it has consumed, such as a dialog key, must
      // not be dispatched as well, or it would be handled twice.
      if (!TForm::IsFormMessage(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    Sleep(1);
  }
}

// Pumps until Done or the time is up.
template <typename TDone>
bool PumpUntil(TDone Done, DWORD Milliseconds = 3000) {
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps: a start of
  // 0xFFFFFFF0 and a current count of 0x10 give 32. The condition is tested before the clock, so
  // one that already holds returns true without pumping.
  const DWORD start = GetTickCount();
  while (!Done()) {
    if (GetTickCount() - start > Milliseconds) return false;
    PumpMessages();
  }
  return true;
}

// Collects what the barrier would show the user.
class TReportedErrors {
public:
  // The reporter captures this object, so the destructor has to take it out again before Texts is
  // gone. The text arrives as a view, which owns nothing, and is therefore copied into a string.
  TReportedErrors() {
    SetInternalErrorReporter([this](std::u16string_view Text) { Texts.emplace_back(Text); });
  }
  ~TReportedErrors() { SetInternalErrorReporter({}); }
  std::vector<std::u16string> Texts;
};

// A control that notes the notifications handed back to it and answers each with 42.
class TProbe : public TControl {
public:
  TProbe(TForm& Form, TControl* Parent)
      : TControl(Form, {.ClassName = L"BUTTON", .Style = BS_PUSHBUTTON, .Bounds = {4, 4, 40, 20}, .Parent = Parent}) {}
  std::vector<UINT> Seen;

protected:
  // Returning true with 42 claims the notification. The sender of the message sees 42 only if the
  // parent window passes Result back as the answer to SendMessageW.
  bool Notify(UINT Message, WPARAM, LPARAM, LRESULT& Result) override {
    Seen.push_back(Message);
    Result = 42;
    return true;
  }
};

class TContainerForm : public TForm {
public:
  TContainerForm() : TForm({.Caption = u"Containers", .ClientSize = {300, 200}}) {}
  // Members are constructed in the order of declaration, so a panel has to stand above the
  // controls that name it as their parent. Moving OnInnerPanel above Inner would hand it the
  // address of a panel not yet constructed.
  TProbe OnForm{*this, nullptr};
  TPanel Outer{*this, {.Bounds = {60, 10, 200, 150}}};
  TProbe OnPanel{*this, &Outer};
  TPanel Inner{*this, {.Bounds = {50, 40, 120, 80}, .Parent = &Outer}};
  TProbe OnInnerPanel{*this, &Inner};
  TButton btnDeep{*this, {.Bounds = {4, 40, 60, 25}, .Text = u"Deep", .Parent = &Inner}};
};

TEST(FormNotifications, ReachTheSendingControlWhateverWindowItSitsIn) {
  TContainerForm form;
  const struct {
    const char* name;
    TProbe& probe;
  } senders[] = {{"on the form", form.OnForm}, {"on a panel", form.OnPanel}, {"on a panel in a panel", form.OnInnerPanel}};
  for (const auto& s : senders) {
    SCOPED_TRACE(s.name);
    const HWND sender = s.probe.Handle();
    // The messages go to the direct parent, as the system sends them. For the nested probes that
    // is a panel and not the form, so the panel has to route them too.
    const HWND parent = GetParent(sender);
    NMHDR header{sender, static_cast<UINT_PTR>(s.probe.Id()), NM_CLICK};
    // Here CtlID stays 0 and the structure names the sender by its window handle alone.
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_BUTTON;
    draw.hwndItem = sender;
    // This structure has no field for a window handle, so the control's id is the only way back to
    // the probe.
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTBOX;
    measure.CtlID = static_cast<UINT>(s.probe.Id());
    HDC dc = GetDC(sender);
    const struct {
      UINT message;
      WPARAM wParam;
      LPARAM lParam;
    } messages[] = {
        {WM_COMMAND, MAKEWPARAM(s.probe.Id(), BN_CLICKED), reinterpret_cast<LPARAM>(sender)},
        {WM_NOTIFY, static_cast<WPARAM>(s.probe.Id()), reinterpret_cast<LPARAM>(&header)},
        {WM_DRAWITEM, static_cast<WPARAM>(s.probe.Id()), reinterpret_cast<LPARAM>(&draw)},
        {WM_MEASUREITEM, static_cast<WPARAM>(s.probe.Id()), reinterpret_cast<LPARAM>(&measure)},
        {WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(sender)},
        {WM_HSCROLL, SB_LINELEFT, reinterpret_cast<LPARAM>(sender)},
    };
    std::vector<UINT> sent;
    for (const auto& m : messages) {
      EXPECT_EQ(SendMessageW(parent, m.message, m.wParam, m.lParam), 42) << m.message;
      sent.push_back(m.message);
    }
    ReleaseDC(sender, dc);
    // The lists must match in content and order: a message lost on the way, or handed over twice
    // while passing through two panels, would show up here.
    EXPECT_EQ(s.probe.Seen, sent);
  }
  // A real click of a button two panels deep.
  int clicks = 0;
  // BM_CLICK makes the button send WM_COMMAND to Inner, its parent, and that has to end in the
  // OnClick of btnDeep. The click is sent, so the counter can be checked at once.
  form.btnDeep.OnClick = [&] { ++clicks; };
  SendMessageW(form.btnDeep.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST(FormNotifications, ControlsOfAPanelAreReleasedWhenTheSystemDestroysIt) {
  TContainerForm form;
  // Destroying a window takes its child windows with it, while the C++ objects live on until the
  // form is destroyed. They have to drop their handles, or they would go on using dead ones.
  // OnForm is no child of Outer and keeps its window.
  DestroyWindow(form.Outer.Handle());
  EXPECT_EQ(form.Outer.Handle(), nullptr);
  EXPECT_EQ(form.Inner.Handle(), nullptr);
  EXPECT_EQ(form.btnDeep.Handle(), nullptr);
  EXPECT_NE(form.OnForm.Handle(), nullptr);
}

class TCloseForm : public TForm {
public:
  TCloseForm() : TForm({.Caption = u"Close", .ClientSize = {200, 80}}) {
    // The proposed result is recorded before Replace can overwrite it, so Asked holds what the way
    // of closing proposed and not what the query made of it. Replace set to None leaves the result
    // as proposed, and returning false vetoes the close.
    OnCloseQuery = [this](TModalResult& Result) {
      Asked.push_back(Result);
      if (Replace != TModalResult::None) Result = Replace;
      return Allow;
    };
    OnClose = [this] { ++Closed; };
  }
  TButton btnOK{*this, {.Bounds = {8, 40, 75, 25}, .Text = u"OK", .Default = true, .ModalResult = TModalResult::OK}};
  TButton btnCancel{
      *this, {.Bounds = {100, 40, 75, 25}, .Text = u"Cancel", .Cancel = true, .ModalResult = TModalResult::Cancel}};
  bool Allow = true;
  TModalResult Replace = TModalResult::None;
  std::vector<TModalResult> Asked;
  int Closed = 0;
};

// Every way to close asks the same query, for modal and modeless forms alike.
TEST(FormClose, EveryWayGoesThroughTheQueryWhichCanVetoOrChangeTheResult) {
  const auto okButton = [](TCloseForm& f) { SendMessageW(f.btnOK.Handle(), BM_CLICK, 0, 0); };
  // Esc reaches a dialog as WM_COMMAND with IDCANCEL. The lParam is 0 here, so the form has no
  // sending control to go by and must recognise the id.
  const auto escape = [](TCloseForm& f) {
    SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  };
  const auto closeBox = [](TCloseForm& f) { SendMessageW(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); };
  const auto byCode = [](TCloseForm& f) { f.Close(TModalResult::Yes); };
  // The lambdas capture nothing, which lets them convert to the plain function pointers of this
  // table. The asked column is the result that the query must be offered first.
  const struct {
    const char* name;
    void (*close)(TCloseForm&);
    TModalResult asked;
  } ways[] = {{"OK button", okButton, TModalResult::OK},
              {"Esc", escape, TModalResult::Cancel},
              {"close box", closeBox, TModalResult::Cancel},
              {"Close", byCode, TModalResult::Yes}};
  for (const bool modal : {false, true}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (modal ? ", modal" : ", modeless"));
      TCloseForm form;
      form.Allow = false;
      const auto attempt = [&] {
        if (!modal) {
          form.Show();
          way.close(form);
          return form.ModalResult();
        }
        // Two tries from inside the modal loop: the first is vetoed, the second allowed
        // with another result.
        RunLater([&] {
          way.close(form);
          EXPECT_TRUE(IsWindowVisible(form.Handle()));
          form.Allow = true;
          form.Replace = TModalResult::No;
          way.close(form);
        });
        return form.ShowModal();
      };
      const TModalResult result = attempt();
      // Whichever way was used, the result is the replacement No, while Asked shows the original
      // proposal twice: once for the vetoed try and once for the allowed one. OnClose ran only for
      // the second.
      if (modal) {
        EXPECT_EQ(result, TModalResult::No);
        EXPECT_EQ(form.Asked, (std::vector<TModalResult>{way.asked, way.asked}));
        EXPECT_EQ(form.Closed, 1);
      } else {
        EXPECT_EQ(form.Asked, std::vector<TModalResult>{way.asked});
        // Closing a modeless form is completed by later messages, so the queue is pumped before
        // the form is declared still open. Otherwise a close that ignored the veto could go
        // unnoticed.
        PumpMessages();
        EXPECT_TRUE(IsWindowVisible(form.Handle()));
        EXPECT_EQ(form.Closed, 0);
        form.Allow = true;
        way.close(form);
        PumpMessages();
        EXPECT_FALSE(IsWindowVisible(form.Handle()));
        // Replace is still None in the modeless case, so the result is the one proposed by the way
        // of closing.
        EXPECT_EQ(form.ModalResult(), way.asked);
        EXPECT_EQ(form.Closed, 1);
      }
      EXPECT_FALSE(IsWindowVisible(form.Handle()));
    }
  }
}

class TSelfFreeingForm : public TForm {
public:
  // The flag belongs to the test and is held by reference, so it can still be read after the form
  // has gone. It must outlive the form.
  explicit TSelfFreeingForm(bool& Destroyed) : TForm({.Caption = u"Self-freeing", .ClientSize = {200, 80}}), FDestroyed(Destroyed) {
    SetFreeOnClose(true);
  }
  ~TSelfFreeingForm() override { FDestroyed = true; }
  TButton btnClose{*this, {.Bounds = {8, 40, 75, 25}, .Text = u"Close", .ModalResult = TModalResult::OK}};

private:
  bool& FDestroyed;
};

TEST(FormClose, AFormThatFreesItselfGoesOnlyAfterItsMessageHasBeenHandled) {
  for (const bool modal : {false, true}) {
    SCOPED_TRACE(modal ? "modal" : "modeless");
    bool destroyed = false;
    // There is no delete in this test: with SetFreeOnClose the form disposes of itself. Both
    // handles are fetched now because the pointer must not be used once the messages have been
    // pumped.
    auto* form = new TSelfFreeingForm(destroyed);
    const HWND window = form->Handle();
    const HWND button = form->btnClose.Handle();
    if (modal) {
      // The click is posted, not sent, so that it waits in the queue until the modal loop is
      // running.
      PostMessageW(button, BM_CLICK, 0, 0);
      EXPECT_EQ(form->ShowModal(), TModalResult::OK);
    } else {
      form->Show();
      SendMessageW(button, BM_CLICK, 0, 0);  // the form closes inside its own button's click
    }
    // The calls above return through the form's own code, so the object must still exist here. It
    // goes only when the queue is pumped, and after that the saved handle alone may be examined.
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
    EXPECT_FALSE(IsWindow(window));
  }
}

TEST(FormBarrier, AnErrorInAHandlerIsShownAndTheProgramGoesOn) {
  // Declared before the form and the timer, the collector is destroyed after them, so the reporter
  // stays in place for as long as their handlers can throw.
  TReportedErrors errors;
  TCloseForm form;
  // With its usual OK result the button would also close the form, and the last check needs the
  // form to be still visible.
  form.btnOK.ModalResult = TModalResult::None;
  form.btnOK.OnClick = [] { throw std::runtime_error("click failed"); };
  form.Show();
  SendMessageW(form.btnOK.Handle(), BM_CLICK, 0, 0);

  TTimer timer(10, true);
  timer.OnTimer = [&] {
    // The timer is switched off before the throw, since nothing after it would run. Left on, it
    // could tick again and add a fourth text.
    timer.SetEnabled(false);
    throw std::runtime_error("tick failed");
  };
  RunLater([] { throw std::logic_error("later failed"); });
  int after = 0;
  RunLater([&] { ++after; });
  EXPECT_TRUE(PumpUntil([&] { return errors.Texts.size() == 3; }));
  // The order follows from the three routes: the click is sent and fails at once, the queued work
  // runs when pumping starts, and the tick has to wait for its 10 ms.
  EXPECT_EQ(errors.Texts, (std::vector<std::u16string>{u"click failed", u"later failed", u"tick failed"}));
  // This work was queued behind the piece that threw, so it shows that one failure does not cost
  // the rest of the queue.
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

TEST(UiThread, WorkRunsLaterInOrderAndWorkItPostsRunsAfterIt) {
  std::vector<int> order;
  RunLater([&] {
    order.push_back(1);
    // The inner work is queued while 1 is being handled, when 2 is already waiting, so it comes
    // last. Running it at once would give 1, 3, 2.
    RunLater([&] { order.push_back(3); });
  });
  RunLater([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(PumpUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(UiThread, ATimerTicksOnlyWhileEnabled) {
  int ticks = 0;
  // Without the second argument the timer starts disabled. The sleep below spans three intervals
  // of 10 ms, enough for ticks to show if it were running.
  TTimer timer(10);
  timer.OnTimer = [&] { ++ticks; };
  PumpMessages();
  Sleep(30);
  PumpMessages();
  EXPECT_EQ(ticks, 0);
  timer.SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
  timer.SetEnabled(false);
  const int stopped = ticks;
  // Four intervals pass and the queue is pumped, so a tick still under way when the timer was
  // disabled would be counted here.
  Sleep(40);
  PumpMessages();
  EXPECT_EQ(ticks, stopped);
  // A new interval must not start a timer that is switched off.
  timer.SetInterval(5);
  EXPECT_FALSE(timer.Enabled());
}

TEST(FormHints, TipsUseTheProgramsTimingWhichCanBeChangedAndRestored) {
  TCloseForm form;
  form.btnOK.SetHint(u"Saves the changes");
  // Tip windows are top-level windows, and other programs may have some too. The loop therefore
  // walks through them and picks the one owned by this form. If there is none, ours stays null and
  // the assertion ends the test.
  const HWND tips = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
  HWND ours = nullptr;
  for (HWND w = tips; w != nullptr; w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) {
    if (GetWindow(w, GW_OWNER) == form.Handle()) ours = w;
  }
  ASSERT_NE(ours, nullptr);
  EXPECT_EQ(SendMessageW(ours, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(ours, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 300);
  EXPECT_EQ(SendMessageW(ours, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2500);

  // The timing is shared by the program, so it is saved and put back for the tests that follow. A
  // tip window that already exists has to take up both changes, not just those made later.
  const THintTiming before = HintTiming();
  SetHintTiming({.Initial = 50, .AutoPop = 30000});
  EXPECT_EQ(SendMessageW(ours, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 50);
  EXPECT_EQ(SendMessageW(ours, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
  SetHintTiming(before);
  EXPECT_EQ(SendMessageW(ours, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2500);

  // An empty hint takes the button off the tip window, and the tool count falls from 1 to 0.
  form.btnOK.SetHint(u"");
  EXPECT_EQ(SendMessageW(ours, TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST(FormKinds, FramesButtonsAndPlacementFollowTheKind) {
  const struct {
    const char* name;
    TFormArgs args;
    DWORD styleWanted, styleUnwanted, exWanted, exUnwanted;
  } cases[] = {
      {"dialog", {.Kind = TFormKind::Dialog}, WS_CAPTION | WS_SYSMENU, WS_MINIMIZEBOX | WS_THICKFRAME,
       WS_EX_DLGMODALFRAME, WS_EX_APPWINDOW},
      {"fixed main window", {.Kind = TFormKind::Fixed}, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
       WS_MAXIMIZEBOX | WS_THICKFRAME, 0, WS_EX_TOOLWINDOW},
      {"tool window", {.Kind = TFormKind::ToolWindow}, WS_CAPTION, WS_SYSMENU, WS_EX_TOOLWINDOW, 0},
      {"pop-up", {.Kind = TFormKind::Popup}, WS_POPUP | WS_BORDER, WS_DLGFRAME, 0, WS_EX_TOOLWINDOW},
      {"own task-bar button", {.Kind = TFormKind::Dialog, .TaskbarButton = true}, WS_CAPTION, 0, WS_EX_APPWINDOW, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormArgs args = c.args;
    args.ClientSize = {200, 100};
    // The position is in screen pixels and is used as it stands, while the client size is scaled:
    // at 144 DPI the width of 200 becomes 300, but the left edge stays at 40.
    args.Position = POINT{40, 50};
    args.ClassStyle = CS_HREDRAW | CS_VREDRAW;
    TForm form(args);
    const DWORD style = GetWindowLongW(form.Handle(), GWL_STYLE);
    const DWORD exStyle = GetWindowLongW(form.Handle(), GWL_EXSTYLE);
    // The comparison is with the whole mask because some styles have several bits: WS_CAPTION is
    // WS_BORDER and WS_DLGFRAME together. A pop-up has the border alone, so a plain test for
    // non-zero would take it for a window with a caption.
    EXPECT_EQ(style & c.styleWanted, c.styleWanted);
    EXPECT_EQ(style & c.styleUnwanted, 0u);
    EXPECT_EQ(exStyle & c.exWanted, c.exWanted);
    EXPECT_EQ(exStyle & c.exUnwanted, 0u);
    RECT client{}, outer{};
    GetClientRect(form.Handle(), &client);
    GetWindowRect(form.Handle(), &outer);
    EXPECT_EQ(client.right, form.Scale(200));
    EXPECT_EQ(client.bottom, form.Scale(100));
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(GetClassLongW(form.Handle(), GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW),
              static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW));
  }
}

TEST(FormWheel, TheFormSeesAWheelTurnBeforeTheFocusedControlAndMayConsumeIt) {
  TCloseForm form;
  form.Show();
  std::vector<int> deltas;
  bool consume = true;
  // The handler reads consume through a reference, so changing the variable below changes its
  // answer without a new handler.
  form.OnMouseWheel = [&](POINT, int Delta) {
    deltas.push_back(Delta);
    return consume;
  };
  // The message is addressed to the button, not to the form, yet the form's handler has to see it.
  // The turn is in the high word of wParam.
  MSG wheel{form.btnOK.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(100, 100), 0, {}};
  EXPECT_TRUE(TForm::IsFormMessage(wheel));
  consume = false;
  // The cast keeps the 16 bits of -120, which are 0xFF88. The form has to read them back as a
  // signed number, or the handler would be given 65416.
  wheel.wParam = MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA));
  TForm::IsFormMessage(wheel);
  EXPECT_EQ(deltas, (std::vector<int>{WHEEL_DELTA, -WHEEL_DELTA}));
}

}  // namespace

