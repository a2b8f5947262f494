// The Qt back end's platform side: the application object, message loop, errors, locale, resources.
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPixmap>
#include <QTimer>

#include "Backend.h"
#include "QtBackend.h"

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

// One image of the icon file. PNG with format detection off: detection would first load every
// image format plugin, libjpeg's among them, only to end at the built-in PNG reader.
QImage DecodeIconImage(std::string_view image) {
  if (!image.starts_with("\x89PNG")) return FromBitmap(image);
  QByteArray bytes = QByteArray::fromRawData(image.data(), static_cast<qsizetype>(image.size()));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

// The program's icon from its MAINICON resource, with the images up to the given width. Read
// here rather than through Qt's icon plugin, whose loading pulls in every image format library
// and delays the window.
QIcon ApplicationIcon(std::uint32_t largest) {
  const std::string_view data = FindResourceData("MAINICON");
  QIcon icon;
  const std::uint32_t count = ReadLittleEndian(data, 4, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
    const std::uint32_t width = ReadLittleEndian(data, entry, 1);  // 0 stands for 256
    const std::size_t size = ReadLittleEndian(data, entry + 8, 4);
    const std::size_t offset = ReadLittleEndian(data, entry + 12, 4);
    if ((width == 0 ? 256 : width) > largest) continue;
    if (offset > data.size() || size > data.size() - offset) continue;
    const QImage picture = DecodeIconImage(data.substr(offset, size));
    if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
  }
  return icon;
}

// The small images go on the window before it maps. The large one takes milliseconds to decode
// and hundreds of kilobytes to send to the display, so it joins them once the first window has
// painted: on the first paint of a window, the whole icon is set from the next turn of the
// loop, after that frame has gone to the display.
constexpr std::uint32_t kIconBeforeFirstFrame = 48;

class IconAfterFirstFrame : public QObject {
 public:
  explicit IconAfterFirstFrame(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, QCoreApplication::instance(), [] {
        Guarded([] { QApplication::setWindowIcon(ApplicationIcon(UINT32_MAX)); });
      });
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void RegisterResource(std::string_view Name, std::string_view Data) {
  Resources().emplace(std::string(Name), Data);
}

std::string_view FindResourceData(std::string_view Name) {
  const auto found = Resources().find(Name);
  return found == Resources().end() ? std::string_view() : found->second;
}

void InitializePlatform() {
  // Where the user's locale is not installed, the C library falls back to plain ASCII, and the
  // window title the window manager reads would be garbled: keep UTF-8 for the characters.
  if (std::setlocale(LC_ALL, "") == nullptr) std::setlocale(LC_CTYPE, "C.UTF-8");
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessages);
  PreloadFonts();
  starting = true;
  application = std::make_unique<QApplication>(qt_argc, qt_argv);
  starting = false;
  qInstallMessageHandler(previous);
  // The framework ends the loop when the main form closes, not when the last window does.
  QApplication::setQuitOnLastWindowClosed(false);
  QGuiApplication::setDesktopFileName(QStringLiteral(DESKTOP_FILE_NAME));
  QApplication::setWindowIcon(ApplicationIcon(kIconBeforeFirstFrame));
  application->installEventFilter(new IconAfterFirstFrame(application.get()));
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
