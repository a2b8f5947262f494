// The desktop icons are the Windows icon's pictures: the same sizes, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>

namespace {

const QString kResources = QStringLiteral(RES_DIR);

TEST(Icons, EachDesktopIconIsTheWindowsIconsImageOfItsSize) {
  QImageReader icon(kResources + QStringLiteral("/MAINICON.ico"), "ico");
  ASSERT_TRUE(icon.canRead()) << icon.errorString().toStdString();
  const int sizes[] = {256, 48, 32, 24, 16};
  ASSERT_EQ(icon.imageCount(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(sizes[i]);
    ASSERT_TRUE(icon.jumpToImage(i));
    // Compared premultiplied: the colour of a fully transparent pixel is not part of the
    // picture, and the two files keep it differently.
    const QImage windows = icon.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage desktop = QImage(kResources + QStringLiteral("/icons/%1.png").arg(sizes[i]))
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(desktop.isNull()) << "icons/" << sizes[i] << ".png cannot be read";
    EXPECT_EQ(desktop.size(), QSize(sizes[i], sizes[i]));
    EXPECT_TRUE(desktop == windows) << "icons/" << sizes[i] << ".png differs from MAINICON.ico";
  }
}

}  // namespace
