// SPDX-License-Identifier: MIT
#include "tests/ui/modal_answerer.h"

#include <QApplication>
#include <QDialog>

namespace veltrane::fakes {

// Polls with a 1 ms timer, which also fires inside the nested event loop of a dialog's exec(), and
// hands each newly found popup or modal widget to the callback.
ModalAnswerer::ModalAnswerer(std::function<void(QWidget&)> answer) : answer_(std::move(answer)) {
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Look);
  timer_.start(1);
}

void ModalAnswerer::Dismiss(QWidget& opened) {
  if (auto* dialog = qobject_cast<QDialog*>(&opened)) {
    dialog->reject();
  } else {
    opened.close();
  }
}

void ModalAnswerer::Look() {
  QWidget* open = QApplication::activePopupWidget();
  if (open == nullptr) open = QApplication::activeModalWidget();
  if (open == nullptr || open == current_) return;
  // Set before the callback runs: if that spins an event loop, Look fires again and must not
  // answer the same widget twice.
  current_ = open;
  seen_ << QString::fromLatin1(open->metaObject()->className());
  answer_(*open);
}

}  // namespace veltrane::fakes
