// SPDX-License-Identifier: MIT
// The Win32 window on recording fakes, driven with the messages Windows sends for user input.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <oleacc.h>

#include "orvelane/presets.h"
#include "orvelane/testing/fakes.h"
#include "orvelane/ui/accessible_names.h"
#include "orvelane/ui/form_description.h"
#include "orvelane/ui/win32/main_window.h"
#include "orvelane/ui/win32/win32_text.h"

namespace orvelane::win32 {
namespace {

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<MainWindow>(fakes.form, separator);
    ASSERT_TRUE(window->create(GetModuleHandleW(nullptr)));
    window->start(SW_SHOWNORMAL);
  }

  HWND control(std::string_view name) const { return window->control(name); }
  // Handles this thread's messages for so long.
  static void pumpFor(DWORD milliseconds) {
    const DWORD until = GetTickCount() + milliseconds;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(5);
    }
  }
  std::string textOf(std::string_view name) const {
    wchar_t text[256] = {};
    GetWindowTextW(control(name), text, 256);
    return toUtf8(text);
  }
  RECT clientBounds(HWND child) const {
    RECT bounds;
    GetWindowRect(child, &bounds);
    MapWindowPoints(HWND_DESKTOP, window->window(), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
  }

  RECT outerBounds() const {
    RECT outer;
    GetWindowRect(window->window(), &outer);
    return outer;
  }
  // Resizes the window so that, before any scroll bar, its client area is width x height.
  void resizeClientTo(int width, int height) {
    RECT outer = outerBounds(), client;
    GetClientRect(window->window(), &client);
    const int frameWidth = (outer.right - outer.left) - client.right;
    const int frameHeight = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(window->window(), nullptr, 0, 0, width + frameWidth, height + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
  }
  // The right and bottom edges of all the controls, in client coordinates.
  POINT controlsEnd() const {
    POINT end{0, 0};
    for (const ui::ControlDescription& description : ui::controlDescriptions()) {
      const RECT bounds = clientBounds(control(description.name));
      end.x = std::max(end.x, bounds.right);
      end.y = std::max(end.y, bounds.bottom);
    }
    return end;
  }

  orvelane::testing::FormFixture fakes;
  Win32DecimalSeparator separator;
  std::unique_ptr<MainWindow> window;
};

TEST_F(Win32WindowTest, ScrolledToTheEndEveryControlShowsWhole) {
  const struct {
    int width, height;
  } sizes[] = {{500, 200}, {500, 250}, {300, 120}, {620, 200}, {500, 260}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    resizeClientTo(size.width, size.height);
    for (const UINT bar : {WM_HSCROLL, WM_VSCROLL}) {
      SendMessageW(window->window(), bar, SB_BOTTOM, 0);
    }
    RECT client;
    GetClientRect(window->window(), &client);
    const POINT end = controlsEnd();
    EXPECT_LE(end.x, client.right);
    EXPECT_LE(end.y, client.bottom);
    for (const UINT bar : {WM_HSCROLL, WM_VSCROLL}) {
      SendMessageW(window->window(), bar, SB_TOP, 0);
    }
    EXPECT_EQ(clientBounds(control("mHour")).left, ui::findControl("mHour")->bounds.left);
  }
}

TEST_F(Win32WindowTest, F1OpensTheContactPageFromAnyFieldAndLeavesTheFocus) {
  const HWND minutes = control("mMinute");
  SetFocus(minutes);
  MSG f1{minutes, WM_KEYDOWN, VK_F1, 0, 0, {}};
  ASSERT_TRUE(window->handleDialogKeys(f1));
  ASSERT_EQ(fakes.shell.urls.size(), 1u);
  EXPECT_EQ(fakes.shell.urls[0], kContactPage);
  EXPECT_EQ(GetFocus(), minutes);
}

// What an accessibility client gets for the credit line: a link whose default action presses it,
// as a click does, and the static text's own name.
TEST_F(Win32WindowTest, TheCreditLineIsALinkAScreenReaderCanPress) {
  IAccessible* link = nullptr;
  ASSERT_TRUE(
      SUCCEEDED(AccessibleObjectFromWindow(control("Label8"), static_cast<DWORD>(OBJID_CLIENT),
                                           IID_IAccessible, reinterpret_cast<void**>(&link))));
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role;
  VariantInit(&role);
  EXPECT_TRUE(SUCCEEDED(link->get_accRole(self, &role)));
  EXPECT_EQ(role.vt, VT_I4);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_LINK);
  VARIANT state;
  VariantInit(&state);
  EXPECT_TRUE(SUCCEEDED(link->get_accState(self, &state)));
  EXPECT_NE(state.lVal & STATE_SYSTEM_LINKED, 0);
  BSTR action = nullptr, name = nullptr;
  EXPECT_TRUE(SUCCEEDED(link->get_accDefaultAction(self, &action)));
  EXPECT_EQ(toUtf8(action != nullptr ? action : L""), "Press");
  EXPECT_TRUE(SUCCEEDED(link->get_accName(self, &name)));
  EXPECT_EQ(toUtf8(name != nullptr ? name : L""), "Разработчик: Жуварнис");
  SysFreeString(action);
  SysFreeString(name);
  EXPECT_TRUE(fakes.shell.urls.empty());
  EXPECT_TRUE(SUCCEEDED(link->accDoDefaultAction(self)));
  ASSERT_EQ(fakes.shell.urls.size(), 1u);
  EXPECT_EQ(fakes.shell.urls[0], kContactPage);
  link->Release();
}

