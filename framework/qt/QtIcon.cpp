// The program's icon for Qt, read from the icon file the executable carries as "MAINICON".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "QtBackend.h"

namespace qt {
namespace {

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

}  // namespace

// Read here rather than through Qt's icon plugin, whose loading pulls in every image format
// library and delays the window.
QIcon ApplicationIcon(std::uint32_t Largest) {
  const std::string_view data = backend::FindResourceData("MAINICON");
  QIcon icon;
  const std::uint32_t count = ReadLittleEndian(data, 4, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
    const std::uint32_t width = ReadLittleEndian(data, entry, 1);  // 0 stands for 256
    const std::size_t size = ReadLittleEndian(data, entry + 8, 4);
    const std::size_t offset = ReadLittleEndian(data, entry + 12, 4);
    if ((width == 0 ? 256 : width) > Largest) continue;
    if (offset > data.size() || size > data.size() - offset) continue;
    const QImage picture = DecodeIconImage(data.substr(offset, size));
    if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
  }
  return icon;
}

}  // namespace qt
