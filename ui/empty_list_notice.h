// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

class QListWidget;

namespace veltrane::ui {

// A note in plain text inside an empty list, which is also the list's accessible description,
// so that screen readers say it. It goes away with the list's first row.
class EmptyListNotice final : public QLabel {
  Q_OBJECT

 public:
  explicit EmptyListNotice(QListWidget& list);

  // Shows `notice` while the list is empty; an empty text takes it away.
  void Show(const QString& notice);

 protected:
  // Keeps the note over the whole of the list's viewport.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget& list_;
};

}  // namespace veltrane::ui
