// The peer probe for the Qt back end: window flags, geometry and the widget's own drawing, in
// device pixels: Qt's device-independent ones times the device pixel ratio.
#include "PeerProbe.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "Backend.h"
#include "QtBackend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>
#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace peer_probe {
namespace {

// The control's handle is its QWidget. It is handed out const, and the functions that act on the
// widget cast that away.
const QWidget* Widget(const TControl& Control) {
  return static_cast<const QWidget*>(Control.Handle());
}

double Ratio(const QWidget* widget) { return widget->devicePixelRatioF(); }

// Each side is scaled and rounded on its own: at a ratio of 1.5, a width of 101 gives 151.5 and so
// 152.
Size Device(QSize size, double ratio) {
  return {qRound(size.width() * ratio), qRound(size.height() * ratio)};
}

}  // namespace

Boxes FrameBoxes(const TForm& Form) {
  const Qt::WindowFlags flags = Widget(Form)->windowFlags();
  // The system menu counts as shown only with both hints set; either one alone gives false.
  return {flags.testFlag(Qt::WindowSystemMenuHint) && flags.testFlag(Qt::WindowCloseButtonHint),
          flags.testFlag(Qt::WindowMinimizeButtonHint),
          flags.testFlag(Qt::WindowMaximizeButtonHint)};
}

Size ClientSize(const TForm& Form) { return Device(Widget(Form)->size(), Ratio(Widget(Form))); }

// frameGeometry includes the window's frame, which the size read by ClientSize leaves out.
Size OuterSize(const TForm& Form) {
  return Device(Widget(Form)->frameGeometry().size(), Ratio(Widget(Form)));
}

Point Place(const TForm& Form) {
  const QPoint place = Widget(Form)->frameGeometry().topLeft();
  const double ratio = Ratio(Widget(Form));
  return {qRound(place.x() * ratio), qRound(place.y() * ratio)};
}

Size PrimaryScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return Device(screen->geometry().size(), screen->devicePixelRatio());
}

Bounds PlaceInParent(const TControl& Control) {
  // A child's geometry is relative to its parent widget. As place and size are rounded separately,
  // Left plus Width can differ from the scaled right edge: 5 and 5 at 1.5 give 8 and 8, while 10
  // gives 15.
  const QRect place = Widget(Control)->geometry();
  const double ratio = Ratio(Widget(Control));
  return {qRound(place.x() * ratio), qRound(place.y() * ratio), qRound(place.width() * ratio),
          qRound(place.height() * ratio)};
}

std::string Title(const TForm& Form) { return Widget(Form)->windowTitle().toStdString(); }

std::string Text(const TControl& Control) {
  // Read by property name, so one call serves different widget classes; a widget without a "text"
  // property gives an empty string.
  return Widget(Control)->property("text").toString().toStdString();
}

namespace {

Picture PictureOf(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
  Picture picture{image.width(), image.height(), {}};
  // Rows are the outer loop because Picture::At finds a pixel at Y * Width + X. The mask drops the
  // alpha byte, which this format keeps at 0xFF, so that pixels compare as plain 0xRRGGBB.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) picture.Pixels.push_back(image.pixel(x, y) & 0xFFFFFFu);
  return picture;
}

}  // namespace

Picture Capture(const TControl& Control) {
  // grab renders the widget anew into a pixmap, so a change still waiting for its repaint is in
  // the picture as well.
  return PictureOf(const_cast<QWidget*>(Widget(Control))->grab());
}

