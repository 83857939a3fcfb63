// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace veltrane::fakes {

// A desktop with nothing to open an address with while it lives: no handler of ours, and none
// of the programs a platform would look for (on PATH, or named by the environment), unless the
// test puts one there. The offscreen platform opens nothing anyway; this keeps it so on a real
// display too.
class BareDesktop {
 public:
  BareDesktop();
  ~BareDesktop();
  BareDesktop(const BareDesktop&) = delete;
  BareDesktop& operator=(const BareDesktop&) = delete;

  // Puts a shell script of this name on PATH.
  void AddProgram(const QString& name, const QByteArray& script);
  // The folder PATH names, alone.
  QString folder() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
  std::map<const char*, QByteArray> saved_;
};

}  // namespace veltrane::fakes
