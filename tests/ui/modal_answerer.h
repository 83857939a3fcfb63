// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace veltrane::fakes {

// Deals with each modal dialog or popup menu of the program as it opens, also one opened in
// the middle of an operation: hands it to `answer`, which looks at it and closes it. By
// default it is closed as Esc would close it.
class ModalAnswerer : public QObject {
 public:
  explicit ModalAnswerer(std::function<void(QWidget&)> answer = Dismiss);

  // The class names of what was answered, in order.
  const QStringList& seen() const { return seen_; }

  static void Dismiss(QWidget& opened);

 private:
  void Look();

  std::function<void(QWidget&)> answer_;
  QTimer timer_;
  QPointer<QWidget> current_;
  QStringList seen_;
};

}  // namespace veltrane::fakes
