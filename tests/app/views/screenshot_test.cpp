// The picture of the main window in the documentation: four players, one of them
// holding an exact hand, a painted range, a flop and the board-hits tab, with the
// equities calculated. Written only when BRINDMOOR_SCREENSHOT names the file
// (scripts/screenshot.sh does that).
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/brindmoor_app.hpp"
#include "app/shell/main_window.hpp"
#include "app/theme/card_face.hpp"
#include "app/theme/symbol_button.hpp"
#include "app/views/content_view.hpp"
#include "app/views/player_card.hpp"
#include "app/views/players_panel.hpp"
#include "core/range_text.hpp"

using namespace brindmoor;

TEST(Screenshot, MainWindow) {
    const QString path = qEnvironmentVariable("BRINDMOOR_SCREENSHOT");
    if (path.isEmpty()) GTEST_SKIP() << "BRINDMOOR_SCREENSHOT names no file";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("BRINDMOOR_RANGES", (dir.path() + "/packs").toUtf8());
    QSettings settings(dir.path() + "/settings.ini", QSettings::IniFormat);
    settings.setValue(BrindmoorApp::noticeKey, true);
    settings.setValue("ranges", QStringList{"QQ+,AKs,AKo,AQs,JJ@75,TT@50,AJs@50,KQs@50,A5s@50,A4s@25,76s@25",
                                            "AhQh", "77+,ATs+,KQs,AJo+", "22+,A2s+,K9s+,QTs+,JTs,T9s,98s,ATo+,KJo+"});
    settings.setValue("selected", 0);
    AppModelServices services;
    services.settings = &settings;
    {
        BrindmoorApp app(std::move(services), QRect(0, 0, 1920, 1200));
        app.start();
        AppModel& m = app.model();
        m.setBoardText("Ks7h2h");
        m.applyBoardText();
        m.setCheckedMade({MadeHand::set, MadeHand::topPair});

        while (m.running() || !m.result() || m.stale()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        // Every card shows whole, its cross included.
        const auto cards = app.mainWindow()->content()->playersPanel()->cards();
        ASSERT_EQ(cards.size(), 4u);
        EXPECT_TRUE(cards[1]->cardFace(0)->isVisible());
        for (PlayerCard* card : cards) {
            EXPECT_TRUE(card->removeButton()->isVisible());
            EXPECT_EQ(card->removeButton()->visibleRegion().boundingRect(), card->removeButton()->rect());
        }
        const QImage image = app.mainWindow()->grab().toImage();
        ASSERT_TRUE(image.save(path));
    }
    qunsetenv("BRINDMOOR_RANGES");
}