Picture OnScreen(const TControl& Control) {
  const QWidget* widget = Widget(Control);
  QWidget* window = widget->window();
  // Exposed first, as a window the loop has shown; then one turn of the loop, in which the
  // repaints asked for (posted update requests) are made and go to the screen.
  QDeadlineTimer deadline(5000);
  // Each turn waits for events for at most 50 ms, so exposure is noticed soon. After five seconds
  // the capture goes ahead regardless.
  while (!window->windowHandle()->isExposed() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents();
  // grabWindow takes an offset within the window, so the control's corner is mapped to the window
  // first. Offset and size stay in device-independent pixels; the pixmap that comes back is in
  // device pixels.
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return PictureOf(window->screen()->grabWindow(window->winId(), at.x(), at.y(), widget->width(),
                                                widget->height()));
}

// A ratio of 1.5 gives 144.
int PixelsPerInch(const TForm& Form) { return qRound(Ratio(Widget(Form)) * 96); }

int FontHeight(const TControl& Control) {
  // Qt's pixel size is the character height.
  const QFontInfo font(Widget(Control)->font());
  // QFontInfo describes the font actually matched, not the one asked for. Its pixel size is
  // device-independent: 12 at a ratio of 1.5 gives 18.
  return qRound(font.pixelSize() * Ratio(Widget(Control)));
}

bool FontIsBold(const TControl& Control) {
  // Weights heavier than Bold count as bold too.
  return QFontInfo(Widget(Control)->font()).weight() >= QFont::Bold;
}

TFontStyles FontStyles(const TControl& Control) {
  const QFontInfo font(Widget(Control)->font());
  return (font.italic() ? fsItalic : 0u) | (font.underline() ? fsUnderline : 0u) |
         (font.strikeOut() ? fsStrikeOut : 0u);
}

int BlankWidth(const TControl& Control) {
  // The fractional metrics keep rounding to a single step at the end: an advance of 3.6 at a ratio
  // of 2 gives 7, where rounding first would give 8.
  return qRound(QFontMetricsF(Widget(Control)->font()).horizontalAdvance(QChar(' ')) *
                Ratio(Widget(Control)));
}

void* FocusedHandle(const TForm& Form) { return Widget(Form)->focusWidget(); }

namespace {

// Presses and releases the key, which types Text, on the form's focused widget.
void PressOnTheFocus(const TForm& Form, Qt::Key Key, const QString& Text = {}) {
  QWidget* target = Widget(Form)->focusWidget();
  if (target == nullptr) return;
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(target, &release);
}

}  // namespace

void PressTab(const TForm& Form) { PressOnTheFocus(Form, Qt::Key_Tab); }

void RequestClose(const TForm& Form) { const_cast<QWidget*>(Widget(Form))->close(); }

bool ClosingEndsTheLoop(const TForm& Form) {
  QWidget* widget = const_cast<QWidget*>(Widget(Form));
  // A zero timer fires only once a loop runs, so the close happens inside RunMessageLoop and not
  // before it.
  QTimer::singleShot(0, widget, [widget] { widget->close(); });
  bool fallback_ended_the_loop = false;
  QTimer fallback;
  fallback.setSingleShot(true);
  // The flag tells the two ways out apart: it stays false when the close ended the loop. The timer
  // is local, so it cannot fire once this function has returned.
  QObject::connect(&fallback, &QTimer::timeout, &fallback, [&fallback_ended_the_loop] {
    fallback_ended_the_loop = true;
    QCoreApplication::quit();
  });
  fallback.start(20'000);
  backend::RunMessageLoop();
  return !fallback_ended_the_loop;
}

// True only if the widget's ancestors up to its window are shown too; being covered by another
// window does not matter.
bool IsShown(const TControl& Control) { return Widget(Control)->isVisible(); }

bool KeptOnTop(const TForm& Form) {
  // The flags the native window has, which the platform tells the window manager: a widget's
  // own flags may say more than its window was told.
  const QWindow* native = Widget(Form)->windowHandle();
  return native != nullptr && native->flags().testFlag(Qt::WindowStaysOnTopHint);
}

std::string AccessibleName(const TControl& Control) {
  QAccessibleInterface* accessible =
      QAccessible::queryAccessibleInterface(const_cast<QWidget*>(Widget(Control)));
  // The interface belongs to Qt's own cache and must not be deleted here.
  return accessible != nullptr ? accessible->text(QAccessible::Name).toStdString() : std::string();
}

namespace {

// What AT-SPI's side is sent: each accessibility event Qt raises while accessibility is active,
// as a screen reader makes it, goes to the update handler, which this one stands in for, passing
// every event on to the handler it replaced or, where there was none, to the platform's
// accessibility as Qt would have. Of the events, a screen reader speaks an object of the
// notification role as soon as it is shown, with its name at that moment, wherever its focus
// is; those of the form's controls are kept.
QAccessible::UpdateHandler replaced_handler = nullptr;
const QWidget* listened_form = nullptr;
std::vector<std::string> spoken;

QPlatformAccessibility* PlatformAccessibility() {
  QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
  return integration != nullptr ? integration->accessibility() : nullptr;
}

void HearEvent(QAccessibleEvent* event) {
  if (event->type() == QAccessible::ObjectShow && listened_form != nullptr) {
    QObject* object = event->object();
    QAccessibleInterface* accessible = event->accessibleInterface();
    if (object != nullptr && object->isWidgetType() &&
        listened_form->isAncestorOf(static_cast<QWidget*>(object)) && accessible != nullptr &&
        accessible->role() == QAccessible::Notification)
      spoken.push_back(accessible->text(QAccessible::Name).toStdString());
  }
  if (replaced_handler != nullptr) {
    replaced_handler(event);
  } else if (QPlatformAccessibility* platform = PlatformAccessibility()) {
    platform->notifyAccessibilityUpdate(event);
  }
}

}  // namespace

std::vector<std::string> AnnouncedDuring(const TForm& Form, const std::function<void()>& Action) {
  // Qt raises no accessibility events until a reader turns accessibility on, as the bridge does
  // when one comes; the offscreen platform has no reader to do it.
  QPlatformAccessibility* platform = PlatformAccessibility();
  const bool was_active = platform != nullptr && platform->isActive();
  if (platform != nullptr) platform->setActive(true);
  listened_form = Widget(Form);
  replaced_handler = QAccessible::installUpdateHandler(HearEvent);
  Action();
  QAccessible::installUpdateHandler(std::exchange(replaced_handler, nullptr));
  listened_form = nullptr;
  if (platform != nullptr) platform->setActive(was_active);
  return std::exchange(spoken, {});
}

namespace {

// The native window of the whole form, also for a control inside it; positions sent to it must be
// relative to the form.
QWindow* WindowOf(const TControl& Control) { return Widget(Control)->window()->windowHandle(); }

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// On X11 the user's click and close go in as the X server brings them, so that they reach Qt
// through its X connection, as a user's do: the click through the server's test extension
// (xdotool), the close as the window manager's WM_DELETE_WINDOW message.
bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Runs xdotool with the arguments, and returns once the server has what it sent.
void RunXdotool(std::vector<std::string> Arguments) {
  Arguments.insert(Arguments.begin(), "xdotool");
  std::vector<char*> argv;
  for (std::string& argument : Arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int status = 0;
  if (posix_spawnp(&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0 ||
      waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("xdotool did not put the input in");
}

xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      Connection, xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(Name)), Name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Sends the window a client message of the type named, its first datum the atom named, from a
// connection of its own, as a window manager sends one; returns the type's atom once the server
// has sent the message on.
xcb_atom_t SendClientMessage(xcb_window_t Window, const char* Type, const char* Datum) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    throw std::runtime_error("no X connection for a client message");
  }
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = Window;
  message.type = Atom(connection, Type);
  message.data.data32[0] = Atom(connection, Datum);
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, Window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  // A round trip: the server has sent the message on before the connection goes.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  xcb_disconnect(connection);
  return message.type;
}

// Asks the window to close as a window manager does.
void SendDeleteWindow(xcb_window_t Window) {
  SendClientMessage(Window, "WM_PROTOCOLS", "WM_DELETE_WINDOW");
}

}  // namespace

// Input and requests go in as the platform plugins give them to Qt: on X11 through the X
// server, elsewhere through Qt's window system interface, asynchronously, to be taken from the
// queue by the event loop.
void QueueUserTab(const TForm& Form) {
  // Unlike PressTab, this names only the window: Qt looks up the focused widget when the loop
  // takes each event.
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
    QWindowSystemInterface::handleKeyEvent<Queued>(WindowOf(Form), type, Qt::Key_Tab,
                                                   Qt::NoModifier);
}

void QueueUserClick(const TControl& Control) {
  const QWidget* widget = Widget(Control);
  if (OnX11()) {
    const QPoint at = widget->mapToGlobal(widget->rect().center()) * Ratio(widget);
    RunXdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
    return;
  }
  const QPointF local = widget->mapTo(widget->window(), widget->rect().center());
  const QPointF global = widget->mapToGlobal(widget->rect().center());
  QWindow* window = WindowOf(Control);
  QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::LeftButton,
                                                   Qt::LeftButton, QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton,
                                                   Qt::LeftButton, QEvent::MouseButtonRelease);
}

namespace {

// Accessible presses queued whose click has not come yet: Qt shows the button pushed for 100 ms
// before it clicks.
std::atomic<int> presses_pending{0};

}  // namespace

void QueueAccessiblePress(const TControl& Button) {
  // As the accessibility bus's request is handled: in the event loop, through the button's
  // accessible press action.
  QWidget* widget = const_cast<QWidget*>(Widget(Button));
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    ++presses_pending;
    // Connected after the back end's own connection, so it runs once the back end has the click.
    QObject::connect(
        button, &QAbstractButton::clicked, button, [] { --presses_pending; },
        Qt::SingleShotConnection);
  }
  QMetaObject::invokeMethod(
      widget,
      [widget] {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (accessible != nullptr && accessible->actionInterface() != nullptr)
          accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      },
      Qt::QueuedConnection);
}

