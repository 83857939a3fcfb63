// SPDX-License-Identifier: MIT
#include "ui/help_key.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QShortcut>
#include <QStandardPaths>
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

HelpKey::HelpKey(QWidget& window)
    : QObject(&window), window_(window), open_([this](const QUrl& url, std::function<void()> notOpened) {
        OpenThroughDesktop(url, std::move(notOpened));
      }) {
  connect(new QShortcut(QKeySequence(Qt::Key_F1), &window), &QShortcut::activated, this,
          &HelpKey::OpenHelp);
}

// xdg-open may wait for the program it started, the help still open: the window's end is not
// the help's, and the process goes on alone, to be released when it ends.
HelpKey::~HelpKey() {
  for (QProcess* opening : findChildren<QProcess*>()) opening->setParent(nullptr);
}

void HelpKey::SetOpener(Opener open) { open_ = std::move(open); }

void HelpKey::OpenHelp() {
  const QUrl help = HelpAddress(QCoreApplication::applicationDirPath());
  // The answer may come while an operation waits for devices.
  open_(help, [this, help] {
    OpenToolMessage(&window_, QStringLiteral("Nothing could open the help (%1). In a terminal, "
                                             "man veltrane shows it.")
                                  .arg(help.toDisplayString(QUrl::PreferLocalFile)));
  });
}

void HelpKey::OpenThroughDesktop(const QUrl& url, std::function<void()> notOpened) {
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdgOpen.isEmpty()) {
    if (!QDesktopServices::openUrl(url)) notOpened();
    return;
  }
  // An argument list, no shell. The program it starts inherits no pipe it could fill.
  auto* opening = new QProcess(this);
  opening->setProgram(xdgOpen);
  opening->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
  opening->setStandardInputFile(QProcess::nullDevice());
  opening->setProcessChannelMode(QProcess::ForwardedChannels);
  connect(opening, &QProcess::finished, this, [notOpened](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit || code != 0) notOpened();
  });
  connect(opening, &QProcess::errorOccurred, this, [opening, notOpened](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    notOpened();
    opening->deleteLater();
  });
  connect(opening, &QProcess::finished, opening, &QObject::deleteLater);
  opening->start();
}

}  // namespace veltrane::ui
