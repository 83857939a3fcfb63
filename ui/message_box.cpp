// SPDX-License-Identifier: MIT
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace veltrane::ui {

namespace {

// Device texts and findings quote what devices said: never read as markup.
void SetUp(QMessageBox& box, const QString& text) {
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  // An address or a file name in it can be copied.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
}

}  // namespace

void ShowToolMessage(QWidget* parent, const QString& text) {
  QMessageBox box(parent);
  SetUp(box, text);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

void OpenToolMessage(QWidget* parent, const QString& text) {
  auto* box = new QMessageBox(parent);
  SetUp(*box, text);
  box->setStandardButtons(QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

bool AskToolWarning(QWidget* parent, const QString& text, const QString& goOn) {
  QMessageBox box(parent);
  SetUp(box, text);
  box.setWindowModality(Qt::WindowModal);
  const QPushButton* confirm = box.addButton(goOn, QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == confirm;
}

}  // namespace veltrane::ui
