// SPDX-License-Identifier: MIT
#include "ui/empty_list_notice.h"

#include <QEvent>
#include <QListWidget>

namespace veltrane::ui {

namespace {
// Lays a label over a list's viewport and follows the list through its viewport's resize events
// and its model's inserted rows.
constexpr int kMargin = 4;  // pixels between the note and the list's frame
}  // namespace

EmptyListNotice::EmptyListNotice(QListWidget& list) : QLabel(list.viewport()), list_(list) {
  setObjectName(QStringLiteral("emptyListNotice"));
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setMargin(kMargin);
  setForegroundRole(QPalette::Text);  // on the list's background, not the window's
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
  list.viewport()->installEventFilter(this);
  // Showing empty text also clears the list's accessible description. Removing rows triggers
  // nothing here, so Show has to be called again once the list is emptied.
  connect(list.model(), &QAbstractItemModel::rowsInserted, this, [this] { Show({}); });
}

void EmptyListNotice::Show(const QString& notice) {
  setText(notice);
  list_.setAccessibleDescription(notice);
  setGeometry(list_.viewport()->rect());
  // With rows present, the text and description are still set but the label stays hidden.
  setVisible(!notice.isEmpty() && list_.count() == 0);
}

bool EmptyListNotice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_.viewport() && event->type() == QEvent::Resize) {
    setGeometry(list_.viewport()->rect());
  }
  // False lets the viewport handle the resize as well.
  return false;
}

}  // namespace veltrane::ui
