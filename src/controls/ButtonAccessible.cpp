#include "controls/ButtonAccessible.h"

#include <atomic>
#include <string>

#include "platform/win32/WideText.h"

namespace {

std::wstring& PressActionName() {
  static std::wstring name = L"Press";
  return name;
}

bool IsSelf(const VARIANT& Child) { return Child.vt == VT_I4 && Child.lVal == CHILDID_SELF; }

// The window text, and the letter after its single "&", if any.
struct TCaption {
  std::wstring Name;
  wchar_t AccessKey = 0;
};

TCaption ReadCaption(HWND Window) {
  const int length = GetWindowTextLengthW(Window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(Window, text.data(), length + 1)));
  TCaption caption;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) {
      ++i;  // "&&" is an ampersand; "&x" marks x
      if (text[i] != L'&' && caption.AccessKey == 0) caption.AccessKey = text[i];
    }
    caption.Name += text[i];
  }
  return caption;
}

BSTR Copy(const std::wstring& Text) { return SysAllocStringLen(Text.data(), static_cast<UINT>(Text.size())); }

class TButtonAccessible final : public IAccessible {
public:
  TButtonAccessible(HWND Button, IAccessible* Standard, std::wstring PressActionName)
      : m_Button(Button), m_Standard(Standard), m_Press(std::move(PressActionName)) {}
  ~TButtonAccessible() { m_Standard->Release(); }
  TButtonAccessible(const TButtonAccessible&) = delete;
  TButtonAccessible& operator=(const TButtonAccessible&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
    if (Object == nullptr) return E_POINTER;
    if (IsEqualIID(Id, IID_IUnknown) || IsEqualIID(Id, IID_IDispatch) || IsEqualIID(Id, __uuidof(IAccessible))) {
      *Object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_References; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_References;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: the standard object's.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override { return m_Standard->GetTypeInfoCount(Count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT Index, LCID Locale, ITypeInfo** Info) override {
    return m_Standard->GetTypeInfo(Index, Locale, Info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID Id, LPOLESTR* Names, UINT Count, LCID Locale, DISPID* Ids) override {
    return m_Standard->GetIDsOfNames(Id, Names, Count, Locale, Ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID Member, REFIID Id, LCID Locale, WORD Flags, DISPPARAMS* Parameters,
                                   VARIANT* Result, EXCEPINFO* Exception, UINT* Wrong) override {
    return m_Standard->Invoke(Member, Id, Locale, Flags, Parameters, Result, Exception, Wrong);
  }

  // IAccessible: a push button for itself, the standard object's answers otherwise.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override {
    if (!IsSelf(Child)) return m_Standard->get_accName(Child, Name);
    *Name = Copy(ReadCaption(m_Button).Name);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override {
    if (!IsSelf(Child)) return m_Standard->get_accRole(Child, Role);
    Role->vt = VT_I4;
    Role->lVal = ROLE_SYSTEM_PUSHBUTTON;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT Child, BSTR* Shortcut) override {
    if (!IsSelf(Child)) return m_Standard->get_accKeyboardShortcut(Child, Shortcut);
    const wchar_t key = ReadCaption(m_Button).AccessKey;
    *Shortcut = key == 0 ? nullptr : Copy(std::wstring(L"Alt+") + key);
    return key == 0 ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT Child, BSTR* Action) override {
    if (!IsSelf(Child)) return m_Standard->get_accDefaultAction(Child, Action);
    *Action = Copy(m_Press);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT Child) override {
    if (!IsSelf(Child)) return m_Standard->accDoDefaultAction(Child);
    if (!IsWindowEnabled(m_Button)) return E_FAIL;
    // Posted: the click may open a modal window, which must not run inside the caller's call.
    return PostMessageW(m_Button, BM_CLICK, 0, 0) ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override { return m_Standard->get_accParent(Parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* Count) override { return m_Standard->get_accChildCount(Count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Object) override {
    return m_Standard->get_accChild(Child, Object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT Child, BSTR* Value) override { return m_Standard->get_accValue(Child, Value); }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR* Text) override {
    return m_Standard->get_accDescription(Child, Text);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override {
    return m_Standard->get_accState(Child, State);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT Child, BSTR* Help) override { return m_Standard->get_accHelp(Child, Help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* File, VARIANT Child, long* Topic) override {
    return m_Standard->get_accHelpTopic(File, Child, Topic);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Child) override { return m_Standard->get_accFocus(Child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Children) override { return m_Standard->get_accSelection(Children); }
  HRESULT STDMETHODCALLTYPE accSelect(long Flags, VARIANT Child) override { return m_Standard->accSelect(Flags, Child); }
  HRESULT STDMETHODCALLTYPE accLocation(long* Left, long* Top, long* Width, long* Height, VARIANT Child) override {
    return m_Standard->accLocation(Left, Top, Width, Height, Child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long Direction, VARIANT Start, VARIANT* End) override {
    return m_Standard->accNavigate(Direction, Start, End);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long Left, long Top, VARIANT* Child) override {
    return m_Standard->accHitTest(Left, Top, Child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
  HWND m_Button;
  IAccessible* m_Standard;  // owned: one reference
  std::wstring m_Press;
  std::atomic<ULONG> m_References{1};
};

}  // namespace

void SetButtonPressActionName(std::u16string Name) { PressActionName() = ToWide(Name); }

IAccessible* CreateButtonAccessible(HWND Button) {
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(Button, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))) ||
      standard == nullptr) {
    return nullptr;
  }
  return new TButtonAccessible(Button, standard, PressActionName());
}
