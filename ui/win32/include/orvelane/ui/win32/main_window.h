// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <array>
#include <string_view>
#include <vector>

#include "orvelane/form1.h"
#include "orvelane/ui/form_description.h"
#include "orvelane/ui/win32/auto_scroll.h"
#include "orvelane/ui/win32/base_window.h"
#include "orvelane/ui/win32/film_reading.h"
#include "orvelane/ui/win32/screen_reader_names.h"
#include "orvelane/ui/win32/win32_platform.h"

namespace orvelane::win32 {

// The calculator's window, built from the shared form description around one TForm1.
class MainWindow : public BaseWindow<MainWindow> {
 public:
  // The parts of the platform that act on the window's behalf learn its handle in create().
  MainWindow(TForm1& form, Win32DecimalSeparator& separator,
             std::vector<OwnedByWindow*> ownedParts = {},
             FilmReading::Reader filmReader = media::readFilm);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window and its controls, still hidden.
  bool create(HINSTANCE instance);
  // After create(): the form loads its settings, the window is shown centred on the primary
  // screen with the focus in the disc list, and from then on each change is handled on its own.
  void start(int showCommand);
  // Tab, Shift+Tab and the other dialog keys; true when the message was handled.
  bool handleDialogKeys(MSG& message);
  // A control by its form name; null if unknown.
  HWND control(std::string_view name) const;
  // How another program finds the window, and a control in it by its form name (0 if unknown).
  static const wchar_t* windowClass();
  static int controlId(std::string_view name);

  // Reads the one film among these names (UTF-8; given at start, or dropped), or says why it
  // cannot.
  void readFilms(const std::vector<std::string>& paths);
  FilmReading& filmReading() { return filmReading_; }
  // Before create(): the service that names the controls for screen readers, if not the system's.
  void useScreenReaderServices(IAccPropServices* services) { screenReaderNames_.use(services); }

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Control {
    const ui::ControlDescription* description;
    HWND handle;
    TEdit* edit;
    TListBox* list;
  };

  // SC_MAXIMIZE, a double-click on the caption, and the size a maximise would take.
  bool refusesMaximise(UINT message, WPARAM wParam, LPARAM lParam);
  // Centred on the primary screen, the focus in the disc list.
  void showCentred(int showCommand);
  HWND createControl(HINSTANCE instance, const ui::ControlDescription& description,
                     const FormControl& control, int id);
  HWND createLabel(HINSTANCE instance, std::string_view caption, const ui::Bounds& bounds,
                   ui::FontRole font, DWORD extraStyle);
  void bindEdit(Control& control);
  void bindList(Control& control);
  const Control* controlById(int id) const;

  void onCommand(int id, int code);
  void onDropFiles(HDROP drop);
  void onClose();
  LRESULT onColourStatic(HDC context, HWND control);
  void onActivate(bool active);

  TForm1& form_;
  Win32DecimalSeparator& separator_;
  std::vector<OwnedByWindow*> ownedParts_;
  std::array<HFONT, 3> fonts_{};
  std::vector<Control> controls_;
  HWND creditLabel_ = nullptr;
  HWND result_ = nullptr;  // a polite live region
  bool started_ = false;   // results from here on are told to screen readers
  HWND focusBeforeDeactivation_ = nullptr;
  bool showingProgramText_ = false;
  AutoScroll scroll_;
  FilmReading filmReading_;
  ScreenReaderNames screenReaderNames_;
};

}  // namespace orvelane::win32
