// SPDX-License-Identifier: MIT
#include "ui/rows_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringDecoder>

#include <ostream>
#include <string_view>

#include "inventory/device_formats.h"
#include "ui/chunk_stream_buffer.h"

namespace veltrane::ui {

void CopyRowsToClipboard(const veltrane::RowSource& rows) {
  QString text;
  QStringDecoder utf8(QStringDecoder::Utf8);
  ChunkStreamBuffer toText([&](std::string_view piece) {
    text += utf8(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
  });
  std::ostream out(&toText);
  veltrane::WriteDevicesAsTabSeparated(out, rows);
  QGuiApplication::clipboard()->setText(text);
}

}  // namespace veltrane::ui
