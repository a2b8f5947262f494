// The Qt back end's platform side: the application object, message loop, errors, locale, resources.
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPixmap>

#include "Backend.h"

namespace backend {
namespace {

std::unique_ptr<QApplication> application;

// The command line is the program's own business and it reads none: Qt sees only the name.
int qt_argc = 1;
char qt_program_name[] = "simple-stopwatch";
char* qt_argv[] = {qt_program_name, nullptr};

bool starting = false;

// While Qt starts, a fatal message means it found no display to work on; Qt would abort after
// it. Say so in one sentence and leave with an error code instead.
void StartupMessages(QtMsgType type, const QMessageLogContext& /*context*/,
                     const QString& /*text*/) {
  if (type != QtFatalMsg || !starting) return;
  std::fputs("simple-stopwatch: no display could be opened; start it from a graphical session.\n",
             stderr);
  std::_Exit(1);
}

std::map<std::string, std::string_view, std::less<>>& Resources() {
  static std::map<std::string, std::string_view, std::less<>> resources;
  return resources;
}

// Reads little-endian integers of an icon file, or 0 past its end.
std::uint32_t ReadLittleEndian(std::string_view data, std::size_t at, std::size_t bytes) {
  if (at > data.size() || bytes > data.size() - at) return 0;
  std::uint32_t value = 0;
  for (std::size_t i = bytes; i-- > 0;)
    value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

// An icon's uncompressed image: a 32-bit device-independent bitmap, rows bottom up, twice as
// high as the image because a transparency mask follows the colours.
QImage FromBitmap(std::string_view dib) {
  const std::uint32_t header = ReadLittleEndian(dib, 0, 4);
  const auto width = static_cast<int>(ReadLittleEndian(dib, 4, 4));
  const auto height = static_cast<int>(ReadLittleEndian(dib, 8, 4) / 2);
  if (header < 40 || ReadLittleEndian(dib, 14, 2) != 32 || ReadLittleEndian(dib, 16, 4) != 0 ||
      width <= 0 || width > 1024 || height <= 0 || height > 1024)
    return {};
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  if (dib.size() < header + row * static_cast<std::size_t>(height)) return {};
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - y));
    for (int x = 0; x < width; ++x)
      line[x] = ReadLittleEndian(
          dib, header + static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x) * 4, 4);
  }
  return image;
}

// The program's icon from its MAINICON resource. Read here rather than through Qt's icon
// plugin, whose loading pulls in every image format library and delays the window.
QIcon ApplicationIcon() {
  const std::string_view data = FindResourceData("MAINICON");
  QIcon icon;
  const std::uint32_t count = ReadLittleEndian(data, 4, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
    const std::size_t size = ReadLittleEndian(data, entry + 8, 4);
    const std::size_t offset = ReadLittleEndian(data, entry + 12, 4);
    if (offset > data.size() || size > data.size() - offset) continue;
    const std::string_view image = data.substr(offset, size);
    const QImage picture = image.starts_with("\x89PNG")
                               ? QImage::fromData(reinterpret_cast<const uchar*>(image.data()),
                                                  static_cast<int>(size), "PNG")
                               : FromBitmap(image);
    if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
  }
  return icon;
}

// In a Wayland session that also has an X server (XWayland, which GNOME and KDE start), runs
// through X11: there the window is centred where the program puts it, its frame offers only the
// boxes it asks for and shows the whole title, none of which Wayland lets a program ask for.
// Where no X server answers, or there is none, Wayland serves. A platform the user names wins.
void ChooseDisplayPlatform() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland")
    return;
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb;wayland");
}

}  // namespace

void RegisterResource(std::string_view Name, std::string_view Data) {
  Resources().emplace(std::string(Name), Data);
}

std::string_view FindResourceData(std::string_view Name) {
  const auto found = Resources().find(Name);
  return found == Resources().end() ? std::string_view() : found->second;
}

void InitializePlatform() {
  ChooseDisplayPlatform();
  // Where the user's locale is not installed, the C library falls back to plain ASCII, and the
  // window title the window manager reads would be garbled: keep UTF-8 for the characters.
  if (std::setlocale(LC_ALL, "") == nullptr) std::setlocale(LC_CTYPE, "C.UTF-8");
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessages);
  starting = true;
  application = std::make_unique<QApplication>(qt_argc, qt_argv);
  starting = false;
  qInstallMessageHandler(previous);
  // The framework ends the loop when the main form closes, not when the last window does.
  QApplication::setQuitOnLastWindowClosed(false);
  QGuiApplication::setDesktopFileName(QStringLiteral(DESKTOP_FILE_NAME));
  QApplication::setWindowIcon(ApplicationIcon());
}

void RunMessageLoop() { QApplication::exec(); }

void QuitMessageLoop() { QCoreApplication::quit(); }

void FinalizePlatform() { application.reset(); }

void ReportError(const std::string& Message) {
  std::fprintf(stderr, "simple-stopwatch: %s\n", Message.c_str());
}

std::string ExecutableTitle() { return program_invocation_short_name; }

TFormatSettings UserFormatSettings() {
  // The numeric conventions come from the first of these that is set, as for any C program.
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && *name != '\0') break;
  }
  TFormatSettings settings;
  if (name != nullptr && *name != '\0')
    settings.DecimalSeparator = QLocale(QString::fromLocal8Bit(name)).decimalPoint().toStdString();
  return settings;
}

}  // namespace backend
