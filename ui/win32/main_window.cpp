// SPDX-License-Identifier: MIT
#include "orvelane/ui/win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "orvelane/ui/accessible_names.h"
#include "orvelane/ui/film_fields.h"
#include "orvelane/ui/win32/credit_link_accessible.h"
#include "orvelane/ui/win32/win32_text.h"
#include "orvelane/ui/window_placement.h"

namespace orvelane::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"OrvelaneForm1";
constexpr int kFirstControlId = 1000;
constexpr UINT_PTR kResultSettledTimer = 0x4F54;
constexpr UINT kSettleMs = 700;
// The key that presses the credit line, as a screen reader names it.
constexpr std::string_view kCreditShortcutName = "F1";

// Type-to-find is the form's own: printable characters and Backspace go to the core instead of
// the list box's built-in search.
LRESULT CALLBACK presetListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR data) {
  if (message == WM_CHAR) {
    auto& presets = *reinterpret_cast<TListBox*>(data);
    // When the key was pressed, not when it is handled: keys queued behind a slow change are
    // judged by the pause the user made.
    const TypeToFind::Clock::time_point pressed(
        std::chrono::milliseconds(static_cast<DWORD>(GetMessageTime())));
    if (wParam == VK_BACK) {
      presets.userBackspace(pressed);
      return 0;
    }
    if (wParam >= 0x20) {
      presets.userTypes(static_cast<char32_t>(wParam), pressed);
      return 0;
    }
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

SIZE textSize(HWND control, HFONT font, const std::wstring& text) {
  SIZE size{0, 0};
  HDC context = GetDC(control);
  const HGDIOBJ previous = SelectObject(context, font);
  GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(context, previous);
  ReleaseDC(control, context);
  return size;
}

}  // namespace

MainWindow::MainWindow(TForm1& form, Win32DecimalSeparator& separator,
                       std::vector<OwnedByWindow*> ownedParts, FilmReading::Reader filmReader)
    : form_(form),
      separator_(separator),
      ownedParts_(std::move(ownedParts)),
      scroll_(ui::controlsExtent().width, ui::controlsExtent().height),
      filmReading_(form, std::move(filmReader)) {}

MainWindow::~MainWindow() {
  for (Control& control : controls_) {
    if (control.edit) control.edit->setObserver({});
    if (control.list) control.list->setObserver({});
    screenReaderNames_.clear(control.handle);
  }
  if (window_ != nullptr) DestroyWindow(window_);
  for (HFONT font : fonts_)
    if (font != nullptr) DeleteObject(font);
}

bool MainWindow::create(HINSTANCE instance) {
  for (const ui::FontRole role :
       {ui::FontRole::Window, ui::FontRole::Heading, ui::FontRole::Field}) {
    const ui::FontDescription& font = ui::fontDescription(role);
    fonts_[static_cast<std::size_t>(role)] =
        CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, toWide(font.face).c_str());
  }

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return false;

  const ui::WindowDescription& description = ui::windowDescription();
  // Stored at 608, 304; the first show centres it.
  CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, toWide(description.caption).c_str(),
                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                      WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN,
                  608, 304, description.outerWidth, description.outerHeight, nullptr, nullptr,
                  instance, this);
  if (window_ == nullptr) return false;
  for (OwnedByWindow* part : ownedParts_)
    part->setOwner(window_);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[0]), FALSE);
  // A film dropped anywhere on the window, a field included, is read.
  DragAcceptFiles(window_, TRUE);
  filmReading_.setWindow(window_);

  int id = kFirstControlId;
  for (const ui::ControlDescription& description : ui::controlDescriptions()) {
    const FormControl& formControl = form_.control(description.name);
    Control control{&description, createControl(instance, description, formControl, id++),
                    formControl.edit, formControl.list};
    if (control.handle == nullptr) return false;
    if (control.list != nullptr) bindList(control);
    if (control.edit != nullptr) bindEdit(control);
    if (formControl.opensDevelopersPage) {
      creditLabel_ = control.handle;
      presentAsLink(control.handle, [this] { form_.userClicksLabel8(); });
      screenReaderNames_.shortcut(control.handle, kCreditShortcutName);
    }
    if (description.name == "vbrEdit") {
      result_ = control.handle;
      screenReaderNames_.politeLiveRegion(control.handle);
    }
    if (description.tabOrder >= 0) {
      screenReaderNames_.name(control.handle, ui::accessibleName(form_, description).name);
    }
    controls_.push_back(control);
  }
  scroll_.update(window_);
  return true;
}

