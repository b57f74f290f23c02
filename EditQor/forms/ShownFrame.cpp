/*
 * Asks the X server, one request and its awaited reply at a time, whether the window is viewable,
 * where its client area lies on the root and which ancestor serves as its frame. A failed reply
 * ends the search with no result, so the caller gets both rectangles or none.
 */
#include "ShownFrame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>

namespace qorforms {
namespace {

// A reply of the display, freed with it.
template <class Reply>
using Answer = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
Answer<Reply> answer(Reply* reply) {
  return Answer<Reply>(reply, &std::free);
}

}  // namespace

std::optional<ShownFrame> shownFrame(QWidget& window) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The handle is checked before winId() is called, which would otherwise create a native window.
  if (x11 == nullptr || window.windowHandle() == nullptr || !window.windowHandle()->handle()) return std::nullopt;
  xcb_connection_t* display = x11->connection();
  if (display == nullptr) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());

  const auto attributes =
      answer(xcb_get_window_attributes_reply(display, xcb_get_window_attributes(display, id), nullptr));
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
  const auto geometry = answer(xcb_get_geometry_reply(display, xcb_get_geometry(display, id), nullptr));
  if (!geometry) return std::nullopt;
  const xcb_window_t root = geometry->root;
  // The geometry's own x and y count from the parent, which may be the frame; translating the
  // window's corner 0,0 gives its place on the root.
  const auto corner =
      answer(xcb_translate_coordinates_reply(display, xcb_translate_coordinates(display, id, root, 0, 0), nullptr));
  if (!corner) return std::nullopt;
  ShownFrame shown;
  shown.client = QRect(corner->dst_x, corner->dst_y, geometry->width, geometry->height);

  // The desktop's frame is the window's ancestor just below the root; without a desktop the window is its own.
  xcb_window_t top = id;
  for (;;) {
    const auto tree = answer(xcb_query_tree_reply(display, xcb_query_tree(display, top), nullptr));
    if (!tree) return std::nullopt;
    if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
    top = tree->parent;
  }
  if (top == id) {
    shown.frame = shown.client;
    return shown;
  }
  const auto frame = answer(xcb_get_geometry_reply(display, xcb_get_geometry(display, top), nullptr));
  if (!frame) return std::nullopt;
  const int border = frame->border_width;
  // The frame's parent is the root, so x and y need no translating. X leaves the border out of the
  // width: 800 with a border of 2 makes 804.
  shown.frame = QRect(frame->x, frame->y, frame->width + 2 * border, frame->height + 2 * border);
  return shown;
}

}  // namespace qorforms
