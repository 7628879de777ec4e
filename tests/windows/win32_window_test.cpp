// SPDX-License-Identifier: MIT
// The Win32 window on recording fakes, driven with the messages Windows sends for user input.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "fakes.h"
#include "main_window.h"
#include "orvelane/presets.h"
#include "orvelane/ui/form_description.h"
#include "win32_text.h"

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

HWND shellOwner = nullptr;
HINSTANCE WINAPI recordOwner(HWND owner, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT) {
  shellOwner = owner;
  return reinterpret_cast<HINSTANCE>(33);
}

TEST_F(Win32WindowTest, TheContactPageOpensOwnedByTheMainWindow) {
  Win32Shell shell(recordOwner);
  shell.setOwner(window->window());
  shell.openUrl("https://t.me/zhuvarnis");
  EXPECT_EQ(shellOwner, window->window());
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
