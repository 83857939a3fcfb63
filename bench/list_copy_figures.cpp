// SPDX-License-Identifier: MIT
#include "bench/list_copy_figures.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include <functional>

#include "bench/process_figures.h"
#include "testing/devsim_process.h"

using veltrane::ui::CDeviceToolDlg;

namespace {

constexpr double kKiBPerMiB = 1024.0;

// Opens the menu of the list's first row and, once it is open, hands `choose` the item of
// this text; the menu is closed after.
void ChooseInRowMenu(CDeviceToolDlg& window, const QString& text, const std::function<void(QAction&)>& choose) {
  auto* list = window.findChild<QListWidget*>("deviceList");
  const QPoint at = list->visualItemRect(list->item(0)).center();
  QTimer::singleShot(0, &window, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) {
      if (action->text() == text) choose(*action);
    }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, list->viewport()->mapTo(&window, at),
                          list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(&window, &event);
}

// The resident high-water mark begun again at what is resident: how far it rose since, in MiB.
struct PeakBeyond {
  void Start() {
    ResetPeakResident();
    residentBefore = ResidentKiB();
  }
  double MiB() const { return static_cast<double>(PeakResidentKiB() - residentBefore) / kKiBPerMiB; }
  long residentBefore = 0;
};

}  // namespace

Figures MeasureListCopy(CDeviceToolDlg& window, const std::string& label) {
  PeakBeyond copy;
  double copiedMiB = 0;
  double copyPeak = 0;
  ChooseInRowMenu(window, QStringLiteral("Copy all devices"), [&](QAction& item) {
    copy.Start();
    item.trigger();
    copyPeak = copy.MiB();
    copiedMiB = static_cast<double>(QGuiApplication::clipboard()->text().toUtf8().size()) / (kKiBPerMiB * kKiBPerMiB);
  });
  QGuiApplication::clipboard()->clear();

  veltrane::e2e::ScratchDir scratch;
  const QString file = QString::fromStdString((scratch.path() / "devices.csv").string());
  PeakBeyond save;
  double savePeak = 0;
  ChooseInRowMenu(window, QStringLiteral("Save list as…"), [&](QAction& item) {
    // The file dialog opens inside the item; it is answered once open, the count begun then.
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      dialog->selectFile(file);
      save.Start();
      static_cast<QDialog*>(dialog)->accept();  // the dialog's own, as its Save button runs it
    });
    item.trigger();
    savePeak = save.MiB();
  });
  const double savedMiB = static_cast<double>(QFileInfo(file).size()) / (kKiBPerMiB * kKiBPerMiB);
  return {
      Against(label + "Copy all devices: peak resident beyond the list (MiB)", "%.1f", copyPeak,
              {"text", copiedMiB}, 2),
      Against(label + "Save list as CSV: peak resident beyond the list (MiB)", "%.1f", savePeak,
              {"text", savedMiB}, 2),
  };
}