HWND MainWindow::createLabel(HINSTANCE instance, std::string_view caption, const ui::Bounds& bounds,
                             ui::FontRole font, DWORD extraStyle) {
  const std::wstring text = toWide(caption);
  HWND label = CreateWindowExW(
      0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | extraStyle,
      bounds.left, bounds.top, bounds.width, bounds.height, window_, nullptr, instance, nullptr);
  const HFONT labelFont = fonts_[static_cast<std::size_t>(font)];
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont), FALSE);
  // A label is as wide as its text in the font it got: the text shows whole, and a click beside
  // it is not a click on the label.
  const SIZE needed = textSize(label, labelFont, text);
  SetWindowPos(label, nullptr, 0, 0, needed.cx, bounds.height, SWP_NOMOVE | SWP_NOZORDER);
  return label;
}

HWND MainWindow::createControl(HINSTANCE instance, const ui::ControlDescription& description,
                               const FormControl& control, int id) {
  const ui::Bounds& bounds = description.bounds;
  HWND handle = nullptr;
  switch (control.kind) {
    case ControlKind::Label:
      handle = createLabel(instance, control.caption, bounds, description.font,
                           control.opensDevelopersPage ? SS_NOTIFY : 0);
      SetWindowLongPtrW(handle, GWLP_ID, id);
      return handle;
    case ControlKind::ListBox:
      handle = CreateWindowExW(
          WS_EX_CLIENTEDGE, L"LISTBOX", L"",
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
          bounds.left, bounds.top, bounds.width, bounds.height, window_,
          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
      break;
    case ControlKind::LabeledEdit:
      createLabel(instance, control.caption, ui::attachedLabelBounds(description), description.font,
                  0);
      [[fallthrough]];
    case ControlKind::Edit:
      handle =
          CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL |
                              (control.readOnly() ? ES_READONLY : 0),
                          bounds.left, bounds.top, bounds.width, bounds.height, window_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
      break;
  }
  if (handle != nullptr)
    SendMessageW(handle, WM_SETFONT,
                 reinterpret_cast<WPARAM>(fonts_[static_cast<std::size_t>(description.font)]),
                 FALSE);
  return handle;
}

void MainWindow::bindEdit(Control& control) {
  const HWND handle = control.handle;
  const auto show = [this, handle](const std::string& text) {
    showingProgramText_ = true;
    SetWindowTextW(handle, toWide(text).c_str());
    showingProgramText_ = false;
    // Told once it stands still: typing "4450" says one result, not four.
    if (handle == result_ && started_) SetTimer(window_, kResultSettledTimer, kSettleMs, nullptr);
  };
  show(control.edit->text());
  control.edit->setObserver(show);
}

void MainWindow::bindList(Control& control) {
  const HWND handle = control.handle;
  for (const std::string& item : control.list->items())
    SendMessageW(handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(item).c_str()));
  SendMessageW(handle, LB_SETITEMHEIGHT, 0, ui::windowDescription().listRowHeight);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so a selection by the program runs no click handler.
  const auto show = [handle](int index) { SendMessageW(handle, LB_SETCURSEL, index, 0); };
  show(control.list->itemIndex());
  control.list->setObserver(show);
  SetWindowSubclass(handle, presetListProcedure, 1, reinterpret_cast<DWORD_PTR>(control.list));
}

const wchar_t* MainWindow::windowClass() {
  return kWindowClass;
}

int MainWindow::controlId(std::string_view name) {
  const auto all = ui::controlDescriptions();
  const auto found = std::ranges::find(all, name, &ui::ControlDescription::name);
  return found == all.end() ? 0 : kFirstControlId + static_cast<int>(found - all.begin());
}

const MainWindow::Control* MainWindow::controlById(int id) const {
  const int index = id - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(controls_.size())) return nullptr;
  return &controls_[static_cast<std::size_t>(index)];
}

void MainWindow::start(int showCommand) {
  form_.create();
  showCentred(showCommand);
  form_.windowShown();
  started_ = true;
}

void MainWindow::showCentred(int showCommand) {
  const ui::WindowDescription& description = ui::windowDescription();
  const ui::Point origin =
      ui::centredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                        description.outerWidth, description.outerHeight);
  SetWindowPos(window_, nullptr, origin.x, origin.y, description.outerWidth,
               description.outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  if (const HWND first = control(ui::tabOrder().front()->name)) SetFocus(first);
}

