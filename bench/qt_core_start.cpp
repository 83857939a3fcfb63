// SPDX-License-Identifier: MIT
// The plainest program of Qt Core: it makes the application object, as veltrane-cli does,
// and ends. Its start and exit beside veltrane-cli's are the cost of the library alone.
#include <QCoreApplication>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  return 0;
}
