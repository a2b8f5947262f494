// A fixture that builds the real main window from its form definition and shows it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "EventLog.h"
#include "FakeCounter.h"
#include "PaintProbe.h"
#include "TestForm.h"
#include "Unit1.h"

class MainWindowTest : public PlatformTest {
 protected:
  void SetUp() override {
    fake_counter::Set(10'000'000, 1'000'000);
    FormatSettings = TFormatSettings{};
    application = std::make_unique<TApplication>();
    application->CreateForm(Form1);
    Form1->Show();
    WatchPaints(*Form1->Panel1);
    event_log::Take();
  }

  void TearDown() override {
    application.reset();
    Form1 = nullptr;
  }

  // Advances the fake counter by milliseconds, at its 10 MHz.
  static void Wait(std::int64_t milliseconds) { fake_counter::Advance(milliseconds * 10'000); }

  std::unique_ptr<TApplication> application;
};
