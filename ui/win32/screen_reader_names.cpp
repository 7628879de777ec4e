// SPDX-License-Identifier: MIT
#include "screen_reader_names.h"

#include "win32_text.h"

namespace orvelane::win32 {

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

void ScreenReaderNames::clear(HWND control) {
  if (services_ == nullptr) return;
  MSAAPROPID name = PROPID_ACC_NAME;
  services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
}

}  // namespace orvelane::win32
