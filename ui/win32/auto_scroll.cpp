// SPDX-License-Identifier: MIT
#include "orvelane/ui/win32/auto_scroll.h"

#include <algorithm>

namespace orvelane::win32 {

namespace {

int limit(int extent, int page) {
  return std::max(0, extent - page);
}

}  // namespace

void AutoScroll::update(HWND window) {
  // Setting a bar re-enters through WM_SIZE; the loop below sees that size.
  if (updating_) return;
  updating_ = true;
  RECT client;
  GetClientRect(window, &client);
  for (int round = 0; round < 4; ++round) {
    setBars(window, client);
    RECT now;
    GetClientRect(window, &now);
    if (now.right == client.right && now.bottom == client.bottom) break;
    client = now;
  }
  updating_ = false;
}

void AutoScroll::reveal(HWND window, const RECT& child) {
  RECT client;
  GetClientRect(window, &client);
  POINT wanted = position_;
  const auto axis = [](LONG& position, LONG low, LONG high, LONG page, LONG extent) {
    // In content coordinates; a child larger than the page shows its start.
    const LONG start = low + position, end = high + position;
    if (end > position + page) position = end - page;
    if (start < position) position = start;
    position = std::clamp<LONG>(position, 0, std::max<LONG>(0, extent - page));
  };
  axis(wanted.x, child.left, child.right, client.right, extent_.cx);
  axis(wanted.y, child.top, child.bottom, client.bottom, extent_.cy);
  if (wanted.x == position_.x && wanted.y == position_.y) return;
  moveTo(window, wanted);
  SetScrollPos(window, SB_HORZ, position_.x, TRUE);
  SetScrollPos(window, SB_VERT, position_.y, TRUE);
}

void AutoScroll::setBars(HWND window, const RECT& client) {
  const POINT wanted{std::min<LONG>(position_.x, limit(extent_.cx, client.right)),
                     std::min<LONG>(position_.y, limit(extent_.cy, client.bottom))};
  moveTo(window, wanted);

  for (const int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = (bar == SB_HORZ ? extent_.cx : extent_.cy) - 1;
    info.nPage = static_cast<UINT>(bar == SB_HORZ ? client.right : client.bottom);
    info.nPos = bar == SB_HORZ ? position_.x : position_.y;
    SetScrollInfo(window, bar, &info, TRUE);
  }
}

void AutoScroll::scroll(HWND window, int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(window, bar, &info);
  int position = info.nPos;
  const int line = 8;
  switch (request) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      position += static_cast<int>(info.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = 0;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return;
  }
  const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  position = std::clamp(position, 0, last);
  moveTo(window, bar == SB_HORZ ? POINT{position, position_.y} : POINT{position_.x, position});
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(window, bar, &info, TRUE);
}

void AutoScroll::moveTo(HWND window, POINT position) {
  const int dx = position_.x - position.x;
  const int dy = position_.y - position.y;
  if (dx == 0 && dy == 0) return;
  position_ = position;
  ScrollWindowEx(window, dx, dy, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

}  // namespace orvelane::win32
