// The program's icon for Qt, from the pictures the executable carries as PNG files, one
// resource each: "MAINICON.1", "MAINICON.2" and so on.
#include <cstdint>
#include <string>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "QtBackend.h"

namespace qt {

// Each picture is read as PNG, which QtGui reads itself, with format detection off: detection
// would first load every image format plugin, libjpeg's among them, and delay the window.
QIcon ApplicationIcon(std::uint32_t Largest) {
  QIcon icon;
  for (int number = 1;; ++number) {
    const std::string_view data = backend::FindResourceData("MAINICON." + std::to_string(number));
    if (data.empty()) break;
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    // From the picture's header, so that a larger picture is not decoded at all.
    if (reader.size().width() > static_cast<qint64>(Largest)) continue;
    const QImage picture = reader.read();
    if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
  }
  return icon;
}

}  // namespace qt
