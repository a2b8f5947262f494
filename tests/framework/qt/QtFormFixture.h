// A fixture with a small form shown by the Qt back end: a button and a panel.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

#include "Backend.h"
#include "Framework.h"

class QtFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { backend::InitializePlatform(); }
  static void TearDownTestSuite() { backend::FinalizePlatform(); }

  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetClientSize(200, 60);
    button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(10, 10, 80, 25);
    button->SetCaption("Go");
    panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(100, 10, 90, 25);
    panel->SetCaption("ready");
    form->Show();
    // The first show is asynchronous: wait until the window is exposed and painted.
    QWindow* window = Widget(form.get())->windowHandle();
    QDeadlineTimer deadline(5000);
    while (window != nullptr && !window->isExposed() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
  }

  void TearDown() override { form.reset(); }

  static QWidget* Widget(const TControl* control) {
    return static_cast<QWidget*>(control->Handle());
  }

  std::unique_ptr<TForm> form;
  TButton* button = nullptr;
  TPanel* panel = nullptr;
};
