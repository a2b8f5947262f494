// Tests of the Qt back end's hold: what goes on while the tone holds the program, and what waits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "QtBackend.h"
#include "QtFormFixture.h"

namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

using QtHoldTest = QtFormTest;

// Everything that would run framework code during the hold comes through the local loop: a
// click on the button that is not user input (as a screen reader's press makes), the window
// system's close request, a timer of ours. None of it may run before the hold is over; then all
// of it runs, from the main loop, in order.
TEST_F(QtHoldTest, FrameworkCodeWaitsUntilTheHoldIsOverThenRunsInOrder) {
  std::vector<std::string> log;
  const auto shown = [this] { return form->Visible() ? " (shown)" : " (closed)"; };
  button->OnClick = [&](TObject*) { log.push_back(std::string("click") + shown()); };
  std::promise<void> arrived;
  std::future<void> all_arrived = arrived.get_future();
  QWidget* window = Widget(form.get());
  QTimer::singleShot(0, window, [&] {
    log.push_back("the loop runs");
    static_cast<QAbstractButton*>(Widget(button))->click();
    QCloseEvent close;
    QCoreApplication::sendEvent(window, &close);
    backend::Deliver(window, [&] { log.push_back(std::string("timer") + shown()); });
    arrived.set_value();
  });

  backend::HoldWhile([&] { all_arrived.wait_for(5s); });
  log.push_back("hold over");
  EXPECT_TRUE(form->Visible()) << "the close took effect during the hold";
  EXPECT_THAT(log, ElementsAre("the loop runs", "hold over"));

  // Not within the handler that held: only once the main loop turns again.
  QCoreApplication::processEvents();
  EXPECT_THAT(log, ElementsAre("the loop runs", "hold over", "click (shown)", "timer (closed)"));
  EXPECT_FALSE(form->Visible());
}

// The window keeps painting during the hold: a caption set before it is drawn while it lasts.
TEST_F(QtHoldTest, TheWindowIsPaintedWhileItHolds) {
  struct PaintWatch : QObject {
    std::promise<void> painted;
    bool told = false;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint && !told) {
        told = true;
        painted.set_value();
      }
      return false;
    }
  } watch;
  std::future<void> painted = watch.painted.get_future();
  Widget(panel)->installEventFilter(&watch);
  panel->SetCaption("1.234 ");

  bool painted_in_hold = false;
  backend::HoldWhile([&] { painted_in_hold = painted.wait_for(5s) == std::future_status::ready; });
  Widget(panel)->removeEventFilter(&watch);
  EXPECT_TRUE(painted_in_hold) << "nothing was painted while the hold lasted";
}

// What the work throws reaches the caller once the hold is over, and the next hold still works.
TEST_F(QtHoldTest, AFailureInTheWorkReachesTheCaller) {
  EXPECT_THROW(backend::HoldWhile([] { throw Exception("no tone"); }), Exception);
  bool ran = false;
  backend::HoldWhile([&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
