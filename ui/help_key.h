// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

class QWidget;

namespace veltrane::ui {

// The help F1 opens: the README installed beside the program in `programDir`
// (bin/../share/doc/veltrane/README.md, "Using it" its first section), or the manual page
// where the README is not installed.
QUrl HelpAddress(const QString& programDir);

// F1 anywhere in `window` hands the help to the desktop; when nothing could open it, a
// message says where to read it instead.
class HelpKey : public QObject {
  Q_OBJECT

 public:
  // Hands an address to the desktop; false when that failed.
  using Opener = std::function<bool(const QUrl&)>;

  explicit HelpKey(QWidget& window);

  // QDesktopServices::openUrl unless another opener is put in its place.
  void SetOpener(Opener open);

 private:
  void OpenHelp();

  QWidget& window_;
  Opener open_;
};

}  // namespace veltrane::ui