bool MainWindow::handleDialogKeys(MSG& message) {
  // F1 presses the credit line, which is no stop in the tab order, from anywhere in the window.
  if (message.message == WM_KEYDOWN && message.wParam == VK_F1 &&
      (message.hwnd == window_ || IsChild(window_, message.hwnd))) {
    form_.userClicksLabel8();
    return true;
  }
  return IsDialogMessageW(window_, &message);
}

HWND MainWindow::control(std::string_view name) const {
  const auto found = std::ranges::find(
      controls_, name, [](const Control& control) { return control.description->name; });
  return found == controls_.end() ? nullptr : found->handle;
}

void MainWindow::onCommand(int id, int code) {
  const Control* control = controlById(id);
  if (control == nullptr) return;
  if (control->edit && code == EN_CHANGE && !showingProgramText_) {
    const int length = GetWindowTextLengthW(control->handle);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control->handle, text.data(), length + 1)));
    control->edit->userEdit(toUtf8(text));
  } else if (control->list && code == LBN_SELCHANGE) {
    control->list->userSelect(static_cast<int>(SendMessageW(control->handle, LB_GETCURSEL, 0, 0)));
  } else if (control->handle == creditLabel_ && code == STN_CLICKED) {
    form_.userClicksLabel8();
  }
  if ((control->edit && code == EN_SETFOCUS) || (control->list && code == LBN_SETFOCUS)) {
    // A control reached by Tab comes into view.
    RECT bounds;
    GetWindowRect(control->handle, &bounds);
    MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&bounds), 2);
    scroll_.reveal(window_, bounds);
  }
}

void MainWindow::readFilms(const std::vector<std::string>& paths) {
  filmReading_.read(paths);
}

void MainWindow::onDropFiles(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(toUtf8(path));
  }
  DragFinish(drop);
  // While a film is read, another drop waits for nothing: it is let go.
  if (!filmReading_.busy()) readFilms(paths);
}

bool MainWindow::refusesMaximise(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      return (wParam & 0xFFF0) == SC_MAXIMIZE;
    case WM_NCLBUTTONDBLCLK:
      return wParam == HTCAPTION;
    case WM_GETMINMAXINFO: {
      // Should a maximise come through all the same, it keeps the window's size and place.
      RECT outer;
      if (window_ == nullptr || !GetWindowRect(window_, &outer)) return false;
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMaxSize = {outer.right - outer.left, outer.bottom - outer.top};
      limits->ptMaxPosition = {outer.left, outer.top};
      return true;
    }
    default:
      return false;
  }
}

void MainWindow::onClose() {
  if (form_.close()) DestroyWindow(window_);
}

LRESULT MainWindow::onColourStatic(HDC context, HWND control) {
  SetTextColor(context, GetSysColor(control == creditLabel_ ? COLOR_HIGHLIGHT : COLOR_WINDOWTEXT));
  SetBkColor(context, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void MainWindow::onActivate(bool active) {
  if (!active) {
    focusBeforeDeactivation_ = GetFocus();
  } else if (focusBeforeDeactivation_ != nullptr && IsWindow(focusBeforeDeactivation_)) {
    SetFocus(focusBeforeDeactivation_);
  }
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    // The window has no maximised state.
    if (refusesMaximise(message, wParam, lParam)) return 0;
    if (filmReading_.handleMessage(message, wParam, lParam)) return 0;
    switch (message) {
      case WM_TIMER:
        if (wParam != kResultSettledTimer) break;
        KillTimer(window_, kResultSettledTimer);
        ScreenReaderNames::liveRegionChanged(result_);
        return 0;
      case WM_DROPFILES:
        onDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
      case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
      case WM_CTLCOLORSTATIC:
        return onColourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
      case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == creditLabel_) {
          SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
          return TRUE;
        }
        break;
      case WM_SIZE:
        scroll_.update(window_);
        return 0;

      case WM_HSCROLL:
      case WM_VSCROLL:
        if (lParam == 0) {
          scroll_.scroll(window_, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
          return 0;
        }
        break;
      case WM_ACTIVATE:
        onActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
      case WM_SETTINGCHANGE:
        if (lParam != 0 && lstrcmpiW(reinterpret_cast<LPCWSTR>(lParam), L"intl") == 0)
          separator_.reload();
        break;
      case WM_CLOSE:
        onClose();
        return 0;
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ENDSESSION:
        // The session is ending: keep the user's values, as a close would.
        if (wParam) form_.close();
        return 0;
      case WM_DESTROY:
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    }
  } catch (const std::exception& error) {
    form_.errorDisplay().showError(error.what());
    return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace orvelane::win32
