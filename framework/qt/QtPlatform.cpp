// The Qt back end's platform side: the application object, message loop, errors, locale, resources.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QLocale>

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

QIcon ApplicationIcon() {
  const std::string_view data = FindResourceData("MAINICON");
  QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ico");
  QIcon icon;
  for (int i = 0; i < reader.imageCount(); ++i) {
    if (!reader.jumpToImage(i)) break;
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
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
  QGuiApplication::setDesktopFileName(QStringLiteral("simple-stopwatch"));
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
