// SPDX-License-Identifier: MIT
#include "tests/ui/opened_urls.h"

#include <QDesktopServices>

namespace veltrane::fakes {

namespace {
// The constructor and destructor walk this one list, so each scheme routed to Record while the
// object lives is released again before the object is gone.
constexpr const char* kSchemes[] = {"http", "https"};
}  // namespace

OpenedUrls::OpenedUrls() {
  for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Record");
}

OpenedUrls::~OpenedUrls() {
  for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void OpenedUrls::Record(const QUrl& url) { urls_ << url.toString(); }

}  // namespace veltrane::fakes
