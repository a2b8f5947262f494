// Tests of the Qt back end's session: what InitializePlatform changes in the process is put back
// by FinalizePlatform, so that a test program may initialise more than once.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "Backend.h"

namespace {

QStringList heard;

void Listen(QtMsgType, const QMessageLogContext&, const QString& text) { heard << text; }

TEST(QtPlatform, EachInitialisationChainsQtsMessagesToTheHandlerBeforeIt) {
  const QtMessageHandler before = qInstallMessageHandler(Listen);
  for (int round = 0; round < 2; ++round) {
    backend::InitializePlatform();
    heard.clear();
    qWarning("a warning of round %d", round);
    EXPECT_EQ(heard, QStringList{QStringLiteral("a warning of round %1").arg(round)});
    backend::FinalizePlatform();
  }
  EXPECT_EQ(qInstallMessageHandler(before), &Listen) << "the handler is not put back";
}

}  // namespace
