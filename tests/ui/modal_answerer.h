#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace veltrane::testing {

// Deals with each modal dialog or popup menu of the program as it opens, also one opened in
// the middle of an operation: hands it to `answer`, which looks at it and closes it.
class ModalAnswerer : public QObject {
 public:
  explicit ModalAnswerer(std::function<void(QWidget&)> answer);

  int answered() const { return answered_; }

 private:
  void Look();

  std::function<void(QWidget&)> answer_;
  QTimer timer_;
  QPointer<QWidget> current_;
  int answered_ = 0;
};

}  // namespace veltrane::testing
