// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace veltrane::fakes {

// Stands in for the desktop's web browser while it lives: every http and https address handed
// to QDesktopServices::openUrl is kept here instead of opened.
class OpenedUrls : public QObject {
  Q_OBJECT

 public:
  OpenedUrls();
  ~OpenedUrls() override;
  OpenedUrls(const OpenedUrls&) = delete;
  OpenedUrls& operator=(const OpenedUrls&) = delete;

  // The addresses, in the order they were opened.
  const QStringList& urls() const { return urls_; }

  // Called by the desktop services, which find it by its name.
  Q_INVOKABLE void Record(const QUrl& url);

 private:
  QStringList urls_;
};

}  // namespace veltrane::fakes
