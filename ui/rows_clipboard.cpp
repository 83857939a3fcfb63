// SPDX-License-Identifier: MIT
#include "ui/rows_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <ostream>
#include <string_view>

#include "inventory/device_formats.h"
#include "ui/chunk_stream_buffer.h"

namespace veltrane::ui {

namespace {

// The rows written once to count their bytes and once into text of exactly that size: a
// buffer grown as it fills would hold up to twice the text, and a copy beside it as it moves.
QByteArray TabSeparatedUtf8(const veltrane::RowSource& rows) {
  qsizetype size = 0;
  ChunkStreamBuffer counter([&](std::string_view piece) { size += static_cast<qsizetype>(piece.size()); });
  std::ostream counted(&counter);
  veltrane::WriteDevicesAsTabSeparated(counted, rows);

  QByteArray text;
  text.reserve(size);
  ChunkStreamBuffer writer([&](std::string_view piece) {
    text.append(piece.data(), static_cast<qsizetype>(piece.size()));
  });
  std::ostream written(&writer);
  veltrane::WriteDevicesAsTabSeparated(written, rows);
  return text;
}

}  // namespace

void CopyRowsToClipboard(const veltrane::RowSource& rows) {
  // Plain text as UTF-8, the form a paste asks for: the clipboard offers it under the same
  // formats as a QString of it, which it would hold in UTF-16, twice the size.
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"), TabSeparatedUtf8(rows));
  QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace veltrane::ui
