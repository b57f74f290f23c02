#pragma once
// Notes of Qt that tell the user nothing he could act on, in English amid the
// programs' German: that the session names no runtime folder (Qt then makes
// one of the user's own; a root shell without a login session has none), and,
// where no window system runs (offscreen, minimal), that the platform does not
// do what only a window system does (size hints, raising a window). Every
// other message goes where Qt sends it. Header only: the demo's screen grabber
// uses it without the views.
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

namespace qorforms {

inline bool isEmptyQtNote(QtMsgType type, const QString& message, const QString& platformName) {
  if (type != QtWarningMsg) return false;
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return true;
  const bool withoutWindowSystem =
      platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal");
  return withoutWindowSystem && message.startsWith(QLatin1String("This plugin does not support "));
}

// Keeps the empty notes off the terminal from now on; called before the application is made.
inline void quietQtEmptyNotes() {
  static QtMessageHandler qtOwn = nullptr;
  qtOwn = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!isEmptyQtNote(type, message, QGuiApplication::platformName())) qtOwn(type, context, message);
  });
}

}  // namespace qorforms
