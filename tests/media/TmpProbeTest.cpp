/*
 * Loads one HEVC file from a fixed temporary path, pauses it, then seeks to a list of millisecond
 * positions and prints the shown picture, shown time and position after each; only the load is
 * asserted.
 */
#include <gtest/gtest.h>
#include "VideoPlayerSupport.h"
using player_support::ManualPlayer;
using player_support::shownPicture;
TEST(TmpProbe, Hevc) {
    for (const char* path : {"/tmp/r15/hevc-cut.mp4"}) {
        ManualPlayer m;
        m.player.setupAudioOut(2, 48000);
        ASSERT_TRUE(m.load(path));
        m.player.setPaused(true);
        m.step();
        printf("first idx %d t %f dur %lld\n", shownPicture(m.player).index, m.player.getShownTime(), (long long)m.player.getDurationMs());
        for (int ms : {7720, 6359, 6360, 6361, 4440, 4420, 40, 0}) {
            m.player.setPositionMS(ms);
            // Two steps after each seek let it take effect before printing.
            m.step(); m.step();
            printf("%d: idx %d shown %f pos %lld\n", ms, shownPicture(m.player).index, m.player.getShownTime(), (long long)m.player.getPositionMS());
        }
    }
}