void QueueCloseRequest(const TForm& Form) {
  if (OnX11()) {
    SendDeleteWindow(static_cast<xcb_window_t>(Widget(Form)->winId()));
    return;
  }
  QWindowSystemInterface::handleCloseEvent<Queued>(WindowOf(Form));
}

// The window manager, or the compositor, asks for every close alike.
void QueueCloseFromElsewhere(const TForm& Form) { QueueCloseRequest(Form); }

namespace {

// Lets the loop run until Done, or until the limit has passed.
template <class Condition>
void TurnUntil(const QDeadlineTimer& Limit, const Condition& Done) {
  while (!Done() && !Limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Sees a client message of one type come to the program from the X server, and keeps it from Qt.
class ClientMessageWatch : public QAbstractNativeEventFilter {
 public:
  ClientMessageWatch() { QCoreApplication::instance()->installNativeEventFilter(this); }
  ~ClientMessageWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  ClientMessageWatch(const ClientMessageWatch&) = delete;
  ClientMessageWatch& operator=(const ClientMessageWatch&) = delete;

  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr* /*Result*/) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(Message);
    if (Type != "xcb_generic_event_t" || (event->response_type & 0x7F) != XCB_CLIENT_MESSAGE ||
        static_cast<const xcb_client_message_event_t*>(Message)->type != type)
      return false;
    seen = true;
    return true;
  }

  xcb_atom_t type = XCB_ATOM_NONE;
  bool seen = false;
};

// Lets the loop take what the X server had for the program before now: a client message sent to
// one of its windows now comes after all of that, and Qt takes X events in the order they came.
void TakeWhatTheXServerHad(const QDeadlineTimer& Limit) {
  const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
  const auto made = std::find_if(windows.begin(), windows.end(),
                                 [](const QWindow* window) { return window->handle() != nullptr; });
  if (made == windows.end()) return;
  ClientMessageWatch watch;
  watch.type = SendClientMessage(static_cast<xcb_window_t>((*made)->winId()), "PEER_PROBE_TURN",
                                 "PEER_PROBE_TURN");
  TurnUntil(Limit, [&watch] { return watch.seen; });
}

}  // namespace

