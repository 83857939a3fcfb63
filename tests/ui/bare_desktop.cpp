// SPDX-License-Identifier: MIT
#include "tests/ui/bare_desktop.h"

#include <QDesktopServices>
#include <QFile>

namespace veltrane::fakes {

// Clears the environment variables that lead to a browser, points PATH at a temporary folder that
// starts empty, and puts the saved values back on destruction. The environment belongs to the
// whole process, so lifetimes that overlap must be nested.
BareDesktop::BareDesktop() {
  for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                           "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
    // The keys are pointers to string literals, which still exist when the destructor reads them.
    if (qEnvironmentVariableIsSet(name)) saved_[name] = qgetenv(name);
    qunsetenv(name);
  }
  qputenv("PATH", QFile::encodeName(folder_.path()));
  for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

BareDesktop::~BareDesktop() {
  // Where PATH was unset before, saved_ has no entry for it and it stays unset.
  qunsetenv("PATH");
  for (const auto& [name, value] : saved_) qputenv(name, value);
}

void BareDesktop::AddProgram(const QString& name, const QByteArray& script) {
  QFile program(folder_.filePath(name));
  if (!program.open(QIODevice::WriteOnly) || program.write("#!/bin/sh\n" + script) < 0) {
    qFatal("could not write %s", qPrintable(program.fileName()));
  }
  program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace veltrane::fakes
