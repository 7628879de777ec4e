// SPDX-License-Identifier: MIT
#include "orvelane/ui/win32/screen_reader_names.h"

#include <iterator>

#include "orvelane/ui/win32/win32_text.h"

namespace orvelane::win32 {

namespace {

// UI Automation's LiveSetting property, as Active Accessibility annotates it, and its Polite value.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

VARIANT number(LONG value) {
  VARIANT variant;
  VariantInit(&variant);
  variant.vt = VT_I4;
  variant.lVal = value;
  return variant;
}

}  // namespace

ScreenReaderNames::ScreenReaderNames() {
  // The service is a COM object; the window may be the first to need COM on this thread.
  const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  comStarted_ = SUCCEEDED(started);
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&services_)))) {
    services_ = nullptr;
  }
}

ScreenReaderNames::~ScreenReaderNames() {
  if (services_ != nullptr) services_->Release();
  if (comStarted_) CoUninitialize();
}

void ScreenReaderNames::use(IAccPropServices* services) {
  if (services != nullptr) services->AddRef();
  if (services_ != nullptr) services_->Release();
  services_ = services;
}

bool ScreenReaderNames::name(HWND control, std::string_view utf8Name) {
  return services_ != nullptr && SUCCEEDED(services_->SetHwndPropStr(
                                     control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                     PROPID_ACC_NAME, toWide(utf8Name).c_str()));
}

bool ScreenReaderNames::shortcut(HWND control, std::string_view key) {
  return services_ != nullptr && SUCCEEDED(services_->SetHwndPropStr(
                                     control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                     PROPID_ACC_KEYBOARDSHORTCUT, toWide(key).c_str()));
}

bool ScreenReaderNames::politeLiveRegion(HWND control) {
  return services_ != nullptr &&
         SUCCEEDED(services_->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                          kLiveSettingProperty, number(kPolite)));
}

void ScreenReaderNames::liveRegionChanged(HWND control) {
  NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
}

void ScreenReaderNames::clear(HWND control) {
  if (services_ == nullptr) return;
  MSAAPROPID annotated[] = {PROPID_ACC_NAME, PROPID_ACC_KEYBOARDSHORTCUT, kLiveSettingProperty};
  services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, annotated,
                            static_cast<int>(std::size(annotated)));
}

}  // namespace orvelane::win32
