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
  // Hands an address to the desktop; calls `notOpened`, at once or later, when nothing opened
  // it.
  using Opener = std::function<void(const QUrl&, std::function<void()> notOpened)>;

  explicit HelpKey(QWidget& window);
  ~HelpKey() override;

  // xdg-open where it is installed, else QDesktopServices::openUrl, unless another opener is
  // put in their place.
  void SetOpener(Opener open);

 private:
  void OpenHelp();
  // QDesktopServices starts xdg-open and counts that as opened, whatever xdg-open then finds:
  // the tool runs it itself, to hear how it ended.
  void OpenThroughDesktop(const QUrl& url, std::function<void()> notOpened);

  QWidget& window_;
  Opener open_;
};

}  // namespace veltrane::ui
