#include "tests/ui/modal_answerer.h"

#include <QApplication>

namespace veltrane::testing {

ModalAnswerer::ModalAnswerer(std::function<void(QWidget&)> answer) : answer_(std::move(answer)) {
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Look);
  timer_.start(1);
}

void ModalAnswerer::Look() {
  QWidget* open = QApplication::activePopupWidget();
  if (open == nullptr) open = QApplication::activeModalWidget();
  if (open == nullptr || open == current_) return;
  current_ = open;
  ++answered_;
  answer_(*open);
}

}  // namespace veltrane::testing