TEST_F(Win32WindowTest, AControlReachedByTabComesIntoView) {
  resizeClientTo(300, 120);
  const auto order = ui::tabOrder();
  for (std::size_t i = 1; i <= order.size(); ++i) {
    const ui::ControlDescription* description = order[i % order.size()];
    SCOPED_TRACE(std::string(description->name));
    MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    ASSERT_TRUE(window->handleDialogKeys(tab));
    ASSERT_EQ(GetFocus(), control(description->name));
    RECT client;
    GetClientRect(window->window(), &client);
    const RECT bounds = clientBounds(control(description->name));
    EXPECT_GE(bounds.left, 0);
    EXPECT_GE(bounds.top, 0);
    EXPECT_LE(bounds.right, client.right);
    EXPECT_LE(bounds.bottom, client.bottom);
  }
}

TEST_F(Win32WindowTest, NothingMaximisesTheWindow) {
  const RECT before = outerBounds();
  const auto unchanged = [&] {
    const RECT now = outerBounds();
    return !IsZoomed(window->window()) && EqualRect(&now, &before);
  };
  SendMessageW(window->window(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(unchanged()) << "SC_MAXIMIZE";
  SendMessageW(window->window(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_TRUE(unchanged()) << "a double-click on the caption";
  ShowWindow(window->window(), SW_MAXIMIZE);
  const RECT now = outerBounds();
  EXPECT_EQ(now.right - now.left, before.right - before.left);
  EXPECT_EQ(now.bottom - now.top, before.bottom - before.top);
}

TEST_F(Win32WindowTest, LabelsAreAsWideAsTheirText) {
  for (const FormControl& formControl : fakes.form.controls()) {
    if (formControl.kind != ControlKind::Label) continue;
    SCOPED_TRACE(std::string(formControl.name));
    const HWND label = control(formControl.name);
    const std::wstring text = toWide(formControl.caption);
    HDC context = GetDC(label);
    const HGDIOBJ previous =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(context, previous);
    ReleaseDC(label, context);
    const RECT bounds = clientBounds(label);
    EXPECT_EQ(bounds.right - bounds.left, extent.cx);
  }
}

// An annotation service that writes down what it is asked; nothing else is needed of it.
class RecordingAnnotations : public IAccPropServices {
 public:
  struct Named {
    HWND control;
    DWORD object;
    DWORD child;
    bool isName;
    std::string name;
  };
  std::vector<Named> named;
  std::vector<HWND> cleared;
  struct Set {
    HWND control;
    MSAAPROPID property;
    LONG value;
  };
  std::vector<Set> set;
  std::string shortcut;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IAccPropServices)) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND control, DWORD object, DWORD child,
                                           MSAAPROPID property, LPCWSTR text) override {
    named.push_back(
        {control, object, child, IsEqualGUID(property, PROPID_ACC_NAME) != 0, toUtf8(text)});
    if (IsEqualGUID(property, PROPID_ACC_KEYBOARDSHORTCUT)) shortcut = toUtf8(text);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND control, DWORD, DWORD, const MSAAPROPID*,
                                           int) override {
    cleared.push_back(control);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int,
                                          IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetHwndProp(HWND control, DWORD, DWORD, MSAAPROPID property,
                                        VARIANT value) override {
    set.push_back({control, property, value.vt == VT_I4 ? value.lVal : -1});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int,
                                              IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*,
                                                        DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int,
                                               IAccPropServer*, AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*,
                                                         DWORD*) override {
    return E_NOTIMPL;
  }
};

// Each focusable control is named for Active Accessibility from the captions shown, and the
// names are taken back when the window goes.
TEST(Win32ScreenReaders, EveryFocusableControlIsNamedByAnnotation) {
  orvelane::testing::FormFixture fakes;
  Win32DecimalSeparator separator;
  RecordingAnnotations annotations;
  std::vector<HWND> handles;
  {
    MainWindow window(fakes.form, separator);
    window.useScreenReaderServices(&annotations);
    ASSERT_TRUE(window.create(GetModuleHandleW(nullptr)));
    const auto order = ui::tabOrder();
    std::erase_if(annotations.named, [](const auto& named) { return !named.isName; });
    ASSERT_EQ(annotations.named.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      SCOPED_TRACE(std::string(order[i]->name));
      const RecordingAnnotations::Named& named = annotations.named[i];
      EXPECT_EQ(named.control, window.control(order[i]->name));
      EXPECT_EQ(named.object, static_cast<DWORD>(OBJID_CLIENT));
      EXPECT_EQ(named.child, static_cast<DWORD>(CHILDID_SELF));
      EXPECT_TRUE(named.isName);
      EXPECT_EQ(named.name, ui::accessibleName(fakes.form, *order[i]).name);
      handles.push_back(named.control);
    }
  }
  for (const HWND handle : handles)
    EXPECT_NE(std::ranges::find(annotations.cleared, handle), annotations.cleared.end());
}

// The credit line's key is F1; the result a polite live region, whose change is told once it
// stands still, without the focus moving.
TEST_F(Win32WindowTest, TheLinkAndTheResultAreAnnotatedForScreenReaders) {
  // Outlives the fixture's window, which takes its annotations back as it goes.
  static RecordingAnnotations annotations;
  window = std::make_unique<MainWindow>(fakes.form, separator);
  window->useScreenReaderServices(&annotations);
  ASSERT_TRUE(window->create(GetModuleHandleW(nullptr)));
  const auto annotated = [&](const char* control, const MSAAPROPID& property) {
    for (const auto& set : annotations.set)
      if (set.control == this->control(control) && IsEqualGUID(set.property, property))
        return set.value;
    return LONG{-1};
  };
  const MSAAPROPID liveSetting = {
      0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
  EXPECT_EQ(annotations.shortcut, "F1");
  EXPECT_EQ(annotated("vbrEdit", liveSetting), 1);  // polite
  EXPECT_EQ(annotations.set.size(), 1u);

  static std::vector<HWND> changed;
  changed.clear();
  const HWINEVENTHOOK hook = SetWinEventHook(
      EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
      [](HWINEVENTHOOK, DWORD, HWND control, LONG, LONG, DWORD, DWORD) {
        changed.push_back(control);
      },
      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  window->start(SW_SHOWNORMAL);
  const HWND focused = GetFocus();
  pumpFor(1000);
  EXPECT_TRUE(changed.empty()) << "the first result is no change";
  // Three keystrokes' changes in a row: one result told.
  for (const char* disc : {"4", "44", "445"})
    fakes.form.diskSize.setText(disc);
  pumpFor(1000);
  EXPECT_EQ(changed, std::vector<HWND>{control("vbrEdit")});
  EXPECT_EQ(GetFocus(), focused);
  UnhookWinEvent(hook);
}

// What an accessibility client (a screen reader, UI Automation's proxy for Active Accessibility)
// is told each control is called, where the system keeps dynamic annotations.
TEST_F(Win32WindowTest, ScreenReadersHearEveryControlByItsName) {
  IAccPropServices* services = nullptr;
  ASSERT_TRUE(
      SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IAccPropServices, reinterpret_cast<void**>(&services))));
  const HRESULT annotated = services->SetHwndPropStr(
      control("mHour"), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, L"-");
  services->Release();
  if (annotated == E_NOTIMPL) {
    // Wine's oleacc answers "fixme:oleacc:AccPropServices_SetHwndPropStr" and keeps nothing.
    GTEST_SKIP() << "this system's oleacc keeps no dynamic annotations (E_NOTIMPL)";
  }
  window = std::make_unique<MainWindow>(fakes.form, separator);
  ASSERT_TRUE(window->create(GetModuleHandleW(nullptr)));
  for (const ui::ControlDescription* description : ui::tabOrder()) {
    SCOPED_TRACE(std::string(description->name));
    IAccessible* accessible = nullptr;
    ASSERT_TRUE(SUCCEEDED(
        AccessibleObjectFromWindow(control(description->name), static_cast<DWORD>(OBJID_CLIENT),
                                   IID_IAccessible, reinterpret_cast<void**>(&accessible))));
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_TRUE(SUCCEEDED(accessible->get_accName(self, &name)));
    EXPECT_EQ(toUtf8(name != nullptr ? name : L""),
              ui::accessibleName(fakes.form, *description).name);
    SysFreeString(name);
    accessible->Release();
  }
}

HWND shellOwner = nullptr;
HINSTANCE WINAPI recordOwner(HWND owner, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT) {
  shellOwner = owner;
  return reinterpret_cast<HINSTANCE>(33);
}

// A click on the credit label asks the shell to open the contact page, owned by the running
// window: the window itself hands the shell its handle.
TEST(Win32Shell, TheContactPageOpensOwnedByTheRunningWindow) {
  orvelane::testing::FormFixture fakes;
  Win32Shell shell(recordOwner);
  TForm1 form(Platform{fakes.clipboard, fakes.separator, shell, fakes.errors, fakes.registry});
  Win32DecimalSeparator separator;
  MainWindow window(form, separator, {&shell});
  ASSERT_TRUE(window.create(GetModuleHandleW(nullptr)));
  window.start(SW_SHOWNORMAL);
  shellOwner = nullptr;
  const HWND credit = window.control("Label8");
  SendMessageW(credit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(credit, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(shellOwner, window.window());
}

// The pause between two keys is the user's, even when the first key's change took long.
TEST_F(Win32WindowTest, TypeToFindJudgesThePauseByWhenTheKeysWerePressed) {
  const HWND discs = control("mediaTypeSelect");
  const auto pumpOne = [] {
    MSG message;
    while (!PeekMessageW(&message, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE))
      Sleep(1);
    DispatchMessageW(&message);
  };
  PostMessageW(discs, WM_CHAR, L'b', 0);
  PostMessageW(discs, WM_CHAR, L'd', 0);
  pumpOne();
  Sleep(600);  // handled late, as behind a slow calculation
  pumpOne();
  EXPECT_EQ(fakes.form.mediaTypeSelect.itemIndex(), 2);  // "BD-R" for "bd", not "DVD-R" for "d"
}

TEST_F(Win32WindowTest, EveryFocusableControlStandsWhereTheDescriptionPutsIt) {
  for (const ui::ControlDescription* description : ui::tabOrder()) {
    SCOPED_TRACE(std::string(description->name));
    const RECT bounds = clientBounds(control(description->name));
    EXPECT_EQ(bounds.left, description->bounds.left);
    EXPECT_EQ(bounds.top, description->bounds.top);
    EXPECT_EQ(bounds.right - bounds.left, description->bounds.width);
    EXPECT_EQ(bounds.bottom - bounds.top, description->bounds.height);
  }
  RECT outer;
  GetWindowRect(window->window(), &outer);
  EXPECT_EQ(outer.right - outer.left, 640);
  EXPECT_EQ(outer.bottom - outer.top, 291);
  EXPECT_FALSE(GetWindowLongW(window->window(), GWL_STYLE) & WS_MAXIMIZEBOX);
}

TEST_F(Win32WindowTest, FocusStartsInTheDiscListAndTabOrderWrapsBothWays) {
  EXPECT_EQ(GetFocus(), control("mediaTypeSelect"));
  const auto order = ui::tabOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(std::string(order[i]->name));
    const HWND next = GetNextDlgTabItem(window->window(), control(order[i]->name), FALSE);
    EXPECT_EQ(next, control(order[(i + 1) % order.size()]->name));
  }
  EXPECT_EQ(GetNextDlgTabItem(window->window(), control("mediaTypeSelect"), TRUE),
            control("diskSizeBytes"));
}

TEST_F(Win32WindowTest, TypeToFindAndTheClickContract) {
  const HWND discs = control("mediaTypeSelect");
  fakes.form.mediaTypeSelect.setItemIndex(3);  // by the program: shown, no click
  EXPECT_EQ(SendMessageW(discs, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(textOf("diskSize"), "");

  SendMessageW(discs, WM_CHAR, L'd', 0);  // as a typed key
  EXPECT_EQ(SendMessageW(discs, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(textOf("diskSize"), "4450");
  EXPECT_EQ(textOf("vbrEdit"), "4082.44240477283");
  ASSERT_FALSE(fakes.clipboard.texts.empty());
  EXPECT_EQ(fakes.clipboard.texts.back(), "4082.44240477283");

  // A selection by the user, as LBN_SELCHANGE reports it.
  const HWND audio = control("audioBitrateSelect");
  SendMessageW(audio, LB_SETCURSEL, 2, 0);
  SendMessageW(window->window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(audio), LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(audio));
  EXPECT_EQ(textOf("audioBitrate"), std::string(kAudioBitrates[2]));
}

TEST_F(Win32WindowTest, EditsRunTheChangeHandlerAndNormalisedTextsShowAtOnce) {
  const HWND minutes = control("mMinute");
  SendMessageW(minutes, EM_SETSEL, 0, -1);
  SendMessageW(minutes, WM_CHAR, L'9', 0);
  SendMessageW(minutes, WM_CHAR, L'9', 0);
  EXPECT_EQ(fakes.form.mMinute.text(), "59");
  EXPECT_EQ(textOf("mMinute"), "59");
  EXPECT_EQ(textOf("diskSize"), "0");  // every field is normalised before the calculation
  EXPECT_FALSE(fakes.clipboard.texts.empty());
}

TEST_F(Win32WindowTest, AFailedSaveKeepsTheWindowOpenAndALaterCloseSavesAgain) {
  fakes.registry.failingWrite = 2;
  SendMessageW(window->window(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window->window()));
  ASSERT_EQ(fakes.errors.messages.size(), 1u);
  EXPECT_EQ(fakes.errors.messages[0], "Failed to set data for 'DiskSize'");

  fakes.registry.failingWrite.reset();
  fakes.registry.writtenNames.clear();
  const HWND handle = window->window();
  SendMessageW(handle, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(fakes.registry.writtenNames.size(), 15u);
}

TEST_F(Win32WindowTest, TheEndOfTheSessionSavesTheValues) {
  SendMessageW(control("mediaTypeSelect"), WM_CHAR, L'b', 0);
  EXPECT_TRUE(SendMessageW(window->window(), WM_QUERYENDSESSION, 0, 0));
  SendMessageW(window->window(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(fakes.registry.writtenNames.size(), 15u);
  EXPECT_EQ(fakes.registry.text("DiskSize"), "23800");
}

}  // namespace
}  // namespace orvelane::win32