void HandleQueued() {
  // Each wait ends as soon as what it waits for has happened; the limit is only for a back end
  // that never lets it happen, whose test then fails on what it finds.
  const QDeadlineTimer limit(20'000);
  // The second round takes what the first one's handlers queued in turn.
  for (int round = 0; round < 2; ++round) {
    // An accessible press clicks its button 100 ms after the loop has taken it.
    TurnUntil(limit, [] { return presses_pending == 0; });
    if (OnX11()) TakeWhatTheXServerHad(limit);
    // Posted events run in the order they were posted: once this one has run, all before it have.
    bool posted_ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&posted_ran] { posted_ran = true; }, Qt::QueuedConnection);
    TurnUntil(limit, [&posted_ran] {
      return posted_ran && QWindowSystemInterface::windowSystemEventsQueued() == 0;
    });
  }
}

bool AwaitTaken(const TForm& Form, int TimeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (presses_pending > 0) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The loop takes posted events in the order they came: a question put now is answered once it
  // has taken all that came before it.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return AskText(Form, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)))
      .has_value();
}

std::optional<std::string> AskText(const TControl& Control, int TimeoutMs) {
  // The accessibility bus's question is answered in the event loop of the control's thread.
  QWidget* widget = const_cast<QWidget*>(Widget(Control));
  // Shared with the queued call, which may still run after this function has timed out and
  // returned; a promise on the stack would be gone by then.
  auto answer = std::make_shared<std::promise<std::string>>();
  std::future<std::string> answered = answer->get_future();
  QMetaObject::invokeMethod(
      widget,
      [widget, answer] {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        answer->set_value(accessible != nullptr ? accessible->text(QAccessible::Name).toStdString()
                                                : std::string());
      },
      Qt::QueuedConnection);
  // The waiting thread turns no event loop. Called on the control's own thread, this would hold up
  // the very answer it waits for and give nothing after TimeoutMs.
  if (answered.wait_for(std::chrono::milliseconds(TimeoutMs)) != std::future_status::ready)
    return std::nullopt;
  return answered.get();
}

