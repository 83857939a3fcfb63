// SPDX-License-Identifier: MIT
#include "ui/help_key.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>
#include <QWidget>

#include <utility>

#include "ui/message_box.h"

namespace veltrane::ui {

// Picks the help's address anew at each key press, hands it to a replaceable opener and falls back
// to a message.
QUrl HelpAddress(const QString& programDir) {
  // cleanPath folds the ".." textually: "/usr/bin/../share" becomes "/usr/share".
  const QString readme = QDir::cleanPath(programDir + QStringLiteral("/" VELTRANE_DOC_FROM_BIN "/README.md"));
  if (QFileInfo(readme).isFile()) return QUrl::fromLocalFile(readme);
  return QUrl(QStringLiteral("man:veltrane(1)"));
}

// The window is the parent of both this object and the shortcut, so it deletes them and window_
// stays valid until then.
HelpKey::HelpKey(QWidget& window)
    : QObject(&window), window_(window), open_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  connect(new QShortcut(QKeySequence(Qt::Key_F1), &window), &QShortcut::activated, this,
          &HelpKey::OpenHelp);
}

void HelpKey::SetOpener(Opener open) { open_ = std::move(open); }

void HelpKey::OpenHelp() {
  const QUrl help = HelpAddress(QCoreApplication::applicationDirPath());
  if (open_(help)) return;
  // PreferLocalFile shows the README as a plain path, while the man: address keeps its scheme.
  ShowToolMessage(&window_, QStringLiteral("Nothing could open the help (%1). In a terminal, "
                                           "man veltrane shows it.")
                                .arg(help.toDisplayString(QUrl::PreferLocalFile)));
}

}  // namespace veltrane::ui
