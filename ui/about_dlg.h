// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

namespace veltrane::ui {

// The About box: the program's icon, name and version. Made anew each time it is shown.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace veltrane::ui