namespace {

// The palette role that holds each system colour in the user's theme: one each, so that a
// colour read from another role than its own keeps that role's colour and shows the fault.
QPalette::ColorRole Role(TSystemColor Element) {
  switch (Element) {
    case TSystemColor::WindowText:
      return QPalette::WindowText;
    case TSystemColor::BtnFace:
      return QPalette::Button;
    case TSystemColor::BtnShadow:
      return QPalette::Dark;
    case TSystemColor::BtnText:
      return QPalette::ButtonText;
    case TSystemColor::BtnHighlight:
      return QPalette::Light;
  }
  return QPalette::NoRole;
}

// The palette from before the first SetTheme; empty while no test theme is set.
std::optional<QPalette> saved_palette;

}  // namespace

void SetTheme(const std::vector<std::pair<TSystemColor, TColor>>& Colors) {
  if (!saved_palette) saved_palette = QApplication::palette();
  QPalette palette = QApplication::palette();
  for (const auto& [element, color] : Colors)
    palette.setColor(Role(element),
                     QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                            static_cast<int>((color >> 16) & 0xFF)));
  QApplication::setPalette(palette);
}

void ResetTheme() {
  // The exchange empties saved_palette as it hands the palette back, so a second ResetTheme does
  // nothing and the next SetTheme saves afresh.
  if (saved_palette) QApplication::setPalette(*std::exchange(saved_palette, std::nullopt));
}

std::map<std::string, std::size_t> KeptState() {
  const qt::PlatformState* state = qt::platform_state;
  if (state == nullptr) return {};
  const std::pair<const char*, std::size_t> pieces[] = {
      {"application", state->Application != nullptr},
      {"Qt's start-up messages", state->StartupLines.size()},
      {"X connection", state->XConnection.load() != nullptr},
      {"holding", state->Holding},
      {"deliveries held", state->Held.size()},
      {"fontconfig loading", state->FontconfigLoader.joinable()},
      {"font families", static_cast<std::size_t>(state->Families.size())},
      {"drawable characters", static_cast<std::size_t>(state->Drawable.size())},
      {"missing glyphs told", state->MissingGlyphsTold},
      {"startup ID", state->StartupId.size()},
      {"portal's first answer", state->FirstSchemeAnswer.valid()},
      {"own palette", state->OwnPaletteSet},
  };
  std::map<std::string, std::size_t> kept;
  for (const auto& [name, size] : pieces)
    if (size != 0) kept.emplace(name, size);
  return kept;
}

void DrawTextUnsmoothed(const TControl& Control) {
  QWidget* widget = const_cast<QWidget*>(Widget(Control));
  // Works on a copy of the present font, so that size and weight stay and only the smoothing
  // changes.
  QFont font = widget->font();
  font.setStyleStrategy(QFont::NoAntialias);
  widget->setFont(font);
}

void PressSpace(const TForm& Form) { PressOnTheFocus(Form, Qt::Key_Space, QStringLiteral(" ")); }

bool Resizable(const TForm& Form) {
  const QWidget* widget = Widget(Form);
  return !widget->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) &&
         widget->minimumSize() != widget->maximumSize();
}

}  // namespace peer_probe
